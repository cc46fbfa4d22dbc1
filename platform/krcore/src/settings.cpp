// The platform's per-user settings: one INI file read and written through the Windows stand-in's
// private-profile functions, so a line that is not sound (no '=', a broken section header) is passed
// over and the rest of the file still counts.
#include "krcore_control.h"

#include "krs_win.h"
#include "windows.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace {

std::mutex& settingsLock() {
    static std::mutex m;
    return m;
}

std::wstring& chosenFile() {
    static std::wstring file;
    return file;
}

// The settings are asked for at every command: the variable's last value and its Windows form are kept
// (under settingsLock()), and converted again only when the variable changed.
std::wstring settingsFileOf(const char* file) {
    static std::string lastValue;
    static std::wstring lastPath;
    if (lastValue != file) {
        lastPath = KrsWinToWindowsPath(file);
        lastValue = file;
    }
    return lastPath;
}

std::wstring defaultFile() {
    if (const char* file = std::getenv("KRS_SETTINGS_FILE"); file && *file)
        return settingsFileOf(file);
    std::string folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        folder = std::string(home) + "/.config";
    else
        return {};
    return KrsWinToWindowsPath(folder + "/krsplatform/settings.ini");
}

// Decimal or 0x-hexadecimal digits with an optional sign and surrounding blanks, in 32 bits.
bool parseInteger(const std::wstring& text, int32_t* value) {
    size_t i = 0;
    auto blank = [&](size_t at) { return at < text.size() && (text[at] == L' ' || text[at] == L'\t'); };
    while (blank(i))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    int base = 10;
    if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    const size_t first = i;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        wchar_t c = text[i];
        int digit = c >= L'0' && c <= L'9'                 ? c - L'0'
                    : base == 16 && c >= L'a' && c <= L'f' ? c - L'a' + 10
                    : base == 16 && c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                           : -1;
        if (digit < 0)
            break;
        magnitude = magnitude * base + static_cast<uint64_t>(digit);
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }
    if (i == first)
        return false;
    while (blank(i))
        ++i;
    if (i != text.size())
        return false;
    // Hexadecimal values are bit patterns (0xFFFFFFFF is -1); decimal ones must fit.
    if (base == 10 && magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return false;
    const uint32_t bits = static_cast<uint32_t>(magnitude);
    *value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
}

} // namespace

const wchar_t* KrsSettings_File() {
    std::lock_guard lock(settingsLock());
    static std::wstring answer;
    answer = chosenFile().empty() ? defaultFile() : chosenFile();
    return answer.c_str();
}

void KrsSettings_SetFile(const wchar_t* path) {
    std::lock_guard lock(settingsLock());
    chosenFile() = path ? path : L"";
}

int32_t KrsSettings_GetProfileInt(const wchar_t* section, const wchar_t* key, int32_t defaultValue,
                                  int32_t /*reserved*/) {
    if (!section || !key)
        return defaultValue;
    const std::wstring file = KrsSettings_File();
    if (file.empty())
        return defaultValue;
    wchar_t buffer[256] = {};
    // A marker default tells a missing key from an empty value; both give the caller's default.
    GetPrivateProfileStringW(section, key, L"", buffer, 256, file.c_str());
    int32_t value = 0;
    return parseInteger(buffer, &value) ? value : defaultValue;
}
