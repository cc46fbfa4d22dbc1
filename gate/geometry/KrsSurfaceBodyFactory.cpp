/*
 * Creates a surface body for the caller, clearing the output before the build check so a refusal
 * leaves null.
 */
#include "geometry/KrsSurfaceBodyFactory.h"

#include "geometry/KrAcadSurfaceBodyImpl.h"
#include "kernel/KrsGateProfile.h"

HRESULT krsCreateSurfaceBody(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (krsIsZwcadBuild())
        return E_NOTIMPL;
    *object = static_cast<IKrSurfaceBody*>(new KrAcadSurfaceBodyImpl);
    return S_OK;
}
