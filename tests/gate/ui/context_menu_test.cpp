// The gate's context menus: the object menu holds the items every answering platform object offers
// (single-object items for one object only, submenus only when something is in them), with the icons
// of their commands from the product's resource module, and sends the chosen command to the drawing;
// the default menu is the product's popup of the host's menu bar.
#include "ui/CKrContextMenu.h"

#include "../documents/documents_fixture.h"
#include "../documents/test_prototypes.h"
#include "kernel/CKrsCommandManager.h"
#include "kernel/KrsProductModes.h"
#include "support/trace_capture.h"

#include <cstring>

namespace krs::test {
namespace {

// Builds menu items by hand, hangs them on platform entities tied to host lines, and compares the
// popup that CKrContextMenu makes for a selection with expected lines of text. entityOffering
// makes the line and its entity, menuFor asks the menu for its handle, and describe flattens that
// handle recursively. onCommand works on what the last menu left behind, so a menu has to be built
// before an item is chosen. The command manager, object manager and monitor are global, so the
// fixture clears them or takes its own entries out around each test.
KrContextMenuItem item(const wchar_t* text, const wchar_t* command = L"", uint32_t flags = 0) {
    KrContextMenuItem made;
    made.m_text = text;
    made.m_name = command;
    made.m_nFlags = flags;
    return made;
}

// Keeps the order of the braced list, and that order matters: the ids in the expected lines follow
// it.
KrsArray<KrContextMenuItem> items(std::initializer_list<KrContextMenuItem> list) {
    KrsArray<KrContextMenuItem> made;
    for (const KrContextMenuItem& i : list)
        made.Add(i);
    return made;
}

// A platform entity bound to a host object's work id that offers the items it was given.
class MenuEntity : public TestEntity {
public:
    MenuEntity(const krsWorkID& id, KrsArray<KrContextMenuItem> offered) : m_id(id), m_offered(offered) {}
    // Hands out a reference, so the id has to be a member that lives as long as the entity.
    const krsWorkID& getWorkID() override { return m_id; }
    // Replaces whatever the caller's array held and answers S_OK even for an empty list.
    HRESULT getContextMenu(KrsArray<KrContextMenuItem>& out) const override {
        out = m_offered;
        return S_OK;
    }

private:
    krsWorkID m_id;
    KrsArray<KrContextMenuItem> m_offered;
};

// Gives krsCmd a real function to point at; the tests look only at how commands are shown and
// sent, so it has nothing to do.
void noCommand(void*) {}

// The menu as text, one line per item: "-" a separator, "text (id)" a command, "text [icon]" an
// owner-drawn item with its bitmap, "text >" a submenu whose items follow indented.
void describe(HMENU menu, const std::string& indent, std::vector<std::string>& out) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[256] = {};
        // The buffer is zeroed, so an item without text gives an empty name; a longer text is cut
        // to 255 characters and the end mark.
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        // GetMenuItemInfoW fills in only what the mask names, so the type, id, data and submenu
        // read below each need their flag here.
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
        // TRUE makes the number a position, matching MF_BYPOSITION above; with FALSE it would be
        // taken for a command id.
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        const std::string name = KrsWinToUtf8(text);
        // An item counts as having an icon only if it is owner-drawn and also carries item data;
        // one without the other reads as plain text.
        if (info.fType & MFT_SEPARATOR)
            out.push_back(indent + "-");
        else if (info.hSubMenu) {
            out.push_back(indent + name + " >");
            // Two more spaces per level: a submenu "More" holding one command gives "More >" and
            // then "  Deep (1003)".
            describe(info.hSubMenu, indent + "  ", out);
        } else
            out.push_back(indent + name + " (" + std::to_string(info.wID) + ")" +
                          ((info.fType & MFT_OWNERDRAW) && info.dwItemData ? " [icon]" : ""));
    }
}

// Holds what a test leaves behind: the drawing, the resource module if one was loaded, and the
// work ids whose entities sit in the object manager.
class ContextMenuTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        SharedMonitor().Clear();
        gCommandManager.Clear();
        document = cadhost::newDocument();
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // its pointers for null.
        ASSERT_NE(document, nullptr);
    }
    void TearDown() override {
        // The entities leave the object manager while the drawing's ids are still known; purging
        // the database comes afterwards.
        for (const krsWorkID& id : bound)
            gpKrObjManager->ObjectRemoved(id);
        // The krsCmd objects the tests register are locals of the test body and gone by now, so no
        // entry that could refer to them may stay.
        gCommandManager.Clear();
        if (resources)
            FreeLibrary(resources);
        if (document)
            gpIdsManager->purgeDatabase(document->database());
        DocumentsTest::TearDown();
    }
    // A host line whose platform object offers `offered`.
    AcDbObjectId entityOffering(const KrsArray<KrContextMenuItem>& offered) {
        AcDbDatabase* db = document->database();
        // The lock lasts to the end of the function and so covers opening model space, appending
        // and closing.
        AcAxDocLock lock(db);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
        EXPECT_EQ(space->appendAcDbEntity(id, line), Acad::eOk);
        // Once appended, the line belongs to the database: it is closed, not deleted.
        line->close();
        space->close();
        krsWorkID workId;
        // The work id found for the host line is the one the entity is then added under, which
        // ties the two together.
        EXPECT_TRUE(gpIdsManager->LookupByAcadId(id, workId, true));
        auto* entity = new MenuEntity(workId, offered);
        EXPECT_EQ(gpKrObjManager->AddObject(entity), S_OK);
        // Gives up the test's own reference; from here the entity lives through the object
        // manager, until TearDown removes it by the id kept in bound.
        entity->Release();
        bound.push_back(workId);
        return id;
    }
    // Keeps the order of the selection. A null result, a null handle and a menu without items all
    // come back as an empty vector.
    std::vector<std::string> menuFor(CKrContextMenu& menu, const std::vector<AcDbObjectId>& selection) {
        AcDbObjectIdArray ids;
        for (const AcDbObjectId& id : selection)
            ids.append(id);
        // The result is the address of a menu handle, hence the two checks below. The handle is
        // only read here and not destroyed.
        auto* handle = static_cast<HMENU*>(menu.getMenuContext(nullptr, ids));
        std::vector<std::string> lines;
        if (handle && *handle)
            describe(*handle, "", lines);
        return lines;
    }
    // Naming the module is not enough for icons: it has to be loaded as well, and TearDown frees
    // it again.
    void loadResources() {
        krplatform::setResourceModuleName(L"RotanaRes.dll");
        resources = LoadLibraryW(L"RotanaRes.dll");
        ASSERT_NE(resources, nullptr);
    }

    AcApDocument* document = nullptr;
    HMODULE resources = nullptr;
    std::vector<krsWorkID> bound;
};

using ObjectContextMenu = ContextMenuTest;
using DefaultContextMenu = ContextMenuTest;

// Ids run from 1000 over the command items alone, through the submenus too. For one object "Only
// one" is 1002, the separator and "More" take no id, and "Deep" gets 1003.
TEST_F(ObjectContextMenu, HoldsWhatEverySelectedObjectOffersPerSelection) {
    const KrContextMenuItem a = item(L"A", L"CMDA"), b = item(L"B", L"CMDB"), c = item(L"C", L"CMDC");
    const KrContextMenuItem single = item(L"Only one", L"ONE", KRS_MENU_ITEM_SINGLE_OBJECT);
    KrContextMenuItem more = item(L"More");
    more.m_subMenu.Add(item(L"Deep", L"DEEP"));
    // Its only content is a single-object item, so for two objects the submenu runs empty and has
    // to vanish with its heading.
    KrContextMenuItem emptyMore = item(L"Nothing");
    emptyMore.m_subMenu.Add(item(L"Single inside", L"INSIDE", KRS_MENU_ITEM_SINGLE_OBJECT));
    // The item with neither text nor command becomes the separator. The first two lists share b,
    // the separator and "More"; the third offers only c, which the first lacks, so all three
    // together have nothing in common.
    const AcDbObjectId first = entityOffering(items({a, b, single, item(L""), more, emptyMore}));
    const AcDbObjectId second = entityOffering(items({b, c, single, item(L""), more, emptyMore}));
    const AcDbObjectId third = entityOffering(items({c}));
    // One menu serves all rows, so each call must start afresh: B is 1001 in the first row and
    // 1000 in the second.
    CKrContextMenu menu;
    const struct {
        const char* what;
        std::vector<AcDbObjectId> selection;
        std::vector<std::string> expected;
    } cases[] = {
        {"one object: everything, the single-object items too",
         {first},
         {"A (1000)", "B (1001)", "Only one (1002)", "-", "More >", "  Deep (1003)", "Nothing >",
          "  Single inside (1004)"}},
        {"two objects: the common items, no single-object items, no empty submenu",
         {first, second},
         {"B (1000)", "-", "More >", "  Deep (1001)"}},
        {"three objects: nothing in common", {first, second, third}, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(menuFor(menu, row.selection), row.expected);
    }
}

TEST_F(ObjectContextMenu, ObjectsWithoutMenusAndLargeSelectionsGiveAnEmptyMenu) {
    const AcDbObjectId offering = entityOffering(items({item(L"A", L"CMDA")}));
    CKrContextMenu menu;
    // A host line without a platform object of its own does not count as an answering object.
    AcDbObjectId plain;
    {
        AcDbDatabase* db = document->database();
        AcAxDocLock lock(db);
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
        space->appendAcDbEntity(plain, line);
        // Line and space are closed before a menu is built, since an object left open for write
        // cannot be opened by anyone else.
        line->close();
        space->close();
    }
    // The plain line comes first on purpose: if it counted as offering nothing, the common items
    // would be none and A would be missing.
    EXPECT_EQ(menuFor(menu, {plain, offering}), (std::vector<std::string>{"A (1000)"}));
    // The same object over and over has every item in common with itself, so only the count can
    // empty the menu; the limit itself is already too many.
    std::vector<AcDbObjectId> many(KRS_CONTEXT_MENU_MAX_OBJECTS, offering);
    EXPECT_TRUE(menuFor(menu, many).empty());
    // The menu held A a moment ago. Its command list has to be emptied too, or an id could still
    // send a command that is no longer shown.
    EXPECT_EQ(menu.commands().GetSize(), 0);
}

TEST_F(ObjectContextMenu, CommandIconsComeFromTheResourceModuleWithTheGreyMadeTransparent) {
    loadResources();
    // Three cases side by side: an icon name the module has, one it lacks, and a command that is
    // not registered at all. The last two keep their place and id but show no icon.
    krsCmd withIcon(noCommand, L"FRAMEINFO");
    std::wcscpy(withIcon.m_szReserved1, L"ICON_FRAMEINFO");
    krsCmd missingIcon(noCommand, L"NOICON");
    std::wcscpy(missingIcon.m_szReserved1, L"ICON_NOT_THERE");
    ASSERT_EQ(gCommandManager.RegisterCommand(&withIcon), S_OK);
    ASSERT_EQ(gCommandManager.RegisterCommand(&missingIcon), S_OK);
    const AcDbObjectId id = entityOffering(items(
        {item(L"Frame info", L"FRAMEINFO"), item(L"No icon", L"NOICON"), item(L"Unknown", L"UNKNOWN")}));
    CKrContextMenu menu;
    EXPECT_EQ(menuFor(menu, {id}),
              (std::vector<std::string>{"Frame info (1000) [icon]", "No icon (1001)", "Unknown (1002)"}));
    // Asked with a newly made item, so the bitmap is found by what the item says and not by its
    // address.
    Gdiplus::Bitmap* bitmap = menu.icon(item(L"Frame info", L"FRAMEINFO"));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap, menu.icon(item(L"Frame info", L"FRAMEINFO"))); // cached
    EXPECT_EQ(bitmap->GetWidth(), 16u);                              // the first 16x16 square
    EXPECT_EQ(bitmap->GetHeight(), 16u);
    Gdiplus::Color corner, frame, dot;
    bitmap->GetPixel(0, 0, &corner);
    bitmap->GetPixel(2, 5, &frame);
    bitmap->GetPixel(7, 7, &dot);
    // Whole ARGB values are compared: the grey keeps its 192s but has alpha 0, while a colour made
    // from three numbers has alpha 255, so the frame and the dot must be fully opaque.
    EXPECT_EQ(corner.GetValue(), Gdiplus::Color(0, 192, 192, 192).GetValue());
    EXPECT_EQ(frame.GetValue(), Gdiplus::Color(0, 0, 200).GetValue());
    EXPECT_EQ(dot.GetValue(), Gdiplus::Color(220, 0, 0).GetValue());
}

TEST_F(ObjectContextMenu, WithoutTheResourceModuleItemsArePlainText) {
    krplatform::setResourceModuleName(L"RotanaRes.dll"); // named, not loaded
    // The same command as in the icon test, so the module makes the difference. That holds only if
    // an earlier test's module is unloaded again, which the FreeLibrary in TearDown sees to.
    krsCmd withIcon(noCommand, L"FRAMEINFO");
    std::wcscpy(withIcon.m_szReserved1, L"ICON_FRAMEINFO");
    ASSERT_EQ(gCommandManager.RegisterCommand(&withIcon), S_OK);
    const AcDbObjectId id = entityOffering(items({item(L"Frame info", L"FRAMEINFO")}));
    CKrContextMenu menu;
    EXPECT_EQ(menuFor(menu, {id}), (std::vector<std::string>{"Frame info (1000)"}));
}

TEST_F(ObjectContextMenu, AChosenItemSendsThePrefixedCommandInLowerCase) {
    // Text 56 serves as the prefix: "kr", the command CMDB in lower case and a space make "krcmdb
    // ". The space ends the command as Enter would.
    krplatform::setText(56, L"kr");
    const AcDbObjectId id = entityOffering(items({item(L"A", L"CmdA"), item(L"B", L"CMDB")}));
    CKrContextMenu menu;
    // Called for its effect: it fills the list in which onCommand looks up an id.
    menuFor(menu, {id});
    cadhost::clearJournal();
    menu.onCommand(1001);
    // The edit id is answered apart from the offered items and sends the prefix followed by
    // "edit".
    menu.onCommand(KRS_CONTEXT_MENU_EDIT_ID);
    menu.onCommand(999);  // outside the list: nothing
    menu.onCommand(1002); // outside the list: nothing
    EXPECT_EQ(hostJournal({"sendStringToExecute("}).entries(),
              (std::vector<std::string>{"sendStringToExecute(Drawing1.dwg, \"krcmdb \", 1, 0, 1)",
                                        "sendStringToExecute(Drawing1.dwg, \"kredit \", 1, 0, 1)"}));
}

TEST_F(DefaultContextMenu, IsTheProductsPopupOfTheMenuBarByProductMode) {
    HWND main = adsw_acadMainWnd();
    HMENU bar = CreateMenu();
    // Each popup holds one item that bears the popup's own name, so the described line tells which
    // popup was picked. The id 40 is the same in all of them.
    for (const wchar_t* name : {L"File", L"Rotana", L"ОСКА", L"Draftsman"}) {
        HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, 40, name);
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), name);
    }
    // The main window outlives this test, so its own menu is kept and put back at the end.
    HMENU previous = GetMenu(main);
    SetMenu(main, bar);
    CKrContextMenu menu(true);
    // The flag makes product Rotana pick its own name although the display name is Other; without
    // it the display name decides. Draftora finds ОСКА whatever the display name, and a name
    // missing from the bar gives nothing.
    const struct {
        const char* what;
        int32_t product;
        uint32_t flags;
        const wchar_t* displayName;
        std::vector<std::string> expected;
    } cases[] = {
        {"Rotana with the flag", KRS_PRODUCT_ROTANA, 0x10000000, L"Other", {"Rotana (40)"}},
        {"Rotana without the flag: the display name",
         KRS_PRODUCT_ROTANA,
         0,
         L"Draftsman",
         {"Draftsman (40)"}},
        {"Draftora: OSKA in either spelling", KRS_PRODUCT_DRAFTORA, 0, L"Draftsman", {"ОСКА (40)"}},
        {"no popup of that name", 0, 0, L"Nowhere", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        krplatform::setProductId(row.product);
        krplatform::setFlags(row.flags);
        krplatform::setProductString(0, row.displayName);
        EXPECT_EQ(menuFor(menu, {}), row.expected);
    }
    // The bar is taken off the window before it is destroyed, and by hand, because SetMenu does
    // not destroy the menu it replaces. DestroyMenu takes the popups along.
    SetMenu(main, previous);
    DestroyMenu(bar);
    cadhost::clearJournal();
    menu.onCommand(40);
    // The default menu's item goes to the host main window as its command.
    MSG message{};
    // Looks in the queue because the command is posted, not sent; PM_REMOVE keeps it from turning
    // up in a later test.
    ASSERT_TRUE(PeekMessageW(&message, main, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(message.wParam, 40u);
}

TEST_F(DefaultContextMenu, SwitchingAddsTheMenusForTheClassesFoundAndTheProductsName) {
    krplatform::setProductString(0, L"Draftsman");
    cadhost::clearJournal();
    // Switched on and off before the journal is read, so the removals can be held against the
    // additions: the same class has to appear in both.
    krsSwitchGateContextMenus(true, nullptr);
    krsSwitchGateContextMenus(false, nullptr);
    // The gate's classes are not registered in the unit tests: only the host's dimension is found.
    EXPECT_EQ(hostJournal({"acedAdd", "acedRemove"}).entries(),
              (std::vector<std::string>{
                  "acedAddObjectContextMenu(AcDbDimension)", "acedAddDefaultContextMenu(Draftsman)",
                  "acedRemoveObjectContextMenu(AcDbDimension)", "acedRemoveDefaultContextMenu()"}));
    EXPECT_TRUE(krsGateDefaultMenu().isDefaultMenu());
    EXPECT_FALSE(krsGateObjectMenu().isDefaultMenu());
}

} // namespace
} // namespace krs::test
