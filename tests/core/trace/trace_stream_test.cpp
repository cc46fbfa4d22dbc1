// KrsTraceStream collects a text piecewise and sends it once, when it goes out of scope.
#include "KRSTypes/KrsTrace.h"
#include "krcore_exports.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

namespace {

// The process loads krcore before it traces, as every module does; this reference keeps the link.
[[maybe_unused]] const int32_t* const kKrcoreLinkedStream = &gnKrsErrorCount;

// The monitor starts before the first emitter call.
using krs::test::SharedMonitor;
namespace trace = krs::test::trace;

// Builds streams in short scopes and checks what their destructors send to the shared monitor.
// Text, numbers and formatted pieces gather in the stream, and the record leaves when the object
// is destroyed, so a test ends the stream before it reads the records. The AppendError tests also
// look at the stream's own text and colour while it is still alive.
class TraceStreams : public ::testing::Test {
protected:
    void SetUp() override { SharedMonitor().Clear(); }
};

TEST_F(TraceStreams, SendsCollectedTextWithDefaultsWhenItEnds) {
    {
        KrsTraceStream stream("stream.cpp", 21);
        stream << L"count " << 42 << L' ' << -7;
        stream.Format(L" [%s:%d]", L"x", 5);
        EXPECT_EQ(SharedMonitor().Count(), 0u); // nothing before the end
    }
    auto records = SharedMonitor().Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, L"count 42 -7 [x:5]");
    EXPECT_EQ(records[0].flags, trace::kSentFlag);
    EXPECT_EQ(records[0].colour, trace::kStreamColour);
    EXPECT_EQ(records[0].file, "stream.cpp");
    EXPECT_EQ(records[0].line, 21);
}

TEST_F(TraceStreams, SetColorReplacesTheColour) {
    // The temporary dies at the end of this statement, so its record is already there for the next
    // line.
    KrsTraceStream("s.cpp", 1).SetColor(0x010203) << L"coloured";
    auto records = SharedMonitor().Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].colour, 0x010203u);
}

TEST_F(TraceStreams, EmptyStreamSendsNothing) {
    { KrsTraceStream stream("s.cpp", 1); }
    { KrsTraceStream("s.cpp", 1) << L""; }
    EXPECT_EQ(SharedMonitor().Count(), 0u);
}

TEST_F(TraceStreams, UnreadableTextAppendsPlaceholder) {
    { KrsTraceStream("s.cpp", 1) << static_cast<const wchar_t*>(nullptr) << L"|"; }
    auto records = SharedMonitor().Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text.rfind(L"[Wrong string ", 0), 0u) << records[0].text;
    // Finding ] right before | shows that the stream goes on after the placeholder and appends the
    // next piece.
    EXPECT_NE(records[0].text.find(L"]|"), std::wstring::npos) << records[0].text;
}

TEST_F(TraceStreams, AppendErrorColoursByCode) {
    // The colour goes with the code in the low 16 bits: 0x80074005 gets the colour of 0x80004005
    // although its facility differs.
    const struct {
        uint32_t code;
        int colour;
    } rows[] = {
        {0x80004001u, 0x64BE00},              // E_NOTIMPL
        {0x80004005u, trace::kWarningColour}, // E_FAIL
        {0x80074005u, trace::kWarningColour}, // E_FAIL's code under another facility
        {0x8000FFFFu, trace::kErrorColour},   // E_UNEXPECTED
        {0x8007000Eu, trace::kErrorColour},   // E_OUTOFMEMORY
        {0x80070057u, 0xFF0A0A},              // E_INVALIDARG: any other code
        {0x80004002u, 0xFF0A0A},
        {0x00000002u, 0xFF0A0A},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        KrsTraceStream stream("s.cpp", 1);
        stream.AppendError(static_cast<HRESULT>(row.code));
        EXPECT_EQ(stream.colour(), row.colour);
        wchar_t prefix[32];
        // The prefix is the code as eight upper-case hex digits with leading zeros, so the last
        // row expects [00000002]: at the start.
        std::swprintf(prefix, 32, L"[%08X]: ", row.code);
        std::wstring text = stream.text().m_pchData;
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
        EXPECT_GT(text.size(), std::wcslen(prefix)); // the system's text or "Unknown error"
    }
}

TEST_F(TraceStreams, AppendErrorOfSuccessCodesAppendsNothingAndKeepsColour) {
    // The last two carry facility 7 with the failure bit clear. That bit alone does not decide:
    // 0x00000002 in the table above has it clear too and is still coloured and written out.
    const uint32_t codes[] = {0u, 1u, 0x00070000u, 0x00070001u};
    for (uint32_t code : codes) {
        SCOPED_TRACE(code);
        {
            KrsTraceStream stream("s.cpp", 1);
            stream.SetColor(0x123).AppendError(static_cast<HRESULT>(code));
            EXPECT_EQ(stream.colour(), 0x123);
            EXPECT_TRUE(stream.text().IsEmpty());
        }
        // Read after the inner scope, when the destructor has run with an empty text.
        EXPECT_EQ(SharedMonitor().Count(), 0u);
    }
}

TEST_F(TraceStreams, AppendErrorWithoutSystemTextSaysUnknownError) {
    KrsTraceStream stream("s.cpp", 1);
    // This code has the customer bit, 0x20000000, set, which marks it as defined outside the
    // system, so no system message is expected for it.
    stream.AppendError(static_cast<HRESULT>(0xA0BC7123u));
    EXPECT_EQ(std::wstring(stream.text().m_pchData), L"[A0BC7123]: Unknown error");
}

} // namespace
