// The highlight graphics service: one highlight primitive per feature or marker in the drawing.
#include "events/CKrsGraphics.h"

#include "events/KRSHLPrimitive.h"
#include "events/KrDbGraphicsContainer.h"
#include "events/KrsGraphicsFeatures.h"
#include "kernel/KrsColors.h"
#include "kernel/KrsCurrentSpace.h"
#include "kernel/KrsEventState.h"
#include "kernel/KrsSystemVariableAccess.h"
#include "documents/CIdsManager.h"

#include "IKrObjects/IEntityMonitor.h"
#include "RotnCtl.h"

#include "host_api.h"

namespace {

// The platform's highlight colour of a picked feature.
constexpr int32_t kPickHighlightColorParam = 4;

// The block of the working database's current space.
AcDbObjectId currentSpaceId() {
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return AcDbObjectId();
    // TILEMODE 1 is the model tab. In a layout TILEMODE is 0 and CVPORT tells two cases apart: 1
    // is the sheet itself, so paper space; 2 or more is an activated viewport, whose current space
    // is model space.
    const bool model = krsReadSysVarInt(L"TILEMODE") != 0 || krsReadSysVarInt(L"CVPORT") != 1;
    return model ? database->modelSpaceId() : database->paperSpaceId();
}

// The working document locked for one operation of the service (its changes go to the drawing).
struct WorkingDocumentLock {
    // A local of this type is enough: the lock goes when the scope ends, so each return path of a
    // service method gives it back.
    AcAxDocLock lock{acdbHostApplicationServices()->workingDatabase()};
};

// The primitive of an id opened for write (closed by the caller), or null.
KRSHLPrimitive* openPrimitive(AcDbObjectId id, AcDbEntity*& entity) {
    // An erased entity cannot be opened this way, so a record whose primitive was deleted from the
    // drawing ends here as null.
    if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
        return nullptr;
    KRSHLPrimitive* primitive = KRSHLPrimitive::cast(entity);
    // A null result means that nothing is left open; with a non-null one the caller closes through
    // `entity`.
    if (!primitive)
        entity->close();
    return primitive;
}

} // namespace

CKrsGraphics::~CKrsGraphics() {
    if (!gpIdsManager)
        return;
    for (int i = 0; i < m_records.GetSize(); ++i)
        gpIdsManager->unbind(m_records[i].object, m_records[i].entity, false);
}

ULONG CKrsGraphics::AddRef() {
    return static_cast<ULONG>(++m_nRefCount);
}

ULONG CKrsGraphics::Release() {
    // The count starts at 1, so the creator owns the first reference. It is copied to a local
    // because members may not be touched after `delete this`.
    const int32_t count = --m_nRefCount;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CKrsGraphics::makePrimitive(const KrGePoint3d& point, const KrGeVector3d& direction, int32_t kind,
                                    int color, double size, const krsWorkID& object, const wchar_t* name) {
    auto* primitive = new KRSHLPrimitive;
    if (!primitive)
        return E_FAIL;
    primitive->setPoint(AcGePoint3d(point.x, point.y, point.z));
    primitive->setDirection(AcGeVector3d(direction.x, direction.y, direction.z));
    primitive->setSize(size);
    primitive->setKind(kind);
    primitive->setColor(KrColorToAcCmColor(static_cast<uint32_t>(color)), true);
    AcDbObjectId id;
    // Appending passes ownership to the drawing: on success the pointer is no longer ours to
    // delete, and the primitive is reached again through its id; on failure it belongs to no
    // database and is deleted here.
    if (krsAppendEntityToSpace(primitive, &id, krsGetCurrentSpaceName()) != Acad::eOk) {
        delete primitive;
        return E_FAIL;
    }
    const AcDbObjectId space = currentSpaceId();
    m_records.Add({id, object, space, KrsStringW(name)});
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) == Acad::eOk) {
        if (KRSHLPrimitive* added = KRSHLPrimitive::cast(entity)) {
            // Binds the primitive's own work id to its entity id, so that hoverFeature can turn
            // the work ids under the aperture back into a primitive.
            if (gpIdsManager)
                gpIdsManager->bind(added->getWorkID(), id, space, false);
            added->draw();
        }
        entity->close();
    }
    return S_OK;
}

HRESULT CKrsGraphics::highlight(const krsWorkID& object, const wchar_t* name, int flags, int color,
                                bool all) {
    WorkingDocumentLock lock;
    if (!all && !name)
        return E_FAIL;
    color = krsGraphicsColor(color);
    const AcDbObjectId space = currentSpaceId();
    KrsObjectFeatures features;
    if (FAILED(krsGetObjectFeatures(object, flags, features)))
        return E_FAIL;
    // S_FALSE stays when no feature matched. E_FAIL sticks: if the second of three new primitives
    // cannot be made, the third is still tried and the caller gets E_FAIL.
    HRESULT hr = S_FALSE;
    for (int i = 0; i < features.names.GetSize(); ++i) {
        const KrsStringW& feature = features.names[i];
        if (!all && wcscmp(feature, name) != 0)
            continue;
        // The space is part of the match, so the same feature can have one primitive in model
        // space and another in paper space. A hit is recoloured and resized in place, which avoids
        // a second primitive on top of the first.
        int found = -1;
        for (int j = 0; j < m_records.GetSize() && found < 0; ++j)
            if (m_records[j].object == object && m_records[j].space == space &&
                wcscmp(m_records[j].name, feature) == 0)
                found = j;
        if (found >= 0) {
            AcDbEntity* entity = nullptr;
            if (KRSHLPrimitive* primitive = openPrimitive(m_records[found].entity, entity)) {
                primitive->setSize(features.size);
                primitive->setColor(KrColorToAcCmColor(static_cast<uint32_t>(color)), true);
                primitive->downgradeOpen();
                primitive->draw();
                entity->close();
            }
        } else {
            KrsFeature record;
            features.find(feature, record);
            if (makePrimitive(record.point, record.direction, record.kind, color, features.size, object,
                              feature) != S_OK) {
                hr = E_FAIL;
                continue;
            }
        }
        if (hr != E_FAIL)
            hr = S_OK;
    }
    acedUpdateDisplay();
    return hr;
}

HRESULT CKrsGraphics::HighlightObject(const krsWorkID& object, int flags, int color) {
    return highlight(object, nullptr, flags, color, true);
}

HRESULT CKrsGraphics::HighlightFeature(const krsWorkID& object, const wchar_t* name, int flags, int color) {
    return highlight(object, name, flags, color, false);
}

HRESULT CKrsGraphics::unhighlight(const krsWorkID& object, const wchar_t* name) {
    WorkingDocumentLock lock;
    const AcDbObjectId space = currentSpaceId();
    HRESULT hr = S_FALSE;
    // The index advances only past records that stay, because RemoveAt moves the next record into
    // the freed slot: with matches at 0 and 1, both are removed at i = 0.
    for (int i = 0; i < m_records.GetSize();) {
        const THLData& record = m_records[i];
        if (record.object != object || record.space != space || (name && wcscmp(record.name, name) != 0)) {
            ++i;
            continue;
        }
        AcDbEntity* entity = nullptr;
        KRSHLPrimitive* primitive = openPrimitive(record.entity, entity);
        // The record stays and the loop goes on, so the other features are still removed, but the
        // call as a whole reports E_FAIL.
        if (!primitive) {
            hr = E_FAIL;
            ++i;
            continue;
        }
        // `record` refers into the array and no longer stands for this element once RemoveAt has
        // run, so its entity must be opened before this line.
        m_records.RemoveAt(i);
        primitive->erase();
        primitive->downgradeOpen();
        primitive->draw();
        entity->close();
        if (hr != E_FAIL)
            hr = S_OK;
    }
    acedUpdateDisplay();
    return hr;
}

HRESULT CKrsGraphics::UnhighlightObject(const krsWorkID& object) {
    return unhighlight(object, nullptr);
}

HRESULT CKrsGraphics::UnhighlightFeature(const krsWorkID& object, const wchar_t* name) {
    // unhighlight reads a null name as all features of the object, so it is refused here;
    // otherwise a missing name would clear the whole object.
    if (!name)
        return E_FAIL;
    return unhighlight(object, name);
}

HRESULT CKrsGraphics::SetMarker(const KrGePoint3d* point, const KrGeVector3d* direction, int kind,
                                int* handle, int color) {
    WorkingDocumentLock lock;
    if (!handle)
        return E_POINTER;
    if (!point && !direction)
        return E_FAIL;
    color = krsGraphicsColor(color);
    if (*handle == KRS_GRAPHICS_NEW_MARKER) {
        // The number serves as the handle and as the sub-index of a null-GUID id; the first marker
        // gets 1. It is used up even if makePrimitive fails. The caller's handle is written only
        // on success, so after a failure it still asks for a new marker.
        const int number = ++m_nMarkerCounter;
        const HRESULT hr =
            makePrimitive(point ? *point : KrGePoint3d(), direction ? *direction : KrGeVector3d(), kind,
                          color, 0.0, krsWorkID(GUID{}, number), L"");
        if (hr == S_OK)
            *handle = number;
        return hr;
    }
    for (int i = 0; i < m_records.GetSize(); ++i) {
        // isNull is relied on to hold for a null GUID whatever the sub-index is: a marker with
        // handle 3 passes as null and is then told from other markers by the 3.
        if (!m_records[i].object.isNull() || m_records[i].object.subIndex != *handle)
            continue;
        AcDbEntity* entity = nullptr;
        if (KRSHLPrimitive* primitive = openPrimitive(m_records[i].entity, entity)) {
            if (point)
                primitive->setPoint(AcGePoint3d(point->x, point->y, point->z));
            if (direction)
                primitive->setDirection(AcGeVector3d(direction->x, direction->y, direction->z));
            primitive->setKind(kind);
            primitive->setColor(KrColorToAcCmColor(static_cast<uint32_t>(color)), true);
            primitive->setSize(0.0);
            entity->close();
        }
        break;
    }
    return S_OK;
}

HRESULT CKrsGraphics::RemoveMarker(int handle) {
    WorkingDocumentLock lock;
    for (int i = m_records.GetSize() - 1; i >= 0; --i) {
        if (!m_records[i].object.isNull() || m_records[i].object.subIndex != handle)
            continue;
        AcDbEntity* entity = nullptr;
        KRSHLPrimitive* primitive = openPrimitive(m_records[i].entity, entity);
        // The record is kept when the primitive cannot be opened, so the service does not lose
        // track of one that may still be in the drawing.
        if (!primitive)
            return E_FAIL;
        primitive->erase();
        entity->close();
        m_records.RemoveAt(i);
        return S_OK;
    }
    return E_FAIL;
}

HRESULT CKrsGraphics::Clear() {
    WorkingDocumentLock lock;
    HRESULT hr = S_OK;
    // Backwards, so removing a record does not shift those still to be visited. Highlights and
    // markers go whatever their space; a record that cannot be opened stays and turns the result
    // into E_FAIL.
    for (int i = m_records.GetSize() - 1; i >= 0; --i) {
        AcDbEntity* entity = nullptr;
        KRSHLPrimitive* primitive = openPrimitive(m_records[i].entity, entity);
        if (!primitive) {
            hr = E_FAIL;
            continue;
        }
        primitive->erase();
        entity->close();
        m_records.RemoveAt(i);
    }
    m_geometryHandles.clear(gKrsGraphicsManager);
    acedUpdateDisplay();
    return hr;
}

const wchar_t* CKrsGraphics::PickFeature(const krsWorkID& object, int mode, const wchar_t* prompt, int) {
    WorkingDocumentLock lock;
    // The pick state is set up before krsRunFeaturePick, since onPicked reads and updates it while
    // that call runs.
    m_nPickMode = mode;
    m_hovered = AcDbObjectId();
    m_hoverName.Empty();
    m_pickObject = object;
    const HRESULT hr = krsRunFeaturePick(this, prompt, &m_pMonitor);
    AcDbEntity* entity = nullptr;
    // The last hovered primitive still has its hover state when the prompt ends, so it is put back
    // to 0 before the outcome of the pick is looked at.
    if (KRSHLPrimitive* primitive = m_hovered.isNull() ? nullptr : openPrimitive(m_hovered, entity)) {
        primitive->setState(0);
        primitive->downgradeOpen();
        primitive->draw();
        entity->close();
    }
    acedUpdateDisplay();
    if (FAILED(hr) || m_hoverName.IsEmpty())
        return nullptr;
    // Points into m_hoverName, so the text lasts until the next pick empties or replaces it; a
    // caller that needs it longer must copy it.
    return m_hoverName;
}

void CKrsGraphics::onPicked(const KrsPickedGeometry&, bool*) {
    if (!m_pMonitor)
        return;
    AcDbEntity* entity = nullptr;
    // The earlier hover is undone before the new hit test, so that two primitives do not carry the
    // pick state at once.
    if (KRSHLPrimitive* primitive = m_hovered.isNull() ? nullptr : openPrimitive(m_hovered, entity)) {
        primitive->setState(0);
        entity->close();
    }
    m_hovered = AcDbObjectId();
    m_hoverName.Empty();
    KrsArray<krsWorkID> apertureObjects;
    m_pMonitor->GetApertureObjects(apertureObjects);
    if (hoverFeature(apertureObjects))
        return;
    // Nothing of the object under the cursor: every primitive is written back as it is, so that the
    // host draws the one that lost its hover state.
    for (int i = 0; i < m_records.GetSize(); ++i) {
        if (KRSHLPrimitive* primitive = openPrimitive(m_records[i].entity, entity)) {
            primitive->setState(primitive->getState());
            entity->close();
        }
    }
}

bool CKrsGraphics::hoverFeature(const KrsArray<krsWorkID>& apertureObjects) {
    for (int a = 0; a < apertureObjects.GetSize(); ++a) {
        m_hovered = gpIdsManager ? gpIdsManager->getIdByKrsId(apertureObjects[a]) : AcDbObjectId();
        for (int i = 0; i < m_records.GetSize(); ++i) {
            const THLData& record = m_records[i];
            if (record.entity != m_hovered || record.object != m_pickObject)
                continue;
            m_hoverName = krsPickedFeatureName(record.name, m_nPickMode);
            AcDbEntity* entity = nullptr;
            if (KRSHLPrimitive* primitive = openPrimitive(record.entity, entity)) {
                primitive->setState(m_nPickMode);
                primitive->setHighlightColor(KrGetIntParam(kPickHighlightColorParam, KRS_STANDARD));
                entity->close();
            }
            return true;
        }
        // m_hovered doubles as the candidate in this loop and is emptied after a miss, since
        // PickFeature and onPicked take a non-null value as a primitive to reset.
        m_hovered = AcDbObjectId();
    }
    return false;
}

HRESULT CKrsGraphics::CreateEmf(HENHMETAFILE* metafile, KrsArray<krsWorkID>* objects) {
    return krsCreateGraphicsEmf(metafile, objects);
}

// The handles belong to the manager they were made with, so SetGeometry, RemoveGeometry and Clear
// have to name the same one.
HRESULT CKrsGraphics::SetGeometry(int* handle, krsGeomEntArray* geometry) {
    return m_geometryHandles.set(gKrsGraphicsManager, handle, geometry);
}

HRESULT CKrsGraphics::RemoveGeometry(int handle) {
    return m_geometryHandles.remove(gKrsGraphicsManager, handle);
}
