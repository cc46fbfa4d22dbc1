/*
 * Empty bodies: calling either one, in any order, changes nothing.
 */
#include "ui/KrsScaleButton.h"

void krsCreateScaleButton() {}
void krsRemoveScaleButton() {}
