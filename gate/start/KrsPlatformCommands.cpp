// The gate's platform commands: the table, its conditions and the bodies that belong to the gate core.
#include "start/KrsPlatformCommands.h"

#include "kernel/KrsGateSwitches.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsGateProfile.h"
#include "kernel/KrsPlatformContext.h"
#include "kernel/KrsProductGroup.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "ui/KrsTabManagerServices.h"

namespace {

constexpr uint32_t kToolbarFlags = 0x2000004;

// The command line says that a command's body is not built yet.
void notAvailable(const wchar_t* name) {
    acutPrintf(L"\nThe command %s is not available yet.\n", name);
}

#define KRS_NOT_AVAILABLE(name) [](void*) { notAvailable(name); }

// "regen", "RegenObj": the object manager regenerates what the command's data names.
void regenerate(void* data) {
    if (IKrObjManager* objects = gpKrObjManager)
        objects->Regenerate(data, data);
}

// "Perp", "Free", "Paral", "Along": only a part insertion answers them.
void insertPhaseOnly(void*) {
    acutPrintf(L"\n%s", static_cast<const wchar_t*>(krsGateString(32963)));
}

void toggleForcedDraw(void*) {
    gbForceDraw = !gbForceDraw;
    acutPrintf(L"\n%s", gbForceDraw ? L"Forced draw is Switched ON" : L"Forced draw is Switched OFF");
}

// The descriptors live as long as the module: the registry may keep them without a copy.
krsCmd gREdit(KRS_NOT_AVAILABLE(L"REdit"), L"REdit", L"", 4);
krsCmd gDEdit(KRS_NOT_AVAILABLE(L"DEdit"), L"DEdit", L"", 4);
krsCmd gGEdit(KRS_NOT_AVAILABLE(L"GEdit"), L"GEdit", L"", 0);
krsCmd gFEdit(KRS_NOT_AVAILABLE(L"FEdit"), L"FEdit", L"", 4);
krsCmd gEdit(KRS_NOT_AVAILABLE(L"Edit"), L"Edit", L"", 4);
krsCmd gTestPlot(KRS_NOT_AVAILABLE(L"testplot"), L"testplot", L"", 0x1000000);
krsCmd gTestSolid(KRS_NOT_AVAILABLE(L"testSolid"), L"testSolid", L"", 0x1000000);
krsCmd gRegen(regenerate, L"regen", L"", 0x200000);
krsCmd gRegenObj(regenerate, L"RegenObj", L"", 0x200000);
krsCmd gZoom(KRS_NOT_AVAILABLE(L"zoom"), L"zoom", L"", 0);
krsCmd gExplodeAll(KRS_NOT_AVAILABLE(L"ExplodeAll"), L"ExplodeAll", L"", 0);
krsCmd gEx(KRS_NOT_AVAILABLE(L"ex"), L"ex", L"", 4);
krsCmd gFex(KRS_NOT_AVAILABLE(L"fex"), L"fex", L"", 4);
krsCmd gSetGost(KRS_NOT_AVAILABLE(L"SetGost"), L"SetGost", L"", 0);
krsCmd gExplodePseudo(KRS_NOT_AVAILABLE(L"ExplodePseudo"), L"ExplodePseudo", L"", 0);
krsCmd gPerp(insertPhaseOnly, L"Perp", L"", 0);
krsCmd gFree(insertPhaseOnly, L"Free", L"", 0);
krsCmd gParal(insertPhaseOnly, L"Paral", L"", 0);
krsCmd gAlong(insertPhaseOnly, L"Along", L"", 0);
krsCmd gEraseObj(KRS_NOT_AVAILABLE(L"EraseObj"), L"EraseObj", L"", 0);
krsCmd gConvertTable(KRS_NOT_AVAILABLE(L"convertTable"), L"convertTable", L"", 4);
krsCmd gInEdit(KRS_NOT_AVAILABLE(L"InEdit"), L"InEdit", L"", 4);
krsCmd gTabs(KRS_NOT_AVAILABLE(L"Tabs"), L"Tabs", L"", 0);
krsCmd gTabs2(KRS_NOT_AVAILABLE(L"Tabs2"), L"Tabs2", L"", 0);
krsCmd gBrowser(KRS_NOT_AVAILABLE(L"Browser"), L"Browser", L"", 0);
krsCmd gManager(KRS_NOT_AVAILABLE(L"Manager"), L"Manager", L"", 0);
krsCmd gForceDrawCommand(toggleForcedDraw, L"forcedraw", L"", 0x2000004);
krsCmd gFix266(KRS_NOT_AVAILABLE(L"fix266"), L"fix266", L"", 0x2000004);
krsCmd gSm(KRS_NOT_AVAILABLE(L"sm"), L"sm", L"", 4);
krsCmd gToolbar(KRS_NOT_AVAILABLE(L"Toolbar"), L"Toolbar", L"", kToolbarFlags);
krsCmd gToolbarShowAll(KRS_NOT_AVAILABLE(L"ToolbarShowAll"), L"ToolbarShowAll", L"", kToolbarFlags);
krsCmd gToolbarHideAll(KRS_NOT_AVAILABLE(L"ToolbarHideAll"), L"ToolbarHideAll", L"", kToolbarFlags);
krsCmd gScale(KRS_NOT_AVAILABLE(L"Scale"), L"Scale", L"", 0);
krsCmd gGetScale(KRS_NOT_AVAILABLE(L"GetScale"), L"GetScale", L"", 4);
krsCmd gSetScale(KRS_NOT_AVAILABLE(L"SetScale"), L"SetScale", L"", 4);
krsCmd gEditFromTab(KRS_NOT_AVAILABLE(L"EditFromTab"), L"EditFromTab", L"", 0x2000004);

HRESULT registerCommand(krsCmd& command) {
    IKrContext* context = gpKrContext;
    return context ? context->RegisterCommand(&command) : E_NOINTERFACE;
}

bool isLotwise(int32_t productMode) {
    return productMode == 8 || productMode == 32;
}

// "mctcsketch": opens a sketch symbol through SketchGlyphs.
void sketchCommand() {
    wchar_t text[257] = {};
    if (acedGetString(1, L"", text, 257) != RTNORM || !text[0]) {
        acutPrintf(L"\nIncorrect parameter\n");
        return;
    }
    HMODULE glyphs = GetModuleHandleW(L"SketchGlyphs");
    if (!glyphs) {
        acutPrintf(L"\nSketchGlyphs.dll not loaded.\n");
        return;
    }
    using SketchOpen = void (*)(const wchar_t*);
    auto open = reinterpret_cast<SketchOpen>(GetProcAddress(glyphs, "TvqSketchOpen"));
    if (!open) {
        acutPrintf(L"\nIncorrect version of SketchGlyphs.dll\n");
        return;
    }
    open(text);
}

} // namespace

void krsRegisterMainCommands() {
    for (krsCmd* command :
         {&gREdit,    &gDEdit, &gGEdit,      &gFEdit,    &gEdit,         &gTestPlot, &gTestSolid,     &gRegen,
          &gRegenObj, &gZoom,  &gExplodeAll, &gEx,       &gFex,          &gSetGost,  &gExplodePseudo, &gPerp,
          &gFree,     &gParal, &gAlong,      &gEraseObj, &gConvertTable, &gInEdit})
        registerCommand(*command);
    const int32_t productMode = krsContextProductId();
    if (!krsIsZwcadBuild() && registerCommand(gTabs) == S_OK) {
        krsInitTabManager();
        registerCommand(gTabs2);
        registerCommand(isLotwise(productMode) ? gManager : gBrowser);
    }
    if (!isLotwise(productMode)) {
        registerCommand(gForceDrawCommand);
        if (!(krsContextFlags() & KRS_CONTEXT_LAYOUT_ONLY))
            registerCommand(gFix266);
    }
    registerCommand(gSm);
}

void krsRegisterToolbarCommands() {
    for (krsCmd* command : {&gToolbar, &gToolbarShowAll, &gToolbarHideAll})
        registerCommand(*command);
}

void krsRegisterScaleCommands() {
    for (krsCmd* command : {&gScale, &gGetScale, &gSetScale})
        registerCommand(*command);
}

void krsRegisterEditFromTabCommand() {
    registerCommand(gEditFromTab);
}

void krsAddSketchCommand() {
    acedRegCmds()->addCommand(krsProductCommandGroup(), L"mctcsketch", L"mctcsketch", 4, sketchCommand);
}
