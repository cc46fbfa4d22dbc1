// The owner of a platform entity that stands for a host entity (the unknown entity, the block and image
// references): its host-entity wrapper, kept in the entity's owner link, and that wrapper's host id.
#pragma once

#include "documents/CKrDbEntity.h"

// The owner wrapper, or null.
inline CKrDbEntity* krsOwnerWrapper(const IKrEntity& entity) {
    IKrDbObject* owner = entity.m_DbObject;
    return owner ? static_cast<CKrDbEntity*>(owner->getInterface(CLSID_CKrDbEntity)) : nullptr;
}
// The owner wrapper's host id, or null.
inline AcDbObjectId krsOwnerHostId(const IKrEntity& entity) {
    CKrDbEntity* wrapper = krsOwnerWrapper(entity);
    return wrapper ? wrapper->m_acadId : AcDbObjectId();
}
// The owner's host entity exploded into platform geometry (IKrDbEntity::explode); E_FAIL without an
// owner.
inline HRESULT krsExplodeOwner(const IKrEntity& entity, krsGeomEntArray& geometry) {
    IKrDbObject* owner = entity.m_DbObject;
    MComQIPtr<IKrDbEntity, IID_IKrDbEntity> wrapped(owner);
    return wrapped ? wrapped->explode(geometry) : E_FAIL;
}
