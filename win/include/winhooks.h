// Thread hooks, the keyboard state, the cursor position, temporary files and system parameters of the
// Windows surface. Included by windows.h; every declaration is our own. C linkage, as in windows.h.
#pragma once

#include "winuser.h"

using SHORT = int16_t;

extern "C" {

// ---------------------------------------------------------------------------------------------
// Hooks: a chain per kind, the last installed called first. The message queue calls WH_MOUSE hooks
// for every mouse message and WH_KEYBOARD hooks for every key message a message loop takes (PeekMessageW
// with PM_REMOVE); a hook that answers non-zero keeps the message from its window. Modal loops (the
// host's menus) pass their messages through CallMsgFilterW to the WH_MSGFILTER hooks.
// ---------------------------------------------------------------------------------------------
KRS_DECLARE_HANDLE(HHOOK);
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
constexpr int WH_MSGFILTER = -1;
constexpr int WH_KEYBOARD = 2;
constexpr int WH_MOUSE = 7;
constexpr int HC_ACTION = 0;
constexpr int MSGF_DIALOGBOX = 0;
constexpr int MSGF_MENU = 2;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr LONG HTCLIENT = 1;
struct MOUSEHOOKSTRUCT {
    POINT pt;
    HWND hwnd;
    UINT wHitTestCode;
    ULONG_PTR dwExtraInfo;
};
// Null (ERROR_INVALID_HOOK_FILTER, ERROR_INVALID_FILTER_PROC) for another kind or no procedure.
HHOOK SetWindowsHookExW(int idHook, HOOKPROC procedure, HINSTANCE module, DWORD threadId);
// Calls the hook after `hook` in its chain; 0 at the end of the chain.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Runs the WH_MSGFILTER hooks on a message of a modal loop; TRUE when one of them took it.
BOOL CallMsgFilterW(LPMSG message, int code);
constexpr DWORD ERROR_INVALID_HOOK_FILTER = 1426;
constexpr DWORD ERROR_INVALID_FILTER_PROC = 1427;
constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;

// ---------------------------------------------------------------------------------------------
// Keys and the cursor: the state follows the key messages the message loops take.
// ---------------------------------------------------------------------------------------------
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_F1 = 0x70;
constexpr int VK_F12 = 0x7B;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
// The high bit set (a negative value) while the key is down.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);

// ---------------------------------------------------------------------------------------------
// Temporary files
// ---------------------------------------------------------------------------------------------
// The temporary folder (TMP, TEMP, else /tmp) in Windows form with a closing backslash; the length
// written, or the size needed when `buffer` is too small.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);
// `path` + up to three characters of `prefix` + the number in hex + ".tmp". With `unique` 0 a free
// number is chosen and the file is made empty; answers the number, 0 on failure.
UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR tempFileName);

// ---------------------------------------------------------------------------------------------
// System parameters: the values an application reads. FALSE (ERROR_INVALID_PARAMETER) for others.
// ---------------------------------------------------------------------------------------------
constexpr UINT SPI_GETDRAGFULLWINDOWS = 0x0026;
constexpr UINT SPI_GETWORKAREA = 0x0030;         // RECT: the screen without the task bar
constexpr UINT SPI_GETMOUSEHOVERWIDTH = 0x0062;  // UINT pixels
constexpr UINT SPI_GETMOUSEHOVERHEIGHT = 0x0064; // UINT pixels
constexpr UINT SPI_GETMOUSEHOVERTIME = 0x0066;   // UINT milliseconds
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068; // UINT lines
BOOL SystemParametersInfoW(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);

} // extern "C"
