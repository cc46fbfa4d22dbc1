/*
 * Holds the text of narrow and wide strings, where a string is one pointer to its first character
 * and the length and capacity sit in a header just before it. make builds a block with its
 * terminator; assign and append store the new pointer before release frees the old block, so the
 * source may lie inside the string being changed, and a throw leaves that string untouched. Empty
 * strings share one static block per character type. Too long a text or a failed allocation throws
 * E_OUTOFMEMORY.
 */
#include "string_store.h"

#include "krcore_exports.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace krcore {
namespace {

constexpr const char* kStringTag = "krcore/strings";

template <class Char> struct NilBlock {
    krcore_abi::KrsStringHeader header;
    Char text[1];
};
// The text must follow the header without a gap, because make places it at h + 1 and the header is
// found again from the text pointer alone.
static_assert(offsetof(NilBlock<wchar_t>, text) == sizeof(krcore_abi::KrsStringHeader));
static_assert(offsetof(NilBlock<char>, text) == sizeof(krcore_abi::KrsStringHeader));

// Read-only: a write through the shared empty string faults instead of changing every empty string.
constexpr NilBlock<wchar_t> kNilWide{{-1, 0, 0}, {0}};
constexpr NilBlock<char> kNilNarrow{{-1, 0, 0}, {0}};

constinit wchar_t* const kNilWideString = const_cast<wchar_t*>(kNilWide.text);
constinit char* const kNilNarrowString = const_cast<char*>(kNilNarrow.text);

template <class Char> size_t rawLength(const Char* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

[[noreturn]] void throwOutOfMemory() {
    throw static_cast<HRESULT>(E_OUTOFMEMORY);
}

} // namespace

template <class Char> Char* const* StringStore<Char>::nilString() {
    if constexpr (std::is_same_v<Char, wchar_t>)
        return &kNilWideString;
    else
        return &kNilNarrowString;
}

template <class Char> Char* StringStore<Char>::nil() {
    return *nilString();
}

template <class Char> int StringStore<Char>::textLength(const Char* text) {
    if (!text)
        return 0;
    size_t n = rawLength(text);
    if (n > static_cast<size_t>(INT_MAX - 1))
        throwOutOfMemory();
    return static_cast<int>(n);
}

// Capacity counts characters without the terminator, so a length of 3 with capacity 0 becomes
// capacity 3 and takes room for 4.
template <class Char> Char* StringStore<Char>::make(const Char* text, int length, int capacity) {
    if (capacity < length)
        capacity = length;
    size_t chars = static_cast<size_t>(capacity) + 1;
    if (chars > (SIZE_MAX - sizeof(krcore_abi::KrsStringHeader)) / sizeof(Char))
        throwOutOfMemory();
    size_t bytes = sizeof(krcore_abi::KrsStringHeader) + chars * sizeof(Char);
    void* block = gpKrsMem->Alloc(bytes, kStringTag, __LINE__, 0);
    if (!block)
        throwOutOfMemory();
    auto* h = static_cast<krcore_abi::KrsStringHeader*>(block);
    h->nRefs = 1;
    h->nDataLength = length;
    h->nAllocLength = capacity;
    Char* data = reinterpret_cast<Char*>(h + 1);
    if (length > 0)
        std::memcpy(data, text, static_cast<size_t>(length) * sizeof(Char));
    data[length] = 0;
    return data;
}

// The block is freed without a look at nRefs, so two strings must not point at the same one; the
// nil block is static and must not reach Free.
template <class Char> void StringStore<Char>::release(Char* text) {
    if (!isNil(text))
        gpKrsMem->Free(header(text), kStringTag, __LINE__, 0);
}

template <class Char> void StringStore<Char>::assign(Char** self, const Char* text, int length) {
    Char* old = *self;
    *self = length > 0 ? make(text, length, length) : nil();
    release(old);
}

template <class Char> void StringStore<Char>::append(Char** self, const Char* text, int length) {
    if (length <= 0)
        return;
    Char* data = *self;
    int have = StringStore::length(data);
    if (length > INT_MAX - 1 - have)
        throwOutOfMemory();
    int need = have + length;
    if (!isNil(data) && need <= header(data)->nAllocLength) {
        // Room in place; a text inside the string lies before its end, so it is not overwritten.
        std::memmove(data + have, text, static_cast<size_t>(length) * sizeof(Char));
        data[need] = 0;
        header(data)->nDataLength = need;
        return;
    }
    // Grow by half again, so a run of appends copies each character a bounded number of times.
    int capacity = need;
    // Appending 3 characters to 10 gives need 13 and capacity 13 + 5 = 18, so the next 5 fit in
    // place. Near INT_MAX the extra half is dropped and the capacity stays at need.
    if (have > 0 && have / 2 <= INT_MAX - 1 - need)
        capacity = need + have / 2;
    Char* grown = make(data ? data : nil(), have, capacity);
    std::memcpy(grown + have, text, static_cast<size_t>(length) * sizeof(Char));
    grown[need] = 0;
    header(grown)->nDataLength = need;
    *self = grown;
    release(data);
}

template <class Char> void StringStore<Char>::clear(Char** self) {
    Char* old = *self;
    *self = nil();
    release(old);
}

template struct StringStore<wchar_t>;
template struct StringStore<char>;

} // namespace krcore
