// Adding a platform object to a document: the host entity that carries it is made by what the object
// is (a standard geometry object becomes the plain host entity of its geometry, a foreign entity adds
// itself, a platform entity of its own type becomes krsDbObject or its type's own host class), appended
// to the sub-document's block, put on the object's layer and bound to the object's work id.
#include "CKrDocument.h"

#include "CIdsManager.h"
#include "CKrBlockRef.h"
#include "CKrDbEntity.h"
#include "CKrImageRef.h"
#include "CKrUnknownEntity.h"
#include "IKrObjects/IKrGeometryViews.h"
#include "IKrObjects/IKrImageRef.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSGeometry/krsText.h"
#include "krsPline3d.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "db_database.h"
#include "db_entities.h"
#include "geometry/KrsCreateEntityFromGeometry.h"
#include "geometry/KrsSymbolLookups.h"
#include "kernel/KrsEventState.h"
#include "kernel/KrsGateWritingScope.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsPlatformContext.h"
#include "kernel/KrsPlatformEntityServices.h"
#include "host_api.h"

namespace {

// The platform's circle and arc types, told apart only by their own type id.
constexpr GUID kPlatformCircleType{
    0x98C0470A, 0x2CCB, 0x49CE, {0x8D, 0x14, 0x89, 0xA7, 0xB2, 0x75, 0x77, 0xB7}};
constexpr GUID kPlatformArcType{0x7EF301D4, 0xFF0E, 0x445F, {0xB4, 0xC4, 0x41, 0xFD, 0x26, 0xAB, 0xBA, 0x72}};
// The block reference interface and the interface of database objects that need no host object.
constexpr GUID kBlockRefType{0x00000015, 0x0001, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
constexpr GUID kNoHostObjectType{
    0x00000010, 0x0001, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
// The product mode in which points keep the drawing's point style.
constexpr int32_t kKeepPointStyleMode = 8;
constexpr int kPointStyle = 35;

// The host-entity wrapper of the object: the object itself, or the owner of a geometry view.
CKrDbEntity* wrapperOf(IKrObject* object) {
    if (void* wrapper = object->getInterface(CLSID_CKrDbEntity))
        return static_cast<CKrDbEntity*>(wrapper);
    auto* view = dynamic_cast<IKrEntity*>(object);
    IKrDbObject* owner = view ? static_cast<IKrDbObject*>(view->m_DbObject) : nullptr;
    return owner ? static_cast<CKrDbEntity*>(owner->getInterface(CLSID_CKrDbEntity)) : nullptr;
}

// The already-placed test: true when the object is to be placed; otherwise `answer` is the result
// (E_FAIL without a wrapper, the object's own answer when it has a host object already).
bool toBePlaced(CKrDocument& document, IKrObject* object, CKrDbEntity*& wrapper, HRESULT& answer) {
    wrapper = wrapperOf(object);
    answer = wrapper ? document.callObject(static_cast<IKrDbEntity*>(wrapper)) : E_FAIL;
    return wrapper && FAILED(answer);
}

// The host entity for a standard geometry object, empty: the object writes its state at update. Null
// for a geometry kind with no host entity here and for a polyline without vertices or conversion.
AcDbEntity* entityForGeometry(IKrObject* object, const KrsEntityGeometry& geometry) {
    const GUID type = object->getIID();
    const int32_t kind = geometry.geometryType();
    if (kind == kKrsHatch)
        return new AcDbHatch;
    if (kind == kKrsEllipticArc)
        return new AcDbEllipse;
    if (kind == kKrsText) {
        auto* text = new AcDbText;
        if (const krsText* record = geometry.getText())
            krsTextToAcDbText(text, *record);
        return text;
    }
    if (type == kPlatformCircleType)
        return new AcDbCircle;
    if (kind == kKrsPolyline) {
        const krsPline3d* pline = geometry.getPolyline();
        auto* polyline = new AcDbPolyline;
        if (!pline || pline->numVerts() == 0 || FAILED(krsConvertPline3dToPolyline(polyline, *pline))) {
            delete polyline;
            return nullptr;
        }
        return polyline;
    }
    if (kind == kKrsLine)
        return new AcDbLine;
    if (type == kPlatformArcType)
        return new AcDbArc;
    if (kind == kKrsPoint) {
        if (krsContextProductId() != kKeepPointStyleMode) {
            resbuf mode{};
            if (acedGetVar(L"PDMODE", &mode) != RTNORM || mode.resval.rint != kPointStyle) {
                resbuf value{};
                value.restype = RTSHORT;
                value.resval.rint = kPointStyle;
                acedSetVar(L"PDMODE", &value);
            }
        }
        return new AcDbPoint;
    }
    return nullptr;
}

} // namespace

HRESULT CKrDocument::appendEntity(AcDbEntity* entity) {
    KrsOpenedObject<AcDbBlockTableRecord> block;
    AcDbObjectId id;
    if (FAILED(block.open(m_idTableRecord, AcDb::kForWrite)) ||
        block->appendAcDbEntity(id, entity) != Acad::eOk) {
        delete entity;
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CKrDocument::placeEntity(IKrObject* object, AcDbEntity* entity, const AcDbObjectId& layer,
                                 CKrDbEntity* wrapper) {
    if (gpIdsManager)
        gpIdsManager->bind(object->getWorkID(), entity->objectId(), entity->ownerId(), false);
    if (!layer.isNull())
        entity->setLayer(layer, true);
    entity->close();
    wrapper->m_acadId = gpIdsManager ? gpIdsManager->getIdByKrsId(object->getWorkID()) : wrapper->m_acadId;
    wrapper->m_DocumentID = m_docId;
    wrapper->update();
    return S_OK;
}

HRESULT CKrDocument::addObject(IKrObject* object) {
    if (!object)
        return E_FAIL;
    // The screen is not updated while the object is placed; the outermost call turns it on again.
    const bool screenWasOff = gKrsEventState.screenUpdateOff;
    gKrsEventState.screenUpdateOff = true;
    // The host reactor takes no notice of the host objects the gate appends and closes here.
    const KrsGateWritingScope writing;
    const HRESULT hr = placeObject(object);
    gKrsEventState.screenUpdateOff = screenWasOff;
    return hr;
}

HRESULT CKrDocument::placeObject(IKrObject* object) {
    if (!isSub()) {
        IKrDocument* space = nullptr;
        if (FAILED(getCurrentSpace(&space)) || !space)
            return E_FAIL;
        const HRESULT hr = space->addObject(object);
        space->Release();
        return hr;
    }
    if (!m_pDbBase || m_idTableRecord.isNull())
        return E_FAIL;

    // The layer: the drawing's current one, or the platform entity's own (made when missing).
    AcDbObjectId layer = m_pDbBase->clayer();
    if (MComQIPtr<IKrDbEntity> entity = MComQIPtr<IKrDbEntity>(object)) {
        const KrsStringW name = entity->getLayer();
        if (!name.IsEmpty()) {
            AcDbObjectId named;
            if (!krsGetLayerId(named, name, true, m_pDbBase).isNull())
                layer = named;
        }
    }

    const GUID type = object->getIID();
    if (object->isKindOf(IID_IKrGeometry))
        return addGeometryObject(object, layer);
    // A block reference answers the foreign-entity interface too (its addToDocument): it takes the
    // block-reference branch, whose wrapper it has.
    if (object->isKindOf(IID_IKrAlienEntity) && !object->isKindOf(kBlockRefType))
        return addForeignEntity(object);
    if (object->isKindOf(kBlockRefType))
        return addBlockReference(object);
    if (object->isKindOf(IID_IKrImageRef))
        return addImageReference(object, layer);
    if (type == IID_IKrDbEntity ||
        (type != IID_IKrDbObject && type != IID_KrDbDimension && MComQIPtr<IKrDbEntity>(object)))
        return addPlatformEntity(object, layer);
    if (type == IID_IKrDbObject)
        return object->isKindOf(kNoHostObjectType) ? S_OK : E_FAIL;
    if (type == IID_KrDbDimension)
        return addDimension(object, layer);
    return E_FAIL;
}

HRESULT CKrDocument::addGeometryObject(IKrObject* object, const AcDbObjectId& layer) {
    MComQIPtr<IKrGeometry> view(object);
    const KrsEntityGeometry* geometry = view ? view->getGeometry() : nullptr;
    if (!geometry)
        return E_FAIL;
    CKrDbEntity* wrapper = nullptr;
    HRESULT answer = E_FAIL;
    if (!toBePlaced(*this, object, wrapper, answer))
        return answer;
    AcDbEntity* entity = entityForGeometry(object, *geometry);
    if (!entity)
        return E_FAIL;
    if (FAILED(appendEntity(entity)))
        return E_FAIL;
    return placeEntity(object, entity, layer, wrapper);
}

HRESULT CKrDocument::addForeignEntity(IKrObject* object) {
    CKrDbEntity* wrapper = nullptr;
    HRESULT answer = E_FAIL;
    if (!toBePlaced(*this, object, wrapper, answer))
        return answer;
    auto* foreign = static_cast<CKrUnknownEntity*>(object->getInterface(CLSID_CKrUnknownEntity));
    if (!foreign)
        return E_FAIL;
    const HRESULT added = foreign->addToDocument(m_idTableRecord);
    if (gpIdsManager)
        gpIdsManager->bind(object->getWorkID(), wrapper->m_acadId, m_idTableRecord, false);
    wrapper->m_DocumentID = m_docId;
    wrapper->update();
    return added;
}

HRESULT CKrDocument::addBlockReference(IKrObject* object) {
    CKrDbEntity* wrapper = nullptr;
    HRESULT answer = E_FAIL;
    if (!toBePlaced(*this, object, wrapper, answer))
        return answer;
    auto* reference = static_cast<CKrBlockRef*>(object->getInterface(CLSID_CKrBlockRef));
    if (!reference)
        return E_FAIL;
    const HRESULT added = reference->addToDocument(m_idTableRecord);
    // Bound as the foreign entity's is, so that the already-placed test finds it when it is added again.
    if (SUCCEEDED(added) && gpIdsManager)
        gpIdsManager->bind(static_cast<IKrDbEntity*>(wrapper)->getWorkID(), wrapper->m_acadId,
                           m_idTableRecord, false);
    wrapper->m_DocumentID = m_docId;
    wrapper->update();
    return added;
}

HRESULT CKrDocument::addImageReference(IKrObject* object, const AcDbObjectId& layer) {
    auto* image = static_cast<CKrImageRef*>(object->getInterface(CLSID_CKrImageRef));
    CKrDbEntity* wrapper = wrapperOf(object);
    if (!image || !wrapper) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: !pIR.p || !pDbEnt.p ", __FILE__, __LINE__);
        return E_FAIL;
    }
    HRESULT answer = E_FAIL;
    if (!toBePlaced(*this, object, wrapper, answer))
        return answer;
    const HRESULT added = image->createHostImage(m_idTableRecord);
    if (FAILED(added)) {
        krsLogError(added, L"ERRRET2 marco, expr:pIR->addToDocument(m_idTableRecord) ", __FILE__, __LINE__);
        return added;
    }
    KrsOpenedObject<AcDbEntity> entity;
    if (SUCCEEDED(entity.open(wrapper->m_acadId, AcDb::kForWrite))) {
        if (gpIdsManager)
            gpIdsManager->bind(static_cast<IKrDbEntity*>(wrapper)->getWorkID(), entity->objectId(),
                               entity->ownerId(), false);
        if (!layer.isNull())
            entity->setLayer(layer, true);
    }
    entity.close();
    wrapper->m_DocumentID = m_docId;
    wrapper->update();
    return S_OK;
}

HRESULT CKrDocument::addPlatformEntity(IKrObject* object, const AcDbObjectId& layer) {
    MComQIPtr<IKrDbObject> dbObject(object);
    KrsPlatformEntityServices* services = krsPlatformEntityServices();
    if (!dbObject || !services)
        return E_FAIL;
    const HRESULT placed = callObject(object);
    if (SUCCEEDED(placed))
        return placed;
    // The type's own host class when it has one; the wrapper type itself carries no platform class.
    const GUID type = object->getIID();
    AcDbEntity* entity = services->createEntity(type == IID_IKrDbEntity ? GUID{} : type);
    if (!entity)
        return E_FAIL;
    entity->setDatabaseDefaults(m_pDbBase);
    if (!layer.isNull())
        entity->setLayer(layer, true);
    if (FAILED(appendEntity(entity)))
        return E_FAIL;
    services->link(entity, dbObject);
    CKrDbEntity* wrapper = wrapperOf(object);
    if (wrapper)
        if (IKrObjManager* objects = gpKrObjManager)
            wrapper->m_nCarrierStamp = objects->GetChangeCounter();
    if (gpIdsManager)
        gpIdsManager->bind(object->getWorkID(), entity->objectId(), entity->ownerId(), false);
    if (wrapper) {
        wrapper->m_acadId = entity->objectId();
        wrapper->m_DocumentID = m_docId;
    }
    // The host reactor takes no notice of the close of an entity the gate has just made.
    gKrsEventState.closingNewEntity = true;
    entity->close();
    gKrsEventState.closingNewEntity = false;
    // Fields set while the object had no drawing move to the entity now that it has one.
    if (wrapper)
        wrapper->attachPendingFields();
    return S_OK;
}

HRESULT CKrDocument::addDimension(IKrObject*, const AcDbObjectId&) {
    // Platform dimensions become host dimensions with the dimension subsystem; until then they are
    // not added (placeholder).
    return E_FAIL;
}
