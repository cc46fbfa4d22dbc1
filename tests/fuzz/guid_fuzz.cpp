// GUID text of any content: what CLSIDFromString and IIDFromString accept writes back as text that
// reads as the same GUID; what they refuse leaves no GUID behind that StringFromGUID2 cannot write.
#include "fuzz_promises.h"

#include "krs_win.h"
#include "windows.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2) // UTF-16 code units, as the text is held
        text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    for (auto parse : {&CLSIDFromString, &IIDFromString}) {
        GUID guid;
        std::memset(&guid, 0xA5, sizeof guid);
        if (FAILED(parse(text.c_str(), &guid)))
            continue;
        wchar_t written[64] = {};
        FUZZ_PROMISE(StringFromGUID2(guid, written, 64) == 39, "a GUID writes as 38 characters and a NUL");
        GUID again;
        std::memset(&again, 0x5A, sizeof again);
        FUZZ_PROMISE(SUCCEEDED(parse(written, &again)), "a written GUID reads");
        FUZZ_PROMISE(std::memcmp(&guid, &again, sizeof guid) == 0, "a GUID reads back equal");
    }
    return 0;
}
