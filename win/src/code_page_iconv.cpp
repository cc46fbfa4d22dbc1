// The code pages of older drawings beyond the two with tables: single-byte 874 and 1250 to 1258,
// double-byte 932, 936, 949 and 950, converted through the C library's iconv. Where the library has
// no converter for one (a system without its modules), the code page is refused as before.
#include "code_page_tables.h"

#include <cerrno>
#include <iconv.h>

namespace krswin {

const char* iconvNameOf(unsigned codePage) {
    switch (codePage) {
    case 874:
        return "CP874";
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    case 1250:
        return "CP1250";
    case 1253:
        return "CP1253";
    case 1254:
        return "CP1254";
    case 1255:
        return "CP1255";
    case 1256:
        return "CP1256";
    case 1257:
        return "CP1257";
    case 1258:
        return "CP1258";
    default:
        return nullptr;
    }
}

namespace {

struct Converter {
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd;
};

} // namespace

bool iconvConverts(unsigned codePage) {
    const char* name = iconvNameOf(codePage);
    return name && Converter("WCHAR_T", name).ok();
}

bool iconvToWide(unsigned codePage, const unsigned char* bytes, size_t length, std::wstring& out) {
    Converter c("WCHAR_T", iconvNameOf(codePage));
    if (!c.ok())
        return false;
    bool valid = true;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
    size_t inLeft = length;
    wchar_t buffer[256];
    while (inLeft > 0) {
        char* target = reinterpret_cast<char*>(buffer);
        size_t targetLeft = sizeof buffer;
        const size_t done = iconv(c.cd, &in, &inLeft, &target, &targetLeft);
        out.append(buffer, static_cast<size_t>(reinterpret_cast<wchar_t*>(target) - buffer));
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            // An invalid or incomplete sequence: one byte becomes U+FFFD.
            valid = false;
            out += L'\xFFFD';
            ++in, --inLeft;
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // 1255 and 1258 hold a character back for a combining mark that may follow: flushed at the end.
    char* target = reinterpret_cast<char*>(buffer);
    size_t targetLeft = sizeof buffer;
    iconv(c.cd, nullptr, nullptr, &target, &targetLeft);
    out.append(buffer, static_cast<size_t>(reinterpret_cast<wchar_t*>(target) - buffer));
    return valid;
}

bool iconvFromWide(unsigned codePage, const std::wstring& text, char fallback, std::string& out,
                   bool& usedDefault) {
    Converter c(iconvNameOf(codePage), "WCHAR_T");
    if (!c.ok())
        return false;
    for (wchar_t ch : text) {
        char* in = reinterpret_cast<char*>(&ch);
        size_t inLeft = sizeof ch;
        char buffer[16];
        char* target = buffer;
        size_t targetLeft = sizeof buffer;
        if (iconv(c.cd, &in, &inLeft, &target, &targetLeft) == static_cast<size_t>(-1)) {
            usedDefault = true;
            out += fallback;
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
            continue;
        }
        out.append(buffer, static_cast<size_t>(target - buffer));
    }
    return true;
}

} // namespace krswin
