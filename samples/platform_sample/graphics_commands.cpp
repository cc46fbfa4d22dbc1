// ARROWS asks the native gate for its graphics service and shows two arrows (markers of kind 2, a
// direction glyph) at (0,0) pointing right and at (5,5) pointing up; ARROWSMOVE turns the first one
// to point down from (2,0); ARROWSOFF removes both and gives the service back. Each prints what the
// service answered, so a run shows the arrows while they live (-EXPORTVIEW) and gone after.
#include "graphics_commands.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrsGraphics.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"

namespace {

IKrsGraphics* gGraphics = nullptr;
int gArrows[2] = {0, 0};

void printResult(const wchar_t* what, HRESULT hr) {
    acutPrintf(L"\n%s: %s\n", what, static_cast<const wchar_t*>(resultText(hr)));
}

void arrowsCommand(void*) {
    if (!gGraphics) {
        IKrNativeGate* gate = gpKrNativeGate;
        gGraphics = gate ? gate->GetGraphics() : nullptr;
    }
    if (!gGraphics) {
        acutPrintf(L"\nThe gate has no transient graphics service.\n");
        return;
    }
    const KrGePoint3d points[2] = {KrGePoint3d(0, 0, 0), KrGePoint3d(5, 5, 0)};
    const KrGeVector3d directions[2] = {KrGeVector3d(1, 0, 0), KrGeVector3d(0, 1, 0)};
    for (int i = 0; i < 2; ++i) {
        gArrows[i] = KRS_GRAPHICS_NEW_MARKER;
        const HRESULT hr = gGraphics->SetMarker(&points[i], &directions[i], 2, &gArrows[i], 0x0000FF);
        acutPrintf(L"\nArrow %d: %s, handle %d\n", i + 1, static_cast<const wchar_t*>(resultText(hr)),
                   gArrows[i]);
    }
}

void arrowsMoveCommand(void*) {
    if (!gGraphics) {
        acutPrintf(L"\nNo arrows to move.\n");
        return;
    }
    const KrGePoint3d point(2, 0, 0);
    const KrGeVector3d direction(0, -1, 0);
    printResult(L"Arrow 1 moved", gGraphics->SetMarker(&point, &direction, 2, &gArrows[0], 0x00FF00));
    int unknown = 99;
    printResult(L"Arrow 99 moved", gGraphics->SetMarker(&point, &direction, 2, &unknown, 0x00FF00));
}

void arrowsOffCommand(void*) {
    if (!gGraphics) {
        acutPrintf(L"\nNo arrows to remove.\n");
        return;
    }
    printResult(L"Arrow 1 removed", gGraphics->RemoveMarker(gArrows[0]));
    printResult(L"Arrow 2 removed", gGraphics->RemoveMarker(gArrows[1]));
    releaseGraphicsCommands();
}

krsCmd gArrowsCommand(arrowsCommand, L"ARROWS");
krsCmd gArrowsMoveCommand(arrowsMoveCommand, L"ARROWSMOVE");
krsCmd gArrowsOffCommand(arrowsOffCommand, L"ARROWSOFF");

} // namespace

void registerGraphicsCommands(IKrContext* context) {
    context->RegisterCommand(&gArrowsCommand);
    context->RegisterCommand(&gArrowsMoveCommand);
    context->RegisterCommand(&gArrowsOffCommand);
}

void releaseGraphicsCommands() {
    if (!gGraphics)
        return;
    gGraphics->Clear();
    gGraphics->Release();
    gGraphics = nullptr;
}
