// UTF-8 <-> wide text for the stand-in's own use (paths, diagnostics).
#include "krs_win.h"
#include "utf8.h"

// Converts between wide text and UTF-8, with each wchar_t holding one whole code point rather than
// half of a surrogate pair. Neither direction reports an error: what cannot be converted becomes
// U+FFFD, so bad input does not survive a round trip.
std::string KrsWinToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        krswin::appendUtf8(out, c);
    }
    return out;
}

// Invalid sequences become U+FFFD, one per bad byte.
std::wstring KrsWinFromUtf8(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
        // Keeps the payload bits of the lead byte; each continuation byte then adds six. E2 82 AC
        // goes 0x2, 0x82, 0x20AC.
        uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= text.size()) {
                ok = false;
                break;
            }
            auto cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (cb & 0x3F);
        }
        // Smallest value each length may carry, which rejects overlong forms such as C0 80 for
        // zero.
        static const uint32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        if (ok && extra > 0 && (c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out += static_cast<wchar_t>(0xFFFD);
            // Skipping just one byte keeps what follows: E2 41 gives U+FFFD, then "A".
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}
