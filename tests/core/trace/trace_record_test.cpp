// Every emitter sends one record with the caller's text, file, line, flags and colour as the
// monitor protocol fixes them.
#include "KRSTypes/KrsTrace.h"
#include "krcore_exports.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The process loads krcore before it traces, as every module does; this reference keeps the link.
[[maybe_unused]] const int32_t* const kKrcoreLinkedRecord = &gnKrsErrorCount;

// The monitor starts before the first emitter call.
using krs::test::SharedMonitor;
namespace trace = krs::test::trace;

// Calls the trace emitters and compares the records that reach one shared monitor, field by field,
// with what the caller passed. The monitor outlives a single test, so it is cleared before each
// body and again before each row of a table; a leftover record would break the counts. The tables
// pair an input with the value expected on arrival, since bit 8 is set in the flags and the colour
// is cut to 24 bits. Later tests cover a file pointer that cannot be read, empty and null text,
// and a very long text.
class TraceRecords : public ::testing::Test {
protected:
    void SetUp() override { SharedMonitor().Clear(); }
};

// One row of the emitter table: the call is bound to its arguments, so emitters with different
// signatures run through one loop. File and line are the same in each row and are checked in the
// loop instead.
struct EmitterCase {
    const char* name;
    std::function<bool()> emit;
    std::wstring text;
    // Expected value as sent, with bit 8 included: 0x1234 passed to krsTraceStringEx arrives as
    // 0x1334.
    uint32_t flags;
    uint32_t colour;
};

const char* const kFile = "c:\\src\\gate\\KrsTraceCaller.cpp";

TEST_F(TraceRecords, EachEmitterSendsItsTextFlagsAndColour) {
    // The krsTraceA row passes UTF-8 bytes: 11 bytes of input become 8 wide characters, and the
    // length is checked against those 8.
    const EmitterCase cases[] = {
        {"krsTraceW", [] { return krsTraceW(L"wide text", kFile, 11); }, L"wide text", trace::kPlainFlagsSent,
         0},
        {"krsTraceA", [] { return krsTraceA("ansi \xD0\x9F\xD1\x80\xD0\xB8", kFile, 11); }, L"ansi При",
         trace::kPlainFlagsSent, 0},
        {"krsTraceString", [] { return krsTraceString(KrsStringW(L"string"), kFile, 11); }, L"string",
         trace::kPlainFlagsSent, 0},
        {"krsTraceStringA", [] { return krsTraceStringA(KrsStringA("narrow"), kFile, 11); }, L"narrow",
         trace::kPlainFlagsSent, 0},
        {"krsTraceCString", [] { return krsTraceCString(CString(L"mfc text"), kFile, 11); }, L"mfc text",
         trace::kPlainFlagsSent, 0},
        {"krsTraceBstr", [] { return krsTraceBstr(_bstr_t(L"bstr text"), kFile, 11); }, L"bstr text",
         trace::kPlainFlagsSent, 0},
        {"krsTraceStringEx",
         [] { return krsTraceStringEx(KrsStringW(L"ex"), 0x1234, 0xFF123456, kFile, 11); }, L"ex", 0x1334,
         0x123456},
        {"krsTraceExW", [] { return krsTraceExW(L"exw", 0, 0, kFile, 11); }, L"exw", trace::kSentFlag, 0},
        {"krsTraceExA",
         [] { return krsTraceExA("exa", trace::kPlainFlags, trace::kWarningColour, kFile, 11); }, L"exa",
         trace::kPlainFlagsSent, trace::kWarningColour},
        {"krsReportAssertion",
         [] { return krsReportAssertion("assert", trace::kPlainFlags, trace::kErrorColour, kFile, 11); },
         L"assert", trace::kPlainFlagsSent, trace::kErrorColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedMonitor().Clear();
        EXPECT_TRUE(c.emit());
        auto records = SharedMonitor().Records();
        // Leaves the test before records[0] is indexed when nothing arrived; it also fails when an
        // emitter sent twice.
        ASSERT_EQ(records.size(), 1u);
        const auto& r = records[0];
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.textLength, c.text.size());
        EXPECT_EQ(r.flags, c.flags);
        EXPECT_EQ(r.colour, c.colour);
        EXPECT_EQ(r.file, kFile);
        EXPECT_EQ(r.fileLength, std::strlen(kFile));
        EXPECT_EQ(r.line, 11);
        EXPECT_EQ(r.version, trace::kRecordVersion);
        EXPECT_EQ(r.processId, GetCurrentProcessId());
        EXPECT_EQ(r.senderProcessId, GetCurrentProcessId());
        EXPECT_EQ(r.threadId, GetCurrentThreadId());
        // The message number depends on the pointer size, so 32-bit and 64-bit builds expect
        // different values.
        EXPECT_EQ(r.message, sizeof(void*) == 8 ? trace::kMessage64 : trace::kMessage32);
        EXPECT_EQ(r.shortName, L"core_trace_tests");
    }
}

// Passes flags with bit 8 clear, with it already set and with all bits set, to show that the bit
// is or-ed in and the rest is left alone. For the colour, 0xFF123456 loses its top byte and -1
// becomes 0xFFFFFF.
TEST_F(TraceRecords, FlagsAlwaysCarryBit8AndColourKeeps24Bits) {
    const struct {
        int flags;
        int colour;
        uint32_t sentFlags;
        uint32_t sentColour;
    } rows[] = {
        {0, 0, trace::kSentFlag, 0},
        {trace::kSentFlag, trace::kStreamColour, trace::kSentFlag, trace::kStreamColour},
        {-1, -1, 0xFFFFFFFF, 0xFFFFFF},
        {trace::kReportFlags, static_cast<int>(0xFF123456u), trace::kReportFlagsSent, 0x123456},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        SharedMonitor().Clear();
        krsTraceExW(L"t", row.flags, row.colour, kFile, 1);
        auto records = SharedMonitor().Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].flags, row.sentFlags);
        EXPECT_EQ(records[0].colour, row.sentColour);
    }
}

TEST_F(TraceRecords, UnreadableFileSendsTextWithoutFileAndLine) {
    // Null, and an address in the lowest pages, which Windows does not map: a plain null test
    // would not catch the second.
    const char* const files[] = {nullptr, reinterpret_cast<const char*>(0x10)};
    for (const char* file : files) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(file));
        SharedMonitor().Clear();
        EXPECT_TRUE(krsTraceExW(L"no file", 0, 0, file, 99));
        auto records = SharedMonitor().Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, L"no file");
        EXPECT_EQ(records[0].fileLength, 0u);
        EXPECT_FALSE(records[0].hasFileAddress);
        // The line is dropped along with the file: 99 was passed, 0 arrives.
        EXPECT_EQ(records[0].line, 0);
    }
}

// An empty wide text still counts as a text: the emitter answers true and one record goes out,
// unlike the null ANSI text in the next test.
TEST_F(TraceRecords, EmptyWideTextIsSentWithLengthZero) {
    EXPECT_TRUE(krsTraceW(L"", kFile, 3));
    auto records = SharedMonitor().Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].textLength, 0u);
    EXPECT_EQ(records[0].text, L"");
}

TEST_F(TraceRecords, AnsiTextThatConvertsToNothingIsNotSent) {
    EXPECT_FALSE(krsTraceA(nullptr, kFile, 3));
    EXPECT_FALSE(krsTraceExA(nullptr, 0, 0, kFile, 3));
    EXPECT_EQ(SharedMonitor().Count(), 0u);
}

TEST_F(TraceRecords, LongAnsiTextArrivesWhole) {
    // Longer than any stack buffer of the send path.
    std::string text(100000, 'x');
    // The tail makes the text 100003 characters long and would be missing if the end were cut off.
    text += "end";
    EXPECT_TRUE(krsTraceA(text.c_str(), kFile, 3));
    auto records = SharedMonitor().Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].textLength, text.size());
    EXPECT_EQ(records[0].text, std::wstring(text.begin(), text.end()));
}

} // namespace
