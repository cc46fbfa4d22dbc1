// KrsStringA: the core library's narrow (ANSI) string, and its conversion to a wide string in a
// given code page.
#include "krcore_exports.h"
#include "string_store.h"

#include <vector>

using krcore::NarrowStore;
using krcore::WideStore;
using krcore_abi::AStr;
using krcore_abi::WStr;

namespace {
char* textOf(const AStr* string) {
    return string && *string ? *string : NarrowStore::nil();
}
} // namespace

extern "C" {

void KrsStringA_FromText(AStr* self, const char* text) {
    if (!self)
        return;
    *self = NarrowStore::nil();
    if (text && !IS_INTRESOURCE(text))
        NarrowStore::assign(self, text, NarrowStore::textLength(text));
}

void KrsStringA_Destroy(AStr* self) {
    if (self)
        NarrowStore::clear(self);
}

void KrsStringA_AssignString(AStr* self, const AStr* other) {
    if (!self || textOf(self) == textOf(other))
        return;
    const char* text = textOf(other);
    NarrowStore::assign(self, text, NarrowStore::length(text));
}

void KrsStringA_AssignText(AStr* self, const char* text) {
    if (self)
        NarrowStore::assign(self, text, NarrowStore::textLength(text));
}

const char* KrsStringA_Text(const AStr* self) {
    return textOf(self);
}

// The result is an initialised wide string; it receives the converted text, or the empty text
// when the code page cannot convert it.
void KrsStringA_ToWide(const AStr* self, WStr* result, UINT codePage) {
    if (!result)
        return;
    const char* text = textOf(self);
    int length = NarrowStore::length(text);
    if (length == 0) {
        WideStore::clear(result);
        return;
    }
    int wide = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (wide <= 0) {
        WideStore::clear(result);
        return;
    }
    std::vector<wchar_t> buffer(static_cast<size_t>(wide));
    wide = MultiByteToWideChar(codePage, 0, text, length, buffer.data(), wide);
    if (wide <= 0) {
        WideStore::clear(result);
        return;
    }
    WideStore::assign(result, buffer.data(), wide);
}

const AStr* KrsStringA_Nil() {
    return NarrowStore::nilString();
}

} // extern "C"
