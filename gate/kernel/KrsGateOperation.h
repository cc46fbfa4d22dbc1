// gGateOperation: what the gate is busy with, one module integer (0 normally). Whoever sets it puts
// the previous value back when done.
#pragma once

#include <cstdint>

// Many objects are being converted or exploded.
inline constexpr int32_t KRS_GATE_OPERATION_CONVERTING = 8;
// The native gate intersects a temporary line with objects.
inline constexpr int32_t KRS_GATE_OPERATION_INTERSECTING = 32;
// The display refresh at the end of gate transactions is skipped.
inline constexpr int32_t KRS_GATE_OPERATION_NO_DISPLAY_REFRESH = 128;

extern int32_t gGateOperation;
