// The host's windows and its message loop: posted messages reach their windows once, when the host
// is idle; the filter and watch hooks see them first; the main window runs menu commands; closing a
// document's window closes the document. The status bar's meter and panes.
#include "common/screen_fixture.h"

#include "krs_win_ui.h"

namespace {

using HostWindows = krs::test::ScreenTest;
using StatusBar = krs::test::ScreenTest;

// Message numbers in the order the watch hook saw them. The hook is a plain function with no
// context argument, so the list is static and has to be cleared before use.
std::vector<UINT>& watched() {
    static std::vector<UINT> w;
    return w;
}
void watch(const MSG* message) {
    watched().push_back(message->message);
}
// Returning true takes the message, which is then journaled as filtered and not dispatched.
bool filterUserMessages(MSG* message) {
    return message->message == WM_USER;
}

TEST_F(HostWindows, TheMainWindowHoldsTheStatusBarAndTheDocumentsTheirOwnWindows) {
    HWND main = adsw_acadMainWnd();
    HWND first = adsw_acadDocWnd();
    ASSERT_TRUE(IsWindow(main));
    ASSERT_TRUE(IsWindow(first));
    EXPECT_EQ(GetParent(first), main);
    EXPECT_EQ(KrsWinWindowName(first), L"Drawing1.dwg");
    EXPECT_NE(GetMenu(main), nullptr);

    // The status bar: the child whose left and bottom edges are those of the main window's client area.
    RECT client{}, bar{};
    GetClientRect(main, &client);
    HWND statusBar = nullptr;
    // GetClientRect measures from the client area's own corner and GetWindowRect from the
    // screen's, so this comparison relies on the main window's client area starting at the
    // screen's origin.
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        GetWindowRect(child, &bar);
        if (bar.left == client.left && bar.bottom == client.bottom)
            statusBar = child;
    }
    ASSERT_NE(statusBar, nullptr);

    AcApDocument* second = cadhost::newDocument();
    EXPECT_NE(adsw_acadDocWnd(), first);
    // The handle is kept because, once the document is closed, it can no longer be had from the
    // current document.
    HWND secondWindow = adsw_acadDocWnd();
    cadhost::closeDocument(second);
    EXPECT_FALSE(IsWindow(secondWindow));
    EXPECT_EQ(adsw_acadDocWnd(), first);
}

TEST_F(HostWindows, APostedMessageIsDeliveredOnceWhenTheHostRunsItsLoop) {
    HWND main = adsw_acadMainWnd();
    ASSERT_TRUE(PostMessageW(main, WM_NULL, 0, 0));
    // Posting only queues the message: it is pending and nothing has been dispatched yet.
    EXPECT_EQ(KrsWinPendingMessages(main), 1);
    EXPECT_EQ(hostJournal({"DispatchMessage"}).entries().size(), 0u);
    // The loop returns how many messages it took. The second run returns 0, which shows that the
    // first removed the message from the queue.
    EXPECT_EQ(cadhost::runMessageLoop(), 1);
    EXPECT_EQ(cadhost::runMessageLoop(), 0);
    EXPECT_JOURNAL(hostJournal({"PostMessage", "DispatchMessage"}),
                   {"PostMessage(cadhost, WM_NULL, 0, 0)", "DispatchMessage(cadhost, WM_NULL, 0, 0)"});
}

TEST_F(HostWindows, TheCommandLineRunsTheLoopBetweenScriptLines) {
    // A posted WM_CLOSE to a document window closes that drawing before the next line runs.
    AcApDocument* second = cadhost::newDocument();
    // The new document is current, so this is the second drawing's window.
    PostMessageW(adsw_acadDocWnd(), WM_CLOSE, 0, 0);
    // The loop runs before the first script line is read, so Drawing2 is already closed when
    // SETVAR starts, and the command works in the drawing that remains.
    EXPECT_TRUE(run("SETVAR\nUSERI1\n5\n"));
    EXPECT_EQ(acDocManager->documentCount(), 1);
    EXPECT_NE(acDocManager->curDocument(), second);
    EXPECT_JOURNAL_IN_ORDER(hostJournal({"DispatchMessage", "closeDocument", "commandWillStart"}),
                            {"DispatchMessage(Drawing2.dwg, WM_CLOSE, 0, 0)", "closeDocument(Drawing2.dwg)",
                             "commandWillStart(SETVAR)"});
}

TEST_F(HostWindows, HooksSeeEveryMessageAndFiltersTakeTheirs) {
    watched().clear();
    ASSERT_TRUE(acedRegisterWatchWinMsg(watch));
    ASSERT_TRUE(acedRegisterFilterWinMsg(filterUserMessages));
    // Registering the same function a second time is refused, so one removal below is enough.
    EXPECT_FALSE(acedRegisterFilterWinMsg(filterUserMessages)); // once
    HWND main = adsw_acadMainWnd();
    PostMessageW(main, WM_USER, 1, 2);
    PostMessageW(main, WM_NULL, 0, 0);
    // The filtered message counts too: two taken from the queue, though only WM_NULL is
    // dispatched.
    EXPECT_EQ(cadhost::runMessageLoop(), 2);
    // The watch hook sees WM_USER although the filter takes it.
    EXPECT_EQ(watched(), (std::vector<UINT>{WM_USER, WM_NULL}));
    EXPECT_JOURNAL(hostJournal({"messageFiltered", "DispatchMessage"}),
                   {"messageFiltered(cadhost, 0x0400)", "DispatchMessage(cadhost, WM_NULL, 0, 0)"});
    EXPECT_TRUE(acedRemoveFilterWinMsg(filterUserMessages));
    EXPECT_FALSE(acedRemoveFilterWinMsg(filterUserMessages));
    EXPECT_TRUE(acedRemoveWatchWinMsg(watch));
    // The filter is no longer registered at this point, so the refusal that follows comes from the
    // injected fault and not from the duplicate check.
    cadhost::injectFault("acedRegisterFilterWinMsg", 0);
    EXPECT_FALSE(acedRegisterFilterWinMsg(filterUserMessages));
}

TEST_F(HostWindows, FocusAndTheEnabledStateAreJournaledInOrder) {
    HWND main = adsw_acadMainWnd();
    EnableWindow(main, FALSE);
    SetFocus(main);
    PostMessageW(main, WM_NULL, 0, 0);
    // The window already has the focus, yet the call is journaled again: the journal records
    // calls, not changes.
    SetFocus(main);
    EnableWindow(main, TRUE);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetFocus(), main);
    EXPECT_JOURNAL(hostJournal({"SetFocus", "PostMessage", "EnableWindow"}),
                   {"EnableWindow(cadhost, 0)", "SetFocus(cadhost)", "PostMessage(cadhost, WM_NULL, 0, 0)",
                    "SetFocus(cadhost)", "EnableWindow(cadhost, 1)"});
}

TEST_F(HostWindows, AMenuCommandPostedToTheMainWindowRunsItsMacro) {
    // The host's "View" popup holds Zoom > Extents; its command id runs "_zoom;_e".
    HMENU bar = GetMenu(adsw_acadMainWnd());
    HMENU view = nullptr;
    // The popup is found by its text, so its place on the bar may change; the submenu below is
    // taken by position, counted from 0.
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(bar, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        if (std::wstring(text) == L"&View")
            view = GetSubMenu(bar, i);
    }
    ASSERT_NE(view, nullptr);
    HMENU zoom = GetSubMenu(view, 2);
    ASSERT_NE(zoom, nullptr);
    line(0, 0, 100, 50);
    // The command id is read from the menu, so the test holds whatever number the host gave the
    // item.
    PostMessageW(adsw_acadMainWnd(), WM_COMMAND, GetMenuItemID(zoom, 0), 0);
    // Even an empty script runs the message loop, which is what delivers the posted command.
    EXPECT_TRUE(run(""));
    EXPECT_JOURNAL_IN_ORDER(hostJournal({"menuCommand", "commandWillStart", "zoom"}),
                            {"commandWillStart(ZOOM)", "zoom(extents)"});
}

TEST_F(HostWindows, ClosingTheMainWindowEndsTheRun) {
    PostMessageW(adsw_acadMainWnd(), WM_CLOSE, 0, 0);
    // The close is handled before the first line, so SETVAR never runs and USERI1 stays 0 instead
    // of becoming 7. Lines left unread are not an error, hence the true result.
    EXPECT_TRUE(run("SETVAR\nUSERI1\n7\n"));
    EXPECT_EQ(shortVariable(L"USERI1"), 0);
    EXPECT_TRUE(transcriptHas(L"The host is closing"));
}

TEST_F(StatusBar, RecordsItsMeterPanesAndTrayItems) {
    EXPECT_EQ(acedSetStatusBarProgressMeterPos(10), -1); // no meter yet
    EXPECT_EQ(acedSetStatusBarProgressMeter(L"Exploding", 0, 100), 0);
    EXPECT_EQ(acedSetStatusBarProgressMeterPos(40), 0);
    // A position beyond the meter's range of 0 to 100 is accepted, and the call is recorded with
    // 400 as given.
    EXPECT_EQ(acedSetStatusBarProgressMeterPos(400), 0);
    acedRestoreStatusBar();
    // A range whose ends are equal has no length to show and is refused.
    EXPECT_EQ(acedSetStatusBarProgressMeter(L"Empty", 5, 5), -1);
    AcPane pane;
    pane.SetText(L"1:100");
    AcTrayItem tray;
    tray.SetToolTipText(L"Scale");
    AcApStatusBar* bar = acedGetApplicationStatusBar();
    EXPECT_EQ(bar->Add(&pane), 0);
    // The bar refuses a pane it already holds, and the pane list below still has a single entry.
    EXPECT_EQ(bar->Add(&pane), -1); // once
    EXPECT_EQ(bar->Add(&tray), 0);
    EXPECT_EQ(cadhost::statusBarPanes(), std::vector<std::wstring>{L"1:100"});
    EXPECT_EQ(cadhost::statusBarTrayItems(), std::vector<std::wstring>{L"Scale"});
    EXPECT_TRUE(bar->Remove(&pane));
    EXPECT_EQ(bar->GetPaneCount(), 0);
    // Refused meter calls are recorded as well, such as meterPos(10) and meter(Empty, 5, 5), while
    // the repeated Add of the pane leaves no entry.
    EXPECT_EQ(cadhost::statusBarCalls(),
              (std::vector<std::string>{"meterPos(10)", "meter(Exploding, 0, 100)", "meterPos(40)",
                                        "meterPos(400)", "restore()", "meter(Empty, 5, 5)", "addPane(1:100)",
                                        "addTrayItem(Scale)", "removePane(1:100)"}));
}

} // namespace
