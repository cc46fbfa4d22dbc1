// The user-interface registries through an application (HostUiModule): context menus built from
// its contexts with the chosen item running its command, its tab of the Options dialog, its message
// box and file dialog answered from a script, and its resources in English and Russian.
#include "common/screen_fixture.h"

#include "krs_win_ui.h"

#include <filesystem>
#include <fstream>

namespace {

// Every test here runs with HostUiModule.arx loaded and drives the host through run(), whose text
// is the command line's input: a command name, then the answers to the menus, boxes and dialogs it
// opens. The module prints what it hears, so the transcript shows its side of an exchange and the
// journal shows the host's calls in order. Helpers set up the two things a right-click depends on,
// the current selection and the popup on the menu bar.
class UserInterfaceRegistries : public krs::test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"HostUiModule.arx", false));
        // Cleared after the load, so that a test matches only what its own script produces and not
        // what loading the module left behind.
        cadhost::clearJournal();
        cadhost::clearTranscript();
    }
    void TearDown() override {
        // The UI language belongs to the thread and would otherwise carry over from a test that
        // switched to Russian into the next one.
        SetThreadUILanguage(LANG_ENGLISH_US);
        ScreenTest::TearDown();
    }
    // Makes the given objects the current selection, as if they had been picked before the command
    // was typed. RIGHTCLICK then works on them without asking for objects.
    void pickfirst(const std::vector<AcDbObjectId>& ids) {
        ads_name set{}, entity{};
        // Null for both the entity and the source set makes a new, empty selection set.
        ASSERT_EQ(acedSSAdd(nullptr, nullptr, set), RTNORM);
        for (const AcDbObjectId& id : ids) {
            acdbGetAdsName(entity, id);
            // The same set is source and result, so the entity is added in place.
            acedSSAdd(entity, set, set);
        }
        ASSERT_EQ(acedSSSetFirst(set, nullptr), RTNORM);
        acedSSFree(set);
    }
    // The module's "Probe" popup put on the menu bar through the automation model.
    static void probeOnMenuBar() {
        // True asks for an added reference, which is why the dispatch pointer is among those
        // released at the end.
        IDispatch* dispatch = AcadGetIDispatch(true);
        IAcadApplication* app = nullptr;
        ASSERT_EQ(dispatch->QueryInterface(IID_IAcadApplication, reinterpret_cast<void**>(&app)), S_OK);
        IAcadMenuGroups* groups = nullptr;
        ASSERT_EQ(app->get_MenuGroups(&groups), S_OK);
        IAcadMenuGroup* group = nullptr;
        ASSERT_EQ(groups->Load(_bstr_t(L"probe.mnu").GetBSTR(), _variant_t(), &group), S_OK);
        IAcadPopupMenus* menus = nullptr;
        ASSERT_EQ(group->get_Menus(&menus), S_OK);
        // The module's default context looks for the exact text "&Probe" on the bar, ampersand
        // included.
        ASSERT_EQ(menus->InsertMenuInMenuBar(_bstr_t(L"&Probe").GetBSTR(), _variant_t(3L, VT_I4)), S_OK);
        for (IUnknown* object : std::initializer_list<IUnknown*>{menus, group, groups, app, dispatch})
            object->Release();
    }
};

// With a single line selected, the host asks the context registered for AcDbLine for its menu.
// "Hello" has id 1001, for which the module sends "uihello " to the document, so the command
// starts after RIGHTCLICK has handed over the choice.
TEST_F(UserInterfaceRegistries, AnObjectMenuFromTheRegisteredContextRunsTheChosenItemsCommand) {
    pickfirst({line(0, 0, 1, 1)});
    EXPECT_TRUE(run("RIGHTCLICK\nHello\n"));
    // Numbering runs on into the submenu: "More" is 2 and its first item is 3.
    EXPECT_TRUE(transcriptHas(L"Context menu:\n  1  Edit line\n  2  More >\n    3  Hello\n"));
    EXPECT_TRUE(transcriptHas(L"context command 1001\n"));
    EXPECT_TRUE(transcriptHas(L"UIHELLO ran\n"));
    EXPECT_JOURNAL_IN_ORDER(hostJournal({"getMenuContext", "onCommand", "commandWillStart"}),
                            {"commandWillStart(RIGHTCLICK)", "getMenuContext(AcDbLine, 1)", "onCommand(1001)",
                             "commandWillStart(UIHELLO)"});
}

TEST_F(UserInterfaceRegistries, TheObjectMenuFollowsTheSelectionAndRefusesItemsItHasNot) {
    const AcDbObjectId a = line(0, 0, 1, 1), b = line(2, 2, 3, 3);
    pickfirst({a, b});
    // Three answers to one menu: 9 is no item, "More" only opens a submenu, and 1 is accepted. The
    // two refusals make run() return false and give the error count of 2. Item 1 has id 1000,
    // which the module prints without starting a command.
    EXPECT_FALSE(run("RIGHTCLICK\n9\nMore\n1\n"));
    EXPECT_TRUE(transcriptHas(L"1  Edit lines\n"));
    EXPECT_TRUE(transcriptHas(L"No such menu item.\n"));
    EXPECT_TRUE(transcriptHas(L"That item opens a submenu"));
    EXPECT_TRUE(transcriptHas(L"context command 1000\n"));
    EXPECT_EQ(cadhost::errorCount(), 2);
    // Lines and a circle together have no object menu of their own.
    pickfirst({a, circle(5, 5, 1)});
    EXPECT_TRUE(run("RIGHTCLICK\n"));
    EXPECT_TRUE(transcriptHas(L"The context menu is empty.\n"));
}

TEST_F(UserInterfaceRegistries, TheDefaultMenuIsTheProductPopupOfTheMenuBarAndItsItemPostsACommand) {
    // The popup has to be on the bar before the right-click, because the module searches the bar
    // when it is asked for the menu.
    probeOnMenuBar();
    // Nothing selected: Enter at "Select objects: " gives the default menu.
    EXPECT_TRUE(run("RIGHTCLICK\n\nHello\n"));
    EXPECT_TRUE(transcriptHas(L"Context menu:\n  1  Hello\n  2  More >\n    3  Zoom Extents\n"));
    EXPECT_TRUE(transcriptHas(L"UIHELLO ran\n"));
    // The default menu's item takes a longer way than the object menu's: onCommand posts its id to
    // the main window, the message loop delivers it, and the menu bar's macro for 111 starts
    // UIHELLO.
    EXPECT_JOURNAL_IN_ORDER(hostJournal({"onCommand", "PostMessage", "DispatchMessage", "menuCommand",
                                         "commandWillStart(UIHELLO)"}),
                            {"onCommand(111)", "PostMessage(cadhost, WM_COMMAND, 111, 0)",
                             "DispatchMessage(cadhost, WM_COMMAND, 111, 0)", "menuCommand(111, ^C^CUIHELLO)",
                             "commandWillStart(UIHELLO)"});
}

TEST_F(UserInterfaceRegistries, TheOptionsTabHearsOkAndTheDialogsOtherButtons) {
    EXPECT_TRUE(run("OPTIONS\nOK\n"));
    // The module prints the result of AddTab before the page hears of its activation, so the page
    // is activated only after that call has returned.
    EXPECT_TRUE(transcriptHas(L"AddTab 1\npage activated\n"));
    EXPECT_TRUE(transcriptHas(L"Options: [Files] [Display] [Open and Save] [System] <Probe>\n"));
    EXPECT_TRUE(transcriptHas(L"page OK\npage destroyed\n"));
    EXPECT_TRUE(IsWindowEnabled(adsw_acadMainWnd())); // the dialog was modal only while it was open

    cadhost::clearTranscript();
    // Activation marks the page as changed, so the first Apply is accepted and clears the mark.
    // The second is refused, which makes run() return false although the dialog goes on to Cancel.
    EXPECT_FALSE(run("OPTIONS\nApply\nApply\nHelp\nSize\n800,600\nCancel\n"));
    EXPECT_TRUE(transcriptHas(L"page Apply\n"));
    EXPECT_TRUE(transcriptHas(L"Apply is not available: no page has changes.\n")); // Apply cleared it
    EXPECT_TRUE(transcriptHas(L"page Help\n"));
    // From 800x600 the page gets 16 less in width and 48 less in height.
    EXPECT_TRUE(transcriptHas(L"page sized 784x552\n")); // the page keeps filling the tab area
    EXPECT_TRUE(transcriptHas(L"page Cancel\npage destroyed\n"));
    EXPECT_JOURNAL_IN_ORDER(hostJournal({"optionsDialog"}), {"optionsDialog()", "optionsDialog = Cancel"});
}

TEST_F(UserInterfaceRegistries, AMessageBoxIsAnsweredFromTheScript) {
    // Cancel gives IDCANCEL, 2. The empty line in the second round takes the default button and
    // gives IDOK, 1.
    EXPECT_TRUE(run("UIBOX\nCancel\nUIBOX\n\n"));
    EXPECT_TRUE(transcriptHas(L"Probe: Explode all objects?\n[OK/Cancel] <OK>: Cancel\nUIBOX answered 2\n"));
    EXPECT_TRUE(transcriptHas(L"UIBOX answered 1\n")); // Enter: the first button
    // "Maybe" is refused and the box asks again; "ok" is then accepted in lower case. The refusal
    // alone makes run() false.
    EXPECT_FALSE(run("UIBOX\nMaybe\nok\n"));
    EXPECT_TRUE(transcriptHas(L"Invalid option keyword.\n"));
    KrsWinQueueMessageBoxAnswer(IDCANCEL); // a queued answer comes first
    EXPECT_TRUE(run("UIBOX\n"));
    EXPECT_TRUE(transcriptHas(L"UIBOX answered 2\n"));
    KrsWinClearMessageBoxes();
}

TEST_F(UserInterfaceRegistries, TheFileDialogIsAnsweredFromTheScriptAndRefreshesItsPreview) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/krs_ui_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string drawing = std::string(folder) + "/plan.dwg";
    // The dialog demands an existing file, so the drawing is really saved; none.dwg is never
    // created.
    ASSERT_EQ(db->saveAs(KrsWinToWindowsPath(drawing).c_str()), Acad::eOk);
    const std::wstring missing = KrsWinToWindowsPath(std::string(folder) + "/none.dwg");
    const std::wstring found = KrsWinToWindowsPath(drawing);
    // Dialogs recorded earlier would upset the count of one checked below.
    KrsWinClearFileDialogs();
    // Set before UIFILE runs, since the module loads its filter string each time the command opens
    // the dialog.
    SetThreadUILanguage(LANG_RUSSIAN_RU);
    EXPECT_FALSE(run("UIFILE\n" + KrsWinToUtf8(missing) + "\n" + KrsWinToUtf8(found) + "\n"));
    EXPECT_TRUE(transcriptHas(L"File not found: " + missing));
    EXPECT_TRUE(transcriptHas(L"UIFILE chose " + found));
    // The preview is tried for the missing file too, with result 0, because the name change
    // reaches the dialog before the file is refused.
    EXPECT_JOURNAL_IN_ORDER(hostJournal({"acdbDisplayPreviewFromDwg"}),
                            {"acdbDisplayPreviewFromDwg(" + KrsWinToUtf8(missing) + ") = 0",
                             "acdbDisplayPreviewFromDwg(" + KrsWinToUtf8(found) + ") = 1"});
    const auto dialogs = KrsWinFileDialogs();
    // One record for two answers: the refusal asks again within the same dialog.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].filter, L"Чертежи (*.dwg)|*.dwg|Все файлы (*.*)|*.*||");
    EXPECT_TRUE(dialogs[0].flags & OFN_FILEMUSTEXIST);
    EXPECT_TRUE(run("UIFILE\n^C\n"));
    EXPECT_TRUE(transcriptHas(L"UIFILE cancelled\n"));
    std::filesystem::remove_all(folder);
}

TEST_F(UserInterfaceRegistries, TheModulesStringsInBothLanguages) {
    HMODULE module = GetModuleHandleW(L"HostUiModule.dll");
    ASSERT_NE(module, nullptr);
    wchar_t text[128] = {};
    // LoadStringW returns the number of characters copied, and 0 when the string is not found. The
    // same id is read again after the language switch.
    EXPECT_GT(LoadStringW(module, 32955, text, 128), 0);
    EXPECT_STREQ(text, L"Specify view center point");
    SetThreadUILanguage(LANG_RUSSIAN_RU);
    EXPECT_GT(LoadStringW(module, 32955, text, 128), 0);
    EXPECT_STREQ(text, L"Укажите центр вида");
}

TEST_F(UserInterfaceRegistries, AnUnloadedModulesContextsLeaveWithIt) {
    // The module removes its menus at unload; a context left behind would be dropped with a warning.
    ASSERT_TRUE(acrxDynamicLinker()->unloadModule(L"HostUiModule.arx"));
    EXPECT_EQ(hostJournal({"reactorLeftBehind"}).entries().size(), 0u);
    pickfirst({line(0, 0, 1, 1)});
    // A selected line gave "Edit line" while the module was loaded. Now the right-click must find
    // no context and must not call into the unloaded module.
    EXPECT_TRUE(run("RIGHTCLICK\n"));
    EXPECT_TRUE(transcriptHas(L"The context menu is empty.\n"));
}

} // namespace
