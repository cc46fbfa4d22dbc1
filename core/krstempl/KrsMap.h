// KrsMap: the platform's hash map. A bucket array of singly linked chains whose count is always a
// prime of _fitHashTableSizeToSimpleNum; nodes are cut from node blocks of the core library's pool
// (KrsPlex) and recycled through a free list, so a node never moves while it is in use. The bucket
// array is created by the first insertion and grows tenfold only when an insertion walks a chain
// past its fifth node. With raw access on (every map of the system) the map also lists the
// addresses of its keys and values in insertion order for indexed walks (KrsMapIndex.h; the
// members are defined in KrsMapRawAccess.h).
//
// Nodes keep their natural alignment: keys and values are handed out by address and must be
// properly aligned objects.
#pragma once

#include "KRSTypes/KrcoreImports.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsHashTableSize.h"
#include "krstempl/KrsMapIndex.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A position of the bucket-order walk: null when nothing is left, all bits set before the first.
struct __KrsPosition;
using KRS_POSITION = __KrsPosition*;

// Fixed positions of the map's checks and blocks in the header.
namespace krs::map_lines {
enum : int {
    kBlockSize4G = 2131,
    kBlockSizePositive = 2132,
    kCountAfterRemoveAll = 2150,
    kInitNotEmpty = 2170,
    kBucketArray = 2178,
    kChainWarning = 2215,
    kRehashArray = 2240,
    kFreeList = 2270,
    kCountPositive = 2274,
    kNodeOutOfMemory = 2276,
    kRawIndexRange = 2300,
    kCountNonNegative = 2310,
    kNextHashTable = 2350,
    kNextPosition = 2352,
    kRawAccess = 2400,
    kKeyRange = 2420,
    kKeyHole = 2430,
    kValueRange = 2440,
    kValueHole = 2450,
};
} // namespace krs::map_lines

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class KrsMap {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::alloc_tags::KrsMap)

    struct CAssoc {
        CAssoc* pNext;       // next node of the bucket chain, or of the free list
        uint32_t nHashValue; // bucket of the node; all bits set once freed
        KEY key;
        VALUE value;      // never constructed in a keys-only map
        int32_t rawIndex; // slot in m_KP/m_VP; -1 without raw access and for free nodes
    };

    explicit KrsMap(intptr_t nBlockSize = 10, bool bRawAccess = true);
    // A copy: a map with the other's block size and raw-access mode, assigned from it.
    KrsMap(const KrsMap& other) : KrsMap(other.m_nBlockSize, other.m_fRawAccessEnabled) { *this = other; }
    ~KrsMap();

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    int GetHashTableSize() const { return m_nHashTableSize; }
    bool HasBucketArray() const { return m_pHashTable != nullptr; }

    bool Lookup(ARG_KEY key, VALUE& rValue) const;
    VALUE* PLookup(ARG_KEY key) const;
    bool HasKey(ARG_KEY key) const;
    VALUE& operator[](ARG_KEY key);
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    bool RemoveKey(ARG_KEY key);
    void RemoveAll();

    KRS_POSITION GetStartPosition() const {
        return m_nCount == 0 ? nullptr : reinterpret_cast<KRS_POSITION>(~uintptr_t(0));
    }
    void GetNextAssoc(KRS_POSITION& rNextPosition, KEY*& rpKey, VALUE*& rpValue) const;
    void GetNextAssoc(KRS_POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

    void InitHashTable(intptr_t nHashSize, bool bAllocNow = true);
    KrsMap& operator=(const KrsMap& other);

    // Raw access and indexed iteration (KrsMapRawAccess.h)
    KrsMapIndex GetHeadIndex(bool bCompact);
    KrsMapIndex GetHeadIndex() const;
    KrsMapIndex GetTailIndex(bool bCompact = true);
    KEY* GetKeyAt(KrsMapIndex& idx);
    const KEY* GetKeyAt(KrsMapIndex& idx) const;
    VALUE* GetValueAt(KrsMapIndex& idx);
    const VALUE* GetValueAt(KrsMapIndex& idx) const;
    int Compact(bool bForce);

    // Internal steps, public as the platform's header has them.
    CAssoc* GetAssocAt(ARG_KEY key, uint32_t& nBucket, bool bAllowRehash) const;
    bool Rehash();
    CAssoc* NewAssoc();
    void FreeAssoc(CAssoc* pAssoc);

protected:
    // Fields in the platform's order.
    CAssoc** m_pHashTable = nullptr;
    int32_t m_nHashTableSize = 97;
    int32_t m_nCount = 0;
    CAssoc* m_pFreeList = nullptr;
    krcore_abi::KrsPlex* m_pBlocks = nullptr;
    int32_t m_nBlockSize = 10;
    int32_t m_nHoles = 0;
    bool m_fRawAccessEnabled = false;
    KrsMapSentinel* m_pSentinel = nullptr;
    KrsArray<KEY*, KEY*> m_KP;
    KrsArray<VALUE*, VALUE*> m_VP;
    bool m_fChainWarned = false;
    bool m_fKeysOnly = false;

private:
    static constexpr const char* kFile = KRS_TEMPL_FILE;
    static CAssoc* nodeOfKey(const KEY* pKey);
    uint32_t bucketOf(ARG_KEY key) const {
        return KrsHashKey<ARG_KEY>(key) % static_cast<uint32_t>(m_nHashTableSize);
    }
    static CAssoc** allocateBuckets(uint32_t count);
    template <class SLOT>
    static SLOT* slotAt(const KrsArray<SLOT*, SLOT*>& slots, KrsMapIndex& idx, const char* rangeText,
                        int rangeLine, const char* holeText, int holeLine);
    // The stored key's type as the key helpers take it: a pointer to the argument.
    static const std::remove_reference_t<ARG_KEY>* argAddress(const std::remove_reference_t<ARG_KEY>& key) {
        return &key;
    }
};

// ---------------------------------------------------------------------------------------------
// Construction and destruction
// ---------------------------------------------------------------------------------------------
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::KrsMap(intptr_t nBlockSize, bool bRawAccess) {
    using namespace krs::map_lines;
    if (!KRS_TEMPL_INDEX_FITS(nBlockSize, kBlockSize4G))
        nBlockSize = 10;
    // A block size of zero or less would leave the node pool unusable: reported, and 10 is used.
    if (!krs::templ::check(nBlockSize > 0, "(nBlockSize > 0)", kBlockSizePositive))
        nBlockSize = 10;
    m_nBlockSize = static_cast<int32_t>(nBlockSize);
    m_fRawAccessEnabled = bRawAccess;
    m_pSentinel = new KrsMapSentinel;
    m_pSentinel->bMapAlive = true;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::~KrsMap() {
    if (m_pSentinel) {
        if (m_pSentinel->nUsers == 0)
            delete m_pSentinel;
        else
            m_pSentinel->bMapAlive = false; // the last index deletes it
        m_pSentinel = nullptr;
    }
    RemoveAll();
    krs::templ::check(m_nCount == 0, "(m_nCount == 0)", krs::map_lines::kCountAfterRemoveAll);
}

// ---------------------------------------------------------------------------------------------
// Buckets
// ---------------------------------------------------------------------------------------------
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc**
KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::allocateBuckets(uint32_t count) {
    auto** table = new (kFile, krs::map_lines::kBucketArray) CAssoc*[count];
    if (table)
        std::memset(static_cast<void*>(table), 0, sizeof(CAssoc*) * count);
    return table;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(intptr_t nHashSize, bool bAllocNow) {
    using namespace krs::map_lines;
    if (nHashSize != m_nHashTableSize) {
        if (!krs::templ::check(IsEmpty(), "(IsEmpty())", kInitNotEmpty))
            return;
        nHashSize = _fitHashTableSizeToSimpleNum(static_cast<uintptr_t>(nHashSize));
    }
    if (nHashSize == m_nHashTableSize && (!bAllocNow || m_pHashTable))
        return;
    m_nHashTableSize = static_cast<int32_t>(nHashSize);
    if (m_pHashTable) {
        krsDeleteDbg(m_pHashTable, kFile, kBucketArray);
        m_pHashTable = nullptr;
    }
    if (bAllocNow) {
        m_pHashTable = allocateBuckets(static_cast<uint32_t>(m_nHashTableSize));
        if (!m_pHashTable)
            krs::templ::throwOutOfMemory(kBucketArray);
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetAssocAt(ARG_KEY key, uint32_t& nBucket, bool bAllowRehash) const {
    for (;;) {
        nBucket = bucketOf(key);
        if (!m_pHashTable)
            return nullptr;
        bool rehashed = false;
        int passed = 0;
        for (CAssoc* node = m_pHashTable[nBucket]; node; node = node->pNext, ++passed) {
            if (bAllowRehash && passed >= 5) {
                // Only operator[] allows growth, on a map it may change.
                auto* self = const_cast<KrsMap*>(this);
                if (self->Rehash()) {
                    rehashed = true;
                    break;
                }
                if (!m_fChainWarned) {
                    self->m_fChainWarned = true;
                    krsTraceExA("Increase size of hash table or optimize KrsHashKey function",
                                KRS_TRACE_FLAGS_PLAIN, KRS_COLOUR_ERROR, kFile,
                                krs::map_lines::kChainWarning);
                }
            }
            if (KrsCompareElements(&node->key, argAddress(key)))
                return node;
        }
        if (!rehashed)
            return nullptr;
    }
}

// Tenfold growth. The new bucket array is obtained before anything changes, so a failed
// allocation leaves the map exactly as it was (then reported and thrown).
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
bool KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Rehash() {
    if (!m_pHashTable)
        return false;
    const uint32_t oldSize = static_cast<uint32_t>(m_nHashTableSize);
    const uint32_t newSize = _fitHashTableSizeToSimpleNum(static_cast<uintptr_t>(oldSize) * 10);
    if (newSize == oldSize)
        return false;
    CAssoc** table = allocateBuckets(newSize);
    if (!table)
        krs::templ::throwOutOfMemory(krs::map_lines::kRehashArray);
    for (uint32_t b = 0; b < oldSize; ++b) {
        CAssoc* node = m_pHashTable[b];
        while (node) {
            CAssoc* next = node->pNext;
            const uint32_t bucket = KrsHashKey<ARG_KEY>(node->key) % newSize;
            node->nHashValue = bucket;
            node->pNext = table[bucket];
            table[bucket] = node;
            node = next;
        }
    }
    krsDeleteDbg(m_pHashTable, kFile, krs::map_lines::kBucketArray);
    m_pHashTable = table;
    m_nHashTableSize = static_cast<int32_t>(newSize);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Nodes
// ---------------------------------------------------------------------------------------------
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::NewAssoc() {
    using namespace krs::map_lines;
    static_assert(alignof(CAssoc) <= sizeof(krcore_abi::KrsPlex), "nodes follow the block's 8-byte header");
    if (!m_pFreeList) {
        krcore_abi::KrsPlex* block = KRS_KRCORE(Plex_Create, kPlexCreate)(
            &m_pBlocks, static_cast<uint32_t>(m_nBlockSize), static_cast<uint32_t>(sizeof(CAssoc)));
        if (block) {
            // KrsPlex::data: the nodes lie behind the block's link header, handed out in address order.
            auto* nodes =
                reinterpret_cast<CAssoc*>(reinterpret_cast<char*>(block) + sizeof(krcore_abi::KrsPlex));
            for (int32_t i = m_nBlockSize - 1; i >= 0; --i) {
                nodes[i].pNext = m_pFreeList;
                m_pFreeList = &nodes[i];
            }
        }
    }
    if (!krs::templ::check(m_pFreeList != 0, "(m_pFreeList != 0)", kFreeList))
        return nullptr;
    // Room in the raw-access lists first: if it cannot be had, nothing has changed yet.
    if (m_fRawAccessEnabled) {
        m_KP.Add(nullptr);
        if (!m_fKeysOnly) {
            try {
                m_VP.Add(nullptr);
            } catch (...) {
                m_KP.RemoveLast();
                throw;
            }
        }
    }
    CAssoc* node = m_pFreeList;
    m_pFreeList = node->pNext;
    ++m_nCount;
    krs::templ::check(m_nCount > 0, "(m_nCount > 0)", kCountPositive);
    KrsConstructElements(&node->key, 1);
    if (!m_fKeysOnly)
        KrsConstructElements(&node->value, 1);
    node->rawIndex = -1;
    if (m_fRawAccessEnabled) {
        node->rawIndex = m_KP.GetSize() - 1;
        m_KP.GetData()[node->rawIndex] = &node->key;
        if (!m_fKeysOnly)
            m_VP.GetData()[node->rawIndex] = &node->value;
    }
    return node;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FreeAssoc(CAssoc* pAssoc) {
    using namespace krs::map_lines;
    if (m_fRawAccessEnabled) {
        const int32_t slot = pAssoc->rawIndex;
        if (krs::templ::check(slot >= 0 && slot < m_KP.GetSize(),
                              "(pAssoc->rawIndex >= 0 && pAssoc->rawIndex < m_KP.GetSize())",
                              kRawIndexRange)) {
            m_KP.GetData()[slot] = nullptr;
            if (!m_fKeysOnly)
                m_VP.GetData()[slot] = nullptr;
            ++m_nHoles;
        }
    }
    if (!m_fKeysOnly)
        KrsDestructElements(&pAssoc->value, 1);
    KrsDestructElements(&pAssoc->key, 1);
    pAssoc->rawIndex = -1;
    pAssoc->nHashValue = ~uint32_t(0);
    pAssoc->pNext = m_pFreeList;
    m_pFreeList = pAssoc;
    --m_nCount;
    if (!krs::templ::check(m_nCount >= 0, "(m_nCount >= 0)", kCountNonNegative))
        return;
    if (m_nCount == 0)
        RemoveAll();
}

// ---------------------------------------------------------------------------------------------
// Lookup, insertion, removal
// ---------------------------------------------------------------------------------------------
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
bool KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const {
    uint32_t nBucket;
    CAssoc* node = GetAssocAt(key, nBucket, false);
    if (!node)
        return false;
    rValue = node->value;
    return true;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE* KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PLookup(ARG_KEY key) const {
    uint32_t nBucket;
    CAssoc* node = GetAssocAt(key, nBucket, false);
    return node ? &node->value : nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
bool KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::HasKey(ARG_KEY key) const {
    uint32_t nBucket;
    return GetAssocAt(key, nBucket, false) != nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key) {
    uint32_t nBucket;
    if (CAssoc* found = GetAssocAt(key, nBucket, true))
        return found->value;
    if (!m_pHashTable)
        InitHashTable(m_nHashTableSize, true);
    CAssoc* node = nullptr;
    try {
        node = NewAssoc();
    } catch (...) {
        if (m_nCount == 0)
            RemoveAll(); // back to the state before the call
        throw;
    }
    if (!node) {
        // No node could be had: the map stays as it was, and the caller learns it.
        if (m_nCount == 0)
            RemoveAll();
        krs::templ::throwOutOfMemory(krs::map_lines::kNodeOutOfMemory);
    }
    node->nHashValue = nBucket;
    try {
        node->key = key;
    } catch (...) {
        FreeAssoc(node);
        throw;
    }
    node->pNext = m_pHashTable[nBucket];
    m_pHashTable[nBucket] = node;
    return node->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
bool KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key) {
    if (!m_pHashTable)
        return false;
    CAssoc** link = &m_pHashTable[bucketOf(key)];
    for (CAssoc* node = *link; node; link = &node->pNext, node = *link) {
        if (KrsCompareElements(&node->key, argAddress(key))) {
            *link = node->pNext;
            FreeAssoc(node);
            return true;
        }
    }
    return false;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll() {
    if (!m_pHashTable)
        return;
    CAssoc** table = m_pHashTable;
    const uint32_t size = static_cast<uint32_t>(m_nHashTableSize);
    krcore_abi::KrsPlex* blocks = m_pBlocks;
    m_pHashTable = nullptr;
    m_pBlocks = nullptr;
    m_nCount = 0;
    m_pFreeList = nullptr;
    m_nHoles = 0;
    m_KP.RemoveAll();
    m_VP.RemoveAll();
    for (uint32_t b = 0; b < size; ++b) {
        for (CAssoc* node = table[b]; node; node = node->pNext) {
            if (!m_fKeysOnly)
                KrsDestructElements(&node->value, 1);
            KrsDestructElements(&node->key, 1);
            node->rawIndex = -1;
        }
    }
    krsDeleteDbg(table, kFile, krs::map_lines::kBucketArray);
    KRS_KRCORE(Plex_FreeDataChain, kPlexFreeDataChain)(blocks);
}

// ---------------------------------------------------------------------------------------------
// Bucket-order walk and copy
// ---------------------------------------------------------------------------------------------
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(KRS_POSITION& rNextPosition, KEY*& rpKey,
                                                          VALUE*& rpValue) const {
    using namespace krs::map_lines;
    rpKey = nullptr;
    rpValue = nullptr;
    if (!krs::templ::check(m_pHashTable != 0, "(m_pHashTable != 0)", kNextHashTable))
        return;
    auto* node = reinterpret_cast<CAssoc*>(rNextPosition);
    if (!krs::templ::check(node != 0, "(pAssocRet != 0)", kNextPosition))
        return;
    const uint32_t size = static_cast<uint32_t>(m_nHashTableSize);
    if (reinterpret_cast<uintptr_t>(node) == ~uintptr_t(0)) {
        node = nullptr;
        for (uint32_t b = 0; b < size && !node; ++b)
            node = m_pHashTable[b];
        if (!krs::templ::check(node != 0, "(pAssocRet != 0)", kNextPosition))
            return;
    }
    CAssoc* next = node->pNext;
    for (uint32_t b = node->nHashValue + 1; !next && b < size; ++b)
        next = m_pHashTable[b];
    rNextPosition = reinterpret_cast<KRS_POSITION>(next);
    rpKey = &node->key;
    rpValue = &node->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(KRS_POSITION& rNextPosition, KEY& rKey,
                                                          VALUE& rValue) const {
    KEY* pKey;
    VALUE* pValue;
    GetNextAssoc(rNextPosition, pKey, pValue);
    if (pKey) {
        rKey = *pKey;
        if (!m_fKeysOnly)
            rValue = *pValue;
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>&
KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator=(const KrsMap& other) {
    if (&other == this)
        return *this;
    RemoveAll();
    m_fRawAccessEnabled = other.m_fRawAccessEnabled;
    m_nBlockSize = other.m_nBlockSize;
    m_nHashTableSize = other.m_nHashTableSize;
    m_fChainWarned = other.m_fChainWarned;
    if (!other.IsEmpty())
        InitHashTable(other.m_nHashTableSize, true);
    auto copyEntry = [this](const KEY& key, const VALUE* value) {
        if (m_fKeysOnly || !value)
            (void)(*this)[key];
        else
            SetAt(key, *value);
    };
    if (m_fRawAccessEnabled && other.m_fRawAccessEnabled) {
        // In the other's insertion order, without compacting it.
        for (KrsMapIndex idx = other.GetHeadIndex(); idx < other.GetCount(); ++idx) {
            const KEY* key = other.GetKeyAt(idx);
            if (!key)
                break;
            copyEntry(*key, other.m_fKeysOnly ? nullptr : other.GetValueAt(idx));
        }
    } else {
        KRS_POSITION pos = other.GetStartPosition();
        while (pos) {
            KEY* key;
            VALUE* value;
            other.GetNextAssoc(pos, key, value);
            if (!key)
                break;
            copyEntry(*key, other.m_fKeysOnly ? nullptr : value);
        }
    }
    return *this;
}

#include "krstempl/KrsMapRawAccess.h"
