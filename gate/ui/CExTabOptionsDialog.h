// The product's tab in the host's Options dialog: an empty tab page in which the gate shows the
// settings window of the current platform document's parameter set, keeps it filling the page, and
// relays the dialog's OK, Cancel, Apply and Help to it. A change in the settings window (its message
// 0x809) makes the dialog's Apply button available.
#pragma once

#include "host_api.h"

#include "host_dialogs.h"

// The tab page's dialog template in the gate's resources.
constexpr UINT KRS_OPTIONS_TAB_TEMPLATE = 1007;
// Messages between the page and the settings window.
constexpr UINT KRS_SETTINGS_APPLY = 0x0808;
constexpr UINT KRS_SETTINGS_CHANGED = 0x0809;

class CExTabOptionsDialog : public CAcUiTabChildDialog {
public:
    // The hosted settings window, null when none.
    HWND settingsWindow() const { return m_hSettings; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnMainDialogOK() override { relay(WM_COMMAND, IDOK); }
    void OnMainDialogCancel() override { relay(WM_COMMAND, IDCANCEL); }
    void OnMainDialogApply() override { relay(KRS_SETTINGS_APPLY, 0); }
    void OnMainDialogHelp() override { relay(WM_HELP, 0); }

private:
    void relay(UINT message, WPARAM wParam);
    void fitSettingsWindow();

    HWND m_hSettings = nullptr;
};

// The module's tab page.
CExTabOptionsDialog& krsOptionsTabPage();
// Adds the product's tab (named by the product's display name) through the host's tab extension
// object handed in with kInitDialogMsg; FALSE when the host refused it.
BOOL krsAddProductOptionsTab(CAdUiTabExtensionManager* tabs);
