// Raw access of KrsMap: indices in insertion order over the key and value address lists, and the
// compaction that closes the holes of removed entries. Included by KrsMap.h.
#pragma once

#include "krstempl/KrsMap.h"

#include <cstddef>

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
KrsMapIndex KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetHeadIndex(bool bCompact) {
    if (!krs::templ::check(m_fRawAccessEnabled, "(!m_fRawAccessEnabled)", krs::map_lines::kRawAccess))
        return KrsMapIndex();
    if (bCompact)
        Compact(false);
    return static_cast<const KrsMap*>(this)->GetHeadIndex();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
KrsMapIndex KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetHeadIndex() const {
    KrsMapIndex idx;
    if (!krs::templ::check(m_fRawAccessEnabled, "(!m_fRawAccessEnabled)", krs::map_lines::kRawAccess))
        return idx;
    idx.iLogical = 0;
    idx.iPhysical = 0;
    idx.iDirection = 1;
    idx.pSentinel = m_pSentinel;
    idx.addRef();
    return idx;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
KrsMapIndex KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetTailIndex(bool bCompact) {
    KrsMapIndex idx;
    if (!krs::templ::check(m_fRawAccessEnabled, "(!m_fRawAccessEnabled)", krs::map_lines::kRawAccess))
        return idx;
    if (bCompact)
        Compact(false);
    idx.iLogical = m_nCount - 1;
    idx.iPhysical = m_KP.GetSize() - 1;
    idx.iDirection = -1;
    idx.pSentinel = m_pSentinel;
    idx.addRef();
    return idx;
}

// The slot the index stands on, moved over holes in the index's direction (the move is written
// into the index); null, reported, when the slot is outside the list or only holes were found.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
template <class SLOT>
SLOT* KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::slotAt(const KrsArray<SLOT*, SLOT*>& slots, KrsMapIndex& idx,
                                                     const char* rangeText, int rangeLine,
                                                     const char* holeText, int holeLine) {
    const int n = slots.GetSize();
    if (!krs::templ::check(!(idx.iPhysical < 0 || idx.iPhysical >= n), rangeText, rangeLine))
        return nullptr;
    SLOT* const* data = slots.GetData();
    if (!data[idx.iPhysical]) {
        if (idx.iDirection > 0) {
            while (!data[idx.iPhysical] && idx.iPhysical < n - 1)
                ++idx.iPhysical;
        } else {
            while (!data[idx.iPhysical] && idx.iPhysical > 0)
                --idx.iPhysical;
        }
    }
    if (!krs::templ::check(data[idx.iPhysical] != nullptr, holeText, holeLine))
        return nullptr;
    return data[idx.iPhysical];
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
const KEY* KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetKeyAt(KrsMapIndex& idx) const {
    using namespace krs::map_lines;
    if (!krs::templ::check(m_fRawAccessEnabled, "(!m_fRawAccessEnabled)", kRawAccess))
        return nullptr;
    return slotAt(m_KP, idx, "(idx.iPhysical < 0 || idx.iPhysical >= nK)", kKeyRange, "(*ppK==0)", kKeyHole);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
KEY* KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetKeyAt(KrsMapIndex& idx) {
    return const_cast<KEY*>(static_cast<const KrsMap*>(this)->GetKeyAt(idx));
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
const VALUE* KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetValueAt(KrsMapIndex& idx) const {
    using namespace krs::map_lines;
    if (m_fKeysOnly)
        return nullptr;
    if (!krs::templ::check(m_fRawAccessEnabled, "(!m_fRawAccessEnabled)", kRawAccess))
        return nullptr;
    return slotAt(m_VP, idx, "(idx.iPhysical < 0 || idx.iPhysical >= nV)", kValueRange, "(*ppV==0)",
                  kValueHole);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE* KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetValueAt(KrsMapIndex& idx) {
    return const_cast<VALUE*>(static_cast<const KrsMap*>(this)->GetValueAt(idx));
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::nodeOfKey(const KEY* pKey) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr size_t keyOffset = offsetof(CAssoc, key);
#pragma GCC diagnostic pop
    return reinterpret_cast<CAssoc*>(reinterpret_cast<char*>(const_cast<KEY*>(pKey)) - keyOffset);
}

// Closes the holes when nobody holds an index: always when every slot is a hole, otherwise when
// forced or when holes are more than half of more than 20 slots. Answers the holes removed.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
int KrsMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Compact(bool bForce) {
    if (!krs::templ::check(m_fRawAccessEnabled, "(!m_fRawAccessEnabled)", krs::map_lines::kRawAccess))
        return 0;
    if (m_pSentinel->nUsers != 0 || m_nHoles == 0)
        return 0;
    const int n = m_KP.GetSize();
    int live = 0;
    if (m_nHoles < n) {
        if (!bForce && !(static_cast<double>(m_nHoles) / n > 0.5 && n > 20))
            return 0;
        KEY** keys = m_KP.GetData();
        VALUE** values = m_fKeysOnly ? nullptr : m_VP.GetData();
        for (int slot = 0; slot < n; ++slot) {
            if (!keys[slot])
                continue;
            nodeOfKey(keys[slot])->rawIndex = live; // lowered by the holes seen so far
            keys[live] = keys[slot];
            if (values)
                values[live] = values[slot];
            ++live;
        }
    }
    m_KP.SetSize(live, -1);
    if (!m_fKeysOnly)
        m_VP.SetSize(live, -1);
    m_nHoles = 0;
    return n - live;
}
