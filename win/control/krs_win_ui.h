// Control surface of the Windows stand-in's user interface: what a person at the screen would do
// (answer message boxes and file dialogs) and what a host or a test observes (calls on windows,
// queued messages, redraws, dialog templates). The system's own code never includes this header.
#pragma once

#include "krs_win.h"
#include "mfc_window.h"
#include "windows.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Calls on windows, told as they happen: "EnableWindow", "SetFocus", "ShowWindow", "SetWindowPos",
// "MoveWindow", "RedrawWindow", "PostMessage", "DispatchMessage", "DestroyWindow". The host
// writes them into its call journal. One observer; null removes it.
// ---------------------------------------------------------------------------------------------
struct KrsWinWindowCall {
    const char* call;
    HWND window;
    UINT message = 0; // PostMessage, DispatchMessage
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int value = 0; // EnableWindow: enable; ShowWindow: command; RedrawWindow: flags
};
using KrsWinWindowCallObserver = std::function<void(const KrsWinWindowCall&)>;
void KrsWinSetWindowCallObserver(KrsWinWindowCallObserver observer);

// A short name of a window for journals and listings: its title, else its class name.
std::wstring KrsWinWindowName(HWND window);
std::wstring KrsWinClassName(HWND window);
// The name of a message ("WM_NULL", "WM_COMMAND", ...) or its number in hexadecimal.
std::string KrsWinMessageName(UINT message);
// Messages posted to the window (or to every window) and not yet taken.
int KrsWinPendingMessages(HWND window = nullptr);
// How often the window was redrawn (RedrawWindow, UpdateWindow).
int KrsWinRedrawCount(HWND window);

// ---------------------------------------------------------------------------------------------
// Message boxes: an answer queued with KrsWinQueueMessageBoxAnswer comes first; then the handler
// answers (the host asks on its command line); IDOK when neither does (or the handler answers 0).
// One handler; null removes it.
// ---------------------------------------------------------------------------------------------
using KrsWinMessageBoxHandler = std::function<int(HWND owner, const KrsWinMessageBoxRecord&)>;
void KrsWinSetMessageBoxHandler(KrsWinMessageBoxHandler handler);
// The buttons of a message box type, in order, as words ("OK", "Cancel", "Yes", "No", "Abort",
// "Retry", "Ignore") with their answers.
std::vector<std::pair<std::wstring, int>> KrsWinMessageBoxButtons(UINT type);

// ---------------------------------------------------------------------------------------------
// File dialogs (CFileDialog::DoModal): the handler is asked for a file name; nullopt cancels.
// A name that the dialog refuses (a file that must exist and does not) is asked for again with
// `refusal` saying why. Without a handler the queued answers are taken (an empty one cancels),
// and without those the dialog is cancelled.
// ---------------------------------------------------------------------------------------------
struct KrsWinFileDialogRequest {
    bool open = true;
    std::wstring title;
    std::wstring filter; // "Name|pattern|..." as given to the dialog
    std::wstring defaultExtension;
    std::wstring initialFile;
    DWORD flags = 0;
    HWND owner = nullptr;
    std::wstring refusal; // why the previous answer was refused, or empty
};
using KrsWinFileDialogHandler = std::function<std::optional<std::wstring>(const KrsWinFileDialogRequest&)>;
void KrsWinSetFileDialogHandler(KrsWinFileDialogHandler handler);
void KrsWinQueueFileDialogAnswer(const std::wstring& fileName);
// Every file dialog shown so far (the request as last asked), for tests.
std::vector<KrsWinFileDialogRequest> KrsWinFileDialogs();
void KrsWinClearFileDialogs(); // also drops answers still queued

// ---------------------------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------------------------
// The resource file of a module ("<base>.resources" beside it), whether it exists or not.
std::wstring KrsWinResourceFile(HMODULE module);
// A dialog template in the thread's language (English when the language has none), in pixels.
struct KrsWinDialogControl {
    int id = 0;
    std::wstring className;
    std::wstring text;
    RECT rect{};
};
struct KrsWinDialogTemplate {
    SIZE size{};
    bool child = false; // "style = child": a page inside a parent dialog
    std::wstring caption;
    std::vector<KrsWinDialogControl> controls;
};
bool KrsWinLoadDialogTemplate(HINSTANCE instance, LPCWSTR name, KrsWinDialogTemplate& dialogTemplate);

// ---------------------------------------------------------------------------------------------
// Time: GetTickCount answers the fixed value while one is set (tests of delays), else the
// milliseconds since the process started.
// ---------------------------------------------------------------------------------------------
void KrsWinSetTickCount(std::optional<DWORD> ticks);

// ---------------------------------------------------------------------------------------------
// Drawing: every device context records what is drawn into it, one line per call, for example
// "fill (0,0)-(200,16) #FFFFFF", "line (2,8)-(30,8) #000000", "text (62,0)-(200,16) \"ByLayer\"
// #000000 on #FFFFFF flags 0x824", "save 1", "restore 1". Characters are KrsWinCharWidth pixels
// wide and KrsWinCharHeight high.
// ---------------------------------------------------------------------------------------------
constexpr int KrsWinCharWidth = 7;
constexpr int KrsWinCharHeight = 13;
// A device context that draws nowhere but records; DeleteDC ends it.
HDC KrsWinCreateRecordingDC();
std::vector<std::wstring> KrsWinDrawnRecords(HDC dc);
void KrsWinClearDrawnRecords(HDC dc);
// Draws an owner-drawn combo box's list as dropped down: for each item, from the first, its parent
// gets WM_DRAWITEM with that device context, the item's rectangle (the box's width, KrsWinItemHeight
// high, one under the other), the selected state for the current selection and the disabled state
// of a disabled box. Answers the number of items drawn (0 for a box that is not owner-drawn).
constexpr int KrsWinItemHeight = 16;
int KrsWinDrawComboItems(HWND comboBox, HDC dc);
