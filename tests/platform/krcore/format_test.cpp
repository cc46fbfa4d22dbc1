// Formatting of wide strings with Windows-style conversions: in a wide format %s is a wide text
// and %hs / %S a narrow one; numbers do not depend on the locale.
#include "krcore_test_strings.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>

namespace {

using krcore_test::WString;

// Through FormatV, so every row also passes its arguments on as a va_list.
std::wstring formatV(const wchar_t* format, ...) {
    // va_start must be matched by va_end in this same function, so the formatting happens between
    // the two and the list is not touched afterwards.
    va_list args;
    va_start(args, format);
    // The target starts with other text, so a conversion that appends to it or leaves it alone
    // shows up as "previous" in the result. The row with a null format relies on this: it expects
    // an empty text, not the old one.
    WString s(L"previous");
    KrsStringW_FormatV(&s, format, args);
    va_end(args);
    // Every row also compares the length field in the header with the length function. The check
    // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(s.headerLength(), s.length());
    return s.text();
}

// One call and the text it must give. The call is stored as a function because each row passes
// arguments of other types, and because it must run inside the loop, where the trace already names
// the row.
struct Row {
    const char* what;
    std::function<std::wstring()> format;
    const wchar_t* expected;
};

TEST(KrcoreFormat, Conversions) {
    // Arguments have to match their conversions in type, since nothing converts them on the way
    // through the ellipsis. Some results worth tracing: %05d of -42 counts the sign in the width
    // and gives -0042; %hd keeps the low 16 bits, so 65535 becomes -1 and, with %hu, 65537 becomes
    // 1; %hhd keeps 8 bits, so 255 becomes -1.
    const Row rows[] = {
        {"plain int", [] { return formatV(L"%d", 42); }, L"42"},
        {"width, left, zero", [] { return formatV(L"%5d|%-5d|%05d", 42, 42, -42); }, L"   42|42   |-0042"},
        {"sign flags", [] { return formatV(L"%+d % d %i", 5, 5, -7); }, L"+5  5 -7"},
        {"unsigned", [] { return formatV(L"%u", 4294967295u); }, L"4294967295"},
        {"hex and octal", [] { return formatV(L"%x %X %#x %o", 255, 255, 255, 8); }, L"ff FF 0xff 10"},
        {"%08X", [] { return formatV(L"%08X", 0xBEEFu); }, L"0000BEEF"},
        {"precision of ints", [] { return formatV(L"%.3d", 7); }, L"007"},
        {"h sizes", [] { return formatV(L"%hd %hu %hhd", 65535, 65537, 255); }, L"-1 1 -1"},
        {"l is 32-bit", [] { return formatV(L"%ld %lu %lx", LONG(-5), ULONG(7), DWORD(0xFFFFFFFF)); },
         L"-5 7 ffffffff"},
        {"64-bit",
         [] {
             // 9007199254740993 is 2 to the power 53 plus 1, which a double cannot hold, so a
             // detour through floating point would change its last digit. ~0ULL is the largest
             // unsigned 64-bit value, and the hexadecimal number needs more than 32 bits.
             return formatV(L"%lld %I64d %I64u %I64X", -1234567890123LL, 9007199254740993LL, ~0ULL,
                            0xABCDEF012345ULL);
         },
         L"-1234567890123 9007199254740993 18446744073709551615 ABCDEF012345"},
        {"I32, I and z", [] { return formatV(L"%I32d %Iu %zu", -3, size_t(12), size_t(34)); }, L"-3 12 34"},
        {"star width and precision", [] { return formatV(L"%*d|%-*d|%.*f", 4, 1, 3, 2, 2, 3.14159); },
         L"   1|2  |3.14"},
        {"negative star width is left", [] { return formatV(L"%*d|", -3, 1); }, L"1  |"},
        {"fixed", [] { return formatV(L"%f %.0f %10.3f|", 1.5, 2.75, 3.14159); }, L"1.500000 3      3.142|"},
        {"exponent", [] { return formatV(L"%e %E %.2e", 12345.678, 12345.678, 0.0); },
         L"1.234568e+04 1.234568E+04 0.00e+00"},
        {"general", [] { return formatV(L"%g %G %.2g %g", 0.0001, 1e20, 1234.0, 100000.0); },
         L"0.0001 1E+20 1.2e+03 100000"},
        {"wide text", [] { return formatV(L"%s, %ls, %ws", L"one", L"two", L"three"); }, L"one, two, three"},
        {"narrow text", [] { return formatV(L"%hs %S", "narrow", "N2"); }, L"narrow N2"},
        {"narrow precision counts characters", [] { return formatV(L"%.2hs|", "\xD0\x96\xD0\x97\xD0\x98"); },
         L"\x0416\x0417|"},
        {"narrow text is UTF-8", [] { return formatV(L"%hs", "\xD0\x96"); }, L"\x0416"},
        {"text width and precision",
         [] { return formatV(L"%-6s|%6s|%.2s|%.3hs", L"ab", L"cd", L"abcdef", "xyzw"); },
         L"ab    |    cd|ab|xyz"},
        {"null text",
         [] {
             // The casts give each null the pointer type its conversion reads. Precision applies
             // to the replacement text too: three characters of "(null)" are "(nu".
             return formatV(L"%s %hs %.3s", (const wchar_t*)nullptr, (const char*)nullptr,
                            (const wchar_t*)nullptr);
         },
         L"(null) (null) (nu"},
        {"characters", [] { return formatV(L"%c%lc%C%hc%3c", L'W', L'x', 'n', 'm', L'z'); }, L"Wxnm  z"},
        {"percent", [] { return formatV(L"100%% sure"); }, L"100% sure"},
        {"unknown conversion is text", [] { return formatV(L"%y %k%d", 5); }, L"%y %k5"},
        {"%n writes nothing", [] { return formatV(L"%n|%d", 3); }, L"%n|3"},
        {"unfinished at the end", [] { return formatV(L"end %"); }, L"end %"},
        {"unfinished with flags", [] { return formatV(L"end %-08"); }, L"end %-08"},
        {"absurd width is text", [] { return formatV(L"%99999999999d|", 5); }, L"%99999999999d|"},
        {"mixed", [] { return formatV(L"ERROR(%X) '%s' at %hs:%d", 0x80004005u, L"text", "file.cpp", 12); },
         L"ERROR(80004005) 'text' at file.cpp:12"},
        {"no format", [] { return formatV(nullptr); }, L""},
    };
    // The checks are EXPECTs, so one bad row does not hide the rows after it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.format(), row.expected);
    }
}

// With a precision a text need not be terminated: nothing past it is read.
TEST(KrcoreFormat, PrecisionBoundsTheTextRead) {
    // Neither array has a terminator, and each precision equals the array's size. Looking for a
    // terminator after the last permitted character would already read past the end.
    const char narrow[3] = {'a', 'b', 'c'};
    const wchar_t wide[2] = {L'x', L'y'};
    EXPECT_EQ(formatV(L"%.3hs|%.2s", narrow, wide), L"abc|xy");
}

TEST(KrcoreFormat, PointersUseTheFullWidthInUpperCase) {
    // An invented address that is printed but not dereferenced. Its digits include letters, so the
    // upper case can be seen.
    void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(0xAB12));
    // Two hexadecimal digits for each byte of a pointer: 16 digits for 8 bytes, 8 digits for 4.
    std::wstring expected = sizeof(void*) == 8 ? L"000000000000AB12" : L"0000AB12";
    EXPECT_EQ(formatV(L"%p", p), expected);
    // A width larger than the digits pads with spaces, not zeros: 20 leaves 4 spaces before 16
    // digits, or 12 before 8.
    EXPECT_EQ(formatV(L"[%20p]", p), L"[" + std::wstring(20 - expected.size(), L' ') + expected + L"]");
}

TEST(KrcoreFormat, FormatTakesItsOwnTextAsArgument) {
    WString s(L"old");
    // The %s argument points into the string that receives the result, so the new text must be
    // complete before the old characters are released or overwritten. The length is read before
    // the call and is 3.
    KrsStringW_Format(&s, L"[%s|%d]", s.data(), s.length());
    EXPECT_EQ(s.text(), L"[old|3]");
    // An empty result goes back to the shared empty string. The next check compares pointers, so
    // an allocated block holding only a terminator would not pass.
    KrsStringW_Format(&s, L"");
    EXPECT_EQ(s.data(), *KrsStringW_Nil());
}

// The decimal point stays '.' whatever the process locale says.
TEST(KrcoreFormat, NumbersDoNotFollowTheLocale) {
    // The name is copied because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    bool switched = false;
    // Locale names differ between systems, so the first one installed is taken.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "ru_RU.UTF-8", "fr_FR.UTF-8"})
        if (setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    // Runs even when no locale could be switched; it then only covers the locale that was already
    // set.
    EXPECT_EQ(formatV(L"%.2f %g %e", 1.25, 0.5, 2.0), L"1.25 0.5 2.000000e+00");
    // The locale belongs to the whole process, so it is put back before the skip below, which
    // returns from the test.
    setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma installed";
}

} // namespace
