// The product's toolbars and menus in the host through its automation model: showing and hiding by
// name or tag string (the last matching toolbar's answer), the visibility query, the support path
// and the menu load with its popup menus on the menu bar.
#include "ui/KrsHostMenus.h"

#include "../documents/documents_fixture.h"
#include "IKrObjects/IKrContext.h"
#include "automation.h"
#include "support/trace_capture.h"

#include <fstream>

namespace krs::test {
namespace {

// Two groups: the product's (its name has a blank, which the group name spells as "_") with three
// toolbars, two of them named alike, and another group with a toolbar of the same name.
constexpr const char* kProductMenu = R"(***MENUGROUP=Rotana_Pro
***POP1
**ROTANA_MAIN
ID_Rotana     [&Rotana]
ID_RtToolbar  [&Toolbar]^C^CkrToolbar
***POP2
**ROTANA_TOOLS
ID_Tools      [&Tools]
ID_Zoom       [Zoom]^C^C_zoom;_e
***TOOLBARS
**TB_MAIN
Main          [_Toolbar("Draw", _Top, _Hide, 0, 0, 1)]
ID_TbDraw     [_Button("Toolbar", "ICON", "ICON")]^C^CkrToolbar
**TB_ADDON
Addon         [_Toolbar("Addon", _Floating, _Hide, 100, 200, 2)]
**TB_LAST
ID_TbLast     [_Toolbar("Zeta", _Top, _Show, 0, 0, 1)]
)";
constexpr const char* kOtherMenu = R"(***MENUGROUP=OTHER
***TOOLBARS
**TB_OTHER
ID_TbOther    [_Toolbar("Draw", _Top, _Hide, 0, 0, 1)]
)";

template <class T> struct Ref {
    T* p = nullptr;
    ~Ref() {
        if (p)
            p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

class HostMenus : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // The process's one monitor, there before the first trace: a trace client that found no
        // monitor does not look again.
        SharedMonitor().Clear();
        krplatform::setText(KRS_TEXT_MENU_GROUP, L"Rotana Pro");
        productMenu = write("rotana.mnu", kProductMenu);
        otherMenu = write("other.mnu", kOtherMenu);
        IDispatch* dispatch = AcadGetIDispatch(false);
        ASSERT_NE(dispatch, nullptr);
        ASSERT_EQ(dispatch->QueryInterface(IID_IAcadApplication, reinterpret_cast<void**>(app.out())), S_OK);
    }
    std::wstring write(const std::string& name, const char* text) {
        std::ofstream(folder / name) << text;
        return pathOf(name);
    }
    void load(const std::wstring& menu) {
        Ref<IAcadMenuGroups> groups;
        ASSERT_EQ(app->get_MenuGroups(groups.out()), S_OK);
        Ref<IAcadMenuGroup> group;
        ASSERT_EQ(groups->Load(_bstr_t(menu.c_str()).GetBSTR(), _variant_t(0L, VT_I4), group.out()), S_OK);
    }
    // The toolbar of a group by its name.
    bool visible(const wchar_t* groupName, const wchar_t* toolbarName) {
        Ref<IAcadMenuGroups> groups;
        Ref<IAcadMenuGroup> group;
        Ref<IAcadToolbars> toolbars;
        Ref<IAcadToolbar> toolbar;
        VARIANT_BOOL shown = VARIANT_FALSE;
        EXPECT_EQ(app->get_MenuGroups(groups.out()), S_OK);
        EXPECT_EQ(groups->Item(_variant_t(groupName), group.out()), S_OK);
        EXPECT_EQ(group->get_Toolbars(toolbars.out()), S_OK);
        EXPECT_EQ(toolbars->Item(_variant_t(toolbarName), toolbar.out()), S_OK);
        EXPECT_EQ(toolbar->get_Visible(&shown), S_OK);
        return shown != VARIANT_FALSE;
    }
    std::vector<std::wstring> menuBar() {
        Ref<IAcadMenuBar> bar;
        LONG count = 0;
        EXPECT_EQ(app->get_MenuBar(bar.out()), S_OK);
        EXPECT_EQ(bar->get_Count(&count), S_OK);
        std::vector<std::wstring> names;
        for (LONG i = 0; i < count; ++i) {
            Ref<IAcadPopupMenu> menu;
            BSTR name = nullptr;
            if (SUCCEEDED(bar->Item(_variant_t(i, VT_I4), menu.out())) && SUCCEEDED(menu->get_Name(&name)))
                names.emplace_back(name);
            SysFreeString(name);
        }
        return names;
    }

    Ref<IAcadApplication> app;
    std::wstring productMenu;
    std::wstring otherMenu;
};

TEST_F(HostMenus, AToolbarShownByNameOrTagInTheProductGroupOnly) {
    load(otherMenu);
    load(productMenu);
    // "Draw" comes before "Addon" and "Zeta": it is shown although later toolbars do not match.
    EXPECT_EQ(KrShowToolbar(L"draw", true, true, false), S_OK);
    EXPECT_TRUE(visible(L"Rotana_Pro", L"Draw"));
    EXPECT_FALSE(visible(L"OTHER", L"Draw"));
    EXPECT_TRUE(KrGetToolbarVisible(L"DRAW", true));
    // By tag string: "Addon" is the tag of the toolbar "Addon", "Main" the tag of "Draw".
    EXPECT_EQ(KrShowToolbar(L"main", false, false, false), S_OK);
    EXPECT_FALSE(visible(L"Rotana_Pro", L"Draw"));
    EXPECT_FALSE(KrGetToolbarVisible(L"Main", false));
    EXPECT_EQ(KrShowToolbar(L"Addon", true, false, true), S_OK);
    EXPECT_TRUE(visible(L"Rotana_Pro", L"Addon"));
    // A name no toolbar has.
    EXPECT_EQ(KrShowToolbar(L"Nowhere", true, true, false), E_INVALIDARG);
    EXPECT_FALSE(KrGetToolbarVisible(L"Nowhere", true));
}

TEST_F(HostMenus, ShowingWithFloatFloatsAHiddenToolbarAtItsPlaceFirst) {
    load(productMenu);
    EXPECT_EQ(KrShowToolbar(L"Addon", true, true, true), S_OK);
    EXPECT_JOURNAL_IN_ORDER(hostJournal({"IAcadToolbar::Float", "IAcadToolbar::put_Visible"}),
                            {"IAcadToolbar::Float(Addon)", "IAcadToolbar::put_Visible(Addon)"});
    // Shown already: no float.
    EXPECT_EQ(KrShowToolbar(L"Addon", true, true, true), S_OK);
    EXPECT_EQ(hostJournal({"IAcadToolbar::Float"}).entries().size(), 1u);
}

TEST_F(HostMenus, AllToolbarsOfTheProductShownAndHidden) {
    load(otherMenu);
    load(productMenu);
    EXPECT_EQ(KrShowAllToolbars(true), S_OK);
    for (const wchar_t* name : {L"Draw", L"Addon", L"Zeta"}) {
        SCOPED_TRACE(KrsWinToUtf8(name));
        EXPECT_TRUE(visible(L"Rotana_Pro", name));
    }
    EXPECT_FALSE(visible(L"OTHER", L"Draw"));
    EXPECT_EQ(KrShowAllToolbars(false), S_OK);
    for (const wchar_t* name : {L"Draw", L"Addon", L"Zeta"}) {
        SCOPED_TRACE(KrsWinToUtf8(name));
        EXPECT_FALSE(visible(L"Rotana_Pro", name));
    }
}

TEST_F(HostMenus, AutomationFailuresAreTracedAndEndOrSkipAsTheirCallSays) {
    load(productMenu);
    TraceCapture& capture = SharedMonitor();
    // The menu groups cannot be read: the operation ends with E_FAIL.
    cadhost::injectFault("IAcadApplication::get_MenuGroups", E_ACCESSDENIED);
    EXPECT_EQ(KrShowToolbar(L"Draw", true, true, false), E_FAIL);
    // One toolbar cannot be read: it is skipped, the others are shown.
    cadhost::injectFault("IAcadToolbars::Item:0", E_FAIL);
    EXPECT_EQ(KrShowAllToolbars(true), S_OK);
    EXPECT_FALSE(visible(L"Rotana_Pro", L"Draw"));
    EXPECT_TRUE(visible(L"Rotana_Pro", L"Addon"));
    // The show itself fails: its answer is the result.
    cadhost::injectFault("IAcadToolbar::put_Visible", E_ACCESSDENIED);
    EXPECT_EQ(KrShowToolbar(L"Zeta", false, true, false), E_ACCESSDENIED);
    const std::vector<std::wstring> texts = capture.Texts();
    for (const wchar_t* expected : {L"pAcad.p->get_MenuGroups(&pMenuGroups.p) ", L"KrShowToolbar() failed",
                                    L"pToolbars.p->Item(_variant_t(j, VT_I4), &pToolbar) ",
                                    L"pToolbar.p->put_Visible(bShow ? VARIANT_TRUE : VARIANT_FALSE) "}) {
        SCOPED_TRACE(KrsWinToUtf8(expected));
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::wstring& text) {
            return text.find(expected) != std::wstring::npos;
        }));
    }
}

TEST_F(HostMenus, TheDataFolderJoinsTheSupportPathOnce) {
    Ref<IAcadPreferences> preferences;
    Ref<IAcadPreferencesFiles> files;
    ASSERT_EQ(app->get_Preferences(preferences.out()), S_OK);
    ASSERT_EQ(preferences->get_Files(files.out()), S_OK);
    BSTR path = nullptr;
    ASSERT_EQ(files->get_SupportPath(&path), S_OK);
    const std::wstring before = path;
    SysFreeString(path);
    EXPECT_EQ(krsAddToSupportPath(L"C:\\Rotana\\Data"), S_OK);
    EXPECT_EQ(krsAddToSupportPath(L"C:\\Rotana\\Data"), S_OK);
    // A folder the path contains as a part is left out (the test is a plain substring test).
    EXPECT_EQ(krsAddToSupportPath(L"C:\\Rotana"), S_OK);
    ASSERT_EQ(files->get_SupportPath(&path), S_OK);
    EXPECT_EQ(std::wstring(path), before + L";C:\\Rotana\\Data");
    SysFreeString(path);
    cadhost::injectFault("IAcadPreferencesFiles::put_SupportPath", E_ACCESSDENIED);
    EXPECT_EQ(krsAddToSupportPath(L"D:\\Elsewhere"), E_FAIL);
}

TEST_F(HostMenus, TheMenuLoadsOnceWithItsToolbarsAndPopupMenus) {
    krplatform::setMenuSource(productMenu);
    const std::vector<std::wstring> bar = menuBar();
    ASSERT_FALSE(bar.empty());
    ASSERT_EQ(KrLoadMenu(), S_OK);
    EXPECT_TRUE(visible(L"Rotana_Pro", L"Draw"));
    EXPECT_TRUE(visible(L"Rotana_Pro", L"Addon"));
    // The group's menus before the menu bar's last entry, in their order.
    std::vector<std::wstring> expected = bar;
    expected.insert(expected.end() - 1, {L"&Rotana", L"&Tools"});
    const std::vector<std::wstring> after = menuBar();
    EXPECT_EQ(after, expected);
    // Loaded already: the group is not loaded again, the menus are on the bar already (a warning).
    EXPECT_EQ(KrLoadMenu(), S_OK);
    EXPECT_EQ(hostJournal({"IAcadMenuGroups::Load"}).entries().size(), 1u);
    EXPECT_EQ(menuBar().size(), after.size());
}

TEST_F(HostMenus, AMenuThatDoesNotLoadEndsTheLoad) {
    krplatform::setMenuSource(pathOf("missing.mnu"));
    EXPECT_EQ(KrLoadMenu(), E_FAIL);
}

TEST_F(HostMenus, WithoutTheApplicationObjectEverythingFails) {
    cadhost::injectFault("AcadGetIDispatch", 0, 4);
    EXPECT_EQ(KrShowToolbar(L"Draw", true, true, false), E_FAIL);
    EXPECT_EQ(KrShowAllToolbars(true), E_FAIL);
    EXPECT_FALSE(KrGetToolbarVisible(L"Draw", true));
    EXPECT_EQ(krsAddToSupportPath(L"C:\\Rotana"), E_FAIL);
}

} // namespace
} // namespace krs::test
