// KrsArray: the platform's growable array. One contiguous block from the platform allocator, grown
// through reallocation by a computed step; elements are relocated as raw bytes (every element type
// must stay valid when its bytes move). Every index and count is checked first: a bad one is
// reported (with assertions on) and the member does nothing, or the accessors answer the marker
// address 0xFDFD2006. Only running out of storage throws (E_OUTOFMEMORY as HRESULT).
//
// The searching, sorting and moving members are defined in KrsArraySearch.h.
#pragma once

#include "krstempl/KrsElements.h"
#include "krstempl/KrsTemplChecks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Fixed positions of the array's checks and blocks in the header.
namespace krs::array_lines {
enum : int {
    kAlloc = 436,
    kRealloc = 471,
    kFree = 498,
    kSetSizeNewSize = 425,
    kSetSizeGrowBy = 426,
    kSetSizeNegative = 427,
    kSetSizeNewMax = 467,
    kSetSizeGrown = 476,
    kSetMaxSize = 511,
    kSetMaxSizeNegative = 512,
    kFreeExtra = 538,
    kJump = 556,
    kJumpAlloc = 560,
    kElementAt = 590,
    kElementAtRange = 591,
    kGetAt = 598,
    kGetAtRange = 599,
    kSetAt = 606,
    kSetAtRange = 607,
    kFirstLast = 615,
    kSetAtGrow = 628,
    kSetAtGrowNegative = 629,
    kSetAtGrowFits = 630,
    kSetAtGrowSelf = 633,
    kInsertIndex = 660,
    kInsertCount = 661,
    kInsertNegative = 663,
    kInsertCountPositive = 664,
    kInsertSelf = 668,
    kInsertSize = 669,
    kInsertFits = 686,
    kInsertArrayTo = 700,
    kInsertArrayFrom = 701,
    kInsertArrayCount = 702,
    kInsertArrayArgs = 704,
    kInsertArrayReadable = 705,
    kInsertArraySlice = 706,
    kInsertArrayTarget = 707,
    kInsertArraySelf = 711,
    kInsertPtrTo = 740,
    kInsertPtrCount = 741,
    kInsertPtrArgs = 743,
    kInsertPtrOverlap = 749,
    kInsertPtrSelf = 752,
    kRemoveAtIndex = 780,
    kRemoveAtCount = 781,
    kRemoveAtNegative = 783,
    kRemoveAtCountPositive = 784,
    kRemoveAtRange = 785,
    kRemoveLast = 800,
};
} // namespace krs::array_lines

template <class TYPE, class ARG_TYPE = const TYPE&> class KrsArray {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::alloc_tags::KrsArray)

    KrsArray() = default;
    // A copy: an empty array assigned from the other (capacity, size, step and elements).
    KrsArray(const KrsArray& other) { *this = other; }
    ~KrsArray();

    // Capacity and layout
    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    int length() const { return m_nSize; }
    int GetMaxSize() const { return m_nMaxSize; }
    int GetGrowBy() const { return m_nGrowBy; }
    bool IsEmpty() const { return m_nSize == 0; }
    TYPE* GetData() { return m_pData; }
    const TYPE* GetData() const { return m_pData; }
    TYPE* asArrayPtr() { return m_pData; }
    const TYPE* asArrayPtr() const { return m_pData; }
    void SetSize(intptr_t nNewSize, intptr_t nGrowBy = -1);
    void Resize(intptr_t nNewSize) { SetSize(nNewSize, -1); }
    void SetMaxSize(intptr_t nNewMaxSize);
    void FreeExtra();
    void RemoveAll() {
        SetSize(0, -1);
        FreeExtra();
    }
    void Jump();

    // Access
    KRS_MARKER_ACCESSOR TYPE& ElementAt(intptr_t nIndex);
    KRS_MARKER_ACCESSOR const TYPE& GetAt(intptr_t nIndex) const;
    KRS_MARKER_ACCESSOR TYPE& operator[](int index) { return ElementAt(static_cast<intptr_t>(index)); }
    KRS_MARKER_ACCESSOR const TYPE& operator[](int index) const {
        return GetAt(static_cast<intptr_t>(index));
    }
    void SetAt(intptr_t nIndex, ARG_TYPE newElement);
    KRS_MARKER_ACCESSOR TYPE& GetFirst();
    KRS_MARKER_ACCESSOR TYPE& GetLast();

    // Adding
    void SetAtGrow(intptr_t nIndex, ARG_TYPE newElement);
    // Inlined where it is called: within the capacity it is a few instructions and the probe.
    [[gnu::always_inline]] int Add(ARG_TYPE newElement);
    void InsertAt(intptr_t nIndex, ARG_TYPE newElement, intptr_t nCount = 1);
    void InsertAt(intptr_t nIdxTo, const KrsArray& ArrayFrom, intptr_t nIdxFrom, intptr_t nCount);
    void InsertAt(intptr_t nIdxTo, const KrsArray& ArrayFrom) {
        InsertAt(nIdxTo, ArrayFrom, 0, ArrayFrom.GetSize());
    }
    void InsertAt(intptr_t nIdxTo, intptr_t nCount, const TYPE* pArr);
    void Append(const KrsArray& ArrayFrom) { InsertAt(m_nSize, ArrayFrom); }
    void Append(intptr_t nCount, const TYPE* pArr) { InsertAt(m_nSize, nCount, pArr); }

    // Removing and copying
    void RemoveAt(intptr_t nIndex, intptr_t nCount = 1);
    void RemoveLast();
    KrsArray& operator=(const KrsArray& ArrayFrom);

    // Searching, sorting and moving (KrsArraySearch.h)
    bool find(ARG_TYPE element, intptr_t& index, intptr_t start = 0) const;
    bool contains(ARG_TYPE element, intptr_t start = 0) const;
    bool Remove(ARG_TYPE element, intptr_t start = 0);
    bool FindNoCase(const wchar_t* text, intptr_t& index, intptr_t start = 0) const;
    void Move(intptr_t destIndex, intptr_t srcIndex, intptr_t nCount);
    void Sort(bool ascending, intptr_t iFrom = 0, intptr_t nItems = 0);
    bool AddDistinct(ARG_TYPE newElement);
    bool AddDistinct(const KrsArray& other);

protected:
    TYPE* m_pData = nullptr;
    int32_t m_nSize = 0;
    int32_t m_nMaxSize = 0;
    int32_t m_nGrowBy = 0;

private:
    static constexpr const char* kFile = KRS_TEMPL_FILE;
    // Makes room for nCount elements at nIndex (< m_nSize): grows, shifts the tail up as raw
    // bytes and constructs the gap. False when the array could not grow (the refusal was reported).
    bool openGap(intptr_t nIndex, intptr_t nCount);
    // Add's way through SetAtGrow, kept out of line so that the path within the capacity stays short.
    [[gnu::noinline]] void addGrowing(intptr_t nIndex, ARG_TYPE newElement);
    bool holdsElement(const void* address) const {
        return krs::templ::addressWithin(address, m_pData, m_nSize);
    }
    // Whether an argument may be one of the array's elements: only an argument passed by reference
    // can be; one passed by value is the caller's copy (its address never lies in an array).
    bool mayBeOwnElement(const std::remove_reference_t<ARG_TYPE>& element) const {
        if constexpr (std::is_reference_v<ARG_TYPE>)
            return holdsElement(KrsAddressOf(element));
        else
            return false;
    }
    void sortRange(bool ascending, intptr_t first, intptr_t last);
};

// ---------------------------------------------------------------------------------------------
// Capacity and layout
// ---------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE> KrsArray<TYPE, ARG_TYPE>::~KrsArray() {
    if (m_pData) {
        KrsDestructElements(m_pData, m_nSize);
        KrsMem()->Free(m_pData, kFile, krs::array_lines::kFree, 0);
    }
    m_pData = nullptr;
    m_nSize = m_nMaxSize = m_nGrowBy = 0;
}

template <class TYPE, class ARG_TYPE>
void KrsArray<TYPE, ARG_TYPE>::SetSize(intptr_t nNewSize, intptr_t nGrowBy) {
    using namespace krs::array_lines;
    if (!KRS_TEMPL_INDEX_FITS(nNewSize, kSetSizeNewSize))
        return;
    if (nGrowBy != -1 && !KRS_TEMPL_INDEX_FITS(nGrowBy, kSetSizeGrowBy))
        return;
    if (!krs::templ::check(nNewSize >= 0, "(nNewSize >= 0)", kSetSizeNegative))
        return;
    if (nGrowBy != -1)
        m_nGrowBy = static_cast<int32_t>(nGrowBy);
    if (krsJumpArrOnAdd() && nNewSize > m_nMaxSize)
        Jump();

    if (nNewSize == 0) {
        if (m_pData)
            KrsDestructElements(m_pData, m_nSize);
        m_nSize = 0;
        return;
    }
    if (!m_pData) {
        // The first block: exactly the size asked, or the step when that is larger.
        const intptr_t capacity = std::max<intptr_t>(nNewSize, m_nGrowBy);
        const size_t bytes = krs::templ::bytesOf<TYPE>(capacity, kAlloc);
        void* block = KrsMem()->Alloc(bytes, kFile, kAlloc, 0);
        if (!block)
            krs::templ::throwOutOfMemory(kAlloc);
        krs::templ::prepareRawStorage(block, bytes);
        m_pData = static_cast<TYPE*>(block);
        KrsConstructElements(m_pData, nNewSize);
        m_nMaxSize = static_cast<int32_t>(capacity);
        m_nSize = static_cast<int32_t>(nNewSize);
        return;
    }
    if (nNewSize <= m_nMaxSize) {
        if (nNewSize > m_nSize)
            KrsConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
        else if (m_nSize > nNewSize)
            KrsDestructElements(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = static_cast<int32_t>(nNewSize);
        return;
    }

    // Growth: the step is taken from the size, at least 10, at most one mebibyte of elements.
    int64_t step = m_nGrowBy;
    if (step == 0) {
        step = std::max<int64_t>(m_nSize / 2, 10);
        step = std::min<int64_t>(step, static_cast<int64_t>(1048576 / sizeof(TYPE)));
    }
    // Computed wide, so the capacity cannot wrap; it never exceeds what the 32-bit fields hold.
    int64_t nNewMax = std::max<int64_t>(nNewSize, static_cast<int64_t>(m_nMaxSize) + step);
    nNewMax = std::min<int64_t>(nNewMax, INT32_MAX);
    if (!krs::templ::check(nNewMax >= m_nMaxSize, "(nNewMax >= m_nMaxSize)", kSetSizeNewMax))
        return;
    const size_t bytes = krs::templ::bytesOf<TYPE>(static_cast<intptr_t>(nNewMax), kRealloc);
    void* block = KrsMem()->Realloc(m_pData, bytes, kFile, kRealloc);
    if (!block)
        krs::templ::throwOutOfMemory(kRealloc);
    krs::templ::prepareRawStorage(static_cast<void*>(static_cast<TYPE*>(block) + m_nSize),
                                  static_cast<size_t>(nNewMax - m_nSize) * sizeof(TYPE));
    m_pData = static_cast<TYPE*>(block);
    m_nMaxSize = static_cast<int32_t>(nNewMax);
    if (!krs::templ::check(nNewSize > m_nSize, "(nNewSize > m_nSize)", kSetSizeGrown))
        return;
    KrsConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
    m_nSize = static_cast<int32_t>(nNewSize);
}

template <class TYPE, class ARG_TYPE> void KrsArray<TYPE, ARG_TYPE>::SetMaxSize(intptr_t nNewMaxSize) {
    using namespace krs::array_lines;
    if (!KRS_TEMPL_INDEX_FITS(nNewMaxSize, kSetMaxSize))
        return;
    if (!krs::templ::check(nNewMaxSize >= 0, "(nNewMaxSize >= 0)", kSetMaxSizeNegative))
        return;
    if (nNewMaxSize == m_nMaxSize)
        return;
    if (m_nSize > nNewMaxSize) {
        KrsDestructElements(m_pData + nNewMaxSize, m_nSize - nNewMaxSize);
        m_nSize = static_cast<int32_t>(nNewMaxSize);
    }
    const size_t bytes = krs::templ::bytesOf<TYPE>(nNewMaxSize, kSetMaxSize);
    void* block = KrsMem()->Realloc(m_pData, bytes, kFile, kSetMaxSize);
    if (!block && bytes != 0)
        krs::templ::throwOutOfMemory(kSetMaxSize);
    if (nNewMaxSize > m_nSize) // no DefecateMem fill here
        krs::templ::touchRawStorage(static_cast<void*>(static_cast<TYPE*>(block) + m_nSize),
                                    static_cast<size_t>(nNewMaxSize - m_nSize) * sizeof(TYPE));
    m_pData = static_cast<TYPE*>(block);
    m_nMaxSize = static_cast<int32_t>(nNewMaxSize);
}

template <class TYPE, class ARG_TYPE> void KrsArray<TYPE, ARG_TYPE>::FreeExtra() {
    using namespace krs::array_lines;
    if (m_nSize == m_nMaxSize)
        return;
    void* block = KrsMem()->Realloc(m_pData, static_cast<size_t>(m_nSize) * sizeof(TYPE), kFile, kFreeExtra);
    if (!block && m_nSize != 0)
        krs::templ::throwOutOfMemory(kFreeExtra);
    m_pData = static_cast<TYPE*>(block);
    m_nMaxSize = m_nSize;
}

template <class TYPE, class ARG_TYPE> void KrsArray<TYPE, ARG_TYPE>::Jump() {
    using namespace krs::array_lines;
    if (!krs::templ::check(m_nMaxSize >= m_nSize, "(m_nMaxSize>=m_nSize)", kJump) || m_nSize == 0)
        return;
    const size_t bytes = krs::templ::bytesOf<TYPE>(m_nMaxSize, kJumpAlloc);
    void* block = KrsMem()->Alloc(bytes, kFile, kJumpAlloc, 0);
    if (!block)
        krs::templ::throwOutOfMemory(kJumpAlloc);
    krs::templ::prepareRawStorage(block, bytes);
    TYPE* fresh = static_cast<TYPE*>(block);
    KrsConstructElements(fresh, m_nSize);
    KrsCopyElements(fresh, m_pData, m_nSize);
    KrsDestructElements(m_pData, m_nSize);
    KrsMem()->Free(m_pData, kFile, kFree, 0);
    m_pData = fresh;
}

// ---------------------------------------------------------------------------------------------
// Access
// ---------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE>
KRS_MARKER_ACCESSOR TYPE& KrsArray<TYPE, ARG_TYPE>::ElementAt(intptr_t nIndex) {
    using namespace krs::array_lines;
    // The width test does not return: the range test below fails as well and gives the marker.
    (void)KRS_TEMPL_INDEX_FITS(nIndex, kElementAt);
    if (!krs::templ::check(nIndex >= 0 && nIndex < m_nSize, "(nIndex >= 0 && nIndex < m_nSize)",
                           kElementAtRange))
        return krs::templ::markerElement<TYPE>();
    return m_pData[nIndex];
}

template <class TYPE, class ARG_TYPE>
KRS_MARKER_ACCESSOR const TYPE& KrsArray<TYPE, ARG_TYPE>::GetAt(intptr_t nIndex) const {
    using namespace krs::array_lines;
    (void)KRS_TEMPL_INDEX_FITS(nIndex, kGetAt);
    if (!krs::templ::check(nIndex >= 0 && nIndex < m_nSize, "(nIndex >= 0 && nIndex < m_nSize)", kGetAtRange))
        return krs::templ::markerElement<TYPE>();
    return m_pData[nIndex];
}

template <class TYPE, class ARG_TYPE>
void KrsArray<TYPE, ARG_TYPE>::SetAt(intptr_t nIndex, ARG_TYPE newElement) {
    using namespace krs::array_lines;
    if (!KRS_TEMPL_INDEX_FITS(nIndex, kSetAt))
        return;
    if (!krs::templ::check(nIndex >= 0 && nIndex < m_nSize, "(nIndex >= 0 && nIndex < m_nSize)", kSetAtRange))
        return;
    if (static_cast<const void*>(KrsAddressOf(newElement)) != static_cast<const void*>(m_pData + nIndex))
        m_pData[nIndex] = newElement;
}

template <class TYPE, class ARG_TYPE> KRS_MARKER_ACCESSOR TYPE& KrsArray<TYPE, ARG_TYPE>::GetFirst() {
    if (!krs::templ::check(!(m_nSize <= 0), "(m_nSize<=0)", krs::array_lines::kFirstLast))
        return krs::templ::markerElement<TYPE>();
    return m_pData[0];
}

template <class TYPE, class ARG_TYPE> KRS_MARKER_ACCESSOR TYPE& KrsArray<TYPE, ARG_TYPE>::GetLast() {
    if (!krs::templ::check(!(m_nSize <= 0), "(m_nSize<=0)", krs::array_lines::kFirstLast))
        return krs::templ::markerElement<TYPE>();
    return m_pData[m_nSize - 1];
}

// ---------------------------------------------------------------------------------------------
// Adding
// ---------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE>
void KrsArray<TYPE, ARG_TYPE>::SetAtGrow(intptr_t nIndex, ARG_TYPE newElement) {
    using namespace krs::array_lines;
    if (!KRS_TEMPL_INDEX_FITS(nIndex, kSetAtGrow))
        return;
    if (!krs::templ::check(nIndex >= 0, "(nIndex >= 0)", kSetAtGrowNegative))
        return;
    // The new size nIndex + 1 must fit the 32-bit size (the 32-bit builds have no width test).
    if (!krs::templ::check(nIndex < INT32_MAX, "(nIndex + 1)<0x80000000L", kSetAtGrowFits))
        return;
    if (m_pData && m_nSize > 0 && nIndex >= m_nSize && holdsElement(KrsAddressOf(newElement))) {
        // The element lives in the block that growth may move: keep a copy across the growth.
        krsTraceExA("KrsArray::SetAtGrow --- Self-insert, can cause problems !", KRS_TRACE_FLAGS_PLAIN,
                    KRS_COLOUR_WARNING, kFile, kSetAtGrowSelf);
        TYPE temporary(newElement);
        SetSize(nIndex + 1, -1);
        if (nIndex < m_nSize)
            m_pData[nIndex] = temporary;
        return;
    }
    if (nIndex >= m_nSize)
        SetSize(nIndex + 1, -1);
    if (nIndex < m_nSize) // the growth may have been refused
        m_pData[nIndex] = newElement;
}

// SetAtGrow at the end. Within the capacity, and for an element that is not one of the array's own,
// that is SetSize(m_nSize + 1) without growth: no check can fail, no switch acts, and the one new
// element is constructed in place before it is assigned. Everything else takes the general path.
//
// What an Add costs beside push_back is the probe of its slot (a call) and what the call makes of
// the loop around it: the array's fields may change in any call the compiler cannot see into, and an
// element store may alias them. So the size is stored last, after the element, and the next Add
// finds it in a register rather than waiting for a store to memory to come back.
template <class TYPE, class ARG_TYPE> inline int KrsArray<TYPE, ARG_TYPE>::Add(ARG_TYPE newElement) {
    const int nIndex = m_nSize;
    if (nIndex < m_nMaxSize && !mayBeOwnElement(newElement)) [[likely]] {
        TYPE* slot = m_pData + nIndex;
        if constexpr (std::is_trivially_copyable_v<TYPE> && std::is_convertible_v<ARG_TYPE, const TYPE&>) {
            // A plain value replaces every byte of the zero fill, which the optimiser leaves out as a
            // dead store once it knows the value is not read from the slot: so the value is read
            // first (an argument may lie anywhere past the elements, the new slot included). Its
            // assignment cannot throw, so the element is in place before it is counted.
            const TYPE value = newElement;
            KrsConstructElements(slot, 1);
            *slot = value;
            m_nSize = nIndex + 1;
        } else {
            KrsConstructElements(slot, 1);
            m_nSize = nIndex + 1; // counted before an assignment that may throw, as SetAtGrow does
            *slot = newElement;
        }
        return nIndex;
    }
    addGrowing(nIndex, newElement);
    return nIndex;
}

template <class TYPE, class ARG_TYPE>
void KrsArray<TYPE, ARG_TYPE>::addGrowing(intptr_t nIndex, ARG_TYPE newElement) {
    SetAtGrow(nIndex, newElement);
}

template <class TYPE, class ARG_TYPE>
bool KrsArray<TYPE, ARG_TYPE>::openGap(intptr_t nIndex, intptr_t nCount) {
    const intptr_t n = m_nSize;
    SetSize(n + nCount, -1);
    if (m_nSize != n + nCount)
        return false;
    KrsDestructElements(m_pData + n, nCount);
    std::memmove(static_cast<void*>(m_pData + nIndex + nCount), static_cast<const void*>(m_pData + nIndex),
                 static_cast<size_t>(n - nIndex) * sizeof(TYPE));
    KrsConstructElements(m_pData + nIndex, nCount);
    return true;
}

template <class TYPE, class ARG_TYPE>
void KrsArray<TYPE, ARG_TYPE>::InsertAt(intptr_t nIndex, ARG_TYPE newElement, intptr_t nCount) {
    using namespace krs::array_lines;
    if (!KRS_TEMPL_INDEX_FITS(nIndex, kInsertIndex) || !KRS_TEMPL_INDEX_FITS(nCount, kInsertCount))
        return;
    if (nCount == 0)
        return;
    if (!krs::templ::check(nIndex >= 0, "(nIndex >= 0)", kInsertNegative) ||
        !krs::templ::check(nCount > 0, "(nCount > 0)", kInsertCountPositive))
        return;
    // The sum must fit the 32-bit size (computed wide: both parts fit 32 bits).
    if (!krs::templ::check(static_cast<int64_t>(std::max<intptr_t>(nIndex, m_nSize)) + nCount <= INT32_MAX,
                           "(nIndex + nCount)<0x80000000L", kInsertFits))
        return;

    const void* source = KrsAddressOf(newElement);
    if (m_pData && holdsElement(source) &&
        (m_nSize + nCount > m_nMaxSize ||
         reinterpret_cast<uintptr_t>(source) >= reinterpret_cast<uintptr_t>(m_pData + nIndex))) {
        // The element is one of ours and growth or the shift would move it: insert a copy.
        krsTraceExA("KrsArray::InsertAt --- Self-insert, can cause problems !", KRS_TRACE_FLAGS_PLAIN,
                    KRS_COLOUR_WARNING, kFile, kInsertSelf);
        TYPE temporary(newElement);
        InsertAt(nIndex, static_cast<const TYPE&>(temporary), nCount);
        return;
    }
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount, -1);
    } else if (!openGap(nIndex, nCount)) {
        return;
    }
    if (!krs::templ::check(nIndex + nCount <= m_nSize, "(nIndex + nCount <= m_nSize)", kInsertSize))
        return;
    for (intptr_t i = 0; i < nCount; ++i)
        m_pData[nIndex + i] = newElement;
}

template <class TYPE, class ARG_TYPE>
void KrsArray<TYPE, ARG_TYPE>::InsertAt(intptr_t nIdxTo, const KrsArray& ArrayFrom, intptr_t nIdxFrom,
                                        intptr_t nCount) {
    using namespace krs::array_lines;
    if (!KRS_TEMPL_INDEX_FITS(nIdxTo, kInsertArrayTo) || !KRS_TEMPL_INDEX_FITS(nIdxFrom, kInsertArrayFrom) ||
        !KRS_TEMPL_INDEX_FITS(nCount, kInsertArrayCount))
        return;
    if (nCount == 0)
        return;
    if (!krs::templ::check(nIdxTo >= 0 && nCount > 0, "(nIdxTo >= 0 && nCount > 0)", kInsertArrayArgs))
        return;
    if (!krs::templ::check(!IsBadReadPtr(&ArrayFrom, 1), "((IsBadReadPtr((const void*)(&ArrayFrom),1)))",
                           kInsertArrayReadable))
        return;
    if (!krs::templ::check(!(nIdxFrom < 0 || int64_t{nIdxFrom} + nCount > ArrayFrom.GetSize()),
                           "(nIdxFrom<0 || nIdxFrom+nCount > ArrayFrom.GetSize())", kInsertArraySlice))
        return;
    // A target beyond the end would shift a negative number of elements: refused.
    if (!krs::templ::check(nIdxTo <= m_nSize, "(nIdxTo<=m_nSize)", kInsertArrayTarget))
        return;
    if (!krs::templ::check(static_cast<int64_t>(m_nSize) + nCount <= INT32_MAX,
                           "(nIdxTo + nCount)<0x80000000L", kInsertFits))
        return;
    if (m_pData && &ArrayFrom == this) {
        krsTraceExA("KrsArray::InsertAt --- Self-insert, can cause problems !", KRS_TRACE_FLAGS_PLAIN,
                    KRS_COLOUR_WARNING, kFile, kInsertArraySelf);
        KrsArray temporary;
        temporary.Append(nCount, m_pData + nIdxFrom);
        InsertAt(nIdxTo, temporary, 0, nCount);
        return;
    }
    if (!openGap(nIdxTo, nCount))
        return;
    for (intptr_t k = nCount - 1; k >= 0; --k)
        m_pData[nIdxTo + k] = ArrayFrom.GetAt(nIdxFrom + k);
}

template <class TYPE, class ARG_TYPE>
void KrsArray<TYPE, ARG_TYPE>::InsertAt(intptr_t nIdxTo, intptr_t nCount, const TYPE* pArr) {
    using namespace krs::array_lines;
    if (!KRS_TEMPL_INDEX_FITS(nIdxTo, kInsertPtrTo) || !KRS_TEMPL_INDEX_FITS(nCount, kInsertPtrCount))
        return;
    if (nCount == 0)
        return;
    if (!krs::templ::check(nIdxTo >= 0 && nCount > 0 && nIdxTo <= m_nSize,
                           "(nIdxTo >= 0 && nCount > 0 && nIdxTo<=m_nSize)", kInsertPtrArgs))
        return;
    if (!krs::templ::check(static_cast<int64_t>(m_nSize) + nCount <= INT32_MAX,
                           "(nIdxTo + nCount)<0x80000000L", kInsertFits))
        return;
    const auto begin = reinterpret_cast<uintptr_t>(pArr);
    const auto end = begin + static_cast<uintptr_t>(nCount) * sizeof(TYPE);
    const auto live = reinterpret_cast<uintptr_t>(m_pData);
    const auto liveEnd = live + static_cast<uintptr_t>(m_nSize) * sizeof(TYPE);
    if (m_pData && begin < liveEnd && end > live) {
        const intptr_t selfIdxFrom =
            static_cast<intptr_t>(begin - live) / static_cast<intptr_t>(sizeof(TYPE));
        if (!krs::templ::check(!(begin < live || selfIdxFrom + nCount > m_nSize),
                               "(selfIdxFrom + nCount > m_nSize)", kInsertPtrOverlap))
            return;
        if (m_nSize + nCount > m_nMaxSize || end > reinterpret_cast<uintptr_t>(m_pData + nIdxTo)) {
            krsTraceExA("KrsArray::InsertAt --- Self-append, can cause problems !", KRS_TRACE_FLAGS_PLAIN,
                        KRS_COLOUR_WARNING, kFile, kInsertPtrSelf);
            KrsArray temporary;
            temporary.Append(nCount, pArr);
            InsertAt(nIdxTo, nCount, temporary.GetData());
            return;
        }
    }
    if (nIdxTo < m_nSize) {
        if (!openGap(nIdxTo, nCount))
            return;
    } else {
        SetSize(nIdxTo + nCount, -1);
        if (m_nSize != nIdxTo + nCount)
            return;
    }
    for (intptr_t k = 0; k < nCount; ++k)
        m_pData[nIdxTo + k] = pArr[k];
}

// ---------------------------------------------------------------------------------------------
// Removing and copying
// ---------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE>
void KrsArray<TYPE, ARG_TYPE>::RemoveAt(intptr_t nIndex, intptr_t nCount) {
    using namespace krs::array_lines;
    if (!KRS_TEMPL_INDEX_FITS(nIndex, kRemoveAtIndex) || !KRS_TEMPL_INDEX_FITS(nCount, kRemoveAtCount))
        return;
    if (nCount == 0)
        return;
    // The sum is computed wide: in the 32-bit builds an index plus a count can pass INT32_MAX.
    if (!krs::templ::check(nIndex >= 0, "(nIndex >= 0)", kRemoveAtNegative) ||
        !krs::templ::check(nCount > 0, "(nCount > 0)", kRemoveAtCountPositive) ||
        !krs::templ::check(int64_t{nIndex} + nCount <= m_nSize, "(nIndex + nCount <= m_nSize)",
                           kRemoveAtRange))
        return;
    if (krsJumpArrOnRemove())
        Jump();
    const intptr_t moveCount = m_nSize - nIndex - nCount;
    KrsDestructElements(m_pData + nIndex, nCount);
    if (moveCount > 0)
        std::memmove(static_cast<void*>(m_pData + nIndex),
                     static_cast<const void*>(m_pData + nIndex + nCount),
                     static_cast<size_t>(moveCount) * sizeof(TYPE));
    m_nSize -= static_cast<int32_t>(nCount);
}

template <class TYPE, class ARG_TYPE> void KrsArray<TYPE, ARG_TYPE>::RemoveLast() {
    if (!krs::templ::check(m_nSize > 0, "(m_nSize > 0)", krs::array_lines::kRemoveLast))
        return;
    KrsDestructElements(m_pData + m_nSize - 1, 1);
    --m_nSize;
    if (krsJumpArrOnRemove())
        Jump();
}

template <class TYPE, class ARG_TYPE>
KrsArray<TYPE, ARG_TYPE>& KrsArray<TYPE, ARG_TYPE>::operator=(const KrsArray& ArrayFrom) {
    if (&ArrayFrom == this)
        return *this;
    SetMaxSize(ArrayFrom.m_nMaxSize);
    SetSize(ArrayFrom.m_nSize, -1);
    m_nGrowBy = ArrayFrom.m_nGrowBy;
    KrsCopyElements(m_pData, static_cast<const TYPE*>(ArrayFrom.m_pData), m_nSize);
    return *this;
}
