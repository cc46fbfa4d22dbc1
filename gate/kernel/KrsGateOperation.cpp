/*
 * Defines the module-wide integer that tells what the gate is doing.
 */
#include "kernel/KrsGateOperation.h"

int32_t gGateOperation = 0;
