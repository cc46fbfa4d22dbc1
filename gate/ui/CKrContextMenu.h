// The gate's context menus: right-clicking platform objects (and host dimensions) shows the items the
// selected platform objects offer, with the 16x16 icons of their commands from the product's resource
// module; right-clicking empty space shows the product's popup of the host's menu bar. Both are host
// UI contexts of one class in two module-level instances: the object menu and the default menu.
#pragma once

#include "host_api.h"
#include "kernel/KrContextMenuItem.h"
#include "krstempl/KrsMap.h"

#include "gdiplus.h"
#include "ui_context.h"

#include <cstdint>

// The bit of KrContextMenuItem::m_nFlags that marks an item offered only when one object answered.
constexpr uint32_t KRS_MENU_ITEM_SINGLE_OBJECT = 0x1;
// The id of the first command of the object menu (entry k of the command list is 1000 + k) and the
// id that runs the product's "Edit" command.
constexpr uint32_t KRS_CONTEXT_MENU_FIRST_ID = 1000;
constexpr uint32_t KRS_CONTEXT_MENU_EDIT_ID = 100;
// Selections of this many objects or more get an empty object menu.
constexpr int KRS_CONTEXT_MENU_MAX_OBJECTS = 1001;

class CKrContextMenu : public AcEdUIContext {
public:
    explicit CKrContextMenu(bool defaultMenu = false) : m_bDefault(defaultMenu) {}
    ~CKrContextMenu() override;
    CKrContextMenu(const CKrContextMenu&) = delete;
    CKrContextMenu& operator=(const CKrContextMenu&) = delete;

    void* getMenuContext(const AcRxClass* cls, const AcDbObjectIdArray& selection) override;
    void onCommand(uint32_t commandId) override;
    void OnUpdateMenu() override {}

    void setDefaultMode(bool on) { m_bDefault = on; }
    bool isDefaultMenu() const { return m_bDefault; }
    // The leaf items of the last object menu, in menu order.
    const KrsArray<KrContextMenuItem>& commands() const { return m_commands; }

    // Fills `menu` from `items` for `objectCount` answering objects, adding command items to the
    // command list; true when a command item was added.
    bool fill(HMENU menu, const KrsArray<KrContextMenuItem>& items, int objectCount);
    // The icon of a command item (cached; owned by the menu), or null.
    Gdiplus::Bitmap* icon(const KrContextMenuItem& item);

private:
    void* objectMenu(const AcDbObjectIdArray& selection);
    void* defaultMenu();

    KrsMap<KrsStringW, const wchar_t*, Gdiplus::Bitmap*, Gdiplus::Bitmap*> m_icons{10, true};
    HMENU m_hPopup = nullptr; // owned: the object menu's popup
    HMENU m_hMenu = nullptr;  // the handle handed to the host at the last request
    KrsArray<KrContextMenuItem> m_commands;
    bool m_bDefault;
};

// Adds (on) or removes (off) the object menu for the host classes "krsDbObject" and "AcDbDimension"
// and the default menu under the product's name.
void krsSwitchGateContextMenus(bool on, void* applicationRecord);
CKrContextMenu& krsGateObjectMenu();
CKrContextMenu& krsGateDefaultMenu();
// The product's resource module of the icons: looked up among the loaded modules by the context's
// resource module name (never loaded here); null when it is not loaded.
HMODULE krsContextMenuResourceModule();
// Keeps the items of `items` that also occur in `kept` (the common items of several objects).
KrsArray<KrContextMenuItem> krsCommonMenuItems(const KrsArray<KrContextMenuItem>& kept,
                                               const KrsArray<KrContextMenuItem>& items);
