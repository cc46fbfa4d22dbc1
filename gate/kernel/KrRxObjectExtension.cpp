// The protocol-extension class KrRxObjectExtension.
#include "kernel/KrRxObjectExtension.h"

#include "kernel/KrsGateProfile.h"

namespace {

constexpr const wchar_t* kName = L"KrRxObjectExtension";
AcRxClass* gDesc = nullptr;
bool gLookedUp = false;

AcRxClass* registered() {
    return AcRxClass::cast(acrxClassDictionary()->at(kName));
}

} // namespace

AcRxClass* KrRxObjectExtension::desc() {
    if (!gDesc && !gLookedUp) {
        gDesc = registered();
        gLookedUp = true;
    }
    return gDesc;
}

AcRxClass* KrRxObjectExtension::rxInit() {
    if (gDesc) {
        AcRxClass* current = registered();
        if (current == gDesc)
            return gDesc;
        if (current) {
            if (gGateProfile.abortOnClassClash)
                acrx_abort(L"Class mismatch");
            return gDesc;
        }
    }
    // A bare protocol class: no SDK pair, application name, proxy flags, constructor or DXF name.
    gDesc = newAcRxClass(kName, L"AcRxObject");
    gLookedUp = true;
    return gDesc;
}

void KrRxObjectExtension::rxUninit() {
    deleteAcRxClass(gDesc);
    gDesc = nullptr;
    gLookedUp = false;
}
