// The gate's object and default context menus (see the header).
#include "ui/CKrContextMenu.h"

#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "documents/CIdsManager.h"
#include "kernel/CKrsCommandManager.h"
#include "kernel/KrsHostWrappers.h"
#include "kernel/KrsPlatformContext.h"
#include "kernel/KrsProductModes.h"

#include <cwctype>

namespace {

// The platform context's text of the global command prefix.
constexpr int kGlobalPrefixText = 56;
// The context flag that names the Rotana menu in product mode 1.
constexpr uint32_t kRotanaMenuFlag = 0x10000000;
// The icon background drawn transparent.
constexpr BYTE kIconGrey = 192;
constexpr INT kIconSize = 16;

CKrContextMenu gObjectMenu(false);
CKrContextMenu gDefaultMenu(true);

bool containsMenuItem(const KrsArray<KrContextMenuItem>& items, const KrContextMenuItem& item) {
    for (int i = 0; i < items.GetSize(); ++i)
        if (items[i] == item)
            return true;
    return false;
}

// The platform object's menu items; false when the object has none to offer.
bool menuItemsOf(const AcDbObjectId& id, KrsArray<KrContextMenuItem>& items) {
    // Both managers are global pointers that may be null, in which case the object counts as one
    // that does not answer.
    if (!gpKrObjManager || !gpIdsManager)
        return false;
    krsWorkID workId;
    if (!gpIdsManager->LookupByAcadId(id, workId, true))
        return false;
    IKrObject* object = nullptr;
    if (gpKrObjManager->GetObject(&object, workId) != S_OK || !object)
        return false;
    // The query takes its own reference, so the one obtained from GetObject can be released at
    // once. An object without the entity interface leaves `entity` null and counts as not
    // answering.
    MComQIPtr<IKrDbEntity> entity(object);
    object->Release();
    return entity && SUCCEEDED(entity->getContextMenu(items));
}

// The two names the product's popup of the menu bar may have.
void productMenuNames(KrsStringW& first, KrsStringW& second) {
    // Always sets both names, equal when there is just one, so the caller can compare a menu title
    // with both without a special case.
    const int32_t product = krsContextProductId();
    if (product == KRS_PRODUCT_ROTANA && (krsContextFlags() & kRotanaMenuFlag)) {
        first = second = L"Rotana";
    } else if (product == KRS_PRODUCT_DRAFTORA) {
        first = L"OSKA";
        second = L"ОСКА";
    } else {
        first = second = krsContextProductString(KRS_PRODUCT_STRING_DISPLAY_NAME);
    }
}

} // namespace

// Order and repeats follow `items`, not `kept`: kept {A, B, C} with items {C, A} gives {C, A}.
KrsArray<KrContextMenuItem> krsCommonMenuItems(const KrsArray<KrContextMenuItem>& kept,
                                               const KrsArray<KrContextMenuItem>& items) {
    KrsArray<KrContextMenuItem> common;
    for (int i = 0; i < items.GetSize(); ++i)
        if (containsMenuItem(kept, items[i]))
            common.Add(items[i]);
    return common;
}

CKrContextMenu::~CKrContextMenu() {
    if (m_hPopup)
        DestroyMenu(m_hPopup);
    KRS_POSITION position = m_icons.GetStartPosition();
    while (position) {
        // GetNextAssoc hands out pointers into the map, so the bitmaps are deleted through them
        // while the entries still exist; the map is emptied only afterwards.
        KrsStringW* name = nullptr;
        Gdiplus::Bitmap** bitmap = nullptr;
        m_icons.GetNextAssoc(position, name, bitmap);
        delete *bitmap;
    }
    m_icons.RemoveAll();
}

void* CKrContextMenu::getMenuContext(const AcRxClass*, const AcDbObjectIdArray& selection) {
    return m_bDefault ? defaultMenu() : objectMenu(selection);
}

// Finds the product's popup by its title in the host's menu bar. That submenu belongs to the bar,
// so it goes into m_hMenu only and never into m_hPopup, which this class destroys.
void* CKrContextMenu::defaultMenu() {
    KrsStringW first, second;
    productMenuNames(first, second);
    m_hMenu = nullptr;
    HMENU bar = GetMenu(adsw_acadMainWnd());
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
        wchar_t text[1024] = {};
        GetMenuStringW(bar, static_cast<UINT>(i), text, 1024, MF_BYPOSITION);
        if (first == text || second == text) {
            m_hMenu = GetSubMenu(bar, i);
            break;
        }
    }
    // The host receives the address of the handle, not the handle, so it must point to a member
    // and not to a local.
    return m_hMenu ? &m_hMenu : nullptr;
}

void* CKrContextMenu::objectMenu(const AcDbObjectIdArray& selection) {
    // The previous popup is destroyed only when the next one is requested, so its handle stays
    // valid while the host shows it and runs its command.
    if (m_hPopup)
        DestroyMenu(m_hPopup);
    m_hPopup = nullptr;
    KrsArray<KrContextMenuItem> items;
    // Counts the objects that answered, not those selected. With three selected and one unknown to
    // the platform it ends at 2, and the unknown one does not empty the common items.
    int answered = 0;
    if (selection.length() < KRS_CONTEXT_MENU_MAX_OBJECTS) {
        for (const AcDbObjectId& id : selection) {
            KrsArray<KrContextMenuItem> offered;
            if (!menuItemsOf(id, offered))
                continue;
            // The first answer is taken whole and later ones only narrow it, so one object
            // answering with an empty list leaves the menu empty.
            items = answered == 0 ? offered : krsCommonMenuItems(items, offered);
            ++answered;
        }
    }
    // Must precede fill(), which numbers commands by their place in this list; old entries would
    // shift the ids.
    m_commands.RemoveAll();
    m_hPopup = CreatePopupMenu();
    fill(m_hPopup, items, answered);
    m_hMenu = m_hPopup;
    return &m_hMenu;
}

// Submenus are filled by recursion into the same command list, so ids are unique across the whole
// menu. Separators do not count as added.
bool CKrContextMenu::fill(HMENU menu, const KrsArray<KrContextMenuItem>& items, int objectCount) {
    bool added = false;
    for (int i = 0; i < items.GetSize(); ++i) {
        const KrContextMenuItem& item = items[i];
        if ((item.m_nFlags & KRS_MENU_ITEM_SINGLE_OBJECT) && objectCount != 1)
            continue;
        // Tested before the submenu, so an item without text becomes a separator even if it has
        // subitems.
        if (item.m_text.IsEmpty()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        if (item.m_subMenu.GetSize() > 0) {
            HMENU sub = CreatePopupMenu();
            // A submenu without any command is dropped. Once appended, a submenu belongs to its
            // parent and is destroyed with it.
            if (fill(sub, item.m_subMenu, objectCount)) {
                AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item.m_text);
                added = true;
            } else {
                DestroyMenu(sub);
            }
            continue;
        }
        // Equal items share one entry and one id: if an item stored at index 3 turns up again in a
        // submenu, both places carry id 1003.
        int index = -1;
        for (int k = 0; k < m_commands.GetSize() && index < 0; ++k)
            if (m_commands[k] == item)
                index = k;
        if (index < 0)
            index = m_commands.Add(item);
        const UINT id = KRS_CONTEXT_MENU_FIRST_ID + static_cast<UINT>(index);
        if (Gdiplus::Bitmap* bitmap = icon(item)) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_ID | MIIM_DATA;
            info.fType = MFT_OWNERDRAW;
            info.wID = id;
            // The item refers to the cached bitmap without owning it; the cache keeps it alive
            // until this menu object is destroyed.
            info.dwItemData = reinterpret_cast<ULONG_PTR>(bitmap);
            info.dwTypeData = const_cast<LPWSTR>(static_cast<const wchar_t*>(item.m_text));
            InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
        } else {
            AppendMenuW(menu, MF_STRING, id, item.m_text);
        }
        added = true;
    }
    return added;
}

// Only successful loads are cached; a missing command, module or bitmap is looked up again next
// time.
Gdiplus::Bitmap* CKrContextMenu::icon(const KrContextMenuItem& item) {
    const krsCmd* command = gCommandManager.FindCommand(item.m_name, nullptr);
    HMODULE resources = krsContextMenuResourceModule();
    // The descriptor's first reserved text is the name of the command's bitmap resource.
    if (!command || !resources || !command->m_szReserved1[0])
        return nullptr;
    const wchar_t* name = command->m_szReserved1;
    Gdiplus::Bitmap* cached = nullptr;
    if (m_icons.Lookup(name, cached))
        return cached;
    Gdiplus::Bitmap whole(resources, name);
    if (whole.GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    // Takes the top left 16x16 pixels in a format with an alpha channel, which the transparent
    // background below needs.
    Gdiplus::Bitmap* part =
        whole.Clone(Gdiplus::Rect(0, 0, kIconSize, kIconSize), Gdiplus::PixelFormat32bppARGB);
    if (!part)
        return nullptr;
    const Gdiplus::Color grey(kIconGrey, kIconGrey, kIconGrey);
    for (INT y = 0; y < kIconSize; ++y)
        for (INT x = 0; x < kIconSize; ++x) {
            Gdiplus::Color pixel;
            // The comparison includes alpha, so only fully opaque grey (192, 192, 192) is cleared.
            if (part->GetPixel(x, y, &pixel) == Gdiplus::Ok && pixel.GetValue() == grey.GetValue())
                part->SetPixel(x, y, Gdiplus::Color(0, kIconGrey, kIconGrey, kIconGrey));
        }
    m_icons.SetAt(name, part);
    return part;
}

// Default menu ids are the host's own and go back to its main window. Object menu ids are turned
// into a command line: id 1002 runs the name of entry 2.
void CKrContextMenu::onCommand(uint32_t commandId) {
    if (m_bDefault) {
        PostMessageW(adsw_acadMainWnd(), WM_COMMAND, commandId, 0);
        return;
    }
    KrsStringW text = krsContextText(kGlobalPrefixText);
    if (commandId == KRS_CONTEXT_MENU_EDIT_ID) {
        text += L"Edit";
    } else {
        // Computed in signed 64 bits so that an id below 1000 turns negative and is rejected: 999
        // gives -1.
        const int64_t index = static_cast<int64_t>(commandId) - KRS_CONTEXT_MENU_FIRST_ID;
        if (index < 0 || index >= m_commands.GetSize())
            return;
        text += m_commands[static_cast<int>(index)].m_name;
    }
    // The trailing space ends the command name on the host's command line, as Enter would.
    text += L" ";
    std::wstring lower(static_cast<const wchar_t*>(text));
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(c));
    krs_sendStringToExecute(lower.c_str(), acDocManager->curDocument(), true);
}

CKrContextMenu& krsGateObjectMenu() {
    return gObjectMenu;
}

CKrContextMenu& krsGateDefaultMenu() {
    return gDefaultMenu;
}

HMODULE krsContextMenuResourceModule() {
    // Looked up at each use: the platform loads and frees the module, a kept handle could outlive it.
    KrsStringW name;
    if (gpKrContext)
        gpKrContext->GetResourceModuleName(&name);
    return name.IsEmpty() ? nullptr : GetModuleHandleW(name);
}

void krsSwitchGateContextMenus(bool on, void* applicationRecord) {
    for (const wchar_t* className : {L"krsDbObject", L"AcDbDimension"}) {
        // A class missing from the dictionary is skipped, and the other one is still handled.
        AcRxClass* cls = AcRxClass::cast(acrxClassDictionary()->at(className));
        if (!cls)
            continue;
        if (on)
            acedAddObjectContextMenu(cls, &gObjectMenu, applicationRecord);
        else
            acedRemoveObjectContextMenu(cls, &gObjectMenu);
    }
    gDefaultMenu.setDefaultMode(true);
    if (!on) {
        acedRemoveDefaultContextMenu(&gDefaultMenu);
        return;
    }
    const bool rotana =
        krsContextProductId() == KRS_PRODUCT_ROTANA && (krsContextFlags() & kRotanaMenuFlag) != 0;
    const KrsStringW name =
        rotana ? KrsStringW(L"Rotana") : krsContextProductString(KRS_PRODUCT_STRING_DISPLAY_NAME);
    acedAddDefaultContextMenu(&gDefaultMenu, applicationRecord, name);
}
