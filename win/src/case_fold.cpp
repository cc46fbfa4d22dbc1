// The one case rule for names: ASCII, Latin-1 and Cyrillic letters fold to upper case.
#include "krs_win.h"

#include <cstring>
#include <cwchar>

wchar_t KrsWinFoldCase(wchar_t c) {
    if (c >= L'a' && c <= L'z')
        return static_cast<wchar_t>(c - 32);
    // Latin-1 lower case letters, except the multiplication-sign's twin U+00F7 and U+00FF.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<wchar_t>(c - 32);
    if (c == 0xFF)
        return static_cast<wchar_t>(0x178);
    // Cyrillic: а..я -> А..Я, ѐ..џ -> Ѐ..Џ
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<wchar_t>(c - 32);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<wchar_t>(c - 80);
    return c;
}

int KrsWinCompareNoCase(const wchar_t* a, const wchar_t* b) {
    if (!a)
        a = L"";
    if (!b)
        b = L"";
    for (;; ++a, ++b) {
        wchar_t x = KrsWinFoldCase(*a), y = KrsWinFoldCase(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
}

int lstrlenW(LPCWSTR text) {
    return text ? static_cast<int>(wcslen(text)) : 0;
}
int lstrlenA(LPCSTR text) {
    return text ? static_cast<int>(strlen(text)) : 0;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
    int r = wcscmp(a ? a : L"", b ? b : L"");
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
    return KrsWinCompareNoCase(a, b);
}

LPWSTR CharUpperW(LPWSTR text) {
    for (wchar_t* c = text; c && *c; ++c)
        *c = KrsWinFoldCase(*c);
    return text;
}
