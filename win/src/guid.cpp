// GUIDs and their braced text form.
#include "windows.h"

#include <cstring>
#include <cwctype>
#include <mutex>
#include <random>

// Converts GUIDs between their binary form and 38 characters of braced text, and makes random
// ones. Both directions share one layout: three numbers of 8, 4 and 4 hex digits, then the eight
// Data4 bytes in groups of two and six. Formatting writes upper case while parsing takes either
// case, so a round trip can change the letters' case. The only state kept between calls is the
// random source, which a mutex guards.
const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

int StringFromGUID2(REFGUID g, LPOLESTR text, int cchMax) {
    constexpr int kLength = 39; // 38 characters and the terminator
    // The text is never cut short: a buffer under 39 characters is left untouched and the answer
    // is 0.
    if (!text || cchMax < kLength)
        return 0;
    // Written digit by digit, upper case: the journals of the stand-ins format a GUID per call.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    wchar_t* out = text;
    // Writes the highest digit first and keeps leading zeros: 0x1A2 with 4 digits uses shifts 12,
    // 8, 4 and 0 and gives 01A2.
    const auto hex = [&out](uint32_t value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            *out++ = static_cast<wchar_t>(kDigits[(value >> shift) & 0xF]);
    };
    *out++ = L'{';
    hex(g.Data1, 8);
    *out++ = L'-';
    hex(g.Data2, 4);
    *out++ = L'-';
    hex(g.Data3, 4);
    *out++ = L'-';
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            *out++ = L'-';
        hex(g.Data4[i], 2);
    }
    *out++ = L'}';
    *out = 0;
    return kLength;
}

namespace {
int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits at text[pos]; false on any other character.
bool readHex(LPCOLESTR text, int pos, int digits, uint64_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        int v = hexValue(text[pos + i]);
        if (v < 0)
            return false;
        // Each digit moves the earlier ones up four bits: "1F" goes from 1 to (1 << 4) | 15 = 31.
        value = (value << 4) | static_cast<uint64_t>(v);
    }
    return true;
}
} // namespace

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
    if (!clsid)
        return E_INVALIDARG;
    // The length test must come before the fixed positions are read; it keeps them, and those
    // readHex uses later, within the string.
    if (!text || wcslen(text) != 38 || text[0] != L'{' || text[37] != L'}' || text[9] != L'-' ||
        text[14] != L'-' || text[19] != L'-' || text[24] != L'-')
        return E_INVALIDARG;
    // Parsed into a local, so the caller's CLSID stays unchanged when a later digit turns out to
    // be invalid.
    GUID g{};
    uint64_t v = 0;
    if (!readHex(text, 1, 8, v))
        return E_INVALIDARG;
    g.Data1 = static_cast<uint32_t>(v);
    if (!readHex(text, 10, 4, v))
        return E_INVALIDARG;
    g.Data2 = static_cast<uint16_t>(v);
    if (!readHex(text, 15, 4, v))
        return E_INVALIDARG;
    g.Data3 = static_cast<uint16_t>(v);
    // The step from 22 to 25 jumps over the dash at 24.
    const int bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(text, bytePos[i], 2, v))
            return E_INVALIDARG;
        g.Data4[i] = static_cast<uint8_t>(v);
    }
    *clsid = g;
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) {
    return CLSIDFromString(text, iid);
}

HRESULT CoCreateGuid(GUID* guid) {
    if (!guid)
        return E_POINTER;
    // The system's random source for all 122 random bits; callers may be on any thread.
    static std::mutex lock;
    static std::random_device source;
    uint32_t words[4];
    {
        // The lock covers only the draw of four 32-bit words; everything after it works on locals.
        std::lock_guard<std::mutex> guard(lock);
        for (uint32_t& word : words)
            word = source();
    }
    uint8_t bytes[16];
    std::memcpy(bytes, words, sizeof bytes);
    // Keeps the low four bits and sets the high ones: 0xAB becomes 0x4B. This relies on Data3
    // being stored low byte first.
    bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40); // version 4: Data3's high nibble
    // The top two bits become 10, so 0xFF turns into 0xBF and the fourth text group starts with 8,
    // 9, A or B.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    std::memcpy(guid, bytes, sizeof bytes);
    return S_OK;
}
