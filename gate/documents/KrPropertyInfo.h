// KrPropertyInfo: the description of one platform property (type, flags, default value, three
// texts, index, extra pointer); kept in arrays and in maps by property name.
#pragma once

#include "KRSVariant.h"
#include "krstempl/KrsString.h"

#include <cstdint>

struct KrPropertyInfo {
    KrPropertyInfo() = default;
    KrPropertyInfo(const KrPropertyInfo& other) { *this = other; }
    KrPropertyInfo& operator=(const KrPropertyInfo& other) {
        if (this != &other) {
            m_nType = other.m_nType;
            m_nFlags = other.m_nFlags;
            m_defaultValue = other.m_defaultValue;
            m_name = other.m_name;
            m_displayName = other.m_displayName;
            m_description = other.m_description;
            m_nIndex = other.m_nIndex;
            m_pExtra = other.m_pExtra;
        }
        return *this;
    }
    ~KrPropertyInfo() = default; // the three texts, then the value

    int32_t m_nType = 0;
    uint32_t m_nFlags = 0;
    KRSVariant m_defaultValue;
    KrsStringW m_name;
    KrsStringW m_displayName;
    KrsStringW m_description;
    int32_t m_nIndex = -1;
    void* m_pExtra = nullptr; // not owned
};
