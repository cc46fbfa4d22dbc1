// PIPEPICK (pipe_pick_command.h).
#include "pipe_pick_command.h"
#include "pipe_entity.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrsGraphics.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"

namespace {

// Given to both the highlighting and the picking, so the two work on the same kind of feature.
constexpr int kPointFeatures = 0x1;

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

void pipePickCommand(void*) {
    krsWorkID pipe;
    // Also the answer when the newest pipe has no work id yet.
    if (!lastPipeId(pipe)) {
        print(L"No pipe to pick from.");
        return;
    }
    IKrNativeGate* gate = gpKrNativeGate;
    // The service comes with a reference, which the last line of the command releases.
    IKrsGraphics* graphics = gate ? gate->GetGraphics() : nullptr;
    if (!graphics) {
        print(L"The gate has no graphics service.");
        return;
    }
    KrsStringW text;
    // A failed highlight is only reported; the pick is offered anyway.
    text.Format(L"Ends highlighted: %s.", static_cast<const wchar_t*>(resultText(graphics->HighlightObject(
                                              pipe, kPointFeatures, KRS_GRAPHICS_DEFAULT_COLOR))));
    print(text);
    const wchar_t* picked = graphics->PickFeature(pipe, kPointFeatures, L"\nPick an end of the pipe: ",
                                                  KRS_GRAPHICS_DEFAULT_COLOR);
    // The name is not owned here, so it is put into the text before the service is released.
    if (picked)
        text.Format(L"Picked %s.", picked);
    else
        text = L"Nothing picked.";
    print(text);
    // Reached with or without a pick, so the highlights do not stay on; it must precede the
    // release.
    graphics->Clear();
    graphics->Release();
}

krsCmd gPipePickCommand(pipePickCommand, L"PIPEPICK");

} // namespace

void registerPipePickCommand(IKrContext* context) {
    context->RegisterCommand(&gPipePickCommand);
}
