// The host's windows: the main window (with its menu bar and status bar) and one window per
// document; the message filter and watch hooks the host's message loop calls for every message
// it takes from the queues before it hands the message to its window.
#pragma once

#include "windows.h"

// The host's main window, and the window of the current document (null without documents).
HWND adsw_acadMainWnd();
HWND adsw_acadDocWnd();

// A filter answers true for a message it handled: the message goes no further. A watch hook sees
// every message and cannot stop it. Registering a hook twice fails (false); removing one that is not
// registered fails too.
using AcedFilterWinMsgFn = bool (*)(MSG* message);
using AcedWatchWinMsgFn = void (*)(const MSG* message);
bool acedRegisterFilterWinMsg(AcedFilterWinMsgFn filter);
bool acedRemoveFilterWinMsg(AcedFilterWinMsgFn filter);
bool acedRegisterWatchWinMsg(AcedWatchWinMsgFn watch);
bool acedRemoveWatchWinMsg(AcedWatchWinMsgFn watch);
