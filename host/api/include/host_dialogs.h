// The host's dialogs that applications extend: the Options dialog with the tabs of applications,
// and the host's file dialog with the preview of drawings.
#pragma once

#include "db_field.h"
#include "db_object.h"
#include "host_status.h"
#include "mfc_window.h"

#include <cstdint>
#include <string>

// The application (a module file name such as "gate.dll") adds tabs to the dialog ("OptionsDialog"):
// when that dialog opens, the module gets kInitDialogMsg with a CAdUiTabExtensionManager.
bool acedRegisterExtendedTab(const ACHAR* appName, const ACHAR* dialogName);

// A page of a tabbed host dialog. The host tells it when the page becomes the current one and
// when the dialog's OK, Cancel, Apply and Help buttons are pressed; a page with changes sets itself
// dirty, which makes Apply available.
class CAcUiTabChildDialog : public CDialog {
public:
    CAcUiTabChildDialog() = default;
    virtual void OnTabActivation(BOOL active);
    // FALSE keeps the page current.
    virtual BOOL OnTabChanging();
    virtual void OnMainDialogOK();
    virtual void OnMainDialogCancel();
    virtual void OnMainDialogApply();
    virtual void OnMainDialogHelp();
    void SetDirty(BOOL dirty = TRUE);
    BOOL IsDirty() const { return dirty_; }

private:
    BOOL dirty_ = FALSE;
};

// Handed to applications with kInitDialogMsg: they add their tabs through it.
class CAdUiTabExtensionManager {
public:
    virtual ~CAdUiTabExtensionManager() = default;
    // The page is made from the dialog template `dialogId` of `resources` as a child of the dialog's
    // tab area. FALSE when the template is missing or the page cannot be made.
    virtual BOOL AddTab(HINSTANCE resources, UINT dialogId, const ACHAR* tabName,
                        CAcUiTabChildDialog* dialog) = 0;
    virtual const ACHAR* GetDialogName() const = 0;
    virtual CWnd* GetTabControl() const = 0;
};

// The host's file dialog (the common one, answered on the command line without a screen).
class CAdUiFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    INT_PTR DoModal() override;
};

// Draws the preview of a drawing file into a window: false when the file is no drawing (the window
// stays empty).
bool acdbDisplayPreviewFromDwg(const ACHAR* fileName, void* previewWindow,
                               const uint32_t* backgroundColor = nullptr);

// The host's colour dialog (true colour), answered on the command line: an index 1-255, a colour
// "red,green,blue", ByLayer or ByBlock (when `allowMetaColor`), Enter for the colour shown, Cancel or
// ESC. `color` is the colour shown at first and, when the user confirms, the chosen one; false when
// the dialog is cancelled (`color` unchanged). `layerColor` is what ByLayer stands for; `tabs` the
// pages shown (1 index, 2 true colour, 4 colour books).
bool acedSetColorDialogTrueColor(AcCmColor& color, bool allowMetaColor, const AcCmColor& layerColor,
                                 int tabs = 7);

// The host's field dialog, answered on the command line: in insert mode (`edit` false) it makes a new
// field (not in a database) from the code the person gives and hands it out in `field`; in edit mode
// it changes the code of `field`, which must be open for write (Enter keeps it). The field is
// evaluated on demand in `database` (the working one when null). Answers IDOK (1) or IDCANCEL (2);
// a cancelled insert makes no field. The parent window (the main window when null) is not used.
INT_PTR AcFdUiInvokeFieldDialog(AcDbField*& field, BOOL edit, AcDbDatabase* database, CWnd* parent = nullptr);
