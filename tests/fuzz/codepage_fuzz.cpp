// Code-page conversion of any bytes: text that converts without invalid characters converts back to the
// same bytes (1251 and 1252 exactly, UTF-8 as well); the lengths asked first are the lengths written.
#include "fuzz_promises.h"

#include "krs_win.h"
#include "windows.h"

#include <string>
#include <vector>

// Runs each input through three code pages, first with lenient flags and then with invalid
// characters refused. Each conversion is first asked for its length with no output buffer, then
// done into a buffer one element longer. The strict pass alone goes on to convert the text back
// and compare it with the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(data);
    const int length = static_cast<int>(size);
    for (UINT codePage : {1251u, 1252u, CP_UTF8}) {
        for (DWORD flags : {DWORD{0}, MB_ERR_INVALID_CHARS}) {
            const int needed = MultiByteToWideChar(codePage, flags, bytes, length, nullptr, 0);
            // Empty input ends here, and so does text the strict flag refuses.
            if (needed <= 0)
                continue;
            // The spare last element keeps its 1 unless the call writes beyond the length it was
            // given.
            std::vector<wchar_t> wide(static_cast<size_t>(needed) + 1, L'\x1');
            const int written = MultiByteToWideChar(codePage, flags, bytes, length, wide.data(), needed);
            FUZZ_PROMISE(written == needed, "the length asked is the length written");
            FUZZ_PROMISE(wide[static_cast<size_t>(needed)] == L'\x1', "nothing is written past the length");
            if (flags != MB_ERR_INVALID_CHARS)
                continue;
            const int back =
                WideCharToMultiByte(codePage, 0, wide.data(), written, nullptr, 0, nullptr, nullptr);
            std::vector<char> narrow(static_cast<size_t>(back > 0 ? back : 0) + 1, '\x1');
            const int again =
                WideCharToMultiByte(codePage, 0, wide.data(), written, narrow.data(), back, nullptr, nullptr);
            FUZZ_PROMISE(again == back, "the length asked back is the length written back");
            FUZZ_PROMISE(std::string(narrow.data(), static_cast<size_t>(again > 0 ? again : 0)) ==
                             std::string(bytes, size),
                         "valid text converts back to the same bytes");
        }
    }
    return 0;
}
