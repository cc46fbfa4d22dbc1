// Text helpers of the host: UTF-8, the one case-insensitive name comparison, locale-independent
// numbers and the host's printf conventions.
#include "host_state.h"

#include "krs_win.h"

#include <charconv>
#include <cstdarg>
#include <cwchar>
#include <locale.h>

namespace cadhost::detail {

std::string narrow(const std::wstring& text) {
    return KrsWinToUtf8(text);
}
std::wstring widen(const std::string& utf8) {
    return KrsWinFromUtf8(utf8);
}

bool sameName(const std::wstring& a, const std::wstring& b) {
    return KrsWinCompareNoCase(a.c_str(), b.c_str()) == 0;
}

std::wstring upper(const std::wstring& text) {
    // The case rule of names folds to upper case (ASCII, Latin-1, Cyrillic).
    std::wstring out = text;
    for (auto& c : out)
        c = KrsWinFoldCase(c);
    return out;
}

std::wstring formatNumber(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::wstring(buffer, result.ptr);
}

// The host's printf conventions: in a wide format %s and %c take wide arguments, %hs/%hc and %S/%C
// narrow ones, %I64d is a 64-bit integer. Translated to the C library's wide printf.
static std::wstring translateFormat(const wchar_t* format) {
    std::wstring out;
    for (const wchar_t* p = format; *p; ++p) {
        out += *p;
        if (*p != L'%')
            continue;
        ++p;
        if (*p == L'%') {
            out += L'%';
            continue;
        }
        while (*p && std::wcschr(L"-+ #0123456789.*", *p))
            out += *p++;
        bool narrowArg = false;
        bool wideArg = false;
        if (*p == L'h') {
            narrowArg = true;
            ++p;
        } else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
            out += L"ll";
            p += 3;
        } else if (*p == L'l' && (p[1] == L's' || p[1] == L'c')) {
            wideArg = true;
            ++p;
        }
        if (!*p)
            break;
        switch (*p) {
        case L's':
        case L'c':
            if (!narrowArg || wideArg)
                out += L'l';
            out += *p;
            break;
        case L'S':
            out += L's';
            break;
        case L'C':
            out += L'c';
            break;
        default:
            if (narrowArg)
                out += L'h';
            out += *p;
        }
    }
    return out;
}

// Narrow text arguments are UTF-8 (the ANSI code page); numbers keep the C locale's form.
static locale_t formattingLocale() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

std::wstring vformat(const wchar_t* format, va_list args) {
    const std::wstring translated = translateFormat(format);
    struct LocaleScope {
        locale_t previous = static_cast<locale_t>(0);
        LocaleScope() {
            if (formattingLocale())
                previous = uselocale(formattingLocale());
        }
        ~LocaleScope() {
            if (previous)
                uselocale(previous);
        }
    } scope;
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        int n = std::vswprintf(buffer.data(), buffer.size(), translated.c_str(), copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size())
            return std::wstring(buffer.data(), static_cast<size_t>(n));
        if (buffer.size() >= (1u << 20)) // too long, or an argument that is not text
            return L"(unprintable text)";
        buffer.resize(buffer.size() * 4);
    }
}

} // namespace cadhost::detail
