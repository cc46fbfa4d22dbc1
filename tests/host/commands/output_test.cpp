// Command-line output: the host's printf conventions and the transcript's lines.
#include "common/host_fixture.h"

#include <functional>

namespace {

using krs::test::HostTest;

using CommandLineOutput = HostTest;

// Each row prints into an emptied transcript, which must then equal the expected text exactly. In
// these wide formats %s takes a wide string, while %hs and %S take narrow ones.
TEST_F(CommandLineOutput, PrintfFollowsTheHostsConventions) {
    struct Row {
        const char* what;
        std::wstring expected;
        std::function<void()> print;
    };
    const Row rows[] = {
        {"wide %s", L"name \u0421\u0422\u0415\u041D\u0410",
         [] { acutPrintf(L"name %s", L"\u0421\u0422\u0415\u041D\u0410"); }},
        {"narrow %hs in UTF-8", L"file \u00E9t\u00E9.dwg",
         [] { acutPrintf(L"file %hs", "\xC3\xA9t\xC3\xA9.dwg"); }},
        {"narrow %S", L"abc", [] { acutPrintf(L"%S", "abc"); }},
        {"wide %c", L"[\u0416]", [] { acutPrintf(L"[%c]", L'\u0416'); }},
        {"numbers", L"7 -3 2.5 0.125000", [] { acutPrintf(L"%d %i %g %f", 7, -3, 2.5, 0.125); }},
        {"64-bit", L"123456789012", [] { acutPrintf(L"%I64d", int64_t{123456789012}); }},
        {"percent", L"100%", [] { acutPrintf(L"100%%"); }},
        {"width", L"[  ab]", [] { acutPrintf(L"[%4s]", L"ab"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Output accumulates in the transcript, so without this a row would also see the text of
        // the rows before it.
        cadhost::clearTranscript();
        row.print();
        EXPECT_EQ(cadhost::transcript(), row.expected);
    }
    cadhost::clearTranscript();
    // A null format prints nothing and counts as zero characters.
    EXPECT_EQ(acutPrintf(nullptr), 0);
    EXPECT_EQ(cadhost::transcript(), L"");
}

// After "first\n" the output is already at a line start, so the next leading feed adds nothing.
// After "second" the line is still open, and the feed before "third" ends it.
TEST_F(CommandLineOutput, ALeadingLineFeedStartsNoEmptyLine) {
    acutPrintf(L"\nfirst\n");
    acutPrintf(L"\nsecond");
    acutPrintf(L"\nthird\n");
    EXPECT_EQ(cadhost::transcript(), L"first\nsecond\nthird\n");
}

} // namespace
