// Registration of the gate's parameters and of its parameters sink.
#include "start/KrsGateSettings.h"

#include "kernel/KrsProductModes.h"
#include "start/CParamsManager.h"
#include "IKrDefParamManager.h"
#include "KRSTypes/KrcoreServices.h"
#include "KrTypGlobals.h"
#include "start/KrsGateParameters.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsPlatformContext.h"

namespace {

// The product mode in which objects are not inserted with the "Nearest" snap by default.

KRSVariant defaultOf(const KrsGateParameter& parameter) {
    KRSVariant value;
    switch (parameter.type) {
    case KrsDefaultType::Integer:
        value.setInt(parameter.number);
        break;
    case KrsDefaultType::Boolean:
        value.setBool(parameter.number != 0);
        break;
    case KrsDefaultType::Text:
        value.setString(parameter.text);
        break;
    case KrsDefaultType::TextList:
        value.setStringArray(KrsArray<KrsStringW>());
        break;
    }
    // This has to follow the switch, which has already stored the table's default of 1 as true.
    if (parameter.id == KRS_PARAM_SNAP_NEAREST_ON_INSERT && krsContextProductId() == KRS_PRODUCT_LOTWISE)
        value.setBool(false);
    return value;
}

} // namespace

void krsRegisterGateSettings() {
    // The sink is subscribed before the registry is looked up, so it is in place even when the
    // function returns early for want of a registry.
    if (gpKrContext)
        gpKrContext->Advise(&gParamsManager, 0, krsGetModuleCookie(nullptr));
    IKrDefParamManager* registry = gpKrDefParamManager;
    if (!registry)
        return;
    // Without a context this is false, and group "1" with its parameters is left out.
    const bool standard = gpKrContext && gpKrContext->HasComponent(L"std");
    for (const KrsGateParameterGroup& group : gKrsGateParameterGroups) {
        if (group.needsStandard && !standard)
            continue;
        const KrsStringW caption = krsGateCaption(group.caption);
        // The row "1005" has the parent "1004" and becomes AddSubGroup with 55, its b unused; the
        // row "1" has none and becomes AddGroup with 19 and 7.
        if (group.parent)
            registry->AddSubGroup(group.parent, group.key, caption, group.a, -1, 0);
        else
            registry->AddGroup(group.key, caption, group.a, group.b, -1, 0);
    }
    for (const KrsGateParameter& parameter : gKrsGateParameters) {
        if (parameter.needsStandard && !standard)
            continue;
        registry->AddParameter(parameter.id, parameter.group, krsGateCaption(parameter.caption),
                               parameter.kind, defaultOf(parameter), KRS_PARAMETER_MASK, parameter.flags, -1,
                               -1, 0);
    }
}

// Passes the same sink and the same 0 as the Advise call; without a context there is nothing to
// undo and the answer is S_OK.
HRESULT krsUnadviseGateSettings() {
    return gpKrContext ? gpKrContext->Unadvise(&gParamsManager, 0) : S_OK;
}
