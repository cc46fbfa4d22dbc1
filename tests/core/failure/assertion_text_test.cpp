// Assertion texts name the expression, the file and the line; the expression is text, never a
// format. Assertions are off in this process (no krcore.ini beside it, no monitor at load).
#include "KRSTypes/KrsFailure.h"
#include "failure_fixture.h"
#include "support/assertion_report.h"

#include <string>

namespace {

using AssertionTexts = krs::test::FailureTest;

TEST_F(AssertionTexts, AssertionTextNamesExpressionFileAndLine) {
    krsAssertionFailed("(nNewSize >= 0)", "c:\\src\\krstempl.h", 321);
    auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    // Compared character by character, line breaks included: \r\n after the first two lines, but a
    // plain \n before the question.
    EXPECT_EQ(records[0].text, L"KrsAssertion failed;\r\nExpression: '(nNewSize >= 0)'\r\nFile: "
                               L"'c:\\src\\krstempl.h; Line: 321;\nDebug?");
    EXPECT_EQ(records[0].flags, krs::test::trace::kPlainFlagsSent);
    EXPECT_EQ(records[0].colour, krs::test::trace::kErrorColour);
    EXPECT_EQ(records[0].file, "c:\\src\\krstempl.h");
    EXPECT_EQ(records[0].line, 321);
}

TEST_F(AssertionTexts, PercentSignsInExpressionAreCopiedLiterally) {
    // Read as a format, %s and %n would ask for arguments that were never passed, so the text has
    // to be copied and not interpreted.
    krsAssertionFailed("(n % 100 == 0 && fmt != \"%s%n%d\")", "a.cpp", 5);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], krs::test::AssertionReport("(n % 100 == 0 && fmt != \"%s%n%d\")", "a.cpp", 5));
}

TEST_F(AssertionTexts, LongAssertionTextIsTruncatedTo2047Characters) {
    // 3002 characters, already past the limit before file and line are added. The cut is therefore
    // expected inside the expression, and the result is simply the first 2047 characters of the
    // full report.
    std::string expression = "(" + std::string(3000, 'e') + ")";
    krsAssertionFailed(expression.c_str(), "a.cpp", 5);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].size(), 2047u);
    EXPECT_EQ(texts[0], krs::test::AssertionReport(expression, "a.cpp", 5).substr(0, 2047));
}

TEST_F(AssertionTexts, AssertionSitesEvaluateNothingWhileAssertionsAreOff) {
    EXPECT_FALSE(krsAssertionsOn());
    int evaluated = 0;
    // If the expression ran, the counter would become 1 and the false result would fail the
    // assertion, so both checks below would notice.
    KRSASSERT((++evaluated, false));
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(Records().empty());
}

} // namespace
