/*
 * Checks the registry of windows: creating, finding, sending to and destroying them. Most tests
 * use one procedure that appends every message to a shared list, so they can check what was
 * delivered, in which order, and that nothing was delivered when a call fails. The fixture empties
 * that list before each test and destroys the windows left over after it. Handles are treated as
 * good for one window only, so a destroyed one stays invalid after a new window takes its class
 * name.
 */
#include "krs_win.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The window procedure is a plain function and cannot reach the fixture, so the list is static and
// outlives each test.
std::vector<Received>& received() {
    static std::vector<Received> r;
    return r;
}

LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received().push_back({window, message, wParam, lParam});
    // The result depends on the message, so a sender that gets 0x5002 + 1000 back knows it came
    // from this procedure.
    return static_cast<LRESULT>(message) + 1000;
}

class Windows : public ::testing::Test {
protected:
    void SetUp() override { received().clear(); }
    void TearDown() override {
        // The list may hold null from a failed creation or windows a test has already destroyed;
        // IsWindow passes over both.
        for (HWND w : created)
            if (IsWindow(w))
                DestroyWindow(w);
    }
    HWND create(const wchar_t* className, const wchar_t* title, void* data = nullptr) {
        HWND w = KrsWinCreateWindow(className, title, recordingProcedure, data);
        created.push_back(w);
        return w;
    }
    std::vector<HWND> created;
};

TEST_F(Windows, FindByClassAndTitle) {
    int data = 0;
    HWND monitor = create(L"_testmon", L"Monitor", &data);
    HWND other = create(L"_testother", L"Монитор");
    ASSERT_NE(monitor, nullptr);
    EXPECT_NE(monitor, other);

    struct Case {
        const wchar_t* className;
        const wchar_t* title;
        HWND expected;
    };
    // The class is matched without regard to case, the title exactly. A null title accepts any
    // window of the class, while an empty one is a title like any other and does not match
    // "Monitor".
    const Case cases[] = {
        {L"_testmon", nullptr, monitor},     {L"_TESTMON", nullptr, monitor},
        {L"_testmon", L"Monitor", monitor},  {L"_testmon", L"monitor", nullptr},
        {L"_testmon", L"", nullptr},         {L"_testother", L"Монитор", other},
        {L"_nosuchclass", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        SCOPED_TRACE(c.title ? c.title : L"(any title)");
        EXPECT_EQ(FindWindowW(c.className, c.title), c.expected);
    }
    EXPECT_EQ(FindWindowA("_testmon", nullptr), monitor);
    EXPECT_EQ(FindWindowA("_testother", "Монитор"), other);
    EXPECT_EQ(KrsWinGetUserData(monitor), &data);
    EXPECT_EQ(KrsWinGetUserData(other), nullptr);
}

TEST_F(Windows, SendCallsTheProcedureSynchronously) {
    HWND w = create(L"_testmon", L"");
    EXPECT_EQ(SendMessageW(w, 0x5002, 11, 22), 0x5002 + 1000);
    EXPECT_EQ(SendMessageA(w, 0x5001, 33, -1), 0x5001 + 1000);
    ASSERT_EQ(received().size(), 2u);
    EXPECT_EQ(received()[0].window, w);
    EXPECT_EQ(received()[0].message, 0x5002u);
    EXPECT_EQ(received()[0].wParam, 11u);
    EXPECT_EQ(received()[0].lParam, 22);
    EXPECT_EQ(received()[1].lParam, -1);

    // Posting queues: nothing reaches the procedure until a message loop takes the message.
    EXPECT_TRUE(PostMessageW(w, WM_USER, 0, 0));
    EXPECT_EQ(received().size(), 2u);
}

TEST_F(Windows, DestroyedHandleStaysInvalidAndRecreatedMonitorIsFoundAgain) {
    HWND first = create(L"_testmon", L"");
    ASSERT_TRUE(IsWindow(first));
    EXPECT_TRUE(DestroyWindow(first));
    // Destroying sends two messages before it returns, WM_DESTROY first.
    ASSERT_EQ(received().size(), 2u);
    EXPECT_EQ(received()[0].message, WM_DESTROY);
    EXPECT_EQ(received()[1].message, 0x0082u); // WM_NCDESTROY, the last message a window gets

    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(FindWindowW(L"_testmon", nullptr), nullptr);
    EXPECT_EQ(SendMessageW(first, 0x5002, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(DestroyWindow(first));
    EXPECT_EQ(KrsWinGetUserData(first), nullptr);
    // Still the two messages from the destruction: the send and the second DestroyWindow never
    // reached the procedure.
    EXPECT_EQ(received().size(), 2u);

    HWND second = create(L"_testmon", L"");
    EXPECT_NE(second, first);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(FindWindowA("_testmon", nullptr), second);
}

TEST_F(Windows, NullAndBadHandles) {
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_EQ(SendMessageW(nullptr, 1, 0, 0), 0);
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(0x1234)));
    EXPECT_EQ(KrsWinCreateWindow(L"", L"", recordingProcedure), nullptr);
    EXPECT_EQ(KrsWinCreateWindow(L"_testmon", L"", nullptr), nullptr);
    EXPECT_TRUE(received().empty());
}

// A procedure may destroy its own window or create others: the registry is not locked while it runs.
LRESULT selfDestroyingProcedure(HWND window, UINT message, WPARAM, LPARAM) {
    // Both DestroyWindow calls enter this procedure again with the closing messages. Those take
    // the path that returns 0, and only WM_USER creates a helper, so the nesting ends there.
    if (message == WM_USER) {
        HWND helper = KrsWinCreateWindow(L"_testhelper", L"", selfDestroyingProcedure);
        DestroyWindow(helper);
        DestroyWindow(window);
        return 1;
    }
    return 0;
}

TEST_F(Windows, ProcedureMayUseTheRegistry) {
    HWND w = KrsWinCreateWindow(L"_testself", L"", selfDestroyingProcedure);
    // The 1 is returned after the window has been destroyed, so the send must carry the result
    // back without needing the window any more.
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 1);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(FindWindowW(L"_testhelper", nullptr), nullptr);
}

} // namespace
