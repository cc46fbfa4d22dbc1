// Windows with parents, positions and states; message queues; the observer of window calls.
#include "krs_win_ui.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One message as the window procedure got it. The handle is kept only as a value to compare, so an
// entry can still name a window that has since been destroyed.
struct Heard {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The window procedure is a plain function that cannot reach the fixture, so the record is static.
// It outlives each test and has to be cleared between them.
std::vector<Heard>& heard() {
    static std::vector<Heard> h;
    return h;
}

// Records first and handles afterwards, so messages that the default handling sends in turn stand
// after the one that caused them.
LRESULT listening(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    heard().push_back({window, message, wParam, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

// Keeps the order of arrival and drops other windows' messages, so a test can compare one window's
// whole sequence.
std::vector<UINT> messagesOf(HWND window) {
    std::vector<UINT> out;
    for (const Heard& h : heard())
        if (h.window == window)
            out.push_back(h.message);
    return out;
}

class WindowTree : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = listening;
        wc.lpszClassName = L"KrsTestListening";
        RegisterClassW(&wc); // the first test registers it; later ones find it taken
        heard().clear();
        // Writes each call as text, such as "SetFocus(main)". WM_NULL is 0, so a nonzero test
        // alone would lose it; looking for "Message" in the call's name keeps "PostMessage(a,
        // WM_NULL)" complete.
        KrsWinSetWindowCallObserver([this](const KrsWinWindowCall& c) {
            calls.push_back(std::string(c.call) + "(" + KrsWinToUtf8(KrsWinWindowName(c.window)) +
                            (c.message || std::string(c.call).find("Message") != std::string::npos
                                 ? ", " + KrsWinMessageName(c.message)
                                 : "") +
                            ")");
        });
    }
    void TearDown() override {
        // The observer holds this fixture's address, so it must go before the fixture does.
        // Removing it first also keeps the clean-up below out of the calls.
        KrsWinSetWindowCallObserver(nullptr);
        for (HWND w : created)
            if (IsWindow(w))
                DestroyWindow(w);
        // Empties the queue, so that leftovers do not enter the next test's pending counts.
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The rectangle holds edges, not sizes: {5, 6, 105, 56} makes a window of 100 by 50 at (5, 6).
    // For a child, the menu argument carries the control id, widened to pointer size before the
    // cast.
    HWND make(const wchar_t* title, HWND parent = nullptr, int id = 0, RECT r = {0, 0, 100, 50}) {
        HWND w = CreateWindowExW(0, L"KrsTestListening", title, parent ? WS_CHILD : WS_OVERLAPPEDWINDOW,
                                 r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        // Children are left out because destroying their parent destroys them.
        if (!parent)
            created.push_back(w);
        return w;
    }
    std::vector<HWND> created;
    std::vector<std::string> calls;
};

TEST_F(WindowTree, ChildrenLieInTheirParentAndGoWithIt) {
    HWND main = make(L"main", nullptr, 0, {10, 20, 410, 320});
    HWND page = make(L"page", main, 7, {5, 6, 105, 56});
    HWND button = make(L"button", page, 8, {1, 2, 11, 12});
    ASSERT_TRUE(main && page && button);
    EXPECT_EQ(GetParent(page), main);
    EXPECT_EQ(GetParent(main), nullptr);
    EXPECT_EQ(GetDlgItem(main, 7), page);
    EXPECT_EQ(GetDlgItem(main, 8), nullptr); // only direct children
    EXPECT_EQ(GetDlgCtrlID(button), 8);
    EXPECT_EQ(GetWindow(main, GW_CHILD), page);
    EXPECT_TRUE(IsChild(main, button));
    EXPECT_EQ(FindWindowW(L"KrsTestListening", L"page"), nullptr); // children are not top level

    RECT r{};
    ASSERT_TRUE(GetWindowRect(button, &r));
    // Screen coordinates add up the offsets of all ancestors, giving 16 and 28 here. The
    // overlapped style of the main window adds no frame or caption to the sum.
    EXPECT_EQ(r.left, 10 + 5 + 1);
    EXPECT_EQ(r.top, 20 + 6 + 2);
    ASSERT_TRUE(GetClientRect(page, &r));
    // Client coordinates start at 0, so the right edge is the width: 105 - 5.
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 50);

    // Drops what creation sent, so that index 0 is the first message of the destruction.
    heard().clear();
    EXPECT_TRUE(DestroyWindow(main));
    EXPECT_FALSE(IsWindow(page));
    EXPECT_FALSE(IsWindow(button));
    // The parent hears WM_DESTROY first, then its children; WM_NCDESTROY comes last to each.
    ASSERT_GE(heard().size(), 6u);
    // Three windows with two messages each give the six entries required above; the checks by
    // index rely on that.
    EXPECT_EQ(heard()[0].window, main);
    EXPECT_EQ(heard()[0].message, WM_DESTROY);
    EXPECT_EQ(heard()[1].window, page);
    EXPECT_EQ(heard().back().window, main);
    EXPECT_EQ(heard().back().message, 0x0082u);
}

TEST_F(WindowTree, PositionsSendSizeAndMoveOnlyWhenTheyChange) {
    HWND main = make(L"main");
    HWND page = make(L"page", main, 1);
    heard().clear();
    // SWP_NOSIZE makes the zero width and height ignored, so only the position changes, from (0,
    // 0) to (3, 4).
    EXPECT_TRUE(SetWindowPos(page, nullptr, 3, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(messagesOf(page), std::vector<UINT>{WM_MOVE});
    heard().clear();
    EXPECT_TRUE(MoveWindow(page, 3, 4, 60, 30, TRUE));
    ASSERT_EQ(messagesOf(page), std::vector<UINT>{WM_SIZE});
    EXPECT_EQ(heard()[0].wParam, SIZE_RESTORED);
    // WM_SIZE packs the client width into the low word and the height into the high word.
    EXPECT_EQ(LOWORD(heard()[0].lParam), 60);
    EXPECT_EQ(HIWORD(heard()[0].lParam), 30);
    heard().clear();
    EXPECT_TRUE(MoveWindow(page, 3, 4, 60, 30, TRUE));
    EXPECT_TRUE(messagesOf(page).empty());
    // A frame change tells the size even when it stayed.
    EXPECT_TRUE(SetWindowPos(page, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED));
    // Exactly one message is expected without another clear, because the repeated move before it
    // left the record empty.
    EXPECT_EQ(messagesOf(page), std::vector<UINT>{WM_SIZE});
    EXPECT_TRUE(SetWindowPos(page, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW));
    EXPECT_FALSE(IsWindowVisible(page));
}

TEST_F(WindowTree, FocusEnableAndShowTellTheWindowAndTheObserver) {
    HWND main = make(L"main");
    HWND other = make(L"other");
    heard().clear();
    calls.clear();
    // SetFocus answers the window that had the focus before, which is none at first.
    EXPECT_EQ(SetFocus(main), nullptr);
    EXPECT_EQ(SetFocus(other), main);
    EXPECT_EQ(GetFocus(), other);
    EXPECT_EQ(messagesOf(main), (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS}));

    EXPECT_FALSE(EnableWindow(main, FALSE)); // was enabled
    EXPECT_FALSE(IsWindowEnabled(main));
    EXPECT_TRUE(EnableWindow(main, TRUE)); // was disabled
    // ShowWindow answers whether the window was visible before; make() does not pass WS_VISIBLE.
    EXPECT_FALSE(ShowWindow(main, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(main));
    // Disabling and enabling read the same, since the observer's text leaves out the value.
    EXPECT_EQ(calls, (std::vector<std::string>{"SetFocus(main)", "SetFocus(other)", "EnableWindow(main)",
                                               "EnableWindow(main)", "ShowWindow(main)"}));
    // Comes after the comparison because DestroyWindow is reported to the observer as well.
    // Destroying the focused window leaves no focus.
    DestroyWindow(other);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowTree, PostedMessagesWaitForTheLoopAndComeOnceInOrder) {
    HWND a = make(L"a");
    HWND b = make(L"b");
    heard().clear();
    calls.clear();
    EXPECT_TRUE(PostMessageW(a, WM_NULL, 0, 0));
    EXPECT_TRUE(PostMessageW(b, WM_COMMAND, 1001, 0));
    EXPECT_TRUE(PostMessageW(a, WM_USER, 5, 6));
    // Posting only queues: the window procedure has not run yet.
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(KrsWinPendingMessages(), 3);
    EXPECT_EQ(KrsWinPendingMessages(a), 2);

    MSG m{};
    // A window's own queue, and the peek that leaves the message.
    ASSERT_TRUE(PeekMessageW(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_COMMAND);
    EXPECT_EQ(KrsWinPendingMessages(), 3);
    // A filter skips messages outside it.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
    // The value 5 identifies the third post, so the two messages queued before it were passed
    // over.
    EXPECT_EQ(m.wParam, 5u);

    std::vector<UINT> order;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(m.message);
        DispatchMessageW(&m);
    }
    // The two windows' messages come out interleaved as posted (a, b, a), not grouped by window.
    EXPECT_EQ(order, (std::vector<UINT>{WM_NULL, WM_COMMAND, WM_USER}));
    EXPECT_EQ(heard().size(), 3u);
    EXPECT_EQ(KrsWinPendingMessages(), 0);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(calls.front(), "PostMessage(a, WM_NULL)");
    // WM_USER has no name of its own here, so its number is written in hexadecimal.
    EXPECT_EQ(calls.back(), "DispatchMessage(a, 0x0400)");
}

TEST_F(WindowTree, MessagesOfADestroyedWindowGoWithIt) {
    HWND a = make(L"a");
    EXPECT_TRUE(PostMessageW(a, WM_CLOSE, 0, 0));
    DestroyWindow(a);
    EXPECT_EQ(KrsWinPendingMessages(), 0);
    EXPECT_FALSE(PostMessageW(a, WM_NULL, 0, 0));
    // Read straight after the failed post, before another call can replace the error.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowTree, ClassesAndCreationRefusals) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = listening;
    wc.lpszClassName = L"krstestlistening"; // the same name in another case
    EXPECT_EQ(RegisterClassW(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // A child window without a parent is refused, while the parentless popup below is accepted.
    EXPECT_EQ(CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // The close box of a window with the default procedure destroys it.
    HWND w = CreateWindowExW(0, L"STATIC", L"s", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // Sending runs the procedure before it returns, so the result can be checked at once with no
    // message loop.
    SendMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowTree, RedrawsAreCountedAndPaintWhenAskedNow) {
    HWND a = make(L"a");
    heard().clear();
    EXPECT_TRUE(RedrawWindow(a, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW));
    EXPECT_TRUE(RedrawWindow(a, nullptr, nullptr, RDW_INVALIDATE));
    // Both calls count, but only the one with RDW_UPDATENOW sends messages, erasing before
    // painting.
    EXPECT_EQ(KrsWinRedrawCount(a), 2);
    EXPECT_EQ(messagesOf(a), (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));
}

TEST(TickCount, FixedForTestsThenRunningAgain) {
    KrsWinSetTickCount(1000);
    EXPECT_EQ(GetTickCount(), 1000u);
    KrsWinSetTickCount(1501);
    EXPECT_EQ(GetTickCount(), 1501u);
    // The fixed value belongs to the process, not to the test, so it is lifted here for whatever
    // runs next.
    KrsWinSetTickCount(std::nullopt);
    const DWORD a = GetTickCount();
    // Equality is allowed because both readings can fall within the same millisecond.
    EXPECT_GE(GetTickCount(), a);
}

} // namespace
