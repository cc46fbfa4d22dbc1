// The thread of a window and the warning beep's switch, for code that installs thread hooks or quiets
// the beep while it shows its own windows. Kept apart from windows.h, which few sources need it in.
#pragma once

#include "windows.h"

extern "C" {

// The thread that made the window (0 for no window); the process into `processId` when given.
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);

} // extern "C"

// SystemParametersInfoW: the warning beep is on (BOOL into pvParam; TRUE at first); switch it with
// uiParam TRUE or FALSE (no pvParam).
constexpr UINT SPI_GETBEEP = 0x0001;
constexpr UINT SPI_SETBEEP = 0x0002;
