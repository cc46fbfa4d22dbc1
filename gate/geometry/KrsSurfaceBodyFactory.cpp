#include "geometry/KrsSurfaceBodyFactory.h"

HRESULT krsCreateSurfaceBody(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return E_NOTIMPL;
}
