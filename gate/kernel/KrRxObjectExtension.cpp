// The protocol-extension class KrRxObjectExtension.
#include "kernel/KrRxObjectExtension.h"

#include "KRSTypes/KrsFailure.h"

namespace {

constexpr const wchar_t* kName = L"KrRxObjectExtension";
AcRxClass* gDesc = nullptr;
bool gLookedUp = false;
// The class this module made (and deletes again); null while another one holds the name.
AcRxClass* gMade = nullptr;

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
    AcRxClass* current = registered();
    if (current && current == gDesc)
        return gDesc;
    if (current) {
        // Another class holds the name: reported and refused. (Aborting the host, as the host does for
        // a class registered twice, would throw away every unsaved drawing of the user.)
        krsLogError(E_FAIL, L"Class mismatch", __FILE__, __LINE__);
        return nullptr;
    }
    // A bare protocol class: no SDK pair, application name, proxy flags, constructor or DXF name.
    gMade = gDesc = newAcRxClass(kName, L"AcRxObject");
    gLookedUp = true;
    return gDesc;
}

void KrRxObjectExtension::rxUninit() {
    deleteAcRxClass(gMade);
    gMade = nullptr;
    gDesc = nullptr;
    gLookedUp = false;
}

KrRxObjectExtension* KrRxObjectExtension::of(const AcDbObject* object) {
    AcRxClass* extension = desc();
    if (!object || !extension || !object->isA())
        return nullptr;
    return dynamic_cast<KrRxObjectExtension*>(object->isA()->queryX(extension));
}
