// The gate's platform commands: one table (name, flags, body, when it is registered), the
// registration it drives, and the bodies that belong to the gate core.
#include "start/KrsPlatformCommands.h"

#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "events/KrsEditCommands.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsGateProfile.h"
#include "kernel/KrsGateSwitches.h"
#include "kernel/KrsPlatformContext.h"
#include "kernel/KrsProductModes.h"
#include "kernel/CKrsNativeView.h"
#include "native/KrsSelection.h"
#include "start/KrsExplodeCommands.h"
#include "start/KrsToolbarCommands.h"
#include "start/KrsUtilityCommands.h"
#include "ui/KrsTabManagerServices.h"

#include <array>
#include <utility>

namespace {

// When a row is registered, besides its stage.
enum class When {
    Always,
    TabManager,             // "Tabs": not in the ZWCAD build; registered, it lets the rows after it in
    AfterTabs,              // "Tabs" was registered with 0 (the tab manager is initialised first)
    AfterTabsNotLotwise,    // and the product is not a Lotwise one
    AfterTabsLotwise,       // and the product is a Lotwise one
    NotLotwise,             // the product is not a Lotwise one
    NotLotwiseNorLayoutOnly // and the context lacks the flag 0x8000000
};

struct GateCommand {
    const wchar_t* name;
    uint32_t flags;
    KrsCmdCallback body; // null: the body comes with a later subsystem (see notAvailable)
    KrsCommandStage stage;
    When when;
};

// "regen", "RegenObj": the object manager regenerates what the command's data names.
void regenerate(void* data) {
    if (IKrObjManager* objects = gpKrObjManager)
        objects->Regenerate(data, data);
}

// "Perp", "Free", "Paral", "Along": only a part insertion answers them. The texts go to the command
// line as they stand.
void insertPhaseOnly(void*) {
    acutPrintf(L"%s", static_cast<const wchar_t*>(krsGateString(32963)));
}

void toggleForcedDraw(void*) {
    gbForceDraw = !gbForceDraw;
    acutPrintf(L"%s", gbForceDraw ? L"Forced draw is Switched ON" : L"Forced draw is Switched OFF");
}

constexpr uint32_t kDefault = krsCmd::kDefaultFlags;
constexpr uint32_t kNoLock = krsCmd::kNoDocumentLock;
constexpr uint32_t kTest = krsCmd::kTestCommand;
constexpr uint32_t kToolbar = krsCmd::kToolbarCommand | krsCmd::kDefaultFlags;

using Stage = KrsCommandStage;

// In the order of registration.
constexpr GateCommand kGateCommands[] = {
    {L"REdit", kDefault, krsREditCommand, Stage::Main, When::Always},
    {L"DEdit", kDefault, krsDEditCommand, Stage::Main, When::Always},
    {L"GEdit", 0, krsGEditCommand, Stage::Main, When::Always},
    {L"FEdit", kDefault, krsFEditCommand, Stage::Main, When::Always},
    {L"Edit", kDefault, krsEditCommand, Stage::Main, When::Always},
    {L"testplot", kTest, nullptr, Stage::Main, When::Always},
    {L"testSolid", kTest, krsTestSolidCommand, Stage::Main, When::Always},
    {L"regen", kNoLock, regenerate, Stage::Main, When::Always},
    {L"RegenObj", kNoLock, regenerate, Stage::Main, When::Always},
    {L"zoom", 0, krsSmoothZoomCommand, Stage::Main, When::Always},
    {L"ExplodeAll", 0, krsExplodeAllCommand, Stage::Main, When::Always},
    {L"ex", kDefault, krsExplodeSelectionCommand, Stage::Main, When::Always},
    {L"fex", kDefault, krsExplodeSelectionDeepCommand, Stage::Main, When::Always},
    {L"SetGost", 0, krsSetGostCommand, Stage::Main, When::Always},
    {L"ExplodePseudo", 0, krsExplodePseudoCommand, Stage::Main, When::Always},
    {L"Perp", 0, insertPhaseOnly, Stage::Main, When::Always},
    {L"Free", 0, insertPhaseOnly, Stage::Main, When::Always},
    {L"Paral", 0, insertPhaseOnly, Stage::Main, When::Always},
    {L"Along", 0, insertPhaseOnly, Stage::Main, When::Always},
    {L"EraseObj", 0, krsEraseObjCommand, Stage::Main, When::Always},
    {L"convertTable", kDefault, nullptr, Stage::Main, When::Always},
    {L"InEdit", kDefault, krsInEditCommand, Stage::Main, When::Always},
    {L"Tabs", 0, nullptr, Stage::Main, When::TabManager},
    {L"Tabs2", 0, nullptr, Stage::Main, When::AfterTabs},
    {L"Browser", 0, nullptr, Stage::Main, When::AfterTabsNotLotwise},
    {L"Manager", 0, nullptr, Stage::Main, When::AfterTabsLotwise},
    {L"forcedraw", kToolbar, toggleForcedDraw, Stage::Main, When::NotLotwise},
    {L"fix266", kToolbar, nullptr, Stage::Main, When::NotLotwiseNorLayoutOnly},
    {L"sm", kDefault, krsToggleHookCommand, Stage::Main, When::Always},
    {L"Toolbar", kToolbar, krsToolbarCommand, Stage::Toolbars, When::Always},
    {L"ToolbarShowAll", kToolbar, krsToolbarShowAllCommand, Stage::Toolbars, When::Always},
    {L"ToolbarHideAll", kToolbar, krsToolbarHideAllCommand, Stage::Toolbars, When::Always},
    {L"Scale", 0, nullptr, Stage::Scales, When::Always},
    {L"GetScale", kDefault, nullptr, Stage::Scales, When::Always},
    {L"SetScale", kDefault, nullptr, Stage::Scales, When::Always},
    {L"EditFromTab", kToolbar, krsEditFromTabCommand, Stage::ReInit, When::Always},
};
constexpr size_t kCommandCount = std::size(kGateCommands);

// The body of a row whose subsystem is not built yet: the command line says so.
template <size_t Row> void notAvailable(void*) {
    acutPrintf(L"\nThe command %s is not available yet.\n", kGateCommands[Row].name);
}

// A row's body, else the fallback (a parameter, so that no compiler sees a function's address tested).
constexpr KrsCmdCallback bodyOr(KrsCmdCallback body, KrsCmdCallback fallback) {
    return body ? body : fallback;
}

template <size_t... Rows> std::array<krsCmd, kCommandCount> makeDescriptors(std::index_sequence<Rows...>) {
    return {krsCmd(bodyOr(kGateCommands[Rows].body, notAvailable<Rows>), kGateCommands[Rows].name, L"",
                   kGateCommands[Rows].flags)...};
}

// The descriptors live as long as the module: the registry may keep them without a copy.
std::array<krsCmd, kCommandCount> gDescriptors = makeDescriptors(std::make_index_sequence<kCommandCount>());

HRESULT registerCommand(krsCmd& command) {
    IKrContext* context = gpKrContext;
    return context ? context->RegisterCommand(&command) : E_NOINTERFACE;
}

bool holds(When when, bool tabsRegistered) {
    const int32_t productMode = krsContextProductId();
    switch (when) {
    case When::Always:
        return true;
    case When::TabManager:
        return !krsIsZwcadBuild();
    case When::AfterTabs:
        return tabsRegistered;
    case When::AfterTabsNotLotwise:
        return tabsRegistered && !krsIsLotwise(productMode);
    case When::AfterTabsLotwise:
        return tabsRegistered && krsIsLotwise(productMode);
    case When::NotLotwise:
        return !krsIsLotwise(productMode);
    case When::NotLotwiseNorLayoutOnly:
        return !krsIsLotwise(productMode) && !(krsContextFlags() & KRS_CONTEXT_LAYOUT_ONLY);
    }
    return false;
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

void krsRegisterGateCommands(KrsCommandStage stage) {
    // "Tabs" decides over the rows after it: registered, the tab manager is initialised first.
    bool tabsRegistered = false;
    for (size_t row = 0; row < kCommandCount; ++row) {
        const GateCommand& command = kGateCommands[row];
        if (command.stage != stage || !holds(command.when, tabsRegistered))
            continue;
        const HRESULT hr = registerCommand(gDescriptors[row]);
        if (command.when == When::TabManager && hr == S_OK) {
            tabsRegistered = true;
            krsInitTabManager();
        }
    }
}

void krsAddSketchCommand() {
    acedRegCmds()->addCommand(krsProductCommandGroup(), L"mctcsketch", L"mctcsketch", krsCmd::kDefaultFlags,
                              sketchCommand);
}
