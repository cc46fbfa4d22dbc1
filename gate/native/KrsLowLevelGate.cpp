// The low-level gate's operations: each hands the platform module's request to the gate service that
// owns it (the platform entity host, the id map, colour and property mapping, geometry conversion,
// the arrow table).
#include "native/KrsLowLevelGate.h"

#include "documents/CDbObject.h"
#include "documents/CIdsManager.h"
#include "entities/KrsClassSlotPool.h"
#include "entities/krsDbObject.h"
#include "geometry/KrsArrowBlockNames.h"
#include "geometry/KrsGetEntityGeometry.h"
#include "geometry/KrsLinetypes.h"
#include "kernel/KrsColors.h"

#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"

// Builds the host entity for a platform type and fills in both callbacks and the flag before any
// platform object is attached. A type without a carrier gives null; a null object, or one that
// does not answer IKrDbObject, still gives a carrier, only with nothing attached.
AcDbEntity* CKrLowLevelGate::createNativeCarrier(REFGUID type, IKrObject* object, void* filerCallback,
                                                 KrsPendingCallback pendingCallback, int32_t flag) {
    krsDbObject* carrier = krsCreateDbObjectByType(type);
    if (!carrier)
        return nullptr;
    carrier->m_pfnFilerCallback = reinterpret_cast<KrsFilerCallback>(filerCallback);
    carrier->m_pfnPendingCallback = pendingCallback;
    carrier->m_nCarrierFlag = flag;
    if (object) {
        IKrDbObject* platformObject = nullptr;
        if (SUCCEEDED(object->QueryInterface(IID_IKrDbObject, reinterpret_cast<void**>(&platformObject))) &&
            platformObject) {
            carrier->attach(platformObject);
            // Gives back the reference that QueryInterface added, once attach has run.
            platformObject->Release();
        }
    }
    return carrier;
}

// Ties a wrapper to a host object that already has an object id; a null id is refused because
// there would be nothing to map.
HRESULT CKrLowLevelGate::bindNativeObject(AcDbObject* object, IKrDbObject* wrapper) {
    if (!object || object->objectId().isNull() || !wrapper)
        return E_FAIL;
    // Only a CDbObject has the m_acadId field set below, so another wrapper class is turned away
    // before anything changes.
    auto* hostWrapper = dynamic_cast<CDbObject*>(wrapper);
    if (!hostWrapper)
        return E_FAIL;
    const AcDbObjectId id = object->objectId();
    hostWrapper->m_acadId = id;
    krsWorkID known;
    // A host object already mapped keeps its work id and the wrapper adopts it. With the wrapper
    // at 12 and the map holding 7, the object manager is told that 12 is gone, then the wrapper
    // becomes 7. The removal has to come first, while the wrapper still has the old id.
    if (gpIdsManager && gpIdsManager->LookupByAcadId(id, known, false) && !known.isNull()) {
        if (IKrObjManager* objects = gpKrObjManager)
            objects->ObjectRemoved(wrapper->getWorkID());
        wrapper->m_WorkID = known;
    }
    // Reads the work id only now, so that an adopted id is the one bound to the host id and its
    // owner.
    if (gpIdsManager)
        gpIdsManager->bind(wrapper->getWorkID(), id, object->ownerId(), true);
    return S_OK;
}

// S_OK does not tell that a callback ran: an id that cannot be opened, an object that is no
// carrier and a carrier with nothing pending all return it too.
HRESULT CKrLowLevelGate::runPendingCallback(AcDbObjectId id) {
    AcDbObject* opened = nullptr;
    if (acdbOpenAcDbObject(opened, id, AcDb::kForRead) != Acad::eOk || !opened)
        return S_OK;
    auto* carrier = dynamic_cast<krsDbObject*>(opened);
    if (!carrier) {
        opened->close();
        return S_OK;
    }
    if (KrsPendingCallback callback = carrier->m_pfnPendingCallback) {
        carrier->m_pfnPendingCallback = nullptr; // it runs at most once
        // The field is already cleared, so a carrier without a platform entity drops its callback
        // instead of keeping it for a later call. The carrier stays open for read while the
        // callback runs.
        if (IKrEntity* entity = carrier->platformEntity())
            callback(carrier, entity);
    }
    carrier->close();
    return S_OK;
}

// Fills the caller's storage and returns the same pointer; without an id map the result is a
// default work id.
krsWorkID* CKrLowLevelGate::getWorkIdOf(krsWorkID* workId, AcDbObjectId id) {
    *workId = gpIdsManager ? gpIdsManager->getKrsIdByAcadId(id, true) : krsWorkID();
    return workId;
}

uint32_t CKrLowLevelGate::colorFromAcCmColor(const AcCmColor& color) {
    return KrColorFromAcCmColor(color);
}

AcCmColor* CKrLowLevelGate::colorToAcCmColor(AcCmColor* color, uint32_t platformColor) {
    *color = KrColorToAcCmColor(platformColor);
    return color;
}

int32_t CKrLowLevelGate::lineWeightFromAcad(AcDb::LineWeight weight) {
    return KrLineWeightFromAcad(weight);
}

int32_t CKrLowLevelGate::linetypeIndexOf(AcDbObjectId linetypeId) {
    return krsGetLinetypeCode(linetypeId);
}

HRESULT CKrLowLevelGate::geometryFromEntity(KrsEntityGeometry& geometry, AcDbEntity* entity) {
    return krsGetEntityGeometry(geometry, entity);
}

HRESULT CKrLowLevelGate::geometryWithPropsFromEntity(KrsEntityGeometry& geometry, AcDbEntity* entity) {
    return krsGetEntityGeometryWithStyle(geometry, entity);
}

int32_t CKrLowLevelGate::arrowIndexOfBlock(AcDbObjectId blockId) {
    return krsGetArrowIndexOfBlock(blockId);
}

int32_t CKrLowLevelGate::arrowIndexOfName(const wchar_t* name) {
    return krsGetArrowIndexOfName(name);
}

IKrObject* CKrLowLevelGate::getHostedObject(AcDbObject* object) {
    auto* carrier = dynamic_cast<krsDbObject*>(object);
    IKrDbObject* hosted = carrier ? carrier->platformObject() : nullptr;
    if (!hosted)
        return nullptr;
    // The caller gets a reference of its own and must release it.
    hosted->AddRef();
    return hosted;
}
