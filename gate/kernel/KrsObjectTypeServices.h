// The platform type id of a host object, for the code below the native gate (the unknown entity's
// type): the native gate installs its type mapping when the module loads. Without it the answer is
// the null id.
#pragma once

#include "kernel/KrsServiceSlot.h"

#include "windows.h"

class AcDbObject;

using KrsObjectTypeIdFunction = GUID (*)(const AcDbObject* object);

inline GUID krsObjectTypeId(const AcDbObject* object) {
    KrsObjectTypeIdFunction* function = KrsServiceSlot<KrsObjectTypeIdFunction>::get();
    return function && *function ? (*function)(object) : GUID{};
}
