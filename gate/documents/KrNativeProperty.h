// KrNativeProperty: one property collected from a host object (name, value, flags), as the wrapper
// of host entities of classes the platform does not know keeps them, and the name search of that
// wrapper (CKrUnknownEntity::FindNativeProperty forwards to KrFindNativeProperty).
#pragma once

#include "KRSVariant.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"
#include "windows.h"

#include <cstdint>

struct KrNativeProperty {
    KrNativeProperty() = default;
    KrNativeProperty(const KrNativeProperty& other) { *this = other; }
    KrNativeProperty& operator=(const KrNativeProperty& other) {
        if (this != &other) {
            m_name = other.m_name;
            m_value = other.m_value;
            m_nFlags = other.m_nFlags;
        }
        return *this;
    }
    ~KrNativeProperty() = default; // the value, then the name

    KrsStringW m_name;
    KRSVariant m_value;
    uint32_t m_nFlags = 0;
};

using KrNativePropertyArray = KrsArray<KrNativeProperty>;

// The index of the last property whose name equals `name` case-insensitively (lstrcmpiW:
// ASCII, Latin-1, Cyrillic); -1 when none does, also for an empty list or a null name.
inline int32_t KrFindNativeProperty(const KrNativePropertyArray& properties, const wchar_t* name) {
    if (!name)
        return -1;
    for (int32_t i = properties.GetSize() - 1; i >= 0; --i)
        if (lstrcmpiW(properties.GetAt(i).m_name, name) == 0)
            return i;
    return -1;
}
