// The gate's functions for the platform's expression parser: they switch the working drawing's
// orthogonal mode (ORTHOMODE). Exports with C linkage; the platform's start-up registers them with
// the parser ("krsparser.dll") under their own names and the gate's module file name. Each takes the
// number of arguments and the arguments (numbers) and answers 1; with no working drawing each does
// nothing and still answers 1.
#pragma once

#include "kernel/KrsGateExport.h"

#include <cstdint>

extern "C" {
// Exactly one argument: ORTHOMODE on when it is not 0, off when it is 0. Another number of arguments
// answers 0 and changes nothing.
KRS_GATE_EXPORT int32_t EnableORTOMode(int32_t count, const double* arguments);
// Remembers the working drawing's ORTHOMODE (off until the first call).
KRS_GATE_EXPORT int32_t SaveORTOMode(int32_t count, const double* arguments);
// Sets the working drawing's ORTHOMODE to the remembered value.
KRS_GATE_EXPORT int32_t RestoreORTOMode(int32_t count, const double* arguments);
}
