// EXPORTEMF: the user selects objects through the native gate, the gate's graphics service draws them
// into an enhanced metafile with the default options (one drawing unit is 10 mm), the command lists
// the metafile's records as the Windows stand-in reads them back, and saves it to the file named in
// the save dialog (nothing is saved when the dialog is cancelled). A cancelled selection leaves the list
// empty, and the graphics service then asks the platform's object manager for a selection itself.
#include "export_emf_command.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrsGraphics.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "krs_win_metafiles.h"
#include "mfc_window.h"
#include "winmetafile.h"

namespace {

void printEmfLine(IKrContext* context, const wchar_t* text) {
    context->PrintMessage(text, 0);
}

void exportEmfCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    IKrContext* context = gpKrContext;
    if (!gate || !context)
        return;
    IKrsGraphics* graphics = gate->GetGraphics();
    if (!graphics) {
        printEmfLine(context, L"No graphics service.");
        return;
    }
    krsWorkIDArray objects;
    gate->SelectObjects(&objects, false, L"Select objects");
    HENHMETAFILE metafile = nullptr;
    const HRESULT hr = graphics->CreateEmf(&metafile, &objects);
    graphics->Release();
    KrsStringW text;
    text.Format(L"Metafile of %d objects: %s.", static_cast<int>(objects.GetSize()),
                static_cast<const wchar_t*>(resultText(hr)));
    printEmfLine(context, text);
    if (FAILED(hr) || !metafile)
        return;
    const std::vector<std::wstring> records = KrsWinMetafileRecords(metafile);
    for (const std::wstring& record : records) {
        text.Format(L"  %s", record.c_str());
        printEmfLine(context, text);
    }
    CFileDialog dialog(FALSE, L"emf", nullptr, OFN_HIDEREADONLY, L"Enhanced metafile (*.emf)|*.emf|");
    if (dialog.DoModal() == IDOK) {
        const CString path = dialog.GetPathName();
        HENHMETAFILE written = CopyEnhMetaFileW(metafile, path);
        text.Format(written ? L"Saved the metafile (%u bytes)." : L"The metafile was not saved.",
                    GetEnhMetaFileBits(metafile, 0, nullptr));
        printEmfLine(context, text);
        if (written)
            DeleteEnhMetaFile(written);
    }
    DeleteEnhMetaFile(metafile);
}

krsCmd gExportEmfCommand(exportEmfCommand, L"EXPORTEMF");

} // namespace

void registerExportEmfCommand(IKrContext* context) {
    if (context)
        context->RegisterCommand(&gExportEmfCommand);
}
