// The error macros report their own fixed texts with the caller's file and line, then return,
// throw, continue or go on.
#include "KRSTypes/KrsFailure.h"
#include "failure_fixture.h"

namespace {

using ErrorMacros = krs::test::FailureTest;

// Counts the runs of failWith, which shows whether a macro evaluates its argument more than once.
// Shared by the tests here, so a test that compares it must reset it first.
int gCalls = 0;
HRESULT failWith(HRESULT hr) {
    ++gCalls;
    return hr;
}

// The macro turns its condition into text, so the parameter name and the spacing in these helpers
// are part of the expected reports below.
HRESULT conditionReturn(void* p) {
    RETERRIF(p == nullptr, E_POINTER);
    return S_OK;
}
int conditionReturnValue(bool ok) {
    RETERRIF3(!ok, E_INVALIDARG, -1);
    return 1;
}
// The macro returns without a value, so reached is how the caller learns whether the code after it
// ran.
void conditionReturnVoid(bool ok, int& reached) {
    RETERRIF3VOID(!ok, E_UNEXPECTED);
    reached = 1;
}
void* warningReturn(void* pDoc) {
    RETWARNIF3(!pDoc, E_FAIL, nullptr);
    return pDoc;
}
// Returns the failing code itself, as opposed to the form below, which returns a fixed value and
// leaves the code to the report.
HRESULT callReturn(HRESULT hr) {
    ERRRET2(failWith(hr));
    return S_OK;
}
bool callReturnValue(HRESULT hr) {
    ERRRET3(failWith(hr), false);
    return true;
}
HRESULT bareReturn(HRESULT hr) {
    ERRRET(failWith(hr));
    return S_OK;
}

TEST_F(ErrorMacros, ReturningFormsReportTheirTextsAndReturn) {
    int dummy = 0;
    EXPECT_EQ(conditionReturn(nullptr), E_POINTER);
    EXPECT_EQ(conditionReturn(&dummy), S_OK);
    EXPECT_EQ(conditionReturnValue(false), -1);
    EXPECT_EQ(conditionReturnValue(true), 1);
    int reached = 0;
    conditionReturnVoid(false, reached);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(warningReturn(nullptr), nullptr);
    EXPECT_EQ(callReturn(E_ABORT), E_ABORT);
    EXPECT_EQ(callReturn(S_FALSE), S_OK); // success codes are not failures
    EXPECT_FALSE(callReturnValue(E_NOINTERFACE));
    EXPECT_EQ(bareReturn(E_ACCESSDENIED), E_ACCESSDENIED);
    // Seven failing calls give seven texts in call order; the succeeding calls in between add
    // none.
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{
                           L"ERROR(80004003) 'RETERRIF marco, expr: p == nullptr '",
                           L"ERROR(80070057) 'RETERRIF3 marco, expr: !ok '",
                           L"ERROR(8000FFFF) 'RETERRIF3VOID marco, expr: !ok '",
                           L"WARNING(80004005) 'RETWARNIF3 marco, expr: !pDoc '",
                           L"ERROR(80004004) 'ERRRET2 marco, expr:failWith(hr) '",
                           L"ERROR(80004002) 'ERRRET3 marco, expr:failWith(hr) '",
                           L"ERROR(80070005) 'ERRRET marco'",
                       }));
    auto records = Records();
    ASSERT_FALSE(records.empty());
    // The macros expand at the place of use, so the file recorded is this one and not the header.
    EXPECT_EQ(records[0].file, __FILE__);
    EXPECT_EQ(records[3].colour, krs::test::trace::kWarningColour); // the warning form
}

TEST_F(ErrorMacros, CallFormsEvaluateTheirExpressionOnce) {
    gCalls = 0;
    callReturn(E_FAIL);
    callReturn(S_OK);
    LOGERR2(failWith(E_FAIL));
    // One run per call, for a success as well as for a failure.
    EXPECT_EQ(gCalls, 3);
}

TEST_F(ErrorMacros, ThrowingFormThrowsTheCodeAsHresult) {
    auto walk = [] { ERRTHROW2(failWith(E_OUTOFMEMORY)); };
    // The inner handler checks the code and throws again, so that EXPECT_THROW can then check the
    // type.
    EXPECT_THROW(
        try { walk(); } catch (HRESULT hr) {
            EXPECT_EQ(hr, E_OUTOFMEMORY);
            throw;
        },
        HRESULT);
    EXPECT_EQ(Texts(),
              std::vector<std::wstring>{L"ERROR(8007000E) 'ERRTHROW2 marco, expr:failWith(E_OUTOFMEMORY) '"});
}

TEST_F(ErrorMacros, ContinuingFormsSkipTheRestOfTheIteration) {
    const HRESULT results[] = {S_OK, E_FAIL, S_OK};
    int visited = 0;
    // Each round stops at a different macro: i = 0 at the condition, i = 1 at the E_FAIL from
    // results, i = 2 at the E_ABORT of the last call.
    for (int i = 0; i < 3; ++i) {
        CONTINUEERRIF(i == 0, E_FAIL);
        ERRCONTINUE2(failWith(results[i]));
        ERRCONTINUE(failWith(i == 2 ? E_ABORT : S_OK));
        // Reached only if a macro fails to continue this loop, for instance because its continue
        // applied to a loop of its own.
        ++visited;
    }
    EXPECT_EQ(visited, 0);
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{
                           L"ERROR(80004005) 'CONTINUEERRIF marco, expr: i == 0 '",
                           L"ERROR(80004005) 'ERRCONTINUE2 marco, expr:failWith(results[i]) '",
                           L"ERROR(80004004) 'ERRCONTINUE marco'",
                       }));
}

TEST_F(ErrorMacros, LoggingFormsGoOn) {
    // Stays 0 until the macros have run, so the first condition on it holds and the later one does
    // not.
    int after = 0;
    LOGERRIF(after == 0, E_FAIL);
    LOGERR2(failWith(E_UNEXPECTED));
    LOGWARN2(failWith(E_ABORT));
    LOGERR(failWith(E_POINTER));
    LOGERRIF(after != 0, E_FAIL); // holds: nothing
    LOGERR2(failWith(S_OK));
    after = 1;
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{
                           L"ERROR(80004005) 'LOGERRIF marco, expr:after == 0 '",
                           L"ERROR(8000FFFF) 'LOGERR2 marco, expr:failWith(E_UNEXPECTED) '",
                           L"WARNING(80004004) 'LOGWARN2 marco, expr:failWith(E_ABORT) '",
                           L"ERROR(80004003) 'LOGERR marco'",
                       }));
}

TEST_F(ErrorMacros, MacroTextsKeepPercentSignsLiterally) {
    auto check = [](int a) -> HRESULT {
        // With a = 3 the condition holds, and its % must reach the report as a character and not
        // start a format specifier.
        RETERRIF(a % 2 == 1, E_FAIL);
        return S_OK;
    };
    EXPECT_EQ(check(3), E_FAIL);
    EXPECT_EQ(Texts(), std::vector<std::wstring>{L"ERROR(80004005) 'RETERRIF marco, expr: a % 2 == 1 '"});
}

} // namespace
