// Private settings files (INI) of any content: every section and key listed can be read; a value read
// into a short buffer is the start of the whole value; numbers read without harm.
#include "fuzz_promises.h"

#include "krs_win.h"
#include "windows.h"

#include <unistd.h>

#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The names of a double-NUL-terminated list.
std::vector<std::wstring> namesOf(const std::vector<wchar_t>& buffer, DWORD length) {
    std::vector<std::wstring> names;
    // Stops at the listed length or at an empty name, whichever comes first. For "ab", NUL, "c",
    // NUL with length 5, i goes 0, 3, 5.
    for (DWORD i = 0; i < length && buffer[i];) {
        names.emplace_back(&buffer[i]);
        i += static_cast<DWORD>(names.back().size()) + 1;
    }
    return names;
}

} // namespace

// Writes the input to a settings file, lists its sections, then the keys of each section, and
// reads each key as a long text, a short text and a number.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps fuzzers running side by side from overwriting each other's file; within
    // a process each run reuses the same one.
    static const std::string path = "/tmp/krs_settings_fuzz_" + std::to_string(getpid()) + ".ini";
    static const std::wstring file = KrsWinFromUtf8(path);
    {
        // The block closes the stream, so the bytes are flushed before the first read.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<wchar_t> list(1 << 16);
    // A null section asks for the section names; below, a null key asks for the names of one
    // section's keys.
    const DWORD sections = GetPrivateProfileStringW(nullptr, nullptr, L"", list.data(),
                                                    static_cast<DWORD>(list.size()), file.c_str());
    FUZZ_PROMISE(sections < list.size(), "the section list fits its buffer");
    for (const std::wstring& section : namesOf(list, sections)) {
        std::vector<wchar_t> keys(1 << 16);
        const DWORD keyLength = GetPrivateProfileStringW(section.c_str(), nullptr, L"", keys.data(),
                                                         static_cast<DWORD>(keys.size()), file.c_str());
        FUZZ_PROMISE(keyLength < keys.size(), "the key list fits its buffer");
        for (const std::wstring& key : namesOf(keys, keyLength)) {
            std::vector<wchar_t> value(1 << 16);
            const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"\x1", value.data(),
                                                     static_cast<DWORD>(value.size()), file.c_str());
            FUZZ_PROMISE(n < value.size() && value[n] == 0,
                         "a value is NUL-terminated where its length says");
            // Filled with ones, so a NUL found at the returned length was put there by the call.
            wchar_t small[4] = {1, 1, 1, 1};
            const DWORD m =
                GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", small, 4, file.c_str());
            FUZZ_PROMISE(m < 4 && small[m] == 0, "a short buffer holds a terminated text");
            // Compares just the m characters returned: a value "abcdef" cut to "abc" gives m = 3.
            FUZZ_PROMISE(std::wcsncmp(small, value.data(), m) == 0, "a short read is the start of the value");
            (void)GetPrivateProfileIntW(section.c_str(), key.c_str(), -7, file.c_str());
        }
    }
    return 0;
}
