// Choosing the graphics service by the platform's "TransientGraphic" setting.
#include "events/KrsGraphicsFactory.h"

#include "events/CKrsGraphics.h"
#include "events/CKrsGraphics3.h"

#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"

// Reads one setting to choose between two graphics services. Without a platform context or a
// "Gate" node the answer is false, as it is for a missing value, whose default is 0.
bool krsTransientGraphicsOn() {
    IKrContext* context = gpKrContext;
    IKrSettingsNode* settings = context ? context->GetSettingsNode(L"Gate") : nullptr;
    if (!settings)
        return false;
    const bool on = settings->GetInt(L"TransientGraphic", 0) != 0;
    settings->Release();
    return on;
}

IKrsGraphics* krsCreateGraphics() {
    if (krsTransientGraphicsOn())
        return new CKrsGraphics3;
    return new CKrsGraphics;
}
