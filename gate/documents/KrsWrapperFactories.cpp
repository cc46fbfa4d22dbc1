/*
 * Makes the two kinds of host-object wrapper and turns each result into an HRESULT through the
 * shared handOut.
 */
#include "documents/KrsWrapperFactories.h"

#include "documents/CKrDbEntity.h"
#include "documents/CKrDbObject.h"

namespace {

HRESULT handOut(IKrObject* created, IKrObject** object) {
    if (!object) {
        if (created)
            created->Release();
        return E_POINTER;
    }
    *object = created;
    return created ? S_OK : E_OUTOFMEMORY;
}

} // namespace

HRESULT krsCreateDbObjectWrapper(IKrObject** object) {
    // Nothing is created for a null out pointer, so handOut has nothing to release.
    return handOut(object ? krsNewDbObjectWrapper() : nullptr, object);
}

HRESULT krsCreateDbEntityWrapper(IKrObject** object) {
    return handOut(object ? krsNewDbEntityWrapper() : nullptr, object);
}
