// KrModificatorHint: one status-line hint of a modifier (kind and text), and the platform's array
// of them.
#pragma once

#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>

struct KrModificatorHint {
    KrModificatorHint() = default;
    KrModificatorHint(const KrModificatorHint& other) { *this = other; }
    KrModificatorHint& operator=(const KrModificatorHint& other) {
        m_nKind = other.m_nKind;
        m_text = other.m_text;
        return *this;
    }

    int32_t m_nKind = 0;
    KrsStringW m_text;
};

// Exactly its KrsArray base (the platform exchanges it); GetHint lives in the platform's controls.
class KrModificatorHintArray : public KrsArray<KrModificatorHint> {};
