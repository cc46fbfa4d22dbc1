// Menus: menu bars and popups holding command items, separators, popups and owner-drawn items.
// Handles count up and are never reused. A menu may be the popup of several items; it is destroyed
// with the item (DeleteMenu, DestroyMenu of its parent) unless it was removed first.
#include "window_registry.h"

#include <algorithm>

namespace {

// Keeps the menus in a process-wide map from handle number to Menu and answers the Win32 menu
// calls from it. A popup item stores its submenu's handle, not the Menu, so each step down looks
// the handle up again and a destroyed submenu is simply not found. One non-recursive mutex guards
// the map: findMenu, locate and destroyLocked expect it held, while create, insert and removeItem
// take it themselves and must be called without it. GetMenu and SetMenu work on window records
// under the window registry's lock instead.
struct Item {
    UINT flags = 0; // MF_POPUP, MF_SEPARATOR, MF_OWNERDRAW, MF_GRAYED, MF_DISABLED, MF_CHECKED
    UINT id = 0;
    HMENU popup = nullptr;
    std::wstring text;
    ULONG_PTR data = 0;
};

struct Menu {
    bool popupMenu = false;
    std::vector<Item> items;
};

struct Menus {
    std::mutex lock;
    // A std::map keeps its elements in place, so a Menu pointer stays valid while other menus are
    // added or erased.
    std::map<uintptr_t, Menu> menus;
    uintptr_t next = 0x20010;
};

Menus& menus() {
    static auto* m = new Menus;
    return *m;
}

uintptr_t key(HMENU menu) {
    return reinterpret_cast<uintptr_t>(menu);
}

// The pointer may be used only while the lock is held. A null handle has key 0, which is never in
// the map because numbering starts at 0x20010.
Menu* findMenu(HMENU menu) {
    auto it = menus().menus.find(key(menu));
    return it == menus().menus.end() ? nullptr : &it->second;
}

// The index of an item by position or by command id (searched in submenus too, which then answers
// the menu that holds it).
Menu* locate(HMENU menu, UINT item, UINT flags, size_t& index) {
    Menu* m = findMenu(menu);
    if (!m)
        return nullptr;
    // A position counts within this menu only; submenus are searched for command ids alone.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return nullptr;
        index = item;
        return m;
    }
    // The menu's own items are all tried before any submenu, so a direct item wins over a nested
    // one with the same id. Popups and separators never match by id.
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
            index = i;
            return m;
        }
    }
    for (const Item& it : m->items)
        if (it.flags & MF_POPUP)
            if (Menu* found = locate(it.popup, item, flags, index))
                return found;
    return nullptr;
}

void destroyLocked(HMENU menu) {
    Menu* m = findMenu(menu);
    if (!m)
        return;
    // The popup handles are saved first because the erase frees the items. Erasing before going
    // down also means that a popup shared by several items is simply not found the second time.
    std::vector<HMENU> popups;
    for (const Item& it : m->items)
        if (it.flags & MF_POPUP)
            popups.push_back(it.popup);
    menus().menus.erase(key(menu));
    for (HMENU popup : popups)
        destroyLocked(popup);
}

HMENU create(bool popup) {
    Menus& m = menus();
    std::lock_guard guard(m.lock);
    uintptr_t id = m.next;
    m.next += 4;
    // The map's operator[] creates the empty menu.
    m.menus[id].popupMenu = popup;
    return reinterpret_cast<HMENU>(id);
}

BOOL insert(HMENU menu, size_t position, const Item& item) {
    Menus& m = menus();
    std::lock_guard guard(m.lock);
    Menu* target = findMenu(menu);
    // A popup item must name a live menu other than the target itself; a menu directly inside
    // itself would send locate into endless recursion.
    if (!target || ((item.flags & MF_POPUP) && (!findMenu(item.popup) || item.popup == menu))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Clamping makes static_cast<size_t>(-1) mean "at the end": with 3 items, position 7 also
    // becomes 3.
    position = std::min(position, target->items.size());
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(position), item);
    return TRUE;
}

Item itemOf(UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    Item item;
    // MF_BYPOSITION says how the caller gave the place and is no property of the item, so it is
    // not stored.
    item.flags = flags & ~MF_BYPOSITION;
    // One argument carries either a submenu handle or a command id; the flag decides which field
    // gets it.
    if (flags & MF_POPUP)
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        item.id = static_cast<UINT>(idOrPopup);
    if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(text); // the owner's data stands where the text would
    else if (text && !(flags & MF_SEPARATOR))
        item.text = text;
    return item;
}

BOOL removeItem(HMENU menu, UINT position, UINT flags, bool destroy) {
    Menus& m = menus();
    std::lock_guard guard(m.lock);
    size_t index = 0;
    // For a command id the holder may be a submenu, so the erase below must use it and not the
    // menu passed in.
    Menu* holder = locate(menu, position, flags, index);
    if (!holder)
        return FALSE;
    // Copied before the erase, which would leave a reference dangling; the flags and the popup
    // handle are still needed afterwards.
    const Item item = holder->items[index];
    holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
    // Without destroy, as from RemoveMenu, the submenu stays alive and its handle can be inserted
    // elsewhere.
    if (destroy && (item.flags & MF_POPUP))
        destroyLocked(item.popup);
    return TRUE;
}

} // namespace

// Takes the menu lock through DestroyMenu, so the caller must not hold it. An unknown handle has
// no effect.
void krswin::destroyMenuOfWindow(HMENU menu) {
    DestroyMenu(menu);
}

HMENU CreateMenu() {
    return create(false);
}

HMENU CreatePopupMenu() {
    return create(true);
}

BOOL DestroyMenu(HMENU menu) {
    Menus& m = menus();
    std::lock_guard guard(m.lock);
    if (!findMenu(menu))
        return FALSE;
    // Items in other menus that name this one keep the old handle, and later lookups of it find
    // nothing.
    destroyLocked(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    std::lock_guard guard(menus().lock);
    return findMenu(menu) ? TRUE : FALSE;
}

// Passes the largest position, which insert clamps to the end of the menu.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    return insert(menu, static_cast<size_t>(-1), itemOf(flags, idOrPopup, text));
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    size_t index = static_cast<size_t>(-1);
    if (flags & MF_BYPOSITION) {
        if (position != static_cast<UINT>(-1))
            index = position;
    } else {
        // The lock must be released before insert takes it again, or the thread would block on
        // itself. If another thread removes items in between, insert's clamp keeps the index
        // valid.
        std::lock_guard guard(menus().lock);
        Menu* m = findMenu(menu);
        if (!m)
            return FALSE;
        // Only this menu's own items are searched, and the new item goes in front of the match.
        // Without a match the index stays at -1 and the item is appended.
        for (size_t i = 0; i < m->items.size(); ++i)
            if (!(m->items[i].flags & MF_POPUP) && m->items[i].id == position) {
                index = i;
                break;
            }
    }
    return insert(menu, index, itemOf(flags, idOrPopup, text));
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
    if (!info)
        return FALSE;
    Item it;
    // Only the fields named in fMask are read; the others keep the defaults of a fresh Item.
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE))
        it.flags |= info->fType & (MFT_SEPARATOR | MFT_OWNERDRAW);
    if (info->fMask & MIIM_STATE)
        it.flags |= info->fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (info->fMask & MIIM_ID)
        it.id = info->wID;
    // A null hSubMenu leaves the entry an ordinary command item.
    if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu) {
        it.flags |= MF_POPUP;
        it.popup = info->hSubMenu;
    }
    if (info->fMask & MIIM_DATA)
        it.data = info->dwItemData;
    if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData && !(it.flags & MFT_SEPARATOR))
        it.text = info->dwTypeData;
    size_t index = static_cast<size_t>(-1);
    if (byPosition) {
        if (item != static_cast<UINT>(-1))
            index = item;
    } else {
        std::lock_guard guard(menus().lock);
        size_t found = 0;
        Menu* holder = locate(menu, item, MF_BYCOMMAND, found);
        // locate may have found the id in a submenu, where the index counts in a different list.
        // It is used only if the holder is this menu; otherwise the item is appended.
        if (holder == findMenu(menu) && holder)
            index = found;
    }
    return insert(menu, index, it);
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
    if (!info)
        return FALSE;
    std::lock_guard guard(menus().lock);
    size_t index = 0;
    Menu* holder = locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, index);
    if (!holder)
        return FALSE;
    const Item& it = holder->items[index];
    // Only the fields asked for in fMask are written, so the rest of the caller's structure is
    // unchanged.
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE))
        info->fType = it.flags & (MFT_SEPARATOR | MFT_OWNERDRAW);
    if (info->fMask & MIIM_STATE)
        info->fState = it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (info->fMask & MIIM_ID)
        info->wID = it.id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = (it.flags & MF_POPUP) ? it.popup : nullptr;
    if (info->fMask & MIIM_DATA)
        info->dwItemData = it.data;
    if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
        // On entry cch is the buffer size with the terminator: for "Open" and cch = 3, "Op" and a
        // zero are written.
        if (info->dwTypeData && info->cch > 0) {
            const size_t n = std::min<size_t>(it.text.size(), info->cch - 1);
            std::copy_n(it.text.begin(), n, info->dwTypeData);
            info->dwTypeData[n] = 0;
        }
        // Set to the full length without the terminator, 4 for "Open", even if the text was cut or
        // no buffer was given. A caller can ask once for the length and again with cch + 1.
        info->cch = static_cast<UINT>(it.text.size());
    }
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return removeItem(menu, position, flags, false);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return removeItem(menu, position, flags, true);
}

int GetMenuItemCount(HMENU menu) {
    std::lock_guard guard(menus().lock);
    Menu* m = findMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int maxCount, UINT flags) {
    std::lock_guard guard(menus().lock);
    size_t index = 0;
    Menu* holder = locate(menu, item, flags, index);
    if (!holder)
        return 0;
    const std::wstring& s = holder->items[index].text;
    // Without a buffer the answer is the length of the text, not counting the terminator.
    if (!text)
        return static_cast<int>(s.size());
    if (maxCount <= 0)
        return 0;
    // One place is kept for the terminator: a text of 10 characters with maxCount 5 yields 4
    // characters and the result 4.
    const int n = std::min(static_cast<int>(s.size()), maxCount - 1);
    std::copy_n(s.begin(), n, text);
    text[n] = 0;
    return n;
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard guard(menus().lock);
    Menu* m = findMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    const Item& it = m->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) ? it.popup : nullptr;
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard guard(menus().lock);
    Menu* m = findMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const Item& it = m->items[static_cast<size_t>(position)];
    // A popup answers -1, the same value as a bad position, and a separator answers 0 whatever id
    // it was given.
    return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard guard(menus().lock);
    size_t index = 0;
    Menu* holder = locate(menu, item, flags, index);
    if (!holder)
        return static_cast<UINT>(-1);
    const Item& it = holder->items[index];
    if (it.flags & MF_POPUP) {
        Menu* popup = findMenu(it.popup);
        // The submenu's item count goes above the low eight flag bits: 3 items and MF_POPUP (0x10)
        // alone give 0x310. A submenu that no longer exists counts as 0 items.
        return (popup ? static_cast<UINT>(popup->items.size()) << 8 : 0) | (it.flags & 0xFF);
    }
    return it.flags;
}

HMENU GetMenu(HWND window) {
    std::lock_guard guard(krswin::registry().lock);
    krswin::Window* w = krswin::find(window);
    // A child window answers null whatever its menu field holds, and SetMenu refuses such a
    // window.
    return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND window, HMENU menu) {
    // IsMenu takes and releases the menu lock before the registry lock is taken, so the two are
    // never held together here. A null menu passes and detaches the current one.
    if (menu && !IsMenu(menu))
        return FALSE;
    std::lock_guard guard(krswin::registry().lock);
    krswin::Window* w = krswin::find(window);
    if (!w || (w->style & WS_CHILD))
        return FALSE;
    w->menu = menu; // the previous menu is the caller's to destroy, as on Windows
    return TRUE;
}

// Draws nothing; the answer only tells whether the window exists.
BOOL DrawMenuBar(HWND window) {
    return IsWindow(window);
}
