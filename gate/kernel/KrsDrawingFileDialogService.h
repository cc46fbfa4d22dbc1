// The drawing file dialog the documents manager shows when the platform browses for a drawing
// (IKrDocumentsManager::browseDrawingFile). The user interface installs the dialog while the platform
// runs the gate (KRSInit to KRSUnInit); without one the documents manager answers E_NOTIMPL.
#pragma once

#include "kernel/KrsServiceSlot.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

// The caller's record of the dialog's options (the platform hands its address as the options of
// browseDrawingFile).
struct KrBrowseDrawingParams {
    HWND parent = nullptr;        // owner window; null: the host main window
    int32_t save = 0;             // non-zero: a save dialog
    int32_t relativePath = 1;     // the "Relative path" check box, in and out
    int32_t relativePathMode = 0; // 0 hidden; 1 or 2 shown disabled; 3 shown, enabled and read back
};

class KrsDrawingFileDialogService {
public:
    virtual ~KrsDrawingFileDialogService() = default;
    // Shows the dialog on `path`; on OK the chosen path comes back in `path`, the check box's state
    // and mode in `params` (when given), and S_OK; E_FAIL when the dialog is cancelled.
    virtual HRESULT browse(KrsStringW& path, KrBrowseDrawingParams* params) = 0;
};

inline KrsDrawingFileDialogService* krsDrawingFileDialogService() {
    return KrsServiceSlot<KrsDrawingFileDialogService>::get();
}
