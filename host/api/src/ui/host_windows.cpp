// The host's windows and its message loop. The main window holds the menu bar and, at its bottom,
// the status bar; every document has a window of its own. The loop takes every queued message (of
// any window of the process), shows it to the watch hooks, lets the filters handle it, and hands
// the rest to their windows. The host runs it whenever its command line is idle.
#include "ui/ui_state.h"

#include "krs_win_ui.h"

#include <algorithm>

using namespace cadhost::detail;
using cadhost::record;

namespace {

// Creates the host's windows, drains the message queue, and keeps the filter and watch hooks that
// see a message before its window does. The functions share one Screen object, which the window
// procedures also read and change. adsw_acadMainWnd builds the main window and status bar on first
// need, and statusBarWindow and documentWindowOpened go through it, so neither needs the main
// window made beforehand. The window procedures do not destroy anything on a close themselves but
// pass the request to quitHost or closeDocumentAsked.
constexpr int kScreenWidth = 1280;
constexpr int kViewHeight = 800;
constexpr int kStatusHeight = 24;

struct Screen {
    HWND main = nullptr;
    HWND statusBar = nullptr;
    std::map<AcApDocument*, HWND> documents;
    std::vector<AcedFilterWinMsgFn> filters;
    std::vector<AcedWatchWinMsgFn> watches;
    bool quitRequested = false;
};

Screen& screen() {
    static Screen& s = *new Screen; // lives as long as the process
    return s;
}

std::string windowName(HWND window) {
    return narrow(KrsWinWindowName(window));
}

LRESULT mainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // The low word of wParam holds the id of the chosen menu item.
        runMenuCommand(LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        // As QUIT: changed drawings are settled first; the host closes once its command line is idle
        // again (the console ends its run).
        quitHost();
        // Returning 0 here matters: DefWindowProcW answers WM_CLOSE by destroying the window,
        // which would bypass the settling of drawings.
        return 0;
    case WM_DESTROY:
        // Clearing the handles makes the next adsw_acadMainWnd call build a new window. The test
        // keeps another window of this class from clearing them.
        if (screen().main == window) {
            screen().main = nullptr;
            screen().statusBar = nullptr;
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT documentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        for (auto& [document, w] : screen().documents)
            if (w == window) {
                closeDocumentAsked(document); // destroys the window, unless the person keeps it
                // Leave the loop at once, because documentWindowClosing erases the map entry the
                // loop stands on.
                return 0;
            }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT statusProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerClasses() {
    // The initialiser of the static runs once per process, so rebuilding the main window does not
    // register the classes or the observer again.
    static const bool registered = [] {
        const std::pair<const wchar_t*, WNDPROC> classes[] = {{L"CadhostMainFrame", mainProcedure},
                                                              {L"CadhostDocument", documentProcedure},
                                                              {L"CadhostStatusBar", statusProcedure}};
        for (auto [name, procedure] : classes) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = procedure;
            wc.lpszClassName = name;
            RegisterClassW(&wc);
        }
        // Calls on windows go into the journal, in order with the host's own calls.
        KrsWinSetWindowCallObserver([](const KrsWinWindowCall& call) {
            // An EnableWindow call with value 0 on a window named A is recorded as EnableWindow(A,
            // 0); a call not listed below gets the window name alone.
            std::string entry = std::string(call.call) + "(" + windowName(call.window);
            const std::string name = call.call;
            if (name == "PostMessage" || name == "DispatchMessage")
                entry += ", " + KrsWinMessageName(call.message) + ", " + std::to_string(call.wParam) + ", " +
                         std::to_string(call.lParam);
            else if (name == "EnableWindow" || name == "ShowWindow")
                entry += ", " + std::to_string(call.value);
            record(entry + ")");
        });
        return true;
    }();
    (void)registered;
}

} // namespace

HWND adsw_acadMainWnd() {
    Screen& s = screen();
    // IsWindow catches a handle whose window has been destroyed, so a stale one is replaced and
    // not returned.
    if (!s.main || !IsWindow(s.main)) {
        registerClasses();
        // Lives to the end of the block and so spans the creation of both windows and the setting
        // of the menu.
        JournalPause quiet;
        s.main =
            CreateWindowExW(0, L"CadhostMainFrame", L"cadhost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            kScreenWidth, kViewHeight + kStatusHeight, nullptr, nullptr, nullptr, nullptr);
        // The main window is 800 + 24 = 824 high and the status bar starts at y = 800, directly
        // below the view.
        s.statusBar = CreateWindowExW(0, L"CadhostStatusBar", L"", WS_CHILD | WS_VISIBLE, 0, kViewHeight,
                                      kScreenWidth, kStatusHeight, s.main, nullptr, nullptr, nullptr);
        SetMenu(s.main, menuBar());
    }
    return s.main;
}

HWND adsw_acadDocWnd() {
    AcApDocument* document = acDocManager->curDocument();
    return document ? documentWindow(document) : nullptr;
}

bool acedRegisterFilterWinMsg(AcedFilterWinMsgFn filter) {
    record("acedRegisterFilterWinMsg()");
    // A fault set for this call decides the result and leaves the list untouched: 0 returns false,
    // another value returns true without registering the filter.
    if (auto fault = cadhost::takeFault("acedRegisterFilterWinMsg"))
        return *fault != 0;
    auto& list = screen().filters;
    // Refusing null and duplicates means a filter is in the list at most once, so a single removal
    // takes it out.
    if (!filter || std::find(list.begin(), list.end(), filter) != list.end())
        return false;
    list.push_back(filter);
    return true;
}

bool acedRemoveFilterWinMsg(AcedFilterWinMsgFn filter) {
    record("acedRemoveFilterWinMsg()");
    auto& list = screen().filters;
    auto it = std::find(list.begin(), list.end(), filter);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

bool acedRegisterWatchWinMsg(AcedWatchWinMsgFn watch) {
    record("acedRegisterWatchWinMsg()");
    auto& list = screen().watches;
    if (!watch || std::find(list.begin(), list.end(), watch) != list.end())
        return false;
    list.push_back(watch);
    return true;
}

bool acedRemoveWatchWinMsg(AcedWatchWinMsgFn watch) {
    record("acedRemoveWatchWinMsg()");
    auto& list = screen().watches;
    auto it = std::find(list.begin(), list.end(), watch);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

namespace cadhost::detail {

HWND statusBarWindow() {
    // Called for its effect: the status bar is created together with the main window.
    adsw_acadMainWnd();
    return screen().statusBar;
}

void documentWindowOpened(AcApDocument* document) {
    // A WS_CHILD window needs an existing parent, so the main window is obtained, and built if
    // necessary, first.
    HWND main = adsw_acadMainWnd();
    JournalPause quiet;
    HWND window = CreateWindowExW(0, L"CadhostDocument", document->docTitle(), WS_CHILD | WS_VISIBLE, 0, 0,
                                  viewWidthInPixels(), viewHeightInPixels(), main, nullptr, nullptr, nullptr);
    screen().documents[document] = window;
}

void documentWindowClosing(AcApDocument* document) {
    auto it = screen().documents.find(document);
    if (it == screen().documents.end())
        return;
    HWND window = it->second;
    // The entry goes before the window is destroyed, so that code run during the destruction no
    // longer finds the dying window through the map.
    screen().documents.erase(it);
    JournalPause quiet;
    DestroyWindow(window);
}

HWND documentWindow(AcApDocument* document) {
    auto it = screen().documents.find(document);
    // A lookup with find leaves the map unchanged for an unknown document, where operator[] would
    // add a null entry.
    return it == screen().documents.end() ? nullptr : it->second;
}

AcApDocument* documentOfWindow(HWND window) {
    for (auto& [document, w] : screen().documents)
        if (w == window)
            return document;
    return nullptr;
}

// Does not wait: it returns once PeekMessageW finds the queue empty, and messages posted by
// handlers meanwhile are taken in the same run. The result counts filtered messages too, so three
// messages with one filtered give 3.
int runMessageLoop() {
    int delivered = 0;
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Walks a copy, because a hook may register or remove hooks while it runs and so
        // invalidate the iterators of the real list. A watch removed during this pass can
        // therefore still be called for the current message.
        for (AcedWatchWinMsgFn watch : std::vector<AcedWatchWinMsgFn>(screen().watches))
            watch(&message);
        bool filtered = false;
        for (AcedFilterWinMsgFn filter : std::vector<AcedFilterWinMsgFn>(screen().filters))
            if (filter(&message)) {
                filtered = true;
                record("messageFiltered(" + windowName(message.hwnd) + ", " +
                       KrsWinMessageName(message.message) + ")");
                // The first filter that returns true ends the matter: later filters do not see the
                // message and its window does not receive it.
                break;
            }
        if (!filtered)
            DispatchMessageW(&message);
        ++delivered;
    }
    return delivered;
}

// A hook whose code lies in an unloaded module would be a dangling pointer at the next message, so
// the hooks found to belong to this module are removed from both lists.
void forgetHooksOf(HMODULE module, const std::wstring& moduleName) {
    auto drop = [&](auto& list, const char* kind) {
        for (auto it = list.begin(); it != list.end();) {
            if (moduleOfAddress(reinterpret_cast<const void*>(*it)) == module) {
                record("reactorLeftBehind(" + narrow(moduleName) + ", " + kind + ")");
                writeLine(L"\nWarning: " + moduleName + L" left a message hook registered; it is removed.\n");
                // erase returns the following element, so the iterator is advanced only in the
                // other branch.
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    };
    drop(screen().filters, "filterWinMsg");
    drop(screen().watches, "watchWinMsg");
}

void requestQuit() {
    screen().quitRequested = true;
}

bool takeQuitRequest() {
    // Reads and clears the flag together, so several requests made before this call are reported
    // as one.
    return std::exchange(screen().quitRequested, false);
}

void resetWindows() {
    Screen& s = screen();
    s.filters.clear();
    s.watches.clear();
    s.quitRequested = false;
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Messages left from before the reset are dropped.
    }
    // The main window survives a reset, so a disabled state left on it has to be undone and its
    // menu set again.
    if (s.main && IsWindow(s.main)) {
        EnableWindow(s.main, TRUE);
        SetMenu(s.main, menuBar());
    }
    SetFocus(nullptr);
}

} // namespace cadhost::detail

namespace cadhost {
int runMessageLoop() {
    return detail::runMessageLoop();
}
} // namespace cadhost
