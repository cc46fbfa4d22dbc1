// The product's tab in the Options dialog: the page hosts the settings window of the current platform
// document's parameter set, keeps it filling the page, relays OK, Cancel, Apply and Help to it, turns
// its change message into the dialog's Apply, and ends the settings session when it goes. Without a
// platform document the page stays empty and relays nothing.
#include "ui/CExTabOptionsDialog.h"

#include "../documents/documents_fixture.h"
#include "support/trace_capture.h"

namespace krs::test {
namespace {

class OptionsTab : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        SharedMonitor().Clear();
        ASSERT_NE(cadhost::newDocument(), nullptr);
        parent = CreateWindowExW(0, L"#32770", L"Options", WS_POPUP, 0, 0, 700, 500, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override {
        if (page.m_hWnd)
            page.DestroyWindow();
        DestroyWindow(parent);
        DocumentsTest::TearDown();
    }
    // The page on the shown dialog, as the Options dialog shows its current tab.
    void openPage() {
        ShowWindow(parent, SW_SHOW);
        ASSERT_TRUE(page.Create(KRS_OPTIONS_TAB_TEMPLATE, CWnd::FromHandle(parent)));
        page.ShowWindow(SW_SHOW);
    }
    // The platform journal's entries of the parameter set.
    static std::vector<std::string> settingsCalls() {
        std::vector<std::string> calls;
        for (const std::string& entry : krplatform::journal())
            if (entry.rfind("DocParams.CreateSettingsWindow", 0) == 0 ||
                entry.rfind("DocParams.EndSettings", 0) == 0 ||
                (entry.rfind("DocParams.settings(", 0) == 0 && entry.find("size") == std::string::npos))
                calls.push_back(entry);
        return calls;
    }

    HWND parent = nullptr;
    CExTabOptionsDialog page;
};

TEST_F(OptionsTab, HostsTheCurrentDocumentsSettingsWindowAndRelaysTheButtons) {
    gKrDocumentManager.setCurrentDocument(gKrDocumentManager.getActiveDocument());
    krplatform::clearJournal();
    openPage();
    ASSERT_NE(page.settingsWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(page.settingsWindow()));
    const struct {
        const char* button;
        void (CExTabOptionsDialog::*press)();
    } buttons[] = {
        {"OK", &CExTabOptionsDialog::OnMainDialogOK},
        {"Cancel", &CExTabOptionsDialog::OnMainDialogCancel},
        {"Apply", &CExTabOptionsDialog::OnMainDialogApply},
        {"Help", &CExTabOptionsDialog::OnMainDialogHelp},
    };
    for (const auto& row : buttons) {
        SCOPED_TRACE(row.button);
        krplatform::clearJournal();
        (page.*row.press)();
        EXPECT_EQ(settingsCalls(),
                  (std::vector<std::string>{std::string("DocParams.settings(") + row.button + ")"}));
    }
    EXPECT_EQ(printed, (std::vector<std::wstring>{L"Document settings: OK", L"Document settings: Cancel",
                                                  L"Document settings: Apply", L"Document settings: Help"}));
    // A change in the settings makes the dialog's Apply available.
    EXPECT_FALSE(page.IsDirty());
    SendMessageW(page.settingsWindow() ? GetParent(page.settingsWindow()) : nullptr, KRS_SETTINGS_CHANGED, 0,
                 0);
    EXPECT_TRUE(page.IsDirty());
    krplatform::clearJournal();
    page.DestroyWindow();
    EXPECT_EQ(settingsCalls(), (std::vector<std::string>{"DocParams.EndSettings()"}));
    EXPECT_EQ(page.settingsWindow(), nullptr);
}

TEST_F(OptionsTab, ResizingKeepsTheSettingsWindowFillingThePage) {
    gKrDocumentManager.setCurrentDocument(gKrDocumentManager.getActiveDocument());
    openPage();
    ASSERT_NE(page.settingsWindow(), nullptr);
    for (const SIZE size : {SIZE{400, 300}, SIZE{640, 480}, SIZE{120, 90}}) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        page.MoveWindow(0, 0, size.cx, size.cy);
        RECT pageArea{}, hosted{};
        GetClientRect(page.m_hWnd, &pageArea);
        GetClientRect(page.settingsWindow(), &hosted);
        EXPECT_EQ(hosted.right - hosted.left, pageArea.right - pageArea.left);
        EXPECT_EQ(hosted.bottom - hosted.top, pageArea.bottom - pageArea.top);
    }
}

TEST_F(OptionsTab, WithoutAPlatformDocumentThePageStaysEmpty) {
    krplatform::clearJournal();
    openPage();
    EXPECT_EQ(page.settingsWindow(), nullptr);
    page.OnMainDialogOK();
    page.OnMainDialogApply();
    page.DestroyWindow();
    EXPECT_TRUE(settingsCalls().empty());
    EXPECT_TRUE(printed.empty());
}

} // namespace
} // namespace krs::test
