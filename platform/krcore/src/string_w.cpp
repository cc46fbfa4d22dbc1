// KrsStringW: the core library's wide string. A string is one pointer to its characters; every
// copy owns its own block (no sharing), so a string never changes behind another one's back.
#include "krcore_exports.h"
#include "string_store.h"
#include "wide_format.h"

using krcore::WideStore;
using krcore_abi::WStr;

namespace {
// Exported C functions that work on a string as a pointer to a pointer, leaving block handling to
// the store. Reads go through one helper that turns a null object or null text into the shared
// empty string, so the length lookup gets usable text. The functions that create a string must run
// on it first, because the later ones release the block it already holds. Formatting builds its
// text apart and then assigns it like other text.
wchar_t* textOf(const WStr* string) {
    return string && *string ? *string : WideStore::nil();
}
} // namespace

extern "C" {

// A text pointer that is an integer resource id names a string resource: no resources are loaded
// here, so it gives the empty string.
void KrsStringW_FromText(WStr* self, const wchar_t* text, HMODULE) {
    // The object holds no string yet, and assign releases the old block, so the pointer must first
    // be the shared empty string.
    if (!self)
        return;
    *self = WideStore::nil();
    if (text && !IS_INTRESOURCE(text))
        WideStore::assign(self, text, WideStore::textLength(text));
}

void KrsStringW_Copy(WStr* self, const WStr* other) {
    if (!self)
        return;
    *self = WideStore::nil();
    const wchar_t* text = textOf(other);
    WideStore::assign(self, text, WideStore::length(text));
}

void KrsStringW_Destroy(WStr* self) {
    if (self)
        WideStore::clear(self);
}

void KrsStringW_AssignText(WStr* self, const wchar_t* text) {
    if (self)
        WideStore::assign(self, text, WideStore::textLength(text));
}

void KrsStringW_AssignString(WStr* self, const WStr* other) {
    // Strings don't share blocks, so equal pointers mean the same string or two empty ones.
    if (!self || textOf(self) == textOf(other))
        return;
    const wchar_t* text = textOf(other);
    WideStore::assign(self, text, WideStore::length(text));
}

const wchar_t* KrsStringW_Text(const WStr* self) {
    return textOf(self);
}

void KrsStringW_AppendChar(WStr* self, wchar_t c) {
    if (self)
        WideStore::append(self, &c, 1);
}

void KrsStringW_AppendString(WStr* self, const WStr* other) {
    if (!self)
        return;
    // Text and length are read before the append, so a string can be appended to itself.
    const wchar_t* text = textOf(other);
    WideStore::append(self, text, WideStore::length(text));
}

void KrsStringW_AppendText(WStr* self, const wchar_t* text) {
    if (self)
        WideStore::append(self, text, WideStore::textLength(text));
}

void KrsStringW_FormatV(WStr* self, const wchar_t* format, va_list args) {
    if (!self)
        return;
    // The formatter consumes its list, so it gets a copy that needs its own va_end, also when an
    // exception passes through.
    va_list own;
    va_copy(own, args);
    std::wstring text;
    try {
        text = krcore::FormatWide(format, &own);
    } catch (...) {
        va_end(own);
        throw;
    }
    va_end(own);
    if (text.size() > static_cast<size_t>(INT32_MAX - 1))
        throw static_cast<HRESULT>(E_OUTOFMEMORY);
    // Assigned only once complete, so the arguments may point into this string's old text.
    WideStore::assign(self, text.data(), static_cast<int>(text.size()));
}

void KrsStringW_Format(WStr* self, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    try {
        KrsStringW_FormatV(self, format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

int KrsStringW_Length(const WStr* self) {
    return WideStore::length(textOf(self));
}

void KrsStringW_Empty(WStr* self) {
    if (self)
        WideStore::clear(self);
}

// Gives the first match, or -1; the stored length bounds the search, not a terminator.
int KrsStringW_FindChar(const WStr* self, wchar_t c) {
    const wchar_t* text = textOf(self);
    int n = WideStore::length(text);
    if (c == 0)
        return -1;
    for (int i = 0; i < n; ++i)
        if (text[i] == c)
            return i;
    return -1;
}

const WStr* KrsStringW_Nil() {
    return WideStore::nilString();
}

} // extern "C"
