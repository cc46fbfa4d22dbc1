// Prompts answered from the command line: values, empty answers, refused answers, keywords.
#include "common/host_fixture.h"

#include <functional>

namespace {

using krs::test::HostTest;

// Holds the current test's lambda between ask() and the ASK command, because a registered command
// is a plain function without captures.
std::function<void()> gBody;
void body() {
    gBody();
}

class Prompts : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        acedRegCmds()->addCommand(L"TEST", L"ASK", L"ASK", 0, body);
    }
    void TearDown() override {
        // Releases the lambda, whose references point to locals of the test that has ended.
        gBody = nullptr;
        HostTest::TearDown();
    }
    // Runs ASK with `body` on the given script answers; answers whether the run was clean.
    bool ask(std::function<void()> run, const std::string& answers) {
        gBody = std::move(run);
        cadhost::typeScript("ASK\n" + answers);
        return cadhost::runPendingInput();
    }
};

TEST_F(Prompts, IntegersRealsAndTheirConditions) {
    struct Row {
        const char* answers;
        int flags;
        int rc;
        double value;
        bool clean;
    };
    // Refused answers make the run unclean, but the prompt repeats and takes the next one: abc is
    // no number and 40000 exceeds the 16-bit limit of 32767, so 8 is the result. Enter is refused
    // only under RSG_NONULL and otherwise gives RTNONE. Cancelling still counts as a clean run.
    const Row rows[] = {
        {"42\n", 0, RTNORM, 42, true},
        {"-7\n", 0, RTNORM, -7, true},
        {"\n", 0, RTNONE, 0, true},
        {"\n5\n", RSG_NONULL, RTNORM, 5, false},
        {"0\n3\n", RSG_NOZERO, RTNORM, 3, false},
        {"-1\n2\n", RSG_NONEG, RTNORM, 2, false},
        {"abc\n40000\n8\n", 0, RTNORM, 8, false},
        {"^C\n", 0, RTCAN, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answers);
        cadhost::reset();
        // Registered anew after the reset, so that each row can start ASK.
        acedRegCmds()->addCommand(L"TEST", L"ASK", L"ASK", 0, body);
        int rc = 0;
        int value = 0;
        EXPECT_EQ(ask(
                      [&] {
                          // The flags apply to the next prompt only, so they are set within the
                          // command, just before it.
                          acedInitGet(row.flags, nullptr);
                          rc = acedGetInt(L"\nInteger: ", &value);
                      },
                      row.answers),
                  row.clean);
        EXPECT_EQ(rc, row.rc);
        if (rc == RTNORM) {
            EXPECT_EQ(value, row.value);
        }
    }
}

TEST_F(Prompts, RealsAreReadIndependentlyOfTheLocale) {
    double value = 0;
    int rc = 0;
    EXPECT_TRUE(ask([&] { rc = acedGetReal(L"\nReal: ", &value); }, "2.5e1\n"));
    EXPECT_EQ(rc, RTNORM);
    EXPECT_DOUBLE_EQ(value, 25.0);
    // A comma is no decimal separator, so 2,5 is refused and the prompt takes -0.125 instead.
    EXPECT_FALSE(ask([&] { rc = acedGetReal(L"\nReal: ", &value); }, "2,5\n-0.125\n"));
    EXPECT_DOUBLE_EQ(value, -0.125);
}

TEST_F(Prompts, PointsAbsoluteAndRelative) {
    ads_point base = {10, 20, 5};
    ads_point point = {};
    int rc = 0;
    EXPECT_TRUE(ask([&] { rc = acedGetPoint(base, L"\nPoint: ", point); }, "1,2\n"));
    EXPECT_EQ(point[0], 1);
    EXPECT_EQ(point[1], 2);
    // Two coordinates leave Z to the base point, hence 5. With @ the numbers are offsets from the
    // base: 10+1, 20-2 and 5+3.
    EXPECT_EQ(point[2], 5);
    EXPECT_TRUE(ask([&] { rc = acedGetPoint(base, L"\nPoint: ", point); }, "@1,-2,3\n"));
    EXPECT_EQ(point[0], 11);
    EXPECT_EQ(point[1], 18);
    EXPECT_EQ(point[2], 8);
    // One coordinate is too few and four are too many, so both answers are refused before the
    // cancel ends the prompt.
    EXPECT_FALSE(ask([&] { rc = acedGetPoint(nullptr, L"\nPoint: ", point); }, "1\n1,2,3,4\n^C\n"));
    EXPECT_EQ(rc, RTCAN);
}

TEST_F(Prompts, StringsWithAndWithoutBlanks) {
    ACHAR text[133];
    ACHAR word[133];
    EXPECT_TRUE(ask(
        [&] {
            // With 1 the answer runs to the end of the line and may hold blanks; with 0 a blank
            // ends it.
            acedGetString(1, L"\nText: ", text);
            acedGetString(0, L"\nWord: ", word);
        },
        "two words\none\n"));
    EXPECT_STREQ(text, L"two words");
    EXPECT_STREQ(word, L"one");
    // A buffer too small refuses the answer and asks again.
    ACHAR tiny[4];
    int rc = 0;
    // Four elements hold three characters and the terminator, so toolong is refused and abc just
    // fits.
    EXPECT_FALSE(ask([&] { rc = acedGetString(1, L"\nShort: ", tiny, 4); }, "toolong\nabc\n"));
    EXPECT_EQ(rc, RTNORM);
    EXPECT_STREQ(tiny, L"abc");
}

// Where a blank ends an answer, a double-quoted part keeps its blanks and is one answer without its
// quotes; an argument of acedCommand is one answer as it is, blanks and quotes included.
TEST_F(Prompts, QuotedAnswersAndCommandArgumentsStayWhole) {
    struct Row {
        const char* answers;
        const wchar_t* first;
        const wchar_t* second;
    } rows[] = {
        {"\"My layer\" next\n", L"My layer", L"next"},
        {"a\"b c\"d e\n", L"ab cd", L"e"},
        {"\"\" x\n", L"", L"x"},
        {"\"open to the end\n\"b\"\n", L"open to the end", L"b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answers);
        // The dash tells an empty answer, as in the third row, from a buffer that wasn't written.
        ACHAR first[133] = L"-";
        ACHAR second[133] = L"-";
        EXPECT_TRUE(ask(
            [&] {
                acedGetString(0, L"\nFirst: ", first);
                acedGetString(0, L"\nSecond: ", second);
            },
            row.answers));
        EXPECT_STREQ(first, row.first);
        EXPECT_STREQ(second, row.second);
    }
    // A prompt that takes blanks keeps the quotes it is given.
    ACHAR text[133];
    EXPECT_TRUE(ask([&] { acedGetString(1, L"\nText: ", text); }, "\"a b\" c\n"));
    EXPECT_STREQ(text, L"\"a b\" c");

    // Static, because the command below is a lambda without captures and can reach only such
    // variables.
    static ACHAR word[133];
    static ACHAR next[133];
    acedRegCmds()->addCommand(L"TEST", L"TWO", L"TWO", 0, [] {
        acedGetString(0, L"\nWord: ", word);
        acedGetString(0, L"\nNext: ", next);
    });
    // TWO runs from inside ASK and needs no typed answers: each string after the command name
    // answers one of its prompts, and RTNONE ends the argument list.
    EXPECT_TRUE(
        ask([] { acedCommand(RTSTR, L"TWO", RTSTR, L"My layer", RTSTR, L"\"quoted\"", RTNONE); }, ""));
    EXPECT_STREQ(word, L"My layer");
    EXPECT_STREQ(next, L"\"quoted\"");
}

TEST_F(Prompts, KeywordsByNameCapitalsOrBeginning) {
    struct Row {
        const char* answer;
        int rc;
        const wchar_t* keyword;
    };
    // A keyword matches regardless of case by its full name, its capitals (x for eXit) or a
    // beginning (und for Undo). Unknown text is refused and asked again until the cancel.
    const Row rows[] = {{"eXit\n", RTNORM, L"eXit"},
                        {"x\n", RTNORM, L"eXit"},
                        {"und\n", RTNORM, L"Undo"},
                        {"\n", RTNONE, L""},
                        {"zzz\n^C\n", RTCAN, L""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        ACHAR keyword[133] = L"";
        int rc = 0;
        ask(
            [&] {
                // The words before the underscore are the ones typed, and those after it are their
                // counterparts in the same order.
                acedInitGet(0, L"Undo eXit Close _Undo Exit Close");
                rc = acedGetKword(L"\n[Undo/eXit/Close]: ", keyword);
            },
            row.answer);
        EXPECT_EQ(rc, row.rc);
        EXPECT_STREQ(keyword, row.keyword);
    }
}

TEST_F(Prompts, KeywordsAnswerOtherPromptsWithRtkword) {
    int value = 0;
    int rc = 0;
    ACHAR keyword[133] = L"";
    EXPECT_TRUE(ask(
        [&] {
            acedInitGet(0, L"Default");
            rc = acedGetInt(L"\nNumber or [Default]: ", &value);
            // acedGetInt can return only RTKWORD, not the word itself, so the matched keyword is
            // fetched here, before another prompt. The typed d comes back as the full Default.
            acedGetInput(keyword, 133);
        },
        "d\n"));
    EXPECT_EQ(rc, RTKWORD);
    EXPECT_STREQ(keyword, L"Default");
}

} // namespace
