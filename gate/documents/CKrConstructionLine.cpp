/*
 * Creates, edits, reads and erases rays and infinite lines directly as host entities, and restyles
 * a circle that the person draws with the host's own command. The line methods share no state:
 * they turn a work id into a host id, open the entity for that one step and close it before asking
 * for a redraw. The circle works in two halves joined by gCircle: createCircle records the wanted
 * properties and the drawing's last entity, then queues the command, and
 * krsConstructionLineCommandEnded later finds the new entity and applies them.
 */
#include "documents/CKrConstructionLine.h"

#include "documents/CIdsManager.h"
#include "documents/CKrDocument.h"
#include "documents/CKrDocumentManager.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsLinetypes.h"
#include "geometry/KrsSymbolLookups.h"
#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrsAddToSpace.h"
#include "kernel/KrsColors.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsHostWrappers.h"
#include "kernel/KrsPlatformContext.h"
#include "KrTypGlobals.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrDbObject.h"
#include "entity_names.h"
#include "winuser.h"

#include <memory>

namespace {

// The pending circle request (one per process).
struct CircleRequest {
    KrsStringW layer;
    uint32_t color = 0;
    int32_t lineWeight = 0;
    int32_t linetype = 0;
    // Set by createCircle and cleared when a "circle" command ends without being cancelled. A
    // cancelled one leaves it set, so the request carries over to the next circle command.
    bool pending = false;
    // The drawing's last entity at the time of the request. Finding the same one when the command
    // ends means that no circle was added.
    krsWorkID lastEntity;
};
CircleRequest gCircle;

// The work id of the drawing's last entity (made when missing); false when the host has none.
bool lastEntityWorkId(krsWorkID& id) {
    ads_name name{};
    AcDbObjectId hostId;
    // The tests run in this order because the name is only valid once acdbEntLast has succeeded,
    // which it does not in an empty drawing.
    if (acdbEntLast(name) != RTNORM || acdbGetObjectId(hostId, name) != Acad::eOk || !gpIdsManager)
        return false;
    id = gpIdsManager->getKrsIdByAcadId(hostId, true);
    return true;
}

// Without an ids manager the answer is a null host id; callers do not test for it but leave the
// failure to their own open call.
AcDbObjectId hostIdOf(const krsWorkID& id) {
    return gpIdsManager ? gpIdsManager->getIdByKrsId(id) : AcDbObjectId();
}

void notifyChanged(AcDbObjectId id) {
    if (gpKrsTransactionManager)
        gpKrsTransactionManager->redrawEntity(id);
}

// The block record of the active document's current space; null when either document is missing.
AcDbObjectId currentSpaceRecord() {
    MComQIPtr<IKrDocument, IID_IKrDocument> active = gKrDocumentManager.getActiveDocument();
    if (!active)
        return {};
    IKrDocument* space = nullptr;
    if (active->getCurrentSpace(&space) != S_OK || !space)
        return {};
    auto* gateSpace = static_cast<CKrDocument*>(space->getInterface(CLSID_CKrDocument));
    // The record id is copied out before Release, since gateSpace points into the object that the
    // reference keeps alive.
    const AcDbObjectId record = gateSpace ? gateSpace->m_idTableRecord : AcDbObjectId();
    space->Release();
    return record;
}

} // namespace

HRESULT CKrConstructionLine::createLine(krsWorkID& id, const KrGePoint3d& base, const KrGeVector3d& direction,
                                        bool ray, const wchar_t* layer, uint32_t color, int32_t lineWeight) {
    // Checked before anything is allocated, so this failure has nothing to free.
    const AcDbObjectId space = currentSpaceRecord();
    if (space.isNull())
        return E_FAIL;
    // The host's ray and xline take a unit direction, while callers may pass a vector of another
    // length: (3, 4, 0) becomes (0.6, 0.8, 0).
    const AcGeVector3d unit = AcGeVector3d(direction.x, direction.y, direction.z).normal();
    AcDbCurve* line = nullptr;
    if (ray) {
        auto* created = new AcDbRay;
        created->setBasePoint(asAcGePoint3d(base));
        created->setUnitDir(unit);
        line = created;
    } else {
        auto* created = new AcDbXline;
        created->setBasePoint(asAcGePoint3d(base));
        created->setUnitDir(unit);
        line = created;
    }
    if (layer && *layer) {
        AcDbObjectId layerId;
        krsGetLayerId(layerId, layer, true, acdbHostApplicationServices()->workingDatabase());
        // A layer name that yields no id is not an error: the line keeps the layer it was created
        // with.
        if (!layerId.isNull())
            line->setLayer(layerId);
    }
    line->setColor(KrColorToAcCmColor(color));
    line->setLineWeight(krsToAcDbLineWeight(lineWeight));
    AcDbObjectId hostId;
    // Ownership turns on this call. Until it succeeds the line belongs to this method and must be
    // deleted; afterwards the database owns it and it may only be closed.
    if (!AddToSpace(line, hostId, space)) {
        delete line;
        return E_FAIL;
    }
    line->close();
    id = gpIdsManager ? gpIdsManager->getKrsIdByAcadId(hostId, true) : krsWorkID();
    notifyChanged(hostId);
    return S_OK;
}

HRESULT CKrConstructionLine::setLine(const krsWorkID& id, const KrGePoint3d& base,
                                     const KrGeVector3d& direction) {
    const AcDbObjectId hostId = hostIdOf(id);
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(hostId, AcDb::kForWrite) != S_OK)
        return E_FAIL;
    const AcGeVector3d unit = AcGeVector3d(direction.x, direction.y, direction.z).normal();
    if (auto* ray = AcDbRay::cast(entity.get())) {
        ray->setBasePoint(asAcGePoint3d(base));
        ray->setUnitDir(unit);
    } else if (auto* xline = AcDbXline::cast(entity.get())) {
        xline->setBasePoint(asAcGePoint3d(base));
        xline->setUnitDir(unit);
    }
    // Any other entity is left as it is: the service is meant for rays and infinite lines only.
    entity.close();
    notifyChanged(hostId);
    return S_OK;
}

// The outputs are written only on success. E_FAIL means that the entity could not be opened,
// E_INVALIDARG that it is neither a ray nor an infinite line.
HRESULT CKrConstructionLine::getLine(const krsWorkID& id, KrGePoint3d& base, KrGeVector3d& direction,
                                     bool& ray) {
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(hostIdOf(id), AcDb::kForRead) != S_OK)
        return E_FAIL;
    if (auto* r = AcDbRay::cast(entity.get())) {
        base = asKrGePoint3d(r->basePoint());
        direction = asKrGeVector3d(r->unitDir());
        ray = true;
        return S_OK;
    }
    if (auto* x = AcDbXline::cast(entity.get())) {
        base = asKrGePoint3d(x->basePoint());
        direction = asKrGeVector3d(x->unitDir());
        ray = false;
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT CKrConstructionLine::eraseLine(const krsWorkID& id) {
    const AcDbObjectId hostId = hostIdOf(id);
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(hostId, AcDb::kForWrite) != S_OK)
        return E_FAIL;
    entity->erase();
    entity.close();
    notifyChanged(hostId);
    return S_OK;
}

HRESULT CKrConstructionLine::eraseLinesOnLayer(const wchar_t* layer) {
    const AcDbObjectId space = currentSpaceRecord();
    if (space.isNull())
        return E_FAIL;
    // The ids are collected first so that the block record is closed again before its entities are
    // opened for write and erased.
    AcDbObjectIdArray ids;
    {
        KrsOpenedObject<AcDbBlockTableRecord> record;
        if (record.open(space, AcDb::kForRead) != S_OK)
            return E_FAIL;
        ids = record->entityIds();
    }
    for (const AcDbObjectId& id : ids) {
        if (id.isErased())
            continue;
        bool onLayer = false;
        {
            KrsOpenedObject<AcDbEntity> entity;
            if (entity.open(id, AcDb::kForRead) != S_OK)
                continue;
            // The comparison ignores case, so "AXES" also matches "Axes". A null layer matches
            // nothing, and the method then returns S_OK without erasing.
            onLayer = layer && lstrcmpiW(entity->layer().c_str(), layer) == 0;
        }
        // Opened again for write: a read opening in the gate's transaction cannot be upgraded.
        KrsOpenedObject<AcDbEntity> entity;
        // An entity that refuses to open for write is passed over and the loop goes on, so S_OK
        // does not promise that the layer is empty.
        if (onLayer && entity.open(id, AcDb::kForWrite) == S_OK)
            entity->erase();
    }
    return S_OK;
}

HRESULT CKrConstructionLine::createCircle(const wchar_t* layer, uint32_t color, int32_t lineWeight,
                                          int32_t linetype) {
    // There is a single request, so a second call before the command ends replaces the first. S_OK
    // means that the command was queued, not that a circle exists.
    gCircle.layer = layer ? layer : L"";
    gCircle.color = color;
    gCircle.lineWeight = lineWeight;
    gCircle.linetype = linetype;
    gCircle.pending = true;
    lastEntityWorkId(gCircle.lastEntity); // a failing query keeps the id recorded before
    AcApDocument* document = acDocManager->curDocument();
    if (!document) {
        // With no current document, the first open one is made current so that the command has a
        // drawing to run in.
        std::unique_ptr<AcApDocumentIterator> documents(acDocManager->newAcApDocumentIterator());
        if (documents && !documents->done()) {
            document = documents->document();
            acDocManager->setCurDocument(document);
        }
    }
    krs_sendStringToExecute(L"_.circle\n", document, true);
    const HWND mainWindow = gpKrContext ? gpKrContext->GetMainWindow() : nullptr;
    for (int i = 0; i < 2; ++i) {
        PostMessageW(mainWindow, WM_NULL, 0, 0);
        SetFocus(mainWindow);
    }
    return S_OK;
}

void krsConstructionLineCommandEnded(const wchar_t* commandName, bool cancelled) {
    if (!gCircle.pending || cancelled)
        return;
    if (!commandName || lstrcmpiW(commandName, L"circle") != 0)
        return;
    // Cleared before the lookups below, so that a request whose circle cannot be found is dropped
    // rather than applied to a later one.
    gCircle.pending = false;
    krsWorkID last;
    if (!lastEntityWorkId(last) || last == gCircle.lastEntity || !gpKrObjManager)
        return;
    IKrObject* object = nullptr;
    if (gpKrObjManager->GetObject(&object, last) != S_OK || !object)
        return;
    MComQIPtr<IKrDbEntity, IID_IKrDbEntity> entity(object);
    object->Release();
    if (!entity)
        return;
    // CKrDbEntity's setters only fill the wrapper's cache and its view; the host circle takes the
    // values when the wrapper's update runs.
    entity->setColor(gCircle.color);
    entity->setLayer(gCircle.layer);
    entity->setLineWeight(gCircle.lineWeight);
    entity->setLinetype(gCircle.linetype);
}

bool krsConstructionCirclePending() {
    return gCircle.pending;
}
