// The drawing file dialog with preview (see the header).
#include "ui/CDwgFileDialog.h"

#include "IKrObjects/IKrNativeGate.h"
#include "KRSTypes/KrsResources.h"
#include "KrTypGlobals.h"
#include "kernel/KrsGateModule.h"

namespace {

// A check box's messages (BM_GETCHECK, BM_SETCHECK).
constexpr UINT kDwgDialogGetCheck = 0x00F0;
constexpr UINT kDwgDialogSetCheck = 0x00F1;

HWND dwgDialogOwner(const KrBrowseDrawingParams* params) {
    if (params && params->parent)
        return params->parent;
    return gpKrNativeGate ? gpKrNativeGate->GetMainWnd() : adsw_acadMainWnd();
}

const wchar_t* dwgDialogFilter() {
    // Static, so that the pointer returned outlives the call; the next call reloads the string,
    // and an earlier pointer must not be used after that.
    static CString filter;
    filter = KrLoadString(gGateModule.instance, KRS_DWG_DIALOG_FILTER_STRING);
    return filter;
}

// Shows one dialog per call. `path` is both the file offered first and the place for the answer.
class CDwgFileDialogService final : public KrsDrawingFileDialogService {
public:
    HRESULT browse(KrsStringW& path, KrBrowseDrawingParams* params) override {
        CDwgFileDialog dialog(path, params);
        // On cancel the caller's path and params are left untouched.
        if (dialog.DoModal() != IDOK)
            return E_FAIL;
        path = static_cast<const wchar_t*>(dialog.GetPathName());
        if (params) {
            // The dialog works on its own copy of the params; only these two fields travel back.
            params->relativePath = dialog.params().relativePath;
            params->relativePathMode = dialog.params().relativePathMode;
        }
        return S_OK;
    }
};

CDwgFileDialogService gDwgFileDialogService;
KrsServiceInstallation<KrsDrawingFileDialogService> gDwgFileDialogInstallation;

} // namespace

// The base is built before m_params is filled, so its arguments read `params` directly. Null
// params mean an open dialog, not a save one.
CDwgFileDialog::CDwgFileDialog(const wchar_t* initialFile, const KrBrowseDrawingParams* params)
    : CAdUiFileDialog(!(params && params->save), L"dwg", initialFile, 0, dwgDialogFilter(),
                      CWnd::FromHandle(dwgDialogOwner(params))) {
    if (params)
        m_params = *params;
    m_ofn.Flags |= OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLETEMPLATE;
    m_ofn.Flags |= m_params.save ? OFN_HIDEREADONLY : OFN_FILEMUSTEXIST;
    // The template is looked up in this module, so it must hold the dialog resource named below.
    m_ofn.hInstance = gGateModule.instance;
    m_ofn.lpTemplateName = MAKEINTRESOURCEW(KRS_DWG_DIALOG_TEMPLATE);
}

BOOL CDwgFileDialog::OnInitDialog() {
    const BOOL answer = CAdUiFileDialog::OnInitDialog();
    if (CWnd* box = GetDlgItem(KRS_DWG_DIALOG_RELATIVE_PATH)) {
        box->SendMessage(kDwgDialogSetCheck, static_cast<WPARAM>(m_params.relativePath));
        const int32_t mode = m_params.relativePathMode;
        // Mode 0 hides the box, 1 and 2 show it greyed with its preset state, and 3 shows it open
        // to change.
        box->EnableWindow(mode != 1 && mode != 2);
        box->ShowWindow(mode != 0 ? SW_SHOW : SW_HIDE);
    }
    return answer;
}

void CDwgFileDialog::OnFileNameChange() {
    // Erases the old picture at once, before the new one is drawn over the same window.
    if (CWnd* preview = GetDlgItem(KRS_DWG_DIALOG_PREVIEW))
        preview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    drawPreview();
}

// The preview of the whole path chosen: a bare file name would be looked for in the working folder.
void CDwgFileDialog::drawPreview() {
    if (CWnd* preview = GetDlgItem(KRS_DWG_DIALOG_PREVIEW))
        acdbDisplayPreviewFromDwg(GetPathName(), preview->m_hWnd);
}

LRESULT CDwgFileDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Read before the base handles WM_DESTROY, while the box still exists; browse picks the value
    // up after DoModal. In other modes the value passed in stands.
    if (message == WM_DESTROY && m_params.relativePathMode == 3)
        if (CWnd* box = GetDlgItem(KRS_DWG_DIALOG_RELATIVE_PATH))
            m_params.relativePath = static_cast<int32_t>(box->SendMessage(kDwgDialogGetCheck));
    const LRESULT result = CAdUiFileDialog::WindowProc(message, wParam, lParam);
    // Drawn after the base has painted, so that its painting does not cover the preview.
    if (message == WM_PAINT)
        drawPreview();
    return result;
}

void krsInstallDrawingFileDialog() {
    gDwgFileDialogInstallation.install(&gDwgFileDialogService);
}

void krsRemoveDrawingFileDialog() {
    gDwgFileDialogInstallation.remove();
}
