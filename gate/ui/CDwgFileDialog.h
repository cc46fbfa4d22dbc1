// CDwgFileDialog: the open and save dialog for drawing files that the gate shows for the platform.
// The host's file dialog in explorer style with the gate's child template 30027: a preview of the
// drawing chosen in the dialog (drawn by the host from the drawing's thumbnail) and a "Relative path"
// check box that the caller presets, disables, hides and reads back.
#pragma once

#include "host_api.h"
#include "kernel/KrsDrawingFileDialogService.h"

#include "host_dialogs.h"

// The template and its controls.
constexpr UINT KRS_DWG_DIALOG_TEMPLATE = 30027;
constexpr int KRS_DWG_DIALOG_PREVIEW = 30045;
constexpr int KRS_DWG_DIALOG_RELATIVE_PATH = 30050;
// The gate's string of the dialog's filter.
constexpr UINT KRS_DWG_DIALOG_FILTER_STRING = 21;

class CDwgFileDialog : public CAdUiFileDialog {
public:
    // `params` may be null: an open dialog owned by the host main window, the check box hidden.
    CDwgFileDialog(const wchar_t* initialFile, const KrBrowseDrawingParams* params);

    // The dialog's copy of the caller's record (the check box's state after the dialog closed).
    const KrBrowseDrawingParams& params() const { return m_params; }

    BOOL OnInitDialog() override;
    void OnFileNameChange() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void drawPreview();

    KrBrowseDrawingParams m_params;
};

// The dialog as the documents manager's drawing file dialog, installed from KRSInit to KRSUnInit.
void krsInstallDrawingFileDialog();
void krsRemoveDrawingFileDialog();
