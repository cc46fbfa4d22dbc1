// MultiByteToWideChar and WideCharToMultiByte. The ANSI code page is UTF-8 here; 1251 and 1252
// convert exactly through their tables; 874, 1250, 1253 to 1258, 932, 936, 949 and 950 through the C
// library (code_page_iconv.cpp); every other code page is refused. Wide text is wchar_t
// holding whole code points; a UTF-16 surrogate pair that reaches the wide side is joined.
#include "code_page_tables.h"
#include "utf8.h"
#include "windows.h"

#include <cstring>
#include <string>

namespace {

enum class Page { Utf8, Single, Library, Unsupported };

constexpr UINT kCyrillic = 1251;
constexpr UINT kWestern = 1252;
constexpr wchar_t kReplacement = 0xFFFD;
constexpr DWORD kSingleByteToWideFlags =
    0x1 | 0x2 | 0x4 | MB_ERR_INVALID_CHARS; // precomposed, composite, glyphs

Page pageOf(UINT codePage) {
    if (codePage == CP_ACP || codePage == CP_UTF8)
        return Page::Utf8;
    if (codePage == kCyrillic || codePage == kWestern)
        return Page::Single;
    if (krswin::iconvConverts(codePage))
        return Page::Library;
    return Page::Unsupported;
}

const char16_t* highHalf(UINT codePage) {
    return codePage == kCyrillic ? krswin::kCodePage1251High : krswin::kCodePage1252High;
}

// UTF-8 to code points; each maximal ill-formed subsequence becomes one U+FFFD. False when any did.
bool decodeUtf8(const unsigned char* s, size_t n, std::wstring& out) {
    bool valid = true;
    size_t i = 0;
    while (i < n) {
        unsigned b = s[i];
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        int need = 0;
        uint32_t code = 0;
        unsigned low = 0x80, high = 0xBF; // allowed range of the next byte
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            code = b & 0x0F;
            low = b == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
            high = b == 0xED ? 0x9F : 0xBF; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            code = b & 0x07;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        } else {
            valid = false;
            out += kReplacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        int got = 0;
        while (got < need && j < n && s[j] >= low && s[j] <= high) {
            code = (code << 6) | (s[j] & 0x3F);
            low = 0x80;
            high = 0xBF;
            ++j;
            ++got;
        }
        if (got < need) {
            valid = false;
            out += kReplacement;
        } else {
            out += static_cast<wchar_t>(code);
        }
        i = j;
    }
    return valid;
}

// The next code point of wide text, joining a surrogate pair; -1 for a lone surrogate or a value
// beyond U+10FFFF.
int64_t nextCodePoint(const wchar_t* s, size_t n, size_t& i) {
    auto c = static_cast<uint32_t>(s[i++]);
    if (c >= 0xD800 && c <= 0xDBFF && i < n) {
        auto d = static_cast<uint32_t>(s[i]);
        if (d >= 0xDC00 && d <= 0xDFFF) {
            ++i;
            return 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
        }
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return -1;
    return c;
}

int fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// The counting call (target length 0) answers the size; a buffer too small fails as a whole.
template <class Char> int deliver(const std::basic_string<Char>& converted, Char* target, int targetLength) {
    if (targetLength == 0)
        return static_cast<int>(converted.size());
    if (converted.size() > static_cast<size_t>(targetLength))
        return fail(ERROR_INSUFFICIENT_BUFFER);
    std::copy(converted.begin(), converted.end(), target);
    return static_cast<int>(converted.size());
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR target,
                        int targetLength) {
    Page page = pageOf(codePage);
    if (page == Page::Unsupported || !source || sourceLength == 0 || sourceLength < -1 || targetLength < 0 ||
        (!target && targetLength > 0))
        return fail(ERROR_INVALID_PARAMETER);
    DWORD allowed = page == Page::Utf8 ? MB_ERR_INVALID_CHARS : kSingleByteToWideFlags;
    if (flags & ~allowed)
        return fail(ERROR_INVALID_FLAGS);
    size_t length = sourceLength == -1 ? std::strlen(source) + 1 : static_cast<size_t>(sourceLength);
    auto bytes = reinterpret_cast<const unsigned char*>(source);

    std::wstring converted;
    converted.reserve(length);
    if (page == Page::Utf8) {
        if (!decodeUtf8(bytes, length, converted) && (flags & MB_ERR_INVALID_CHARS))
            return fail(ERROR_NO_UNICODE_TRANSLATION);
    } else if (page == Page::Library) {
        if (!krswin::iconvToWide(codePage, bytes, length, converted) && (flags & MB_ERR_INVALID_CHARS))
            return fail(ERROR_NO_UNICODE_TRANSLATION);
    } else {
        const char16_t* high = highHalf(codePage);
        for (size_t i = 0; i < length; ++i)
            converted += bytes[i] < 0x80 ? static_cast<wchar_t>(bytes[i])
                                         : static_cast<wchar_t>(high[bytes[i] - 0x80]);
    }
    return deliver(converted, target, targetLength);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR target,
                        int targetLength, LPCSTR defaultChar, BOOL* usedDefaultChar) {
    Page page = pageOf(codePage);
    if (page == Page::Unsupported || !source || sourceLength == 0 || sourceLength < -1 || targetLength < 0 ||
        (!target && targetLength > 0))
        return fail(ERROR_INVALID_PARAMETER);
    // UTF-8 has no default character: Windows refuses one for CP_UTF8. The ANSI code page accepts
    // the arguments, as it does where it is a single-byte page.
    if (codePage == CP_UTF8 && (defaultChar || usedDefaultChar))
        return fail(ERROR_INVALID_PARAMETER);
    if (page == Page::Utf8 ? (flags & ~WC_ERR_INVALID_CHARS) != 0 : (flags & WC_ERR_INVALID_CHARS) != 0)
        return fail(ERROR_INVALID_FLAGS);
    size_t length = sourceLength == -1 ? std::wcslen(source) + 1 : static_cast<size_t>(sourceLength);

    std::string converted;
    converted.reserve(length);
    bool usedDefault = false;
    if (page == Page::Utf8) {
        for (size_t i = 0; i < length;) {
            int64_t c = nextCodePoint(source, length, i);
            if (c < 0) {
                if (flags & WC_ERR_INVALID_CHARS)
                    return fail(ERROR_NO_UNICODE_TRANSLATION);
                usedDefault = true;
                c = kReplacement;
            }
            krswin::appendUtf8(converted, static_cast<uint32_t>(c));
        }
    } else if (page == Page::Library) {
        std::wstring text;
        for (size_t i = 0; i < length;) {
            const int64_t c = nextCodePoint(source, length, i);
            text += c < 0 ? kReplacement : static_cast<wchar_t>(c);
        }
        krswin::iconvFromWide(codePage, text, defaultChar ? defaultChar[0] : '?', converted, usedDefault);
    } else {
        const char16_t* high = highHalf(codePage);
        const char fallback = defaultChar ? defaultChar[0] : '?';
        for (size_t i = 0; i < length;) {
            int64_t c = nextCodePoint(source, length, i);
            if (c >= 0 && c < 0x80) {
                converted += static_cast<char>(c);
                continue;
            }
            int byte = -1;
            for (int k = 0; k < 128 && c >= 0; ++k)
                if (high[k] == c) {
                    byte = 0x80 + k;
                    break;
                }
            if (byte < 0) {
                usedDefault = true;
                converted += fallback;
            } else {
                converted += static_cast<char>(byte);
            }
        }
    }
    if (usedDefaultChar)
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    return deliver(converted, target, targetLength);
}
