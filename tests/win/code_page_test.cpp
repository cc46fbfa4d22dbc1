/*
 * Checks conversion between wide text and bytes in UTF-8, single-byte and double-byte code pages.
 * Two helpers measure and then convert, and the tests compare whole strings through them. Direct
 * calls cover what the helpers hide: terminators, buffers that are too small, strict flags and
 * refused arguments, each with its last-error code.
 */
#include "windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The first call has no target and only answers the length needed; the second fills a string of
// that size and must write the same number. A length of 0, as for a refused call, gives an empty
// string. The source length is explicit, so zero bytes inside the text are converted too.
std::wstring toWide(UINT codePage, const std::string& bytes, DWORD flags = 0) {
    int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    if (n > 0) {
        int written =
            MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
        EXPECT_EQ(written, n);
    }
    return out;
}

// Measures and then converts, like toWide. Both calls receive usedDefault, so the caller sees what
// the second one stored. It must stay null for CP_UTF8, which refuses it.
std::string toBytes(UINT codePage, const std::wstring& text, BOOL* usedDefault = nullptr,
                    const char* defaultChar = nullptr) {
    int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                defaultChar, usedDefault);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0) {
        EXPECT_EQ(WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                                      defaultChar, usedDefault),
                  n);
    }
    return out;
}

TEST(CodePages, CyrillicThrough1251BothWays) {
    const std::wstring text = L"Привет, Ёж №5 ђ Ґ €";
    // The literal is split after \xB9 because the digit 5 would otherwise be read as part of the
    // hex escape.
    const std::string bytes = "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6 \xB9"
                              "5 \x90 \xA5 \x88";
    EXPECT_EQ(toBytes(1251, text), bytes);
    EXPECT_EQ(toWide(1251, bytes), text);
    // The same text through UTF-8 (the ANSI code page) and back.
    EXPECT_EQ(toWide(CP_ACP, toBytes(CP_UTF8, text)), text);
}

TEST(CodePages, AllBytesRoundTripThroughBothSingleBytePages) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    for (UINT codePage : {1251u, 1252u}) {
        SCOPED_TRACE(codePage);
        std::wstring wide = toWide(codePage, all);
        ASSERT_EQ(wide.size(), 256u);
        // Starts at TRUE so that the check below proves the conversion cleared it.
        BOOL usedDefault = TRUE;
        EXPECT_EQ(toBytes(codePage, wide, &usedDefault), all);
        EXPECT_FALSE(usedDefault);
    }
    struct Case {
        UINT codePage;
        unsigned byte;
        wchar_t wide;
    };
    // Bytes without a character of their own, such as 0x81 in 1252 or 0x98 in 1251, become the
    // wide character of the same value. That is what lets all 256 bytes survive the round trip
    // above.
    const Case cases[] = {
        {1252, 0x80, 0x20AC}, {1252, 0x81, 0x81},  {1252, 0x8D, 0x8D},  {1252, 0x8F, 0x8F},
        {1252, 0x90, 0x90},   {1252, 0x9D, 0x9D},  {1252, 0x9F, 0x178}, {1252, 0xE9, 0xE9},
        {1251, 0x98, 0x98},   {1251, 0xC0, 0x410}, {1251, 0xFF, 0x44F}, {1251, 0xB8, 0x451},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(toWide(c.codePage, std::string(1, static_cast<char>(c.byte))), std::wstring(1, c.wide));
    }
}

// The code pages of older drawings beyond 1251 and 1252 (through the C library), both ways.
TEST(CodePages, OlderDrawingsCodePagesBothWays) {
    struct Case {
        UINT codePage;
        const char* bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {874, "\xa1 a", L"\u0e01 a"},
        {1250, "\x8a\xe8", L"\u0160\u010d"},
        {1253, "\xc1\xe2", L"\u0391\u03b2"},
        {1254, "\xd0\xfe", L"\u011e\u015f"},
        {1255, "\xe0", L"\u05d0"},
        {1256, "\xc7", L"\u0627"},
        {1257, "\xc0", L"\u0104"},
        {1258, "\xd0", L"\u0110"},
        {932, "\x93\xfa\x96\x7b", L"\u65e5\u672c"},
        {936, "\xd6\xd0\xce\xc4", L"\u4e2d\u6587"},
        {949, "\xc7\xd1", L"\ud55c"},
        {950, "\xa4\xa4x", L"\u4e2dx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(toWide(c.codePage, c.bytes), c.text);
        BOOL usedDefault = TRUE;
        EXPECT_EQ(toBytes(c.codePage, c.text, &usedDefault), c.bytes);
        EXPECT_FALSE(usedDefault);
    }
    BOOL usedDefault = FALSE;
    // Ж has a two-byte form in 932 (0x84 0x47), while é has none and becomes the given default, so
    // one replaced character is enough to set the flag.
    EXPECT_EQ(toBytes(932, L"a\u0416\u00e9b", &usedDefault, "#"), "a\x84\x47#b");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(toWide(932, "a\x81"), L"a\ufffd"); // a lead byte without its trail byte
}

TEST(CodePages, UnmappableCharactersTakeTheDefault) {
    BOOL usedDefault = FALSE;
    // Without a default character from the caller, the replacement is a question mark.
    EXPECT_EQ(toBytes(1251, L"aΩb", &usedDefault), "a?b");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(toBytes(1252, L"Жx", &usedDefault, "#"), "#x");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(toBytes(1252, L"\U0001D11E", &usedDefault), "?"); // a pair is one character
}

TEST(CodePages, InvalidUtf8) {
    const std::wstring r(1, wchar_t(0xFFFD));
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring replaced;
    };
    // A truncated but so far valid prefix gives one replacement: E2 82 becomes a single U+FFFD and
    // the x after it is kept. Where the second byte can't follow the first, each byte is replaced
    // by itself, so ED A0 80 gives three and F4 90 80 80 gives four.
    const Case cases[] = {
        {"stray byte",
         "a\xFF"
         "b",
         L"a" + r + L"b"},
        {"truncated sequence", "\xE2\x82x", r + L"x"},
        {"overlong", "\xC0\xAF", r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"lone continuation", "\x80", r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(toWide(CP_UTF8, c.bytes), c.replaced);
        // Room for 16 characters is more than any case needs, so the strict call can't fail for
        // lack of space.
        wchar_t buffer[16];
        // The previous case left the same error code behind; without this reset a call that set
        // none would still pass.
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                      static_cast<int>(c.bytes.size()), buffer, 16),
                  0);
        EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    }
    // Strict mode still accepts well-formed sequences of three and four bytes.
    EXPECT_EQ(toWide(CP_UTF8, "\xE2\x82\xAC\xF0\x9D\x84\x9E", MB_ERR_INVALID_CHARS), L"\u20AC\U0001D11E");
}

TEST(CodePages, InvalidWideText) {
    // A high surrogate with no low surrogate after it: replaced by U+FFFD (EF BF BD) by default,
    // refused under the strict flag.
    const wchar_t lone[] = {L'a', wchar_t(0xD800), L'b'};
    const wchar_t pair[] = {wchar_t(0xD834), wchar_t(0xDD1E)};
    char buffer[16];
    EXPECT_EQ(toBytes(CP_UTF8, std::wstring(lone, 3)), "a\xEF\xBF\xBD"
                                                       "b");
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 3, buffer, 16, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    // The pair joins to 0x10000 + (0x34 << 10) + 0x11E = U+1D11E, written as one four-byte
    // sequence and not as two of three bytes.
    EXPECT_EQ(toBytes(CP_UTF8, std::wstring(pair, 2)), "\xF0\x9D\x84\x9E");
}

TEST(CodePages, CountingCallsTerminatorsAndSmallBuffers) {
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "Привет", -1, nullptr, 0), 7); // terminator included
    // Six Cyrillic letters of two bytes each and the terminator make 13.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"Привет", -1, nullptr, 0, nullptr, nullptr), 13);

    wchar_t wide[7];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "Привет", -1, wide, 7), 7);
    EXPECT_STREQ(wide, L"Привет");
    SetLastError(0);
    // Six places hold the letters but not the terminator, and the call fails instead of cutting
    // the text short.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "Привет", -1, wide, 6), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    char narrow[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(WideCharToMultiByte(1252, 0, L"abc", 3, narrow, 4, nullptr, nullptr), 3);
    EXPECT_EQ(narrow[3], 'x'); // an explicit length writes no terminator
    SetLastError(0);
    // With -1 the terminator counts, so four letters need five bytes and the buffer has four.
    EXPECT_EQ(WideCharToMultiByte(1251, 0, L"abcd", -1, narrow, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(CodePages, RefusedArguments) {
    wchar_t wide[8];
    char narrow[8];
    BOOL used = FALSE;
    struct Case {
        const char* what;
        // The call is stored and not made while the table is built, so it runs in the loop after
        // the last error has been reset.
        std::function<int()> call;
        DWORD error;
    };
    // Each case spoils one argument of an otherwise valid call, so the expected error can be
    // traced to it.
    const Case cases[] = {
        {"code page 866", [&] { return MultiByteToWideChar(866, 0, "a", 1, wide, 8); },
         ERROR_INVALID_PARAMETER},
        {"null source", [&] { return MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, wide, 8); },
         ERROR_INVALID_PARAMETER},
        {"zero length", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 8); },
         ERROR_INVALID_PARAMETER},
        {"null target", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 1, nullptr, 8); },
         ERROR_INVALID_PARAMETER},
        {"utf-8 flags", [&] { return MultiByteToWideChar(CP_UTF8, 1, "a", 1, wide, 8); },
         ERROR_INVALID_FLAGS},
        {"wide to 437", [&] { return WideCharToMultiByte(437, 0, L"a", 1, narrow, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"utf-8 default", [&] { return WideCharToMultiByte(CP_UTF8, 0, L"a", 1, narrow, 8, nullptr, &used); },
         ERROR_INVALID_PARAMETER},
        {"1251 strict",
         [&] {
             return WideCharToMultiByte(1251, WC_ERR_INVALID_CHARS, L"a", 1, narrow, 8, nullptr, nullptr);
         },
         ERROR_INVALID_FLAGS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

} // namespace
