// The popup menu of a menu grip, built from the platform grip's menu items: separators, sub-menus, and
// owner-drawn items whose data is the bitmap of their icon in the platform's shared 16-by-16 images.
#include "entities/KrsGripCallbacks.h"

#include "RotnCtlImages.h"

namespace {

// The icon an item without one shows.
constexpr int kDefaultGripMenuIcon = 62;

HBITMAP iconBitmap(int32_t index) {
    HICON icon =
        ImageList_GetIcon(ghCommonImgList16x16, index == -1 ? kDefaultGripMenuIcon : index, ILD_NORMAL);
    if (!icon)
        return nullptr;
    ICONINFO info{};
    HBITMAP bitmap = nullptr;
    if (GetIconInfo(icon, &info)) {
        bitmap = info.hbmColor;
        DeleteObject(info.hbmMask);
    }
    DestroyIcon(icon);
    return bitmap;
}

} // namespace

HMENU krsBuildGripMenu(const KrsArray<KrContextMenuItem>& items) {
    if (items.GetSize() == 0)
        return nullptr;
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < items.GetSize(); ++i) {
        const KrContextMenuItem& item = items[i];
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        KrsStringW text = item.m_text;
        if (item.m_text.IsEmpty()) {
            info.fMask = MIIM_FTYPE;
            info.fType = MFT_SEPARATOR;
        } else if (item.m_subMenu.GetSize() > 0) {
            info.fMask = MIIM_STRING | MIIM_SUBMENU;
            info.hSubMenu = krsBuildGripMenu(item.m_subMenu);
            info.dwTypeData = const_cast<LPWSTR>(static_cast<const wchar_t*>(text));
        } else {
            info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_DATA;
            info.fType = MFT_OWNERDRAW;
            info.wID = static_cast<UINT>(item.m_nId);
            info.fState = item.m_bChecked ? MF_CHECKED : 0;
            info.dwItemData = reinterpret_cast<ULONG_PTR>(iconBitmap(item.m_nIcon));
            info.dwTypeData = const_cast<LPWSTR>(static_cast<const wchar_t*>(text));
        }
        InsertMenuItemW(menu, static_cast<UINT>(i), TRUE, &info);
    }
    return menu;
}
