// The text services' conversions: paragraph numbers, the technical text's paragraph text (prefix,
// character dropping, group brace, short contents), platform texts as multiline-text contents and
// the attachment of an alignment pair.
#include "geometry/KrsMTextServices.h"

#include <gtest/gtest.h>

namespace {

// Checks four text conversions that share no state, so the tests can run in any order. Tables of
// inputs and expected results drive the numbered prefix, the technical paragraph and the
// attachment; the line break conversion is checked call by call. Wide row texts are narrowed here
// for trace labels, which suits the plain ASCII rows used.
std::string asciiOf(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

TEST(MTextServices, NumberedParagraphPrefixNeedsDigitsAFullStopAndASpace) {
    const struct {
        const wchar_t* text;
        const wchar_t* prefix;
    } rows[] = {
        {L"1. First", L"1. "}, {L"12. Walls", L"12. "}, {L"1.First", L""}, {L"1 First", L""},
        {L". First", L""},     {L"a1. x", L""},         {L"", L""},        {nullptr, L""},
        {L"7.", L""},          {L"007. x", L"007. "},
    };
    for (const auto& row : rows) {
        // A null text gets its own label, since a wide string cannot be built from a null pointer.
        SCOPED_TRACE(row.text ? asciiOf(row.text) : "null");
        EXPECT_EQ(KrGetNumberedParagraphPrefix(row.text), row.prefix);
    }
}

// The prefix \A1;\Q0; takes eight characters. Behind it, characters go until a numbered paragraph
// starts or the dropped are no longer fewer than the rest: "abcdef" loses three (3 against 3),
// "abcdefg" loses four (4 against 3). A closing brace goes when its opening brace was dropped, but
// stays in "2. Second}".
TEST(MTextServices, TechnicalParagraphSkipsThePrefixAndDropsUpToTheNumber) {
    const struct {
        const char* what;
        const wchar_t* contents;
        const wchar_t* paragraph;
    } rows[] = {
        {"a group around a numbered paragraph", L"\\A1;\\Q0;{1. First}", L"1. First"},
        {"a numbered paragraph as it stands", L"\\A1;\\Q0;2. Second}", L"2. Second}"},
        {"no number: drops while the dropped are fewer than the rest", L"\\A1;\\Q0;abcdef", L"def"},
        {"no number, odd length", L"\\A1;\\Q0;abcdefg", L"efg"},
        {"the number after formatting codes", L"\\A1;\\Q0;\\L3. Third", L"3. Third"},
        {"null contents", nullptr, L""},
        {"empty contents", L"", L""},
        {"shorter than the prefix", L"\\A1;", L""},
        {"seven characters", L"\\A1;\\Q0", L""},
        {"exactly the prefix", L"\\A1;\\Q0;", L""},
        {"nine characters: the one left is dropped", L"\\A1;\\Q0;x", L""},
        {"nine characters: a lone brace goes too", L"\\A1;\\Q0;}", L""},
        {"ten characters", L"\\A1;\\Q0;xy", L"y"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(krsTechnicalTextParagraph(row.contents), row.paragraph);
    }
}

TEST(MTextServices, PlatformTextsBecomeContentsWithParagraphBreaks) {
    // A line feed becomes the paragraph code and a carriage return vanishes, so "\r\n" gives one
    // break and "\r\r" gives nothing.
    EXPECT_EQ(krsMTextContentsOf(L"a\r\nb"), L"a\\Pb");
    EXPECT_EQ(krsMTextContentsOf(L"a\nb\n"), L"a\\Pb\\P");
    EXPECT_EQ(krsMTextContentsOf(L"\r\r"), L"");
    EXPECT_EQ(krsMTextContentsOf(L"plain \\P kept"), L"plain \\P kept");
    EXPECT_EQ(krsMTextContentsOf(nullptr), L"");
}

TEST(MTextServices, AttachmentFollowsTheAlignmentTable) {
    using M = AcDbMText;
    // Rows are the vertical, columns the horizontal alignment. Values outside 0 to 2 fall back to
    // bottom and to left, and an unknown vertical gives bottom left whatever the horizontal is.
    const M::AttachmentPoint table[4][4] = {
        {M::kTopLeft, M::kTopCenter, M::kTopRight, M::kTopLeft},
        {M::kMiddleLeft, M::kMiddleCenter, M::kMiddleRight, M::kMiddleLeft},
        {M::kBottomLeft, M::kBottomCenter, M::kBottomRight, M::kBottomLeft},
        {M::kBottomLeft, M::kBottomLeft, M::kBottomLeft, M::kBottomLeft},
    };
    const int verticals[] = {0, 1, 2, 3};
    const int horizontals[] = {0, 1, 2, 3};
    for (int v : verticals)
        for (int h : horizontals) {
            SCOPED_TRACE("vertical " + std::to_string(v) + ", horizontal " + std::to_string(h));
            EXPECT_EQ(krsMTextAttachment(v, h), table[v][h]);
        }
    EXPECT_EQ(krsMTextAttachment(-1, 1), M::kBottomLeft);
    EXPECT_EQ(krsMTextAttachment(1, -1), M::kMiddleLeft);
    EXPECT_EQ(krsMTextAttachment(1, 2), M::kMiddleRight);
}

} // namespace
