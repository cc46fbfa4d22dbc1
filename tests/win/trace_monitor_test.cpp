/*
 * Checks the window that receives trace records and hands them on as decoded text. Each test gets
 * a fresh monitor whose callback appends to the fixture's list, so a synchronous send can be
 * followed at once by a look at that list. Records go in through the wire forms for 64-bit and
 * 32-bit senders, and the return value tells whether one was taken: 1 if so, 0 if it was dropped.
 * Formatting a decoded record into a line is tested apart from the window.
 */
#include "krs_win.h"
#include "support/trace_records.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

using krs::test::SendTrace;
using krs::test::SentTrace;
namespace trace = krs::test::trace;

class TraceMonitor : public ::testing::Test {
protected:
    void SetUp() override {
        // A monitor started from a developer's KRS_TRACE is not the one under test.
        krs::test::CloseAllMonitors();
        // The callback holds this fixture's address, so the window has to be gone before the
        // fixture is; TearDown sees to that.
        monitor = KrsWinCreateTraceMonitor([this](const KrsWinTraceRecordText& r) { records.push_back(r); });
        ASSERT_NE(monitor, nullptr);
    }
    void TearDown() override {
        // A test may have destroyed the monitor itself, so the handle is checked first.
        if (IsWindow(monitor))
            DestroyWindow(monitor);
    }
    // Sends the record to the monitor a sender finds.
    static LRESULT send(const SentTrace& sent) {
        // The window is looked up on every send, so a record reaches a monitor created later in
        // the test and not the handle stored in SetUp.
        return SendTrace(FindWindowW(trace::kMonitorClass, nullptr), sent);
    }
    HWND monitor = nullptr;
    std::vector<KrsWinTraceRecordText> records;
};

TEST_F(TraceMonitor, DecodesARecordOfThisPointerWidth) {
    // The top byte is set in the colour sent but not in the one expected, so decoding has to strip
    // it. The flags likewise arrive as kReportFlagsSent, not as the value given here.
    const SentTrace sent{L"RETERRIF marco, expr: hr ошибка", "gate\\KrsGate.cpp", 123, trace::kReportFlags,
                         0xFF000000 | trace::kErrorColour,   L"cadhost.exe"};
    EXPECT_EQ(send(sent), 1);
    ASSERT_EQ(records.size(), 1u);
    const KrsWinTraceRecordText& r = records[0];
    EXPECT_EQ(r.processId, GetCurrentProcessId());
    EXPECT_EQ(r.threadId, GetCurrentThreadId());
    EXPECT_EQ(r.text, L"RETERRIF marco, expr: hr ошибка");
    EXPECT_EQ(r.file, "gate\\KrsGate.cpp");
    EXPECT_EQ(r.line, 123);
    EXPECT_EQ(r.flags, trace::kReportFlagsSent);
    EXPECT_EQ(r.colour, trace::kErrorColour);
    EXPECT_EQ(r.constant, trace::kRecordVersion);
    EXPECT_EQ(r.shortName, L"cadhost.exe");
    EXPECT_EQ(KrsWinFormatTraceRecord(r), "[gate\\KrsGate.cpp:123] RETERRIF marco, expr: hr ошибка");
}

TEST_F(TraceMonitor, DecodesBothRecordForms) {
    const SentTrace sent{L"text", "f.cpp", 7, trace::kPlainFlags, 0, L"x.exe"};
    KrsWinTraceWire64 wide = sent.Wire64();
    KrsWinTraceWire32 narrow = sent.Wire32();
    const DWORD pid = GetCurrentProcessId();
    EXPECT_EQ(SendMessageW(monitor, trace::kMessage64, reinterpret_cast<WPARAM>(&wide), pid), 1);
    // A 32-bit sender's addresses only reach this process when they fit in 32 bits.
    bool narrowFits = reinterpret_cast<uintptr_t>(sent.text) <= UINT32_MAX &&
                      reinterpret_cast<uintptr_t>(sent.file) <= UINT32_MAX;
    EXPECT_EQ(SendMessageW(monitor, trace::kMessage32, reinterpret_cast<WPARAM>(&narrow), pid), 1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, L"text");
    EXPECT_EQ(records[0].constant, trace::kRecordVersion);
    EXPECT_EQ(records[1].constant, trace::kRecordVersion); // the 32-bit form has the constant last
    EXPECT_EQ(records[1].line, 7);
    // The line and the constant travel inside the record and are checked regardless. The texts are
    // reached through addresses, which a 32-bit field cuts off when the stack or literals lie
    // above 4 GB, so they are compared only when both fit.
    if (narrowFits) {
        EXPECT_EQ(records[1].text, L"text");
        EXPECT_EQ(records[1].file, "f.cpp");
    }
}

TEST_F(TraceMonitor, UnreadableTextsAndRecords) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Mapping a page and releasing it again yields an address that was valid a moment ago and now
    // cannot be read.
    void* gone = mmap(nullptr, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(gone, MAP_FAILED);
    munmap(gone, page);

    SentTrace sent{L"still sent", nullptr, 0, 0, 0, L"x.exe"};
    EXPECT_EQ(send(sent), 1); // no file: no name, line 0
    KrsWinTraceWire64 wire = sent.Wire64();
    wire.text = reinterpret_cast<uintptr_t>(gone);
    // A non-zero length makes the file name worth reading, so the bad address is really tried.
    wire.fileLength = 10;
    wire.file = reinterpret_cast<uintptr_t>(gone);
    EXPECT_EQ(
        SendMessageW(monitor, trace::kMessage64, reinterpret_cast<WPARAM>(&wire), GetCurrentProcessId()), 1);
    // A record that cannot be read at all is dropped; other messages are ignored.
    EXPECT_EQ(SendMessageW(monitor, trace::kMessage64, reinterpret_cast<WPARAM>(gone), GetCurrentProcessId()),
              0);
    EXPECT_EQ(SendMessageW(monitor, trace::kMessage64, 0, GetCurrentProcessId()), 0);
    EXPECT_EQ(SendMessageW(monitor, WM_USER, 0, 0), 0);

    // Two records were taken: the one without a file and the one with unreadable texts, which
    // arrives with both texts empty. The three sends answered with 0 added none.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, L"still sent");
    EXPECT_EQ(records[0].file, "");
    EXPECT_EQ(KrsWinFormatTraceRecord(records[0]), "still sent");
    EXPECT_EQ(records[1].text, L"");
    EXPECT_EQ(records[1].file, "");
}

TEST_F(TraceMonitor, FormatKeepsOneLinePerRecord) {
    KrsWinTraceRecordText r;
    // Carriage return, line feed and escape each become one space, which gives the two spaces
    // after "first" and one before "[31m". The tab stays, and the line ending at the end is
    // dropped without leaving spaces.
    r.text = L"first\r\nsecond\x1B[31m\ttab\r\n";
    r.file = "a.cpp";
    r.line = 5;
    EXPECT_EQ(KrsWinFormatTraceRecord(r), "[a.cpp:5] first  second [31m\ttab");
}

TEST_F(TraceMonitor, ClosedMonitorIsGoneAndANewOneIsFound) {
    EXPECT_EQ(FindWindowA("_indebmon", nullptr), monitor);
    ASSERT_TRUE(DestroyWindow(monitor));
    EXPECT_EQ(FindWindowA("_indebmon", nullptr), nullptr);
    const SentTrace sent{L"lost", nullptr, 0, 0, 0, L"x.exe"};
    KrsWinTraceWire64 wire = sent.Wire64();
    EXPECT_EQ(
        SendMessageW(monitor, trace::kMessage64, reinterpret_cast<WPARAM>(&wire), GetCurrentProcessId()), 0);

    HWND again = KrsWinCreateTraceMonitor([this](const KrsWinTraceRecordText& r) { records.push_back(r); });
    EXPECT_NE(again, monitor);
    EXPECT_EQ(FindWindowW(L"_indebmon", nullptr), again);
    EXPECT_EQ(send(sent), 1);
    // One record, not two: the send to the destroyed window was lost, not kept for the next
    // monitor.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, L"lost");
    // TearDown knows only the first handle, so this one is destroyed here, while the list its
    // callback writes to still exists.
    DestroyWindow(again);
}

} // namespace
