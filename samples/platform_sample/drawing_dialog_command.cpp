// The documents manager's drawing file dialog (see the header).
#include "drawing_dialog_command.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDocument.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"

#include <cstdint>

namespace {

// The caller's record of the dialog, as the documents manager reads it.
struct BrowseRecord {
    HWND parent = nullptr;
    int32_t save = 0;
    int32_t relativePath = 1;
    int32_t relativePathMode = 3; // shown, enabled and read back
};

void browseDrawingCommand(void*) {
    IKrDocumentsManager* documents = gpKrDocManager;
    if (!documents)
        return;
    BrowseRecord record;
    KrsStringW path;
    const HRESULT hr = documents->browseDrawingFile(path, reinterpret_cast<int32_t*>(&record));
    if (SUCCEEDED(hr))
        acutPrintf(L"\nChosen drawing: %s (relative path %d)\n", static_cast<const wchar_t*>(path),
                   record.relativePath);
    else
        acutPrintf(L"\nNo drawing chosen (0x%08X).\n", static_cast<unsigned>(hr));
}

// In static storage: the platform may keep the descriptor itself instead of a copy.
krsCmd gBrowseDrawingCommand(browseDrawingCommand, L"BROWSEDWG");

} // namespace

void registerDrawingDialogCommand(IKrContext* context) {
    context->RegisterCommand(&gBrowseDrawingCommand);
}
