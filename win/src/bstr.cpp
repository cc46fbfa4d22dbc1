// BSTR allocation: a 4-byte byte count, the characters and a terminator in one block.
#include "oleauto_string.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

// Allocates strings whose pointer addresses the characters while the byte count sits just before
// them. Freeing and measuring both step back over that count, so they accept only pointers made
// here, or null.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    // Keeps the whole block within 0x7FFFFFFF bytes, so the size computed below cannot overflow.
    if (length > (0x7FFFFFFFu - sizeof(uint32_t)) / sizeof(OLECHAR) - 1)
        return nullptr;
    auto* block = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) + (length + 1) * sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    *block = static_cast<uint32_t>(length * sizeof(OLECHAR));
    auto* chars = reinterpret_cast<OLECHAR*>(block + 1);
    if (text)
        std::memcpy(chars, text, length * sizeof(OLECHAR));
    else
        std::memset(chars, 0, length * sizeof(OLECHAR));
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
    return text ? SysAllocStringLen(text, static_cast<UINT>(wcslen(text))) : nullptr;
}

void SysFreeString(BSTR text) {
    if (text)
        std::free(reinterpret_cast<uint32_t*>(text) - 1);
}

UINT SysStringLen(BSTR text) {
    // The stored count is used, so embedded zero characters are included.
    return text ? static_cast<UINT>(*(reinterpret_cast<const uint32_t*>(text) - 1) / sizeof(OLECHAR)) : 0;
}
