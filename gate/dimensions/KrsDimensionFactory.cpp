/*
 * Nulls the caller's pointer before refusing, so no stale object remains.
 */
#include "dimensions/KrsDimensionFactory.h"

HRESULT krsCreateDimension(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return E_NOTIMPL;
}
