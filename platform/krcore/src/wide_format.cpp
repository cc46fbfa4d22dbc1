// Windows-style wide formatting. In a wide format %s and %c take wide arguments and %S, %C take
// narrow ones; h forces narrow, l and w force wide. Integer sizes: h (16-bit), hh (8-bit), l and
// I32 (32-bit, as long is on Windows), ll, I64 and j (64-bit), I, z and t (pointer-sized).
// Numbers go through the C library in the "C" locale, so the decimal point is always '.'.
#include "wide_format.h"

#include "krs_win.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <vector>

namespace krcore {
namespace {

// Widths and precisions beyond this are taken as a bad format (copied as text), not as a request
// for gigabytes of padding.
constexpr int kMaxField = 1 << 20;

enum class Size { Default, Char, Short, Long32, Long64, Pointer, Narrow, Wide, LongDouble };

struct Spec {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1; // -1: none
    Size size = Size::Default;
};

locale_t cLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// printf in the "C" locale; when no such locale can be made, the current decimal point is
// replaced by '.'.
std::string printNarrow(const char* spec, auto... values) {
    locale_t c = cLocale();
    locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    int n = std::snprintf(nullptr, 0, spec, values...);
    std::string out;
    if (n > 0) {
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        std::snprintf(buffer.data(), buffer.size(), spec, values...);
        out.assign(buffer.data(), static_cast<size_t>(n));
    }
    if (c) {
        uselocale(previous);
    } else {
        const char* point = std::localeconv()->decimal_point;
        if (point && point[0] && point[0] != '.' && !point[1])
            for (char& ch : out)
                if (ch == point[0])
                    ch = '.';
    }
    return out;
}

// "%<flags><width>.<precision>" for the C library, without size and conversion.
std::string narrowSpec(const Spec& s, bool withPrecision) {
    std::string spec = "%";
    if (s.left)
        spec += '-';
    if (s.plus)
        spec += '+';
    if (s.space)
        spec += ' ';
    if (s.alternate)
        spec += '#';
    if (s.zero)
        spec += '0';
    if (s.width > 0)
        spec += std::to_string(s.width);
    if (withPrecision && s.precision >= 0)
        spec += '.' + std::to_string(s.precision);
    return spec;
}

void appendAscii(std::wstring& out, const std::string& text) {
    for (char c : text)
        out += static_cast<wchar_t>(static_cast<unsigned char>(c));
}

// Pads text to the width: on the right with '-', else on the left with spaces (zeros with '0').
void appendPadded(std::wstring& out, const Spec& s, const wchar_t* text, size_t length) {
    size_t width = static_cast<size_t>(s.width);
    size_t pad = width > length ? width - length : 0;
    if (!s.left)
        out.append(pad, s.zero ? L'0' : L' ');
    out.append(text, length);
    if (s.left)
        out.append(pad, L' ');
}

void appendWideText(std::wstring& out, const Spec& s, const wchar_t* text) {
    if (!text)
        text = L"(null)";
    size_t length = s.precision >= 0 ? wcsnlen(text, static_cast<size_t>(s.precision)) : wcslen(text);
    appendPadded(out, s, text, length);
}

// Bytes of the first `characters` UTF-8 characters of a text: with a precision the text need not
// be terminated, so nothing past the characters asked for is read.
size_t utf8Prefix(const char* text, int characters) {
    size_t i = 0;
    for (int n = 0; n < characters && text[i]; ++n) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        size_t k = 1;
        while (k < length && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80)
            ++k;
        i += k;
    }
    return i;
}

// Narrow text is in the ANSI code page (UTF-8 here); the precision counts wide characters.
void appendNarrowText(std::wstring& out, const Spec& s, const char* text) {
    if (!text)
        text = "(null)";
    size_t bytes = s.precision >= 0 ? utf8Prefix(text, s.precision) : strlen(text);
    std::wstring wide = KrsWinFromUtf8(std::string(text, bytes));
    if (s.precision >= 0 && wide.size() > static_cast<size_t>(s.precision))
        wide.resize(static_cast<size_t>(s.precision));
    appendPadded(out, s, wide.data(), wide.size());
}

void appendInteger(std::wstring& out, const Spec& s, wchar_t conversion, va_list* args) {
    bool isSigned = conversion == L'd' || conversion == L'i';
    char c = static_cast<char>(conversion);
    std::string spec = narrowSpec(s, true) + "ll" + c;
    if (isSigned) {
        long long v;
        switch (s.size) {
        case Size::Char:
            v = static_cast<signed char>(va_arg(*args, int));
            break;
        case Size::Short:
            v = static_cast<short>(va_arg(*args, int));
            break;
        case Size::Long64:
            v = va_arg(*args, long long);
            break;
        case Size::Pointer:
            v = va_arg(*args, intptr_t);
            break;
        default:
            v = va_arg(*args, int);
            break;
        }
        appendAscii(out, printNarrow(spec.c_str(), v));
    } else {
        unsigned long long v;
        switch (s.size) {
        case Size::Char:
            v = static_cast<unsigned char>(va_arg(*args, unsigned));
            break;
        case Size::Short:
            v = static_cast<unsigned short>(va_arg(*args, unsigned));
            break;
        case Size::Long64:
            v = va_arg(*args, unsigned long long);
            break;
        case Size::Pointer:
            v = va_arg(*args, uintptr_t);
            break;
        default:
            v = va_arg(*args, unsigned);
            break;
        }
        appendAscii(out, printNarrow(spec.c_str(), v));
    }
}

// Windows prints a pointer as upper-case hexadecimal digits of the full pointer width.
void appendPointer(std::wstring& out, const Spec& s, va_list* args) {
    auto v = reinterpret_cast<uintptr_t>(va_arg(*args, void*));
    wchar_t digits[2 * sizeof(uintptr_t)];
    for (size_t i = 0; i < 2 * sizeof(uintptr_t); ++i)
        digits[i] = L"0123456789ABCDEF"[(v >> (4 * (2 * sizeof(uintptr_t) - 1 - i))) & 0xF];
    Spec padded = s;
    padded.zero = false;
    appendPadded(out, padded, digits, 2 * sizeof(uintptr_t));
}

void appendCharacter(std::wstring& out, const Spec& s, bool narrow, va_list* args) {
    int v = va_arg(*args, int);
    Spec padded = s;
    padded.precision = -1;
    if (narrow) {
        char text[2] = {static_cast<char>(v), 0};
        std::wstring wide = text[0] ? KrsWinFromUtf8(text) : std::wstring(1, L'\0');
        appendPadded(out, padded, wide.data(), wide.size());
    } else {
        wchar_t c = static_cast<wchar_t>(v);
        appendPadded(out, padded, &c, 1);
    }
}

// Reads decimal digits; false when the number passes kMaxField.
bool readNumber(const wchar_t*& f, int& value) {
    value = 0;
    while (*f >= L'0' && *f <= L'9') {
        value = value * 10 + (*f++ - L'0');
        if (value > kMaxField)
            return false;
    }
    return true;
}

} // namespace

std::wstring FormatWide(const wchar_t* format, va_list* args) {
    std::wstring out;
    if (!format)
        return out;
    const wchar_t* f = format;
    while (*f) {
        if (*f != L'%') {
            out += *f++;
            continue;
        }
        const wchar_t* start = f++;
        if (*f == L'%') {
            out += L'%';
            ++f;
            continue;
        }
        Spec s;
        bool bad = false;
        for (;; ++f) {
            if (*f == L'-')
                s.left = true;
            else if (*f == L'+')
                s.plus = true;
            else if (*f == L' ')
                s.space = true;
            else if (*f == L'#')
                s.alternate = true;
            else if (*f == L'0')
                s.zero = true;
            else
                break;
        }
        if (*f == L'*') {
            ++f;
            int w = va_arg(*args, int);
            if (w < 0) {
                s.left = true;
                w = w == INT32_MIN ? kMaxField + 1 : -w;
            }
            s.width = w;
            bad = w > kMaxField;
        } else {
            bad = !readNumber(f, s.width);
        }
        if (*f == L'.') {
            ++f;
            if (*f == L'*') {
                ++f;
                int p = va_arg(*args, int);
                s.precision = p < 0 ? -1 : p;
                bad = bad || p > kMaxField;
            } else {
                bad = bad || !readNumber(f, s.precision);
            }
        }
        if (f[0] == L'h') {
            s.size = f[1] == L'h' ? Size::Char : Size::Short;
            f += f[1] == L'h' ? 2 : 1;
        } else if (f[0] == L'l') {
            s.size = f[1] == L'l' ? Size::Long64 : Size::Long32;
            f += f[1] == L'l' ? 2 : 1;
        } else if (f[0] == L'I' && f[1] == L'6' && f[2] == L'4') {
            s.size = Size::Long64;
            f += 3;
        } else if (f[0] == L'I' && f[1] == L'3' && f[2] == L'2') {
            s.size = Size::Long32;
            f += 3;
        } else if (f[0] == L'I' || f[0] == L'z' || f[0] == L't') {
            s.size = Size::Pointer;
            ++f;
        } else if (f[0] == L'j') {
            s.size = Size::Long64;
            ++f;
        } else if (f[0] == L'w') {
            s.size = Size::Wide;
            ++f;
        } else if (f[0] == L'L') {
            s.size = Size::LongDouble;
            ++f;
        }
        wchar_t conversion = *f;
        if (!conversion) {
            out.append(start, f); // an unfinished conversion at the end is text
            break;
        }
        ++f;
        if (bad) {
            out.append(start, f);
            continue;
        }
        bool wideSize = s.size == Size::Long32 || s.size == Size::Wide;
        bool narrowSize = s.size == Size::Short || s.size == Size::Char;
        switch (conversion) {
        case L'd':
        case L'i':
        case L'u':
        case L'o':
        case L'x':
        case L'X':
            appendInteger(out, s, conversion, args);
            break;
        case L'e':
        case L'E':
        case L'f':
        case L'F':
        case L'g':
        case L'G':
        case L'a':
        case L'A': {
            double v = va_arg(*args, double);
            std::string spec = narrowSpec(s, true) + static_cast<char>(conversion);
            appendAscii(out, printNarrow(spec.c_str(), v));
            break;
        }
        case L'p':
            appendPointer(out, s, args);
            break;
        case L'c':
            appendCharacter(out, s, narrowSize, args);
            break;
        case L'C':
            appendCharacter(out, s, !wideSize, args);
            break;
        case L's':
            if (narrowSize)
                appendNarrowText(out, s, va_arg(*args, const char*));
            else
                appendWideText(out, s, va_arg(*args, const wchar_t*));
            break;
        case L'S':
            if (wideSize)
                appendWideText(out, s, va_arg(*args, const wchar_t*));
            else
                appendNarrowText(out, s, va_arg(*args, const char*));
            break;
        default:
            // Not understood (%n among them: nothing is written through an argument): copied as text.
            out.append(start, f);
            break;
        }
    }
    return out;
}

} // namespace krcore
