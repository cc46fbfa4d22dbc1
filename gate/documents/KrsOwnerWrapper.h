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
