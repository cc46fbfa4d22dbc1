// The native gate's id services: work ids and raw host ids both ways, objects by handle and the
// handles of objects, the proxy test and the quick kind tests.
#include "native/CKrNativeGate.h"
#include "native/KrsObjectTypes.h"

#include "documents/CIdsManager.h"
#include "documents/CKrDocument.h"
#include "documents/CKrDocumentManager.h"
#include "IKrObjects/IKrDbObject.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/KrsInterfaceIds.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "kernel/CKrsTransactionManager.h"
#include "db_database.h"
#include "db_entities.h"

namespace {

// The result of GetObjectHandle for an object without document or host id.
constexpr HRESULT kNoHandle = static_cast<HRESULT>(0x8004BA0C);
// Size in bytes of a handle record: bytes 8 to 15 hold the handle, highest byte first. The first
// eight are ignored on reading and written as zero.
constexpr int kHandleRecordSize = 16;

// A document pointer names a gate document only while that document is open: the pointer is compared
// with the live documents before it is used, so a stale or foreign pointer is refused unread.
CKrDocument* liveGateDocument(IKrDocument* document) {
    if (!document)
        return nullptr;
    KrsArray<IKrDocument*> open;
    gKrDocumentManager.getOpenDocuments(open);
    bool live = false;
    for (int i = 0; i < open.GetSize(); ++i) {
        // No early exit on a match, because each entry of the list carries a reference that has to
        // be released here.
        live = live || open[i] == document;
        open[i]->Release();
    }
    if (!live)
        return nullptr;
    return static_cast<CKrDocument*>(document->getInterface(CLSID_CKrDocument));
}

// The live platform object of a work id: the object manager's, else the gate's own query.
IKrObject* platformObject(const krsWorkID& id) {
    // Whichever source answers, the caller releases the result, as GetObjectHandle does.
    IKrObject* object = nullptr;
    if (IKrObjManager* objects = gpKrObjManager)
        if (objects->GetObject(&object, id) == S_OK && object)
            return object;
    IKrNativeGate* gate = gpKrNativeGate;
    return gate ? gate->QueryObject(id) : nullptr;
}

// After true the entity is open for read and the caller must pass it to closeEntity; after false
// there is nothing to close.
bool openForKindTest(const krsWorkID& id, AcDbEntity*& entity) {
    AcDbObjectId hostId;
    if (!gpIdsManager || !gpIdsManager->LookupByKrsId(id, hostId))
        return false;
    return openEntity(entity, hostId, AcDb::kForRead) == S_OK;
}

} // namespace

// The output is zeroed before the lookup, so an unknown work id leaves 0 and not an old value.
// Host ids hold only for the running session; a handle is what lasts.
HRESULT CKrNativeGate::GetNativeIdFromId(const krsWorkID& id, intptr_t* nativeId) {
    if (!nativeId)
        return E_POINTER;
    *nativeId = 0;
    AcDbObjectId hostId;
    if (!gpIdsManager || !gpIdsManager->LookupByKrsId(id, hostId))
        return E_FAIL;
    *nativeId = static_cast<intptr_t>(hostId.asOldId());
    return S_OK;
}

// The id is reset before the document is checked, so later failures leave a null work id behind.
HRESULT CKrNativeGate::FindObjectByHandle(IKrDocument* document, const uint8_t* handle, krsWorkID* id) {
    if (!id || !handle)
        return E_POINTER;
    *id = krsWorkID();
    CKrDocument* gateDocument = liveGateDocument(document);
    if (!gateDocument)
        return E_INVALIDARG;
    AcDbDatabase* database = gateDocument->m_pDbBase;
    if (!database) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: !pNativeDoc->m_pDbBase ", __FILE__, __LINE__);
        return E_FAIL;
    }
    // Each step shifts the value up one byte: a record ending in 01 2F, with zeros before it,
    // gives 0x01 and then 0x12F.
    uint64_t value = 0;
    for (int i = 8; i < kHandleRecordSize; ++i)
        value = (value << 8) | handle[i];
    // The false argument keeps the database from creating an id for a handle it does not know;
    // such a handle fails instead.
    AcDbObjectId hostId;
    if (Acad::eOk != database->getAcDbObjectId(hostId, false, AcDbHandle(value))) {
        krsLogError(
            E_FAIL,
            L"RETERRIF marco, expr: Acad::eOk != pNativeDoc->m_pDbBase->getAcDbObjectId(id, false, handle) ",
            __FILE__, __LINE__);
        return E_FAIL;
    }
    if (gpIdsManager)
        *id = gpIdsManager->getKrsIdByAcadId(hostId, true);
    // Without an id map the work id is still null here, so that case fails as well.
    return id->isNull() ? E_FAIL : S_OK;
}

// Both outputs are optional and are cleared first. E_INVALIDARG means that no database entity was
// found for the id, kNoHandle that the entity has no document or no host id.
HRESULT CKrNativeGate::GetObjectHandle(const krsWorkID& id, IKrDocument** document, uint8_t* handle) {
    if (handle)
        std::fill(handle, handle + kHandleRecordSize, uint8_t{0});
    if (document)
        *document = nullptr;
    IKrObject* object = platformObject(id);
    // The smart pointer takes its own reference through the query, so the raw one can be released
    // at once, whether or not the query succeeded.
    MComQIPtr<IKrDbEntity> entity(object);
    if (object)
        object->Release();
    if (!entity)
        return E_INVALIDARG;
    MComQIPtr<IKrDocument, IID_IKrDocument> owner = entity->getDocument();
    AcDbObjectId hostId;
    if (!owner || !gpIdsManager || !gpIdsManager->LookupByKrsId(id, hostId))
        return kNoHandle;
    // Detach hands the document's reference to the caller; if no document is asked for, the smart
    // pointer releases it.
    if (document)
        *document = owner.Detach();
    // The reverse of the loop in FindObjectByHandle, filling from the last byte: 0x12F puts 2F in
    // byte 15, 01 in byte 14 and zeros in bytes 13 to 8.
    uint64_t value = hostId.handle().value();
    if (handle)
        for (int i = kHandleRecordSize - 1; i >= 8; --i, value >>= 8)
            handle[i] = static_cast<uint8_t>(value & 0xFF);
    return S_OK;
}

// Returns 0 for a proxy and 1 for anything else that opens. Both count as success codes, so
// callers must compare the value; SUCCEEDED cannot tell them apart.
HRESULT CKrNativeGate::IsNotProxy(const krsWorkID& id) {
    // The host's own open: the gate's open refuses proxies.
    AcDbEntity* entity = nullptr;
    // Without an id map the host id is null, which the open below refuses.
    const AcDbObjectId hostId = gpIdsManager ? gpIdsManager->getIdByKrsId(id) : AcDbObjectId();
    if (Acad::eOk != acdbOpenObject(entity, hostId, AcDb::kForRead)) {
        krsLogError(
            E_FAIL,
            L"RETERRIF marco, expr: Acad::eOk != acdbOpenObject(pEnt, gpIdsManager->getIdByKrsId(id), "
            L"AcDb::kForRead) ",
            __FILE__, __LINE__);
        return E_FAIL;
    }
    const bool proxy = entity->isKindOf(AcDbProxyEntity::desc()) || entity->isKindOf(AcDbProxyObject::desc());
    entity->close();
    return proxy ? 0 : 1;
}

bool CKrNativeGate::QuikKindOf(const krsWorkID& id, REFGUID type) {
    AcDbObjectId hostId;
    // An id with no host object behind it can still belong to a live platform object, so the
    // object manager's object answers for itself. Once a host id exists, only the host entity is
    // asked, and one that cannot be opened counts as not of the type.
    if (!gpIdsManager || !gpIdsManager->LookupByKrsId(id, hostId)) {
        IKrObject* object = nullptr;
        const bool known = gpKrObjManager && gpKrObjManager->GetObject(&object, id) == S_OK && object;
        const bool answer = known && object->isKindOf(type);
        if (object)
            object->Release();
        return answer;
    }
    AcDbEntity* entity = nullptr;
    if (!openForKindTest(id, entity))
        return false;
    const bool answer = KrIsKindOfType(entity, type);
    closeEntity(entity);
    return answer;
}

// S_OK as soon as one type matches. An empty list, no match and an entity that cannot be opened
// all give E_FAIL, and unlike the single-type test there is no fallback to the object manager.
HRESULT CKrNativeGate::QuikKindOf(const krsWorkID& id, const KrsArray<GUID>& types) {
    AcDbEntity* entity = nullptr;
    if (!openForKindTest(id, entity))
        return E_FAIL;
    HRESULT hr = E_FAIL;
    for (int i = 0; i < types.GetSize() && hr != S_OK; ++i)
        if (KrIsKindOfType(entity, types[i]))
            hr = S_OK;
    closeEntity(entity);
    return hr;
}
