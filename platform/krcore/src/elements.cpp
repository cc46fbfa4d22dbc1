// Element helpers of the platform's containers for the types the core library serves: numbers,
// pointers, work ids and both strings. A count of zero or less, or a null block, does nothing.
// Numbers are constructed as zero bytes and have nothing to destroy; strings are constructed as
// the shared empty string, copied by assignment and destroyed by releasing their text.
#include "krcore_exports.h"
#include "string_store.h"

#include <cstring>

using krcore::NarrowStore;
using krcore::WideStore;
using krcore_abi::AStr;
using krcore_abi::WorkIdLayout;
using krcore_abi::WStr;

namespace {

bool usable(const void* block, int count) {
    return block != nullptr && count > 0;
}

template <class T> void zeroFill(void* first, int count) {
    if (usable(first, count))
        std::memset(first, 0, static_cast<size_t>(count) * sizeof(T));
}

// Element by element, as assignment does; the containers copy between distinct blocks.
template <class T> void assignEach(void* destination, const void* source, int count) {
    if (!usable(destination, count) || !source)
        return;
    auto* d = static_cast<T*>(destination);
    const auto* s = static_cast<const T*>(source);
    for (int i = 0; i < count; ++i)
        d[i] = s[i];
}

} // namespace

extern "C" {

void KrsConstructElements_Pointers(void* first, int count) {
    zeroFill<void*>(first, count);
}
void KrsConstructElements_Bytes(void* first, int count) {
    zeroFill<uint8_t>(first, count);
}
void KrsConstructElements_Ints(void* first, int count) {
    zeroFill<int32_t>(first, count);
}
void KrsConstructElements_Doubles(void* first, int count) {
    zeroFill<double>(first, count);
}

void KrsConstructElements_StringsA(void* first, int count) {
    if (!usable(first, count))
        return;
    auto* strings = static_cast<AStr*>(first);
    for (int i = 0; i < count; ++i)
        strings[i] = NarrowStore::nil();
}

void KrsConstructElements_StringsW(void* first, int count) {
    if (!usable(first, count))
        return;
    auto* strings = static_cast<WStr*>(first);
    for (int i = 0; i < count; ++i)
        strings[i] = WideStore::nil();
}

void KrsCopyElements_Pointers(void* destination, const void* source, int count) {
    assignEach<void*>(destination, source, count);
}
void KrsCopyElements_Bytes(void* destination, const void* source, int count) {
    assignEach<uint8_t>(destination, source, count);
}
void KrsCopyElements_Ints(void* destination, const void* source, int count) {
    assignEach<int32_t>(destination, source, count);
}
void KrsCopyElements_Doubles(void* destination, const void* source, int count) {
    assignEach<double>(destination, source, count);
}
void KrsCopyElements_WorkIds(void* destination, const void* source, int count) {
    assignEach<WorkIdLayout>(destination, source, count);
}

void KrsCopyElements_StringsA(void* destination, const void* source, int count) {
    if (!usable(destination, count) || !source)
        return;
    auto* d = static_cast<AStr*>(destination);
    const auto* s = static_cast<const AStr*>(source);
    for (int i = 0; i < count; ++i)
        KrsStringA_AssignString(&d[i], &s[i]);
}

void KrsCopyElements_StringsW(void* destination, const void* source, int count) {
    if (!usable(destination, count) || !source)
        return;
    auto* d = static_cast<WStr*>(destination);
    const auto* s = static_cast<const WStr*>(source);
    for (int i = 0; i < count; ++i)
        KrsStringW_AssignString(&d[i], &s[i]);
}

void KrsDestructElements_Pointers(void*, int) {}
void KrsDestructElements_Bytes(void*, int) {}
void KrsDestructElements_Ints(void*, int) {}
void KrsDestructElements_Doubles(void*, int) {}
void KrsDestructElements_WorkIds(void*, int) {}

void KrsDestructElements_StringsA(void* first, int count) {
    if (!usable(first, count))
        return;
    auto* strings = static_cast<AStr*>(first);
    for (int i = 0; i < count; ++i)
        NarrowStore::clear(&strings[i]);
}

void KrsDestructElements_StringsW(void* first, int count) {
    if (!usable(first, count))
        return;
    auto* strings = static_cast<WStr*>(first);
    for (int i = 0; i < count; ++i)
        WideStore::clear(&strings[i]);
}

// The 4-byte value helpers: in the 32-bit build a pointer is a 4-byte value, and the helpers are
// one function (one export).
#if UINTPTR_MAX == 0xFFFFFFFFu
void KrsConstructElements_4ByteValues(void*, int) __attribute__((alias("KrsConstructElements_Pointers")));
void KrsDestructElements_4ByteValues(void*, int) __attribute__((alias("KrsDestructElements_Pointers")));
#else
void KrsConstructElements_4ByteValues(void* first, int count) {
    zeroFill<uint32_t>(first, count);
}
void KrsDestructElements_4ByteValues(void*, int) {}
#endif

// The string hash of the maps: h = h * 33 + c over the characters; null and "" hash to 0.
uint32_t KrsHashKey_Text(const wchar_t* key) {
    uint32_t h = 0;
    if (key)
        for (; *key; ++key)
            h = (h << 5) + h + static_cast<uint32_t>(*key);
    return h;
}

} // extern "C"
