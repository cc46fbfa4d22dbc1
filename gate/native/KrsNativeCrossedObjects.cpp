// Slot 30 of the native gate: the platform names a native curve it keeps a platform object for.
#include "native/CKrNativeGate.h"

#include "events/KrsCrossedCurves.h"

HRESULT CKrNativeGate::crossedObject(const krsWorkID& id) {
    krsQueueCrossedObject(id);
    return S_OK;
}
