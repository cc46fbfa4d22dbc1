// krsLogError and krsLogWarning count in krcore and trace their fixed formats.
#include "KRSTypes/KrsFailure.h"
#include "KRSTypes/KrsTrace.h"
#include "failure_fixture.h"
#include "krcore_exports.h"

namespace {

using ErrorReports = krs::test::FailureTest;

// Nothing is shared between the rows except the monitor, so a new format case only needs a new row
// with its code, its input text and the exact text expected.
TEST_F(ErrorReports, ReportFormatsByCode) {
    // 0xCCCCCCCC is the one code here that drops the parentheses, while 0 still prints as (0).
    // Other codes appear in upper-case hex without leading zeros, so 0x0000ABCD gives ABCD. A null
    // text leaves empty quotes, and "100% sure %s" must come out unchanged, so the text may never
    // serve as a format string.
    const struct {
        bool warning;
        uint32_t code;
        const wchar_t* text;
        const wchar_t* sent;
    } rows[] = {
        {false, 0xCCCCCCCCu, L"no code", L"ERROR 'no code'"},
        {false, 0u, L"zero", L"ERROR(0) 'zero'"},
        {false, 0x80004005u, L"E_FAIL", L"ERROR(80004005) 'E_FAIL'"},
        {false, 0x0000ABCDu, L"hex", L"ERROR(ABCD) 'hex'"},
        {false, 0x80004005u, nullptr, L"ERROR(80004005) ''"},
        {false, 0x80004005u, L"100% sure %s", L"ERROR(80004005) '100% sure %s'"},
        {true, 0xCCCCCCCCu, L"no code", L"WARNING 'no code'"},
        {true, 0u, L"zero", L"WARNING(0) 'zero'"},
        {true, 0x80070057u, L"arg", L"WARNING(80070057) 'arg'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.warning << " " << std::hex << row.code);
        // SetUp clears the monitor once per test, not per row. Without this call the second row
        // would find two records.
        krs::test::SharedMonitor().Clear();
        if (row.warning)
            krsLogWarning(static_cast<HRESULT>(row.code), row.text, "reporter.cpp", 77);
        else
            krsLogError(static_cast<HRESULT>(row.code), row.text, "reporter.cpp", 77);
        auto records = Records();
        // This has to be an ASSERT, because the lines below index records[0].
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, row.sent);
        EXPECT_EQ(records[0].flags, krs::test::trace::kReportFlagsSent);
        EXPECT_EQ(records[0].colour,
                  row.warning ? krs::test::trace::kWarningColour : krs::test::trace::kErrorColour);
        EXPECT_EQ(records[0].file, "reporter.cpp");
        EXPECT_EQ(records[0].line, 77);
    }
}

TEST_F(ErrorReports, ReportersRaiseKrcoreCounters) {
    // The fixture clears the monitor but not these counters, so the test compares against the
    // values found at its start.
    const int32_t errors = gnKrsErrorCount;
    const int32_t warnings = gnKrsWarningCount;
    krsLogError(E_FAIL, L"e1", __FILE__, __LINE__);
    krsLogError(E_FAIL, L"e2", __FILE__, __LINE__);
    krsLogWarning(E_FAIL, L"w1", __FILE__, __LINE__);
    EXPECT_EQ(gnKrsErrorCount, errors + 2);
    EXPECT_EQ(gnKrsWarningCount, warnings + 1);
}

} // namespace
