// Menus: items, popups, owner-drawn data, lookups by position and by command, destruction.
#include "krs_win_ui.h"
#include "mfc_window.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The buffer starts zeroed, so a lookup that writes nothing yields an empty text. Texts longer
// than 63 characters would be cut.
std::wstring textAt(HMENU menu, UINT item, UINT flags) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, item, text, 64, flags);
    return text;
}

TEST(Menus, AMenuBarWithPopupsAsTheDefaultContextMenuWalksIt) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU product = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(file, MF_STRING, 101, L"&New"));
    ASSERT_TRUE(AppendMenuW(file, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuW(product, MF_STRING, 201, L"Options"));
    // With MF_POPUP the id argument carries the submenu's handle, and the bar then owns that
    // submenu: destroying the bar destroys it too.
    ASSERT_TRUE(AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File"));
    ASSERT_TRUE(AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(product), L"Rotana"));

    // The walk of a context menu over the top-level items.
    HMENU found = nullptr;
    for (int i = 0; i < GetMenuItemCount(bar); ++i)
        if (textAt(bar, static_cast<UINT>(i), MF_BYPOSITION) == L"Rotana")
            found = GetSubMenu(bar, i);
    EXPECT_EQ(found, product);
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1)); // a popup has no command id
    EXPECT_EQ(GetMenuItemID(file, 0), 101u);
    EXPECT_EQ(GetMenuItemID(file, 1), 0u); // a separator
    EXPECT_EQ(GetMenuItemID(file, 7), static_cast<UINT>(-1));
    // By command, the submenus are searched too.
    EXPECT_EQ(textAt(bar, 201, MF_BYCOMMAND), L"Options");
    // Without a buffer the call returns the text's length, 4 for "&New", which it finds inside the
    // "File" submenu.
    EXPECT_EQ(GetMenuStringW(bar, 101, nullptr, 0, MF_BYCOMMAND), 4);
    wchar_t small[3] = {};
    // Three elements hold two characters and the terminator, so the text is cut and 2 is returned.
    EXPECT_EQ(GetMenuStringW(file, 0, small, 3, MF_BYPOSITION), 2);
    EXPECT_STREQ(small, L"&N");

    // Inserting at 1 pushes the "Rotana" popup from 1 to 2, the position removed below.
    EXPECT_TRUE(InsertMenuW(bar, 1, MF_BYPOSITION | MF_STRING, 301, L"Help"));
    EXPECT_EQ(textAt(bar, 1, MF_BYPOSITION), L"Help");
    // RemoveMenu only detaches the popup, so the bar no longer destroys it and the test must do so
    // itself at the end.
    EXPECT_TRUE(RemoveMenu(bar, 2, MF_BYPOSITION)); // the popup stays alive
    EXPECT_TRUE(IsMenu(product));
    EXPECT_TRUE(DestroyMenu(bar)); // destroys "File" with it
    EXPECT_FALSE(IsMenu(file));
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    EXPECT_TRUE(DestroyMenu(product));
}

TEST(Menus, OwnerDrawnItemsKeepTheirDataAndText) {
    HMENU popup = CreatePopupMenu();
    int bitmap = 0;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    // The mask names the fields that count; the type, id, data and text set below each need their
    // bit here.
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_STRING;
    info.fType = MFT_OWNERDRAW;
    info.wID = 1000;
    // The address serves only as a recognisable value and is never read through.
    info.dwItemData = reinterpret_cast<ULONG_PTR>(&bitmap);
    wchar_t text[] = L"Edit";
    info.dwTypeData = text;
    ASSERT_TRUE(InsertMenuItemW(popup, 0, TRUE, &info));
    // Position -1 appends. For an owner-drawn item the last argument is its data, not a text.
    ASSERT_TRUE(InsertMenuW(popup, static_cast<UINT>(-1), MF_BYPOSITION | MF_OWNERDRAW, 1001,
                            reinterpret_cast<LPCWSTR>(&bitmap)));
    MENUITEMINFOW read{};
    read.cbSize = sizeof read;
    read.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID;
    // FALSE looks the item up by command id, so 1001 is the item added by InsertMenuW.
    ASSERT_TRUE(GetMenuItemInfoW(popup, 1001, FALSE, &read));
    EXPECT_EQ(read.fType, MFT_OWNERDRAW);
    EXPECT_EQ(read.dwItemData, reinterpret_cast<ULONG_PTR>(&bitmap));
    EXPECT_EQ(textAt(popup, 0, MF_BYPOSITION), L"Edit");
    EXPECT_EQ(GetMenuState(popup, 1000, MF_BYCOMMAND) & MF_OWNERDRAW, MF_OWNERDRAW);
    DestroyMenu(popup);
}

TEST(Menus, RefusalsAndCMenu) {
    HMENU popup = CreatePopupMenu();
    // A menu may not become its own submenu, as a walk through the submenus would never end.
    EXPECT_FALSE(AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"self"));
    EXPECT_FALSE(AppendMenuW(reinterpret_cast<HMENU>(0x99), MF_STRING, 1, L"x"));
    EXPECT_EQ(GetSubMenu(popup, 0), nullptr);
    EXPECT_FALSE(DeleteMenu(popup, 5, MF_BYCOMMAND));
    DestroyMenu(popup);

    // Kept outside the block so that the handle can still be tested once the CMenu is gone.
    HMENU handle = nullptr;
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        handle = menu.GetSafeHmenu();
        EXPECT_TRUE(menu.AppendMenu(MF_STRING, 5, L"Five"));
        CMenu sub;
        ASSERT_TRUE(sub.CreatePopupMenu());
        // Detach hands the submenu over to the outer menu. Otherwise sub, which is destroyed
        // first, would destroy a menu that is still in use as an item.
        EXPECT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), L"More"));
        EXPECT_EQ(menu.GetMenuItemCount(), 2u);
        CString text;
        menu.GetMenuString(1, text, MF_BYPOSITION);
        EXPECT_STREQ(text, L"More");
        EXPECT_NE(menu.GetSubMenu(1), nullptr);
        EXPECT_EQ(CMenu::FromHandle(handle)->GetMenuItemID(0), 5u);
    }
    EXPECT_FALSE(IsMenu(handle)); // the object destroyed its menu
}

} // namespace
