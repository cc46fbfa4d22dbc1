// Storage of the core library's strings: one block from the memory object holding the header
// {references, length, capacity} and then the characters with their terminator. A string without
// text points at the shared empty string of its character type, which lives in read-only memory
// and is never released.
#pragma once

#include "krcore_abi.h"

#include <cstddef>

namespace krcore {

template <class Char> struct StringStore {
    // The text of the shared empty string.
    static Char* nil();
    // The string object (one pointer) whose text is the shared empty string.
    static Char* const* nilString();
    static bool isNil(const Char* text) { return text == nullptr || text == nil(); }
    static krcore_abi::KrsStringHeader* header(Char* text) {
        return reinterpret_cast<krcore_abi::KrsStringHeader*>(reinterpret_cast<char*>(text) -
                                                              sizeof(krcore_abi::KrsStringHeader));
    }
    static int length(const Char* text) {
        return isNil(text) ? 0 : header(const_cast<Char*>(text))->nDataLength;
    }

    // Length of a zero-terminated text; null is the empty text. Throws E_OUTOFMEMORY (as HRESULT)
    // beyond the 32-bit length a string can hold.
    static int textLength(const Char* text);

    // A new block for `capacity` characters holding `length` characters copied from `text`.
    // Throws E_OUTOFMEMORY (as HRESULT) when the memory object answers null.
    static Char* make(const Char* text, int length, int capacity);
    // Releases the string's block (not the shared empty string) and leaves the pointer as it was.
    static void release(Char* text);

    // *self = text[0..length): the old block is released after the copy, so the text may lie in it.
    static void assign(Char** self, const Char* text, int length);
    // Appends text[0..length), which may lie inside the string itself.
    static void append(Char** self, const Char* text, int length);
    // Releases the block and points the string at the shared empty string.
    static void clear(Char** self);
};

extern template struct StringStore<wchar_t>;
extern template struct StringStore<char>;

using WideStore = StringStore<wchar_t>;
using NarrowStore = StringStore<char>;

} // namespace krcore
