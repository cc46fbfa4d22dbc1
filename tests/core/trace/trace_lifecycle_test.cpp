// A client looks for the monitor on its emitter's first call and keeps the window: a monitor
// absent then is never found; a monitor that closes is looked up once more and, when found, used.
// ctest runs every case in a process of its own, so each starts with fresh clients.
#include "KRSTypes/KrsTrace.h"
#include "krcore_exports.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The process loads krcore before it traces, as every module does; this reference keeps the link.
[[maybe_unused]] const int32_t* const kKrcoreLinkedLifecycle = &gnKrsErrorCount;

TEST(TraceLifecycle, MonitorAbsentAtFirstCallIsNeverFound) {
    krs::test::CloseAllMonitors();
    EXPECT_FALSE(krsTraceExA("first", 0, 0, "f.cpp", 1));
    krs::test::TraceCapture monitor;
    EXPECT_FALSE(krsTraceExA("second", 0, 0, "f.cpp", 2));
    EXPECT_EQ(monitor.Count(), 0u);
    // Another emitter's first call finds the same monitor.
    EXPECT_TRUE(krsTraceExW(L"other", 0, 0, "f.cpp", 3));
    EXPECT_EQ(monitor.Texts(), std::vector<std::wstring>{L"other"});
}

TEST(TraceLifecycle, MonitorReopenedUnderNewWindowIsFoundAgain) {
    auto first = std::make_unique<krs::test::TraceCapture>();
    EXPECT_TRUE(krsTraceW(L"one", "f.cpp", 1));
    EXPECT_EQ(first->Count(), 1u);
    first->Close();

    krs::test::TraceCapture second;
    EXPECT_TRUE(krsTraceW(L"two", "f.cpp", 2));
    EXPECT_EQ(second.Texts(), std::vector<std::wstring>{L"two"});
    second.Close();

    // Gone with no successor: the lookup fails once and the client stays silent for good.
    EXPECT_FALSE(krsTraceW(L"three", "f.cpp", 3));
    krs::test::TraceCapture third;
    EXPECT_FALSE(krsTraceW(L"four", "f.cpp", 4));
    EXPECT_EQ(third.Count(), 0u);
}

TEST(TraceLifecycle, FirstCallsFromManyThreadsBuildOneClient) {
    krs::test::TraceCapture monitor;
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::atomic<int> sent{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            ++ready;
            while (ready.load() < kThreads)
                std::this_thread::yield();
            if (krsTraceA("together", "f.cpp", 1))
                ++sent;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(sent.load(), kThreads);
    EXPECT_EQ(monitor.Count(), static_cast<size_t>(kThreads));
}

TEST(TraceLifecycle, WindowsStandInMonitorReadsOurRecords) {
    krs::test::CloseAllMonitors();
    std::vector<KrsWinTraceRecordText> received;
    HWND window = KrsWinCreateTraceMonitor([&](const KrsWinTraceRecordText& r) { received.push_back(r); });
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(krsTraceStringEx(KrsStringW(L"to the stand-in"), krs::test::trace::kPlainFlags, 0x01ABCDEF,
                                 "c:\\src\\x.cpp", 31));
    DestroyWindow(window);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text, L"to the stand-in");
    EXPECT_EQ(received[0].file, "c:\\src\\x.cpp");
    EXPECT_EQ(received[0].line, 31);
    EXPECT_EQ(received[0].flags, krs::test::trace::kPlainFlagsSent);
    EXPECT_EQ(received[0].colour, 0xABCDEFu);
    EXPECT_EQ(received[0].constant, krs::test::trace::kRecordVersion);
    EXPECT_EQ(received[0].processId, GetCurrentProcessId());
    EXPECT_EQ(received[0].shortName, L"core_trace_lifecycle_tests");
}

} // namespace
