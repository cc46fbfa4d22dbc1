// Viewports from contours through the native gate (see the header).
#include "viewport_commands.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrNativeGate.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "krsPline3d.h"

#include <string>

namespace {

// Asks for input at the host's command line, passes it to the native gate and prints the HRESULT
// that comes back. gLastViewport links the commands: the Layout branch gives its address to
// CreateViewport, while the other views and the scaling command pass the id on to the gate. A
// cancelled or failed point or number prompt ends a command before the gate is called.
krsWorkID gLastViewport;

void printResult(const wchar_t* what, HRESULT hr) {
    acutPrintf(L"\n%s: 0x%08X\n", what, static_cast<unsigned>(hr));
}

// VPCONTOUR: two corners of the contour, the way of placing it and its scale.
void viewportContourCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    ads_point low{}, high{};
    if (!gate || acedGetPoint(nullptr, L"\nFirst corner of the contour: ", low) != RTNORM ||
        acedGetPoint(low, L"\nOpposite corner: ", high) != RTNORM)
        return;
    acedInitGet(0, L"Model View Layout");
    ACHAR mode[32] = {};
    if (acedGetKword(L"\nView of [Model/View/Layout] <Model>: ", mode, 32) == RTCAN)
        return;
    // Corners (0,0) and (4,3) give (0,0), (4,0), (4,3), (0,3). The first point is not repeated,
    // since setClosed adds the last side.
    KrsArray<KrGePoint3d> points;
    points.Add(KrGePoint3d(low[0], low[1], 0));
    points.Add(KrGePoint3d(high[0], low[1], 0));
    points.Add(KrGePoint3d(high[0], high[1], 0));
    points.Add(KrGePoint3d(low[0], high[1], 0));
    krsPline3d contour;
    contour.set(points, KrsArray<double>(), KrGeVector3d(0, 0, 1));
    contour.setClosed(true);
    // Enter leaves mode empty, which counts as Model, the default shown in the prompt; a cancel
    // has already returned by now.
    const std::wstring chosen = mode[0] ? mode : L"Model";
    if (chosen == L"Layout") {
        ads_point centre{};
        double scale = 1;
        if (acedGetPoint(nullptr, L"\nView center: ", centre) != RTNORM ||
            acedGetReal(L"\nScale: ", &scale) != RTNORM)
            return;
        const double viewCentre[2] = {centre[0], centre[1]};
        printResult(L"CreateViewport",
                    gate->CreateViewport(contour, viewCentre, scale, &gLastViewport, nullptr));
        return;
    }
    double scale = 1;
    // Model never asks for a scale and goes on with 1; the && skips the prompt for it.
    if (chosen == L"View" && acedGetReal(L"\nScale: ", &scale) != RTNORM)
        return;
    printResult(L"CreateViewportContour",
                gate->CreateViewportContour(gLastViewport, contour, scale, chosen == L"Model"));
}

// VPSCALE: the last viewport and its contour scaled.
void viewportScaleCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    double factor = 1;
    if (!gate || acedGetReal(L"\nScale factor: ", &factor) != RTNORM)
        return;
    printResult(L"ScaleViewport", gate->ScaleViewport(gLastViewport, factor, nullptr));
}

// In static storage: the platform may keep the descriptor itself instead of a copy.
krsCmd gViewportContourCommand(viewportContourCommand, L"VPCONTOUR");
krsCmd gViewportScaleCommand(viewportScaleCommand, L"VPSCALE");

} // namespace

// The context is used at once, so it must not be null.
void registerViewportCommands(IKrContext* context) {
    context->RegisterCommand(&gViewportContourCommand);
    context->RegisterCommand(&gViewportScaleCommand);
}
