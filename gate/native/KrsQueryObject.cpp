// Native gate slot 24: the platform object of a work id. A plain host entity gets a new host-entity
// wrapper bound to it and primed from it; block records (the documents), property carriers,
// dimensions and platform entities are answered by their own subsystems and give null until then.
#include "native/CKrNativeGate.h"

#include "documents/CIdsManager.h"
#include "documents/CKrDbEntity.h"
#include "geometry/KrsEntityClasses.h"
#include "kernel/KrsHostObjectOpen.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"

IKrObject* CKrNativeGate::QueryObject(const krsWorkID& id) {
    AcDbObjectId hostId;
    if (!gpIdsManager || !gpIdsManager->LookupByKrsId(id, hostId))
        return nullptr;
    {
        KrsOpenedObject<AcDbObject> object;
        if (object.open(hostId, AcDb::kForRead) != S_OK)
            return nullptr;
        const AcDbEntity* entity = AcDbEntity::cast(object.get());
        if (!entity || krsIsPlatformManagedEntity(entity) || AcDbDimension::cast(entity))
            return nullptr;
    }
    IKrObjManager* manager = gpKrObjManager;
    IKrObject* created = nullptr;
    if (!manager || FAILED(manager->CreateObject(&created, IID_IKrDbEntity, nullptr)) || !created)
        return nullptr;
    MComQIPtr<CKrDbEntity> wrapper(created);
    if (!wrapper) {
        created->Release();
        return nullptr;
    }
    wrapper->bind(hostId, id);
    wrapper->updateFromNative();
    return created;
}

HRESULT CKrNativeGate::GetIdFromNativeId(intptr_t nativeId, krsWorkID* id) {
    if (!id)
        return E_POINTER;
    *id = krsWorkID();
    AcDbObjectId hostId;
    hostId.setFromOldId(nativeId);
    if (!hostId.isValid() || !gpIdsManager)
        return E_FAIL;
    return gpIdsManager->LookupByAcadId(hostId, *id, true) ? S_OK : E_FAIL;
}
