// The native gate's filing slots: the work ids a platform object files go through the entity host's
// filer collections.
#include "native/CKrNativeGate.h"

#include "entities/KrsFilerIds.h"

HRESULT CKrNativeGate::OnWriteID(const krsWorkID& id) {
    return krsFilerWriteID(id);
}

HRESULT CKrNativeGate::OnReadID(krsWorkID* id) {
    return krsFilerReadID(id);
}
