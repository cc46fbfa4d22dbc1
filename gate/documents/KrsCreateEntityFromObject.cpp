// The host entity that stands for one platform object.
#include "documents/KrsCreateEntityFromObject.h"

#include "documents/CKrDbEntity.h"
#include "geometry/KrsApplyProperties.h"
#include "geometry/KrsCreateEntityFromGeometry.h"
#include "kernel/KrsPlatformEntityServices.h"

#include "IKrObjects/IKrGeometryViews.h"

namespace {

// A platform entity bound to the unbound wrapper, with the wrapper's extended properties.
HRESULT platformEntityFor(AcDbEntity*& entity, CKrDbEntity& wrapper, AcDbEntity* reference) {
    KrsPlatformEntityServices* services = krsPlatformEntityServices();
    if (!services)
        return E_FAIL;
    entity = services->createEntity(GUID{}); // the wrapper's type carries no platform class
    if (!entity)
        return E_FAIL;
    services->link(entity, static_cast<IKrDbEntity*>(&wrapper));
    krsApplyExtendedProperties(entity, wrapper.m_ExtendedProps, wrapper.getStandard(), reference);
    return S_OK;
}

// The host-entity wrapper of the object: the object itself, or the owner of a geometry view.
CKrDbEntity* hostEntityWrapperOf(IKrObject* object, MComQIPtr<IKrGeometry>& view) {
    view = MComQIPtr<IKrGeometry>(object);
    if (void* wrapper = object->getInterface(CLSID_CKrDbEntity))
        return static_cast<CKrDbEntity*>(wrapper);
    MComQIPtr<IKrDbEntity> owner = view ? view->getEntity() : MComQIPtr<IKrDbEntity>();
    return owner ? static_cast<CKrDbEntity*>(owner->getInterface(CLSID_CKrDbEntity)) : nullptr;
}

} // namespace

HRESULT krsCreateEntityFromObject(AcDbEntity*& entity, IKrObject* object, AcDbEntity* reference) {
    entity = nullptr;
    if (!object)
        return E_FAIL;
    MComQIPtr<IKrGeometry> view;
    CKrDbEntity* wrapper = hostEntityWrapperOf(object, view);
    if (wrapper && !wrapper->m_acadId.isNull())
        return 1;
    if (wrapper) {
        if (const KrsEntityGeometry* geometry = view ? view->getGeometry() : nullptr) {
            krsCreateEntityFromGeometry(entity, *geometry, wrapper->getStandard(), reference, nullptr);
        } else if (object->getIID() == IID_IKrDbEntity) {
            const HRESULT made = platformEntityFor(entity, *wrapper, reference);
            if (FAILED(made))
                return made;
        }
    } else if (object->isKindOf(IID_KrDbDimension)) {
        // Platform dimensions become host dimensions (KrSetDimensionStyle with the kind's child-style
        // suffix, the dimension written from the platform's) with the dimension subsystem; until then
        // nothing is made (placeholder).
        return E_FAIL;
    }
    return entity ? S_OK : E_FAIL;
}
