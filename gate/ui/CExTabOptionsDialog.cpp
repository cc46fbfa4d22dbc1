// The product's tab in the host's Options dialog (see the header).
#include "ui/CExTabOptionsDialog.h"

#include "IKrObjects/IKrDocParams.h"
#include "documents/CKrDocumentManager.h"
#include "kernel/KrsGateModule.h"
#include "kernel/KrsPlatformContext.h"

namespace {

CExTabOptionsDialog gOptionsTabPage;

// The current platform document's parameter set, or null.
IKrDocParams* currentDocumentParams() {
    MComQIPtr<IKrDocument, IID_IKrDocument> document = gKrDocumentManager.getCurrentDocument();
    return document ? document->params() : nullptr;
}

} // namespace

CExTabOptionsDialog& krsOptionsTabPage() {
    return gOptionsTabPage;
}

// Returns FALSE before looking up the name when no tab manager was handed in. The host gets the
// address of the module-level page, so that object must outlive the dialog.
BOOL krsAddProductOptionsTab(CAdUiTabExtensionManager* tabs) {
    if (!tabs)
        return FALSE;
    const KrsStringW name = krsContextProductString(KRS_PRODUCT_STRING_DISPLAY_NAME);
    return tabs->AddTab(gGateModule.instance, KRS_OPTIONS_TAB_TEMPLATE, name, &gOptionsTabPage);
}

// Sent, not posted, so the settings window has finished with the message before the host goes on.
// Without a settings window the call does nothing.
void CExTabOptionsDialog::relay(UINT message, WPARAM wParam) {
    if (m_hSettings)
        ::SendMessageW(m_hSettings, message, wParam, 0);
}

// Callers check m_hSettings first. WM_SIZE carries a zero lParam here, so it does not tell the
// settings window its new size.
void CExTabOptionsDialog::fitSettingsWindow() {
    RECT area{};
    GetClientRect(&area);
    ::SetWindowPos(m_hSettings, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER);
    ::SendMessageW(m_hSettings, WM_SIZE, SIZE_RESTORED, 0);
}

LRESULT CExTabOptionsDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // The page object is reused for each opening of the dialog, so a handle from the last one
        // must not survive when there is no document now.
        m_hSettings = nullptr;
        if (IKrDocParams* params = currentDocumentParams())
            m_hSettings = params->CreateSettingsWindow(m_hWnd);
        if (m_hSettings) {
            // Placed hidden over the page first, then shown once it knows its size.
            RECT area{};
            GetClientRect(&area);
            ::SetWindowPos(m_hSettings, nullptr, area.left, area.top, area.right - area.left,
                           area.bottom - area.top, SWP_NOZORDER | SWP_HIDEWINDOW | SWP_FRAMECHANGED);
            ::SendMessageW(m_hSettings, WM_SIZE, SIZE_RESTORED, 0);
            ::ShowWindow(m_hSettings, SW_SHOW);
        }
        break;
    case WM_SIZE:
        if (m_hSettings)
            fitSettingsWindow();
        break;
    case KRS_SETTINGS_CHANGED:
        SetDirty(TRUE);
        break;
    case WM_DESTROY:
        // Ends the settings on whichever document is current at this moment; it is asked for
        // again, not remembered from WM_INITDIALOG.
        if (IKrDocParams* params = currentDocumentParams())
            params->EndSettings();
        m_hSettings = nullptr; // a child of the page: it goes with it
        break;
    default:
        break;
    }
    // Handled messages reach the base class too, after the page has done its part.
    return CAcUiTabChildDialog::WindowProc(message, wParam, lParam);
}
