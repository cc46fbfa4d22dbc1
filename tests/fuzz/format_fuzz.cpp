// The support library's format function on text and numbers from outside: what it writes is exactly
// what the conversions say, however long or odd the text.
#include "fuzz_promises.h"

#include "krstempl/KrsString.h"

#include <cstring>
#include <cwchar>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const wchar_t c = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF))
            continue; // a NUL ends a C text; lone surrogates are no characters
        text += c;
    }
    int number = 0;
    if (size >= 4)
        std::memcpy(&number, data, 4);
    KrsStringW formatted;
    formatted.Format(L"%ls", text.c_str());
    FUZZ_PROMISE(formatted == text.c_str(), "%ls writes the text as it is");
    formatted.Format(L"[%d|%ls|%%]", number, text.c_str());
    const std::wstring expected = L"[" + std::to_wstring(number) + L"|" + text + L"|%]";
    FUZZ_PROMISE(formatted == expected.c_str(), "numbers and texts are written in place");
    FUZZ_PROMISE(formatted.GetLength() == static_cast<int>(expected.size()), "the length is the text's");
    return 0;
}
