/*
 * Checks that the case-insensitive comparison folds letters beyond ASCII, orders unequal strings
 * by sign and accepts null, and that lstrcmpiW agrees with it.
 */
#include "krs_win.h"
#include "windows.h"

#include <gtest/gtest.h>

namespace {

TEST(CaseFold, CompareNoCase) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    };
    // Null equals the empty string. The signs ÷ (U+00F7) and × (U+00D7) lie 0x20 apart like many
    // letter pairs, yet must stay different.
    const Case cases[] = {
        {L"Layer0", L"LAYER0", 0}, {L"Слой", L"СЛОЙ", 0},
        {L"ёлка", L"ЁЛКА", 0},     {L"ђурђевак", L"ЂУРЂЕВАК", 0},
        {L"Straße", L"STRAßE", 0}, {L"àéîõü", L"ÀÉÎÕÜ", 0},
        {L"ÿ", L"Ÿ", 0},           {L"÷", L"×", 1},
        {L"a", L"b", -1},          {L"abc", L"ab", 1},
        {L"", nullptr, 0},         {nullptr, L"x", -1},
        {L"Дверь", L"ДВЕРИ", 1},   {L"dizEzovUded2013.dll", L"DIZEZOVUDED2013.DLL", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a ? c.a : L"(null)");
        SCOPED_TRACE(c.b ? c.b : L"(null)");
        EXPECT_EQ(KrsWinCompareNoCase(c.a, c.b), c.expected);
        // Swapping the arguments must flip the sign.
        EXPECT_EQ(KrsWinCompareNoCase(c.b, c.a), -c.expected);
        EXPECT_EQ(lstrcmpiW(c.a, c.b), c.expected);
    }
    EXPECT_EQ(lstrcmpW(L"a", L"A"), 1);
}

} // namespace
