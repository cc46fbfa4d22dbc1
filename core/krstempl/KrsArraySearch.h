// Searching, sorting, moving and distinct appending of KrsArray. Include this header where those
// members are used; it brings the hash set that the array form of AddDistinct builds.
#pragma once

#include "krstempl/KrsArray.h"
#include "krstempl/KrsElementMatch.h"
#include "krstempl/KrsHashset.h"
#include "windows.h"

#include <cstring>
#include <type_traits>

namespace krs::array_lines {
// Each value is only the position handed to a check or to the allocator, so a report can be told
// apart from the others; none of them steers the logic.
enum : int {
    kFindStart = 1210,
    kFindNegative = 1211,
    kFindNoCaseNegative = 1240,
    kMoveDest = 1270,
    kMoveSrc = 1271,
    kMoveCount = 1272,
    kMoveRange = 1274,
    kMoveScratch = 1280,
    kSortFrom = 1320,
    kSortItems = 1321,
    kSortReadable = 1323,
    kSortRange = 1324,
};
} // namespace krs::array_lines

// The order of two elements for Sort: the element type's less-than and greater-than; for strings
// the sign of their case-sensitive Compare.
template <class TYPE> struct KrsElementOrder {
    // Sort uses both tests whichever direction it runs, so an element type without its own
    // specialisation needs both operators, and the two must agree with each other.
    static bool less(const TYPE& a, const TYPE& b) { return a < b; }
    static bool greater(const TYPE& a, const TYPE& b) { return a > b; }
};
template <> struct KrsElementOrder<KrsStringW> {
    static bool less(const KrsStringW& a, const KrsStringW& b) { return a.Compare(b) < 0; }
    static bool greater(const KrsStringW& a, const KrsStringW& b) { return a.Compare(b) > 0; }
};

// ---------------------------------------------------------------------------------------------
// Searching
// ---------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE>
bool KrsArray<TYPE, ARG_TYPE>::find(ARG_TYPE element, intptr_t& index, intptr_t start) const {
    using namespace krs::array_lines;
    // This refusal returns before index is written, so the caller's value stays; every later
    // failure leaves -1 there.
    if (!KRS_TEMPL_INDEX_FITS(start, kFindStart))
        return false;
    index = -1;
    // A negative start would read before the block: refused.
    if (!krs::templ::check(start >= 0, "(start >= 0)", kFindNegative))
        return false;
    // The first match at or after start wins. A start at or beyond the size runs no step and
    // counts as not found, without a report.
    for (intptr_t i = start; i < m_nSize; ++i) {
        if (KrsElementMatch<TYPE>::same(m_pData[i], element)) {
            index = i;
            return true;
        }
    }
    return false;
}

template <class TYPE, class ARG_TYPE>
bool KrsArray<TYPE, ARG_TYPE>::contains(ARG_TYPE element, intptr_t start) const {
    // Left unset on purpose: find may return without writing it, and only the result is used here.
    intptr_t index;
    return find(element, index, start);
}

template <class TYPE, class ARG_TYPE>
bool KrsArray<TYPE, ARG_TYPE>::Remove(ARG_TYPE element, intptr_t start) {
    intptr_t index;
    // Removes one element only, the first match from start on; later duplicates stay. The argument
    // may refer to an element of this array, since it is not read again once the bytes shift.
    if (!find(element, index, start))
        return false;
    RemoveAt(index, 1);
    return true;
}

template <class TYPE, class ARG_TYPE>
bool KrsArray<TYPE, ARG_TYPE>::FindNoCase(const wchar_t* text, intptr_t& index, intptr_t start) const {
    // Checked only when the member is instantiated, so arrays of other element types still compile
    // as long as they never call it.
    static_assert(std::is_same_v<TYPE, KrsStringW>, "FindNoCase searches arrays of strings");
    if (!krs::templ::check(start >= 0, "(start >= 0)", krs::array_lines::kFindNoCaseNegative))
        return false;
    // Unlike find, a search without a match leaves index as the caller set it, so only the return
    // value tells whether it is valid.
    for (intptr_t i = start; i < m_nSize; ++i) {
        if (lstrcmpiW(m_pData[i], text ? text : L"") == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Moving a block within the array: raw byte moves through one scratch block
// ---------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE>
void KrsArray<TYPE, ARG_TYPE>::Move(intptr_t destIndex, intptr_t srcIndex, intptr_t nCount) {
    using namespace krs::array_lines;
    if (!KRS_TEMPL_INDEX_FITS(destIndex, kMoveDest) || !KRS_TEMPL_INDEX_FITS(srcIndex, kMoveSrc) ||
        !KRS_TEMPL_INDEX_FITS(nCount, kMoveCount))
        return;
    // Comes before the range check, so a move of nothing or onto itself returns silently even when
    // the indices are out of range.
    if (nCount == 0 || destIndex == srcIndex)
        return;
    // destIndex is where the block starts after the move, and both the old and the new place must
    // lie within the live elements. The sums are taken in 64 bits so that they cannot wrap in a
    // 32-bit build.
    if (!krs::templ::check(!(nCount < 0 || srcIndex < 0 || int64_t{srcIndex} + nCount > m_nSize ||
                             destIndex < 0 || int64_t{destIndex} + nCount > m_nSize),
                           "(nCount < 0 || srcIndex < 0 || srcIndex+nCount > m_nSize || destIndex < 0 || "
                           "destIndex+nCount > m_nSize)",
                           kMoveRange))
        return;
    const size_t elementSize = sizeof(TYPE);
    const size_t blockBytes = static_cast<size_t>(nCount) * elementSize;
    // Allocated before any byte moves, so running out of storage throws with the array still
    // unchanged.
    void* scratch = KrsMem()->Alloc(blockBytes, kFile, kMoveScratch, 0);
    if (!scratch)
        krs::templ::throwOutOfMemory(kMoveScratch);
    // Moving the block by d places pushes exactly d neighbours the other way by nCount places.
    // With A B C D E F, srcIndex 1, nCount 3 and destIndex 2, d is 1: the block B C D goes to
    // index 2, the displaced E goes to index 1, and the result is A E B C D F.
    const intptr_t d = destIndex > srcIndex ? destIndex - srcIndex : srcIndex - destIndex;
    const size_t displacedBytes = static_cast<size_t>(d) * elementSize;
    char* base = reinterpret_cast<char*>(m_pData);
    char* block = base + srcIndex * elementSize;
    char* dest = base + destIndex * elementSize;
    // The displaced elements: after the block when it moves up, before it when it moves down.
    char* displaced = destIndex > srcIndex ? block + blockBytes : dest;
    char* displacedTo = destIndex > srcIndex ? block : dest + blockBytes;
    // The smaller part waits in the scratch block, which has room for nCount elements and so also
    // for d when d is less. The other part may overlap its own target and needs memmove; copies to
    // and from the scratch block cannot overlap. No constructor or assignment runs.
    if (nCount <= d) {
        std::memcpy(scratch, block, blockBytes);
        std::memmove(displacedTo, displaced, displacedBytes);
        std::memcpy(dest, scratch, blockBytes);
    } else {
        std::memcpy(scratch, displaced, displacedBytes);
        std::memmove(dest, block, blockBytes);
        std::memcpy(displacedTo, scratch, displacedBytes);
    }
    KrsMem()->Free(scratch, kFile, kMoveScratch, 0);
}

// ---------------------------------------------------------------------------------------------
// Sorting: quicksort of a range in place
// ---------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE>
void KrsArray<TYPE, ARG_TYPE>::Sort(bool ascending, intptr_t iFrom, intptr_t nItems) {
    using namespace krs::array_lines;
    if (!KRS_TEMPL_INDEX_FITS(iFrom, kSortFrom) || !KRS_TEMPL_INDEX_FITS(nItems, kSortItems))
        return;
    // Must precede the range check, which would report the default iFrom of 0 on an empty array.
    if (m_nSize == 0)
        return;
    if (!krs::templ::check(!IsBadReadPtr(m_pData, 1), "((IsBadReadPtr((const void*)(m_pData),1)))",
                           kSortReadable))
        return;
    // Also a range that runs past the end is refused, with the same text.
    if (!krs::templ::check(!(iFrom < 0 || iFrom >= m_nSize || nItems < 0 || nItems > m_nSize ||
                             int64_t{iFrom} + nItems > m_nSize),
                           "(iFrom<0 || iFrom>=m_nSize || nItems<0 || nItems>m_nSize)", kSortRange))
        return;
    // Zero items means everything from iFrom to the end: with 10 elements and iFrom 4, six items
    // are sorted, indices 4 to 9.
    if (nItems == 0)
        nItems = m_nSize - iFrom;
    if (nItems == 1)
        return;
    sortRange(ascending, iFrom, iFrom + nItems - 1);
}

// Recurses into the smaller part and loops on the larger, so the depth stays logarithmic; the
// partitions are those of the plain recursion, so the final order is the same.
template <class TYPE, class ARG_TYPE>
void KrsArray<TYPE, ARG_TYPE>::sortRange(bool ascending, intptr_t first, intptr_t last) {
    using Order = KrsElementOrder<TYPE>;
    while (first < last) {
        // A copy, because the exchanges below may overwrite the middle element while the scans
        // still compare against it.
        TYPE pivot(m_pData[(first + last) / 2]);
        intptr_t i = first;
        intptr_t j = last;
        // The scans test no bounds. They stop at elements equal to the pivot, so the pivot itself
        // halts the first pass, and the elements already exchanged halt the later ones. Equal
        // elements can therefore change places: the sort is not stable.
        do {
            if (ascending) {
                while (Order::less(m_pData[i], pivot))
                    ++i;
                while (Order::greater(m_pData[j], pivot))
                    --j;
            } else {
                while (Order::greater(m_pData[i], pivot))
                    ++i;
                while (Order::less(m_pData[j], pivot))
                    --j;
            }
            if (j < i)
                break;
            // Both scans stopped on the same element, which thus equals the pivot and is already
            // in place; stepping past it keeps it out of both parts.
            if (i == j) {
                ++i;
                --j;
                break;
            }
            TYPE temporary(m_pData[i]);
            m_pData[i] = m_pData[j];
            m_pData[j] = temporary;
            ++i;
            --j;
        } while (i <= j);
        // Here first..j holds nothing that sorts after the pivot and i..last nothing that sorts
        // before it. Ascending 3 1 2 has pivot 1: 3 and 1 are exchanged, giving 1 3 2 with j = 0
        // and i = 1, so only indices 1 to 2 remain for the next round.
        if (j - first < last - i) {
            if (first < j)
                sortRange(ascending, first, j);
            first = i;
        } else {
            if (i < last)
                sortRange(ascending, i, last);
            last = j;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Appending distinct elements
// ---------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE> bool KrsArray<TYPE, ARG_TYPE>::AddDistinct(ARG_TYPE newElement) {
    if (m_pData && holdsElement(KrsAddressOf(newElement)))
        return false; // one of the elements itself
    if (contains(newElement, 0))
        return false;
    // The argument is known to lie outside the array's elements here, so growth cannot move it
    // away while it is being added.
    Add(newElement);
    return true;
}

template <class TYPE, class ARG_TYPE> bool KrsArray<TYPE, ARG_TYPE>::AddDistinct(const KrsArray& other) {
    if (&other == this)
        return false;
    bool appended = false;
    const int otherCount = other.GetSize();
    // One short side is enough for the linear way; the set is built only from 21 elements on both
    // sides. Each search also sees what was just appended, so repeats within other go in once. The
    // |= calls AddDistinct every time, whereas a short-circuiting || would stop after the first
    // success.
    if (m_nSize <= 20 || otherCount <= 20) {
        for (int k = 0; k < otherCount; ++k)
            appended |= AddDistinct(other.GetData()[k]);
        return appended;
    }
    krsTraceExA("KrsArray::AddDistinct(KrsArray), Use KrsHashset to optimize operation",
                KRS_TRACE_FLAGS_PLAIN, KRS_COLOUR_WARNING, nullptr, 0);
    // Seeded with the present elements only to look them up: duplicates already in this array
    // stay.
    KrsHashset<TYPE, ARG_TYPE> seen;
    for (int k = 0; k < m_nSize; ++k)
        seen.Add(m_pData[k]);
    for (int k = 0; k < otherCount; ++k) {
        const TYPE& element = other.GetData()[k];
        if (seen.HasKey(element))
            continue;
        // Recorded as well as appended, so a second equal element later in other is skipped. The
        // reference stays valid while this array grows, because other is a different array.
        seen.Add(element);
        Add(element);
        appended = true;
    }
    return appended;
}
