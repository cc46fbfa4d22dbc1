// Element helpers of the containers. KrsArray and KrsMap never construct, destroy, copy, compare,
// hash or take the address of an element themselves; they call these templates, specialised per
// element type. The first four check their arguments (negative count, unreadable block) with the
// module's assertions and then refuse to act on a bad argument, whether or not assertions are on.
#pragma once

#include "KRSTypes/KrcoreImports.h"
#include "KRSTypes/KrsFailure.h"
#include "KRSTypes/KrsMem.h"
#include "krstempl/KrsString.h"
#include "windows.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

// Header positions of the helpers' checks.
#define KRS_TEMPL_FILE "krstempl"

namespace krs::elements {

constexpr unsigned char kDefecateByte = 0xFC;

// Steps 1-4 of construction and destruction: false when the call must not act.
template <class TYPE>
[[gnu::always_inline]] inline bool acceptBlock(TYPE* pElements, intptr_t nCount, int negativeLine,
                                               int unreadableLine, const char* unreadableText) {
    KRS_ASSERT_AT(!(nCount < 0), "(nCount<0)", KRS_TEMPL_FILE, negativeLine);
    if (nCount <= 0)
        return false;
    KRS_ASSERT_AT(!IsBadReadPtr(pElements, nCount * sizeof(TYPE)), unreadableText, KRS_TEMPL_FILE,
                  unreadableLine);
    return !IsBadReadPtr(pElements, nCount * sizeof(TYPE));
}

template <class TYPE> bool acceptConstruct(TYPE* pElements, intptr_t nCount) {
    return acceptBlock(pElements, nCount, 205, 208,
                       "((!IsBadReadPtr((const void*)(pElements), nCount * sizeof(TYPE))))");
}

template <class TYPE> bool acceptDestruct(TYPE* pElements, intptr_t nCount) {
    return acceptBlock(pElements, nCount, 223, 229,
                       "(nCount == 0 || (!IsBadReadPtr((const void*)(pElements), nCount * sizeof(TYPE))))");
}

template <class TYPE> bool acceptCopy(TYPE* pDest, const TYPE* pSrc, intptr_t nCount) {
    KRS_ASSERT_AT(!(nCount < 0), "(nCount<0)", KRS_TEMPL_FILE, 248);
    if (nCount <= 0)
        return false;
    KRS_ASSERT_AT(!IsBadReadPtr(pDest, nCount * sizeof(TYPE)),
                  "((!IsBadReadPtr((const void*)(pDest), nCount * sizeof(TYPE))))", KRS_TEMPL_FILE, 251);
    if (IsBadReadPtr(pDest, nCount * sizeof(TYPE)))
        return false;
    KRS_ASSERT_AT(!IsBadReadPtr(pSrc, nCount * sizeof(TYPE)),
                  "((!IsBadReadPtr((const void*)(pSrc), nCount * sizeof(TYPE))))", KRS_TEMPL_FILE, 252);
    return !IsBadReadPtr(pSrc, nCount * sizeof(TYPE));
}

// Constructors begin their elements' lifetimes, and an optimiser may drop stores made to the storage
// before that as dead, the zero fill among them. This empty barrier, which may read any memory,
// keeps the fill at every optimisation level and costs no instruction.
inline void keepFill(void* block) {
    asm volatile("" : : "r"(block) : "memory");
}

// With DefecateMem: storage just emptied reads 0xFC.
template <class TYPE> void defecate(TYPE* pElements, intptr_t nCount) {
    if (krsDefecateMem())
        std::memset(static_cast<void*>(pElements), kDefecateByte, nCount * sizeof(TYPE));
}

// The core library's helpers take an int count; larger blocks go in int-sized pieces.
template <class TYPE, class Helper> void inPieces(TYPE* pElements, intptr_t nCount, Helper helper) {
    while (nCount > 0) {
        int piece = nCount > INT32_MAX ? INT32_MAX : static_cast<int>(nCount);
        helper(pElements, piece);
        pElements += piece;
        nCount -= piece;
    }
}

// The signed 64-bit hash of object ids: (key * 4096 + 150889) mod 714025, wrapping.
inline uint32_t hashInt64(int64_t key) {
    const int64_t mixed = static_cast<int64_t>(static_cast<uint64_t>(key) * 4096u + 150889u);
    return static_cast<uint32_t>(static_cast<uint64_t>(mixed % 714025));
}

// Keys whose 64-bit builds fold the pointer's halves (the platform entity pointers of the grip
// cache): high 32 bits XOR low 32 bits; 32-bit builds take the pointer value.
inline uint32_t hashPointerHalves(const void* p) {
    const uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    return static_cast<uint32_t>(v >> 32) ^ static_cast<uint32_t>(v);
}

inline int64_t readInt64(const unsigned char* bytes) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | bytes[i];
    return static_cast<int64_t>(v);
}

} // namespace krs::elements

// ---------------------------------------------------------------------------------------------
// Generic forms
// ---------------------------------------------------------------------------------------------
template <class TYPE> inline void KrsConstructElements(TYPE* pElements, intptr_t nCount) {
    if (!krs::elements::acceptConstruct(pElements, nCount))
        return;
    // Zero first: members a default constructor leaves unset read zero, plain values stay zero.
    // One element (every map node, every Add) is a fill of constant size, a few stores.
    void* block = static_cast<void*>(pElements);
    if (nCount == 1)
        std::memset(block, 0, sizeof(TYPE));
    else
        std::memset(block, 0, static_cast<size_t>(nCount) * sizeof(TYPE));
    if constexpr (!std::is_trivially_default_constructible_v<TYPE>) {
        krs::elements::keepFill(block);
        for (intptr_t i = 0; i < nCount; ++i)
            ::new (static_cast<void*>(pElements + i)) TYPE;
    }
}

template <class TYPE> void KrsDestructElements(TYPE* pElements, intptr_t nCount) {
    if (!krs::elements::acceptDestruct(pElements, nCount))
        return;
    if constexpr (!std::is_trivially_destructible_v<TYPE>) {
        // A throwing destructor ends the loop: the rest stay undestroyed and nothing is rethrown.
        try {
            for (int i = 0; i < nCount; ++i)
                pElements[i].~TYPE();
        } catch (...) {
            KRS_ASSERT_AT(false, "(\"FATAL in KrsDestructElements\")", KRS_TEMPL_FILE, 237);
        }
    }
    krs::elements::defecate(pElements, nCount);
}

template <class TYPE> void KrsCopyElements(TYPE* pDest, const TYPE* pSrc, intptr_t nCount) {
    if (!krs::elements::acceptCopy(pDest, pSrc, nCount))
        return;
    for (intptr_t i = 0; i < nCount; ++i)
        pDest[i] = pSrc[i];
}

// pElement1: the key stored in a map node; pElement2: a pointer to the lookup's argument key.
template <class TYPE, class ARG_TYPE> bool KrsCompareElements(const TYPE* pElement1, ARG_TYPE pElement2) {
    static_assert(std::is_pointer_v<ARG_TYPE>, "the argument key is passed by its address");
    KRS_ASSERT_AT(!IsBadReadPtr(pElement1, sizeof(TYPE)),
                  "((!IsBadReadPtr((const void*)(pElement1), sizeof(TYPE))))", KRS_TEMPL_FILE, 262);
    if (IsBadReadPtr(pElement1, sizeof(TYPE)))
        return false;
    KRS_ASSERT_AT(!IsBadReadPtr(pElement2, sizeof(ARG_TYPE)),
                  "((!IsBadReadPtr((const void*)(pElement2), sizeof(ARG_TYPE))))", KRS_TEMPL_FILE, 263);
    if (IsBadReadPtr(pElement2, sizeof(ARG_TYPE)))
        return false;
    return *pElement1 == *pElement2;
}

template <class TYPE> TYPE* KrsAddressOf(TYPE& element) {
    return std::addressof(element);
}

// Generic hash: the low 32 bits of the value (pointers, int and other integers).
template <class ARG_KEY> uint32_t KrsHashKey(ARG_KEY key) {
    using Plain = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
    if constexpr (std::is_pointer_v<Plain>)
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
    else if constexpr (std::is_enum_v<Plain>)
        return static_cast<uint32_t>(static_cast<uint64_t>(key));
    else
        return static_cast<uint32_t>(static_cast<uint64_t>(key));
}

// ---------------------------------------------------------------------------------------------
// Hash forms by key type
// ---------------------------------------------------------------------------------------------
template <> inline uint32_t KrsHashKey<int64_t>(int64_t key) {
    return krs::elements::hashInt64(key);
}
#if defined(__LP64__)
// int64_t is long here; 8-byte ids spelt long long hash alike.
template <> inline uint32_t KrsHashKey<long long>(long long key) {
    return krs::elements::hashInt64(key);
}
#endif
template <> inline uint32_t KrsHashKey<short>(short key) {
    return static_cast<uint16_t>(key);
}
template <> inline uint32_t KrsHashKey<unsigned short>(unsigned short key) {
    return key;
}
template <> inline uint32_t KrsHashKey<const GUID&>(const GUID& key) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
    return krs::elements::hashInt64(krs::elements::readInt64(bytes + 8)) ^
           krs::elements::hashInt64(krs::elements::readInt64(bytes));
}
template <> inline uint32_t KrsHashKey<GUID>(GUID key) {
    return KrsHashKey<const GUID&>(key);
}
// Texts: the core library's string hash; a KrsStringW key hashes like its text.
template <> inline uint32_t KrsHashKey<const wchar_t*>(const wchar_t* key) {
    return KRS_KRCORE(HashKeyText, kHashKeyText)(key ? key : L"");
}
template <> inline uint32_t KrsHashKey<wchar_t*>(wchar_t* key) {
    return KrsHashKey<const wchar_t*>(key);
}
template <> inline uint32_t KrsHashKey<const KrsStringW&>(const KrsStringW& key) {
    return KrsHashKey<const wchar_t*>(key.m_pchData);
}
template <> inline uint32_t KrsHashKey<KrsStringW>(KrsStringW key) {
    return KrsHashKey<const wchar_t*>(key.m_pchData);
}

// GUID keys compare both 8-byte halves.
template <> inline bool KrsCompareElements<GUID, const GUID*>(const GUID* pElement1, const GUID* pElement2) {
    KRS_ASSERT_AT(!IsBadReadPtr(pElement1, sizeof(GUID)),
                  "((!IsBadReadPtr((const void*)(pElement1), sizeof(TYPE))))", KRS_TEMPL_FILE, 262);
    if (IsBadReadPtr(pElement1, sizeof(GUID)))
        return false;
    KRS_ASSERT_AT(!IsBadReadPtr(pElement2, sizeof(const GUID*)),
                  "((!IsBadReadPtr((const void*)(pElement2), sizeof(ARG_TYPE))))", KRS_TEMPL_FILE, 263);
    if (IsBadReadPtr(pElement2, sizeof(const GUID*)))
        return false;
    return std::memcmp(pElement1, pElement2, sizeof(GUID)) == 0;
}

// ---------------------------------------------------------------------------------------------
// Types served by the core library: the header checks, then krcore's helper for the type.
// ---------------------------------------------------------------------------------------------
#define KRS_KRCORE_ELEMENT_CONSTRUCT(TYPE, signature, ordinal)                                               \
    template <> inline void KrsConstructElements<TYPE>(TYPE * pElements, intptr_t nCount) {                  \
        if (!krs::elements::acceptConstruct(pElements, nCount))                                              \
            return;                                                                                          \
        krs::elements::inPieces(pElements, nCount, [](TYPE* p, int n) {                                      \
            KRS_KRCORE(signature, ordinal)(p, n);                                                            \
        });                                                                                                  \
    }
#define KRS_KRCORE_ELEMENT_DESTRUCT(TYPE, signature, ordinal)                                                \
    template <> inline void KrsDestructElements<TYPE>(TYPE * pElements, intptr_t nCount) {                   \
        if (!krs::elements::acceptDestruct(pElements, nCount))                                               \
            return;                                                                                          \
        krs::elements::inPieces(pElements, nCount, [](TYPE* p, int n) {                                      \
            KRS_KRCORE(signature, ordinal)(p, n);                                                            \
        });                                                                                                  \
        krs::elements::defecate(pElements, nCount);                                                          \
    }
#define KRS_KRCORE_ELEMENT_COPY(TYPE, signature, ordinal)                                                    \
    template <> inline void KrsCopyElements<TYPE>(TYPE * pDest, TYPE const* pSrc, intptr_t nCount) {         \
        if (!krs::elements::acceptCopy(pDest, pSrc, nCount))                                                 \
            return;                                                                                          \
        while (nCount > 0) {                                                                                 \
            int piece = nCount > INT32_MAX ? INT32_MAX : static_cast<int>(nCount);                           \
            KRS_KRCORE(signature, ordinal)(pDest, pSrc, piece);                                              \
            pDest += piece;                                                                                  \
            pSrc += piece;                                                                                   \
            nCount -= piece;                                                                                 \
        }                                                                                                    \
    }

KRS_KRCORE_ELEMENT_CONSTRUCT(KrsStringW, Elements_Construct, kConstructStringsW)
KRS_KRCORE_ELEMENT_COPY(KrsStringW, Elements_Copy, kCopyStringsW)
KRS_KRCORE_ELEMENT_DESTRUCT(KrsStringW, Elements_Destroy, kDestroyStringsW)

KRS_KRCORE_ELEMENT_CONSTRUCT(KrsStringA, Elements_Construct, kConstructStringsA)
KRS_KRCORE_ELEMENT_COPY(KrsStringA, Elements_Copy, kCopyStringsA)
KRS_KRCORE_ELEMENT_DESTRUCT(KrsStringA, Elements_Destroy, kDestroyStringsA)

KRS_KRCORE_ELEMENT_CONSTRUCT(double, Elements_Construct, kConstructDoubles)
KRS_KRCORE_ELEMENT_COPY(double, Elements_Copy, kCopyDoubles)
KRS_KRCORE_ELEMENT_DESTRUCT(double, Elements_Destroy, kDestroyDoubles)

KRS_KRCORE_ELEMENT_CONSTRUCT(BYTE, Elements_Construct, kConstructBytes)
KRS_KRCORE_ELEMENT_COPY(BYTE, Elements_Copy, kCopyBytes)
KRS_KRCORE_ELEMENT_DESTRUCT(BYTE, Elements_Destroy, kDestroyBytes)

// 4-byte values (DWORD); they copy by plain assignment.
KRS_KRCORE_ELEMENT_CONSTRUCT(DWORD, Elements_Construct, kConstruct4ByteValues)
KRS_KRCORE_ELEMENT_DESTRUCT(DWORD, Elements_Destroy, kDestroy4ByteValues)

// ---------------------------------------------------------------------------------------------
// Work ids (a GUID and a sub-index; the type belongs to the platform's types library). Its owner
// instantiates these for its type with KRS_WORK_ID_ELEMENT_HELPERS(krsWorkID): construction gives
// null ids (null GUID, sub-index -1), copy and destruction are the core library's helpers, two ids
// are equal when their GUIDs are, and hashing follows the map's way of passing the key.
// ---------------------------------------------------------------------------------------------
namespace krs::elements {
inline uint32_t hashWorkIdWords(const void* id) {
    uint32_t w[4];
    std::memcpy(w, id, sizeof w);
    return w[0] ^ w[1] ^ w[2] ^ w[3];
}
inline uint32_t hashWorkIdFirstWord(const void* id) {
    uint32_t w;
    std::memcpy(&w, id, sizeof w);
    return w;
}
} // namespace krs::elements

#define KRS_WORK_ID_ELEMENT_HELPERS(WORKID)                                                                  \
    static_assert(sizeof(WORKID) == sizeof(krcore_abi::WorkIdLayout));                                       \
    KRS_KRCORE_ELEMENT_COPY(WORKID, Elements_Copy, kCopyWorkIds)                                             \
    KRS_KRCORE_ELEMENT_DESTRUCT(WORKID, Elements_Destroy, kDestroyWorkIds)                                   \
    template <>                                                                                              \
    inline bool KrsCompareElements<WORKID, const WORKID*>(const WORKID* pElement1,                           \
                                                          const WORKID* pElement2) {                         \
        KRS_ASSERT_AT(!IsBadReadPtr(pElement1, sizeof(WORKID)),                                              \
                      "((!IsBadReadPtr((const void*)(pElement1), sizeof(TYPE))))", KRS_TEMPL_FILE, 262);     \
        if (IsBadReadPtr(pElement1, sizeof(WORKID)))                                                         \
            return false;                                                                                    \
        KRS_ASSERT_AT(!IsBadReadPtr(pElement2, sizeof(const WORKID*)),                                       \
                      "((!IsBadReadPtr((const void*)(pElement2), sizeof(ARG_TYPE))))", KRS_TEMPL_FILE, 263); \
        if (IsBadReadPtr(pElement2, sizeof(const WORKID*)))                                                  \
            return false;                                                                                    \
        return std::memcmp(pElement1, pElement2, sizeof(GUID)) == 0;                                         \
    }                                                                                                        \
    template <> inline uint32_t KrsHashKey<const WORKID&>(const WORKID& key) {                               \
        return krs::elements::hashWorkIdWords(&key);                                                         \
    }                                                                                                        \
    template <> inline uint32_t KrsHashKey<WORKID>(WORKID key) {                                             \
        return krs::elements::hashWorkIdFirstWord(&key);                                                     \
    }
