// The native gate's answers to the documents' object query: the class test and the platform type of
// a host entity from the type table, and the kind bits of a platform entity's platform object.
#include "KrsNativeFilterServices.h"

#include "IKrObjects/IKrEntity.h"
#include "KrsObjectTypes.h"
#include "documents/KrsObjectFilter.h"
#include "entities/krsDbObject.h"

namespace {

bool isKindOf(const AcDbEntity* entity, REFGUID type) {
    return KrIsKindOfType(entity, type);
}

GUID typeOf(const AcDbEntity* entity) {
    return KrGetObjectTypeId(entity);
}

bool platformKind(const AcDbEntity* entity, int32_t* kindBits) {
    const auto* carrier = dynamic_cast<const krsDbObject*>(entity);
    if (!carrier)
        return false;
    *kindBits = 0;
    if (IKrDbObject* object = carrier->platformObject())
        if (auto* platformEntity = static_cast<IKrEntity*>(object->getInterface(IID_IKrEntity)))
            *kindBits = platformEntity->m_nFlags;
    return true;
}

} // namespace

void krsInstallFilterServices() {
    KrsFilterEntityServices services;
    services.isKindOf = isKindOf;
    services.typeOf = typeOf;
    services.platformKind = platformKind;
    krsSetFilterEntityServices(services);
}

void krsRemoveFilterServices() {
    krsSetFilterEntityServices(KrsFilterEntityServices());
}
