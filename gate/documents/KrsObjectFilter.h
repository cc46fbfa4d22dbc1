// What a document's object query (IKrDocument::getObjByFilter) asks of the packages above the
// documents: the class test and the platform type of a host entity (the native gate's type table)
// and the kind bits of the platform entity a host entity carries. The native gate installs them where
// the gate starts (KRSInit); without them no class matches, every type is the null GUID and no host
// entity carries a platform entity.
#pragma once

#include "windows.h"

#include <cstdint>

class AcDbEntity;

struct KrsFilterEntityServices {
    // Whether the entity is of the platform class `type` or derives from it.
    bool (*isKindOf)(const AcDbEntity* entity, REFGUID type) = nullptr;
    // The entity's platform type id.
    GUID (*typeOf)(const AcDbEntity* entity) = nullptr;
    // Whether the entity carries a platform object; `kindBits` gets its platform entity's kind bits
    // (0 when the object is no platform entity).
    bool (*platformKind)(const AcDbEntity* entity, int32_t* kindBits) = nullptr;
};

void krsSetFilterEntityServices(const KrsFilterEntityServices& services);
const KrsFilterEntityServices& krsFilterEntityServices();
