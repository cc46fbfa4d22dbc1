// EXPORTFRAMED: everything in the current space exported to a drawing file the user names in the save
// dialog, inside a drawing frame the user edits first; says whether the frame was kept.
#include "export_frame_command.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/KrsDwgExportOptions.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"

namespace {

void exportFramedCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    IKrContext* context = gpKrContext;
    if (!gate || !context)
        return;
    KrsDwgExportOptions options;
    options.exportCurrentSpace = true;
    options.addFormat = true;
    options.editFormat = true;
    const HRESULT hr = gate->KRSExportToFile(krsWorkIDArray(), &options);
    KrsStringW text;
    text.Format(L"Export with a frame: %s; the frame is %s.", static_cast<const wchar_t*>(resultText(hr)),
                options.addFormat ? L"kept" : L"left out");
    context->PrintMessage(text, 0);
}

krsCmd gExportFramedCommand(exportFramedCommand, L"EXPORTFRAMED");

} // namespace

void registerExportFrameCommand(IKrContext* context) {
    if (context)
        context->RegisterCommand(&gExportFramedCommand);
}
