// Native gate slot 24: the platform object of a work id. A block record gives its document; a plain
// host entity gets a new host-entity wrapper bound to it and primed from it (and the document of its
// space is made, so that the wrapper's document is found); property carriers, dimensions and platform
// entities are answered by their own subsystems and give null until then.
#include "native/CKrNativeGate.h"

#include "documents/CIdsManager.h"
#include "documents/CKrDbEntity.h"
#include "geometry/KrsEntityClasses.h"
#include "kernel/KrsHostObjectOpen.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"

namespace {

// The document or sub-document of a work id with a reference for the caller, or null.
IKrObject* documentOf(const krsWorkID& id) {
    IKrDocumentsManager* documents = gpKrDocManager;
    if (!documents || id.isNull())
        return nullptr;
    MComQIPtr<IKrDocument, IID_IKrDocument> document = documents->getDocumentById(id);
    return document ? static_cast<IKrObject*>(document.Detach()) : nullptr;
}

} // namespace

IKrObject* CKrNativeGate::QueryObject(const krsWorkID& id) {
    AcDbObjectId hostId;
    if (!gpIdsManager || !gpIdsManager->LookupByKrsId(id, hostId))
        return nullptr;
    {
        KrsOpenedObject<AcDbObject> object;
        if (object.open(hostId, AcDb::kForRead) != S_OK)
            return nullptr;
        // A block record (a space or a block) is answered by its document.
        if (object->isA() == AcDbBlockTableRecord::desc()) {
            object.close();
            return documentOf(id);
        }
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
    // The wrapper names its owner's document by work id, and the platform finds it through the object
    // manager: the document of a space nobody asked for yet is made now.
    if (IKrObject* document = documentOf(wrapper->getDocumentID()))
        document->Release();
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
