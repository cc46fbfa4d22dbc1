// KrContextMenuItem: one item of a platform context menu, with its sub-menu. The gate's context
// menus keep items in KrsArray, which moves them as bytes: every member stays valid when moved.
#pragma once

#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>

struct KrContextMenuItem {
    KrContextMenuItem() = default;
    KrContextMenuItem(const KrContextMenuItem& other) { *this = other; }
    KrContextMenuItem& operator=(const KrContextMenuItem& other) {
        if (this != &other) {
            m_name = other.m_name;
            m_text = other.m_text;
            m_subMenu = other.m_subMenu;
            m_nId = other.m_nId;
            m_nFlags = other.m_nFlags;
            m_nIcon = other.m_nIcon;
            m_bChecked = other.m_bChecked;
        }
        return *this;
    }
    // Members are destroyed in reverse order: the sub-menu, then the second text, then the name.
    ~KrContextMenuItem() = default;

    // The same item: same name, text, command id and flags (the sub-menus are not compared).
    bool operator==(const KrContextMenuItem& other) const {
        return m_name == other.m_name && m_text == other.m_text && m_nId == other.m_nId &&
               m_nFlags == other.m_nFlags;
    }

    KrsStringW m_name; // the item's name, also the key of its icon
    KrsStringW m_text; // the text shown
    KrsArray<KrContextMenuItem> m_subMenu;
    int32_t m_nId = 0;
    uint32_t m_nFlags = 0;
    // Grip menus: the icon's index in the platform's shared 16-by-16 image list (-1: icon 62) and the
    // check mark.
    int32_t m_nIcon = -1;
    unsigned char m_bChecked = 0;
};
