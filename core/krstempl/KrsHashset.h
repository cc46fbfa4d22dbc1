// KrsHashset: the keys-only form of the map. Its nodes carry no value (a one-byte placeholder that
// is never constructed, destroyed or listed), so the raw value list stays empty.
#pragma once

#include "krstempl/KrsMap.h"

struct KrsNoValue {
    char unused;
};

template <class KEY, class ARG_KEY = const KEY&>
class KrsHashset : public KrsMap<KEY, ARG_KEY, KrsNoValue, const KrsNoValue&> {
    using Base = KrsMap<KEY, ARG_KEY, KrsNoValue, const KrsNoValue&>;

public:
    // Node blocks of 10 and raw access on, as every set of the system; keys only before any insertion.
    KrsHashset() : Base(10, true) { this->m_fKeysOnly = true; }
    KrsHashset(const KrsHashset& other) : KrsHashset() { Base::operator=(other); }
    KrsHashset& operator=(const KrsHashset& other) {
        Base::operator=(other);
        return *this;
    }

    // Inserts the key; a key already present leaves the set unchanged. Answers the set, so that
    // additions chain (`written.Add(a).Add(b)`, as the set of ids written during a filing is filled);
    // a plain `set.Add(key)` is the same insertion.
    KrsHashset& Add(ARG_KEY key) {
        (void)(*this)[key];
        return *this;
    }
};
