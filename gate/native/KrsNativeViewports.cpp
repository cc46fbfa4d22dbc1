// Viewports from contours on a layout: a host viewport whose visible area is clipped by a platform
// polyline, the contour, put on the platform's non-plotting layer so that it is drawn but not plotted.
// Slot 36 makes the contour (a view of the whole model, or of what lies under the contour dragged to
// the view centre), 37 makes a viewport in a given layout document, 38 scales one, 86 makes a viewport
// for a contour that exists.
#include "native/CKrNativeGate.h"

#include "IKrObjects/IEntityMonitor.h"
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrGeometryViews.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrStyleManager.h"
#include "KrTypGlobals.h"
#include "KrsHost/KrsSysVars.h"
#include "RotnCtl.h"
#include "documents/CIdsManager.h"
#include "documents/CKrDocument.h"
#include "documents/CKrDocumentManager.h"
#include "geometry/KrsCreateEntityFromGeometry.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsPickedGeometry.h"
#include "kernel/KrsAddToSpace.h"
#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrsGateCaptions.h"
#include "krsPline3d.h"

#include "db_viewport.h"
#include "host_api.h"
#include "layouts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Builds and rescales layout viewports that are clipped by a polyline. The creating slots make or
// look up the contour first, because the viewport needs its host id for the clip; then they append
// the viewport, place and scale it, turn the clipping on and close it. Positions come from the
// contour's box, and the dragged case reads the view of the viewport underneath before the user
// moves the contour. If no viewport can be appended, a contour made by the same call is erased
// again. Work ids and host ids are translated through the shared ids manager.
constexpr UINT kViewCentrePrompt = 32955;
constexpr UINT kViewportNotFound = 32956;
constexpr int32_t kContourLinetype = 2;
constexpr int32_t kContourStandardKind = 2;
constexpr uint32_t kContourDefaultColour = 0x8000;
constexpr int32_t kContourDefaultWeight = 0x8000;
constexpr double kScaleTolerance = 1e-4;

void logViewportFailure(const wchar_t* text) {
    if (IKrContext* context = gpKrContext)
        context->LogMessage(L"%s", text);
}

// The contour's orthogonal box: centre, width and height (from its vertices).
struct ContourBox {
    KrGePoint3d centre;
    double width = 0;
    double height = 0;
};

// Takes the smallest and largest coordinates over the vertices, so (0,0), (40,0), (40,30) give
// centre (20,15), width 40 and height 30. A contour without vertices returns early with zero width
// and height, as there is no vertex to start the comparison from.
ContourBox contourBoxOf(const krsPline3d& contour) {
    ContourBox box;
    if (contour.numVerts() == 0)
        return box;
    KrGePoint3d low = contour.vertexAt(0), high = low;
    for (int i = 1; i < contour.numVerts(); ++i) {
        const KrGePoint3d p = contour.vertexAt(i);
        low.set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high.set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    box.centre.set((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
    box.width = high.x - low.x;
    box.height = high.y - low.y;
    return box;
}

// The contour appearance: the non-plotting layer and, in full, linetype 2 and the standard's colour
// and line weight of kind 2.
void giveContourAppearance(IKrDbEntity* entity, bool full) {
    entity->setLayer(KrGetUnplottedLayerName());
    if (!full)
        return;
    // Without a style manager the two default constants take the place of the standard's colour
    // and weight, and the standard number 0 is not looked up.
    IKrStyleManager* styles = gpKrStyleManager;
    const int32_t standard = styles ? styles->getStandard() : 0;
    entity->setLinetype(kContourLinetype);
    entity->setColor(styles ? styles->GetStandardColor(kContourStandardKind, standard)
                            : kContourDefaultColour);
    entity->setLineWeight(styles ? styles->GetStandardLineWeight(kContourStandardKind, standard)
                                 : kContourDefaultWeight);
}

// A new platform polyline with the contour's geometry and appearance, added to the document (null:
// the active one).
HRESULT createContourPolyline(const krsPline3d& contour, bool fullAppearance, IKrDocument* document,
                              MComQIPtr<IKrPolyline>& polyline) {
    IKrObjManager* objects = gpKrObjManager;
    IKrObject* created = nullptr;
    if (!objects || FAILED(objects->CreateObject(&created, IID_IKrPolyline, nullptr)) || !created) {
        logViewportFailure(L"RETERRIF marco, expr: !pPoly.p ");
        return E_FAIL;
    }
    // Both smart pointers hold their own reference, so the one from the creation can be released
    // before the check. If either interface is absent, the call ends before anything reaches the
    // document.
    polyline = MComQIPtr<IKrPolyline>(created);
    MComQIPtr<IKrDbEntity> entity(created);
    created->Release();
    if (!polyline || !entity) {
        logViewportFailure(L"RETERRIF marco, expr: !pPoly.p ");
        return E_FAIL;
    }
    // Geometry and appearance are set before the polyline is added, so the document receives it
    // complete.
    polyline->setPolyline(contour);
    giveContourAppearance(entity, fullAppearance);
    const HRESULT hr = objects->addToDocument(entity, document);
    if (FAILED(hr))
        logViewportFailure(L"ERRRET2 marco, expr:gpKrObjManager->addToDocument(pPoly, pDoc) ");
    // The out pointer is already set even when adding failed, so callers must go by the result and
    // not by the pointer.
    return hr;
}

// A missing object or ids manager gives a null host id.
AcDbObjectId hostIdOf(IKrObject* object) {
    return object && gpIdsManager ? gpIdsManager->getIdByKrsId(object->getWorkID()) : AcDbObjectId();
}

// Accepts null, so a caller can undo without first checking that a contour was made.
void eraseContour(IKrObject* object) {
    if (object && gpKrObjManager)
        gpKrObjManager->EraseObject(object->getWorkID());
}

krsWorkID workIdOf(const AcDbObjectId& id) {
    return gpIdsManager ? gpIdsManager->getKrsIdByAcadId(id, true) : krsWorkID();
}

// A new viewport appended to the current space under the active document's lock, open for write;
// null on failure.
AcDbViewport* appendViewportToCurrentSpace(AcDbObjectId& id) {
    auto* viewport = new AcDbViewport;
    // The database owns the viewport only once it is appended. On failure it is still plain memory
    // and is deleted here; after success the caller must close it and must not delete it.
    if (krsAddEntityToCurrentSpace(viewport, id) != S_OK) {
        delete viewport;
        return nullptr;
    }
    return viewport;
}

// The clipping, locking and switching on every new viewport gets.
void clipAndSwitchOn(AcDbViewport* viewport, const AcDbObjectId& clip, bool locked) {
    // The boundary is named before clipping is switched on, because the clipping needs an entity
    // to clip by.
    viewport->setNonRectClipEntityId(clip);
    viewport->setNonRectClipOn();
    if (locked)
        viewport->setLocked();
    viewport->setOn();
}

// Drags a new contour to the view centre: the polyline follows the cursor until a point is given.
class CVPContourMover final : public IUniEntMonitorSink {
public:
    HRESULT run(const krsPline3d& contour, MComQIPtr<IKrPolyline>& out);
    void onPicked(const KrsPickedGeometry& picked, bool* stop) override;

private:
    MComQIPtr<IKrPolyline> m_pPoly;
    // The place the contour was last moved to. Moves are computed as differences from it, so it
    // has to change together with the polyline.
    KrGePoint3d m_ptLast;
};

// Creates the contour, lets the monitor drag it through onPicked and hands it out once a point is
// given. The monitor is obtained first, so its absence leaves no contour behind.
HRESULT CVPContourMover::run(const krsPline3d& contour, MComQIPtr<IKrPolyline>& out) {
    IEntityMonitor* monitor = gpKrContext ? gpKrContext->CreateEntityMonitor() : nullptr;
    if (!monitor)
        return E_FAIL;
    HRESULT hr = createContourPolyline(contour, true, nullptr, m_pPoly);
    if (FAILED(hr)) {
        monitor->Release();
        return hr;
    }
    // The drag starts from the centre of the contour's box, so it is this centre that ends up at
    // the given point.
    m_ptLast = contourBoxOf(contour).centre;
    m_ptLast.z = 0;
    KrEntityMonitorOptions options{};
    monitor->SetSink(this, &options);
    KrsArray<krsWorkID> dragged;
    dragged.Add(m_pPoly->getWorkID());
    // The dragged contour lies under the cursor, so it is excluded to keep the pick from finding
    // the contour itself.
    monitor->SetExcludedObjects(dragged);
    KrsPickedGeometry pick;
    hr = monitor->GetEntity(krsGateString(kViewCentrePrompt), 1, &pick, 0, nullptr);
    if (hr == S_OK)
        onPicked(pick, nullptr); // the given point is the last one
    // The sink is this object, which lives on the caller's stack, so it is detached before the
    // monitor is released and the call returns.
    monitor->SetSink(nullptr, nullptr);
    monitor->Release();
    if (hr != S_OK) {
        // A cancelled or failed pick leaves no contour in the drawing, and the out pointer is not
        // touched.
        eraseContour(m_pPoly);
        return hr;
    }
    out = m_pPoly;
    return S_OK;
}

// Moves the contour by the step from the last point to the new one. From (20,15) to (50,15) the
// step is (30,0); the same point again gives a zero step, so the closing call from run cannot move
// the contour twice. The stop flag is not used, which is why run may pass null.
void CVPContourMover::onPicked(const KrsPickedGeometry& picked, bool*) {
    const KrGePoint3d point = picked.m_snapPoint;
    MComQIPtr<IKrDbEntity> entity(m_pPoly);
    if (!entity)
        return;
    KrGeMatrix3d move;
    move.setToTranslation(point - m_ptLast);
    entity->transform(move);
    m_ptLast = point;
    entity->update();
}

// The midpoint of the extents of the working drawing's model space (the extents that are not
// inverted).
bool modelExtentsCentre(AcGePoint2d& centre) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* model = nullptr;
    if (!db || acdbOpenObject(model, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
        return false;
    // Fresh extents are inverted, so the first addExt sets them to that entity's box. Boxes
    // (0,0)-(10,10) and (20,0)-(40,30) join to (0,0)-(40,30), with centre (20,15).
    AcDbExtents all;
    bool any = false;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (model->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            // An entity that does not open needs no close, and the loop header still steps the
            // iterator on.
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk)
                continue;
            AcDbExtents extents;
            if (entity->getGeomExtents(extents) == Acad::eOk &&
                extents.maxPoint().x >= extents.minPoint().x &&
                extents.maxPoint().y >= extents.minPoint().y) {
                all.addExt(extents);
                any = true;
            }
            entity->close();
        }
        delete it;
    }
    model->close();
    // With no usable extents the centre is left as the caller had it and the result is false.
    if (any)
        centre.set((all.minPoint().x + all.maxPoint().x) / 2, (all.minPoint().y + all.maxPoint().y) / 2);
    return any;
}

} // namespace

HRESULT CKrNativeGate::CreateViewportContour(krsWorkID& outViewport, const krsPline3d& contour, double scale,
                                             bool fromModel) {
    // Outside paper space nothing is created. The result 1 is not a failure to FAILED(), so
    // callers have to compare with S_OK to notice it.
    if (!KrIsPaperSpace())
        return 1;
    ContourBox box = contourBoxOf(contour);
    krsPline3d copy(contour);
    MComQIPtr<IKrPolyline> polyline;
    AcGePoint2d viewCentre;
    if (fromModel) {
        if (const HRESULT hr = createContourPolyline(contour, true, nullptr, polyline); FAILED(hr))
            return hr;
        modelExtentsCentre(viewCentre);
    } else {
        AcDbObjectIdArray found;
        // The viewport underneath is looked up by the centre of the contour's box, not by its
        // vertices; where several contain that point, the first one listed is used.
        acdbLayoutManager()->getViewportsContainingPoint(toAcGePoint3d(box.centre), found);
        if (found.isEmpty()) {
            if (gpKrContext)
                gpKrContext->PrintMessage(krsGateString(kViewportNotFound), 0);
            return E_FAIL;
        }
        AcDbViewport* under = nullptr;
        if (acdbOpenObject(under, found[0], AcDb::kForRead) != Acad::eOk)
            return E_FAIL;
        // The values are copied out and the viewport closed before the drag, so it is not held
        // open while the user chooses a point.
        const double underHeight = under->height();
        const double underScale = under->customScale();
        const AcGePoint2d underCentre = under->viewCenter();
        const double underViewHeight = under->viewHeight();
        const AcGePoint3d underPaperCentre = under->centerPoint();
        under->close();
        // A viewport of zero height or scale maps no paper distance to the model.
        if (std::fabs(underHeight) < std::numeric_limits<double>::epsilon() ||
            std::fabs(underScale) < std::numeric_limits<double>::epsilon())
            return E_FAIL;
        // The ratio is model units per paper unit. With a view height of 500 on a paper height of
        // 100 it is 5, so a contour centred 10 to the left of the viewport's paper centre looks at
        // a point 50 to the left of its view centre.
        const double ratio = underViewHeight / underHeight;
        viewCentre.set(underCentre.x - ratio * (underPaperCentre.x - box.centre.x),
                       underCentre.y - ratio * (underPaperCentre.y - box.centre.y));
        KrGeMatrix3d transform;
        // Dividing by the scale underneath brings the contour from paper size to model size, and
        // the new scale brings it back to paper. A width of 20 under scale 0.2 is 100 in the
        // model, and at a new scale of 0.5 it is drawn 50 wide. Both scalings keep the box centre
        // fixed.
        transform.setToScaling(1.0 / underScale, box.centre);
        if (std::fabs(scale) > kScaleTolerance) {
            KrGeMatrix3d byScale;
            byScale.setToScaling(scale, box.centre);
            transform = byScale * transform;
        }
        copy.transformBy(transform);
        // The box now holds model sizes; the new scale is applied to it later, when the viewport's
        // height and width are set.
        box.width /= underScale;
        box.height /= underScale;
        CVPContourMover mover;
        if (FAILED(mover.run(copy, polyline)))
            return E_FAIL;
    }
    AcDbObjectId viewportId;
    AcDbViewport* viewport = appendViewportToCurrentSpace(viewportId);
    if (!viewport) {
        eraseContour(polyline);
        return E_FAIL;
    }
    // The id is handed out only once the viewport is in the database, so earlier exits leave the
    // caller's value unchanged.
    outViewport = workIdOf(viewportId);
    if (fromModel) {
        viewport->setCenterPoint(toAcGePoint3d(box.centre));
        viewport->setViewCenter(viewCentre);
        viewport->setStandardScale(AcDbViewport::kScaleToFit);
    } else {
        MComQIPtr<IKrDbEntity> entity(polyline);
        _krsBoundBlock dragged;
        // The user has moved the contour since the box was computed, so the centre is read again
        // from the polyline: its base corner plus half of each edge. The old centre serves if
        // there is no bounding box.
        KrGePoint3d centre = box.centre;
        if (entity && SUCCEEDED(entity->getBoundingBox(dragged)))
            centre = dragged.m_base + dragged.m_axisX / 2 + dragged.m_axisY / 2;
        viewport->setHeight(scale * box.height);
        viewport->setWidth(scale * box.width);
        viewport->setCenterPoint(toAcGePoint3d(centre));
        viewport->setCustomScale(scale);
        viewport->setViewCenter(viewCentre);
    }
    // The viewport of a dragged contour is locked, so zooming inside it cannot change the scale
    // and view just set; the whole-model one stays unlocked.
    clipAndSwitchOn(viewport, hostIdOf(polyline), !fromModel);
    viewport->close();
    return S_OK;
}

HRESULT CKrNativeGate::CreateViewport(const krsPline3d& contour, const double* viewCenter, double scale,
                                      krsWorkID* outViewport, IKrDocument* document) {
    // Without a given document the active one is used.
    MComQIPtr<IKrDocument, IID_IKrDocument> target(document);
    if (!target)
        target = gKrDocumentManager.getActiveDocument();
    if (!target) {
        logViewportFailure(L"RETERRIF marco, expr: !pDoc.p ");
        return E_FAIL;
    }
    // A document that is not a sub-document is replaced by its current space. The smart pointer
    // keeps its own reference, so the one from getCurrentSpace is released; a null space is caught
    // by the check below.
    if (!target->isSub()) {
        IKrDocument* space = nullptr;
        target->getCurrentSpace(&space);
        target = space;
        if (space)
            space->Release();
    }
    auto* layout = target ? static_cast<CKrDocument*>(target->getInterface(CLSID_CKrDocument)) : nullptr;
    if (!target || target->isModel() || !layout) {
        logViewportFailure(L"RETERRIF marco, expr: !pDoc.p || pDoc.p->isModel() ");
        return E_FAIL;
    }
    const ContourBox box = contourBoxOf(contour);
    MComQIPtr<IKrPolyline> polyline;
    // The short appearance sets just the layer and leaves linetype, colour and weight as created.
    if (const HRESULT hr = createContourPolyline(contour, false, target, polyline); FAILED(hr))
        return hr;
    auto* viewport = new AcDbViewport;
    AcDbObjectId viewportId;
    if (!AddToSpace(viewport, viewportId, layout->m_idTableRecord)) {
        delete viewport;
        // The contour is already in the document at this point, so it has to be erased along with
        // deleting the viewport.
        eraseContour(polyline);
        logViewportFailure(L"ERRRET marco");
        return E_FAIL;
    }
    viewport->setWidth(box.width);
    viewport->setHeight(box.height);
    viewport->setCenterPoint(toAcGePoint3d(box.centre));
    // The view centre is optional and is read as two doubles, x then y.
    if (viewCenter)
        viewport->setViewCenter(AcGePoint2d(viewCenter[0], viewCenter[1]));
    viewport->setNonRectClipEntityId(hostIdOf(polyline));
    viewport->setNonRectClipOn();
    viewport->setCustomScale(scale);
    viewport->setLocked();
    viewport->setViewDirection(AcGeVector3d(0, 0, 1));
    viewport->setOn();
    viewport->close();
    if (outViewport)
        *outViewport = workIdOf(viewportId);
    return S_OK;
}

// Resizes the viewport and its clipping contour about the viewport's centre: factor 2 turns a
// height of 100 into 200 and leaves the custom scale unset by this code. A factor of zero or less
// skips the resizing, so the call can be used just to replace the contour.
HRESULT CKrNativeGate::ScaleViewport(const krsWorkID& viewportId, double factor,
                                     const krsPline3d* newContour) {
    const AcDbObjectId id = gpIdsManager ? gpIdsManager->getIdByKrsId(viewportId) : AcDbObjectId();
    // The viewport's drawing is locked for the call (a drawing without host document is taken as is).
    AcAxDocLock lock(id.database());
    AcDbViewport* viewport = nullptr;
    if (acdbOpenObject(viewport, id, AcDb::kForWrite) != Acad::eOk)
        return E_FAIL;
    const AcDbObjectId clipId = viewport->nonRectClipEntityId();
    AcGeMatrix3d scaling;
    if (factor > 0) {
        // The matrix is kept for the contour, which is opened after the viewport is closed, so
        // both grow about the same point.
        scaling.setToScaling(factor, viewport->centerPoint());
        viewport->setHeight(viewport->height() * factor);
        viewport->setWidth(viewport->width() * factor);
    }
    viewport->close();
    AcDbEntity* clip = nullptr;
    // A viewport without a clip entity has a null id here, the open fails and the contour part is
    // skipped without an error.
    if (acdbOpenObject(clip, clipId, AcDb::kForWrite) == Acad::eOk) {
        // The new contour goes in before the scaling, so it must be given at the size that fits
        // the viewport before the factor. A clip entity that is not a polyline keeps its shape.
        if (newContour)
            if (auto* polyline = AcDbPolyline::cast(clip))
                krsConvertPline3dToPolyline(polyline, *newContour);
        if (factor > 0)
            clip->transformBy(scaling);
        clip->close();
    }
    if (gpKrObjManager && gpKrObjManager->IsKnown(viewportId)) {
        IKrObject* object = nullptr;
        if (gpKrObjManager->GetObject(&object, viewportId) == S_OK && object) {
            // The size was changed on the host entity directly, so the platform object is told
            // that its extents are out of date.
            if (MComQIPtr<IKrDbObject> wrapper = MComQIPtr<IKrDbObject>(object))
                wrapper->m_lStatus |= KRS_DB_EXTENTS_DIRTY;
            object->Release();
        }
    }
    return S_OK;
}

HRESULT CKrNativeGate::CreateViewportForContour(const krsWorkID& contourId, const double* viewCenter,
                                                double scale) {
    if (!KrIsPaperSpace())
        return 1;
    IKrObject* object = nullptr;
    if (gpKrObjManager)
        gpKrObjManager->GetObject(&object, contourId);
    // The smart pointer takes its own reference, so the one from GetObject is released whether or
    // not the object is a polyline.
    MComQIPtr<IKrPolyline> polyline(object);
    if (object)
        object->Release();
    MComQIPtr<IKrDbEntity> entity(polyline);
    if (!polyline || !entity) {
        logViewportFailure(L"RETERRIF marco, expr: !pPoly.p ");
        return E_FAIL;
    }
    _krsBoundBlock bound;
    if (const HRESULT hr = entity->getBoundingBox(bound); FAILED(hr)) {
        logViewportFailure(L"ERRRET2 marco, expr:pPoly.p->Entity().p->getBoundingBox(bound) ");
        return hr;
    }
    AcDbObjectId viewportId;
    AcDbViewport* viewport = appendViewportToCurrentSpace(viewportId);
    // The contour belongs to the caller, so unlike in the slots that create one, it is not erased
    // on failure.
    if (!viewport)
        return E_FAIL;
    // The base corner plus half of each edge is the middle of the box: base (10,20) with edges 40
    // and 30 long gives (30,35).
    viewport->setCenterPoint(toAcGePoint3d(bound.m_base + bound.m_axisX / 2 + bound.m_axisY / 2));
    if (viewCenter)
        viewport->setViewCenter(AcGePoint2d(viewCenter[0], viewCenter[1]));
    viewport->setCustomScale(scale);
    clipAndSwitchOn(viewport, hostIdOf(polyline), true);
    viewport->close();
    return S_OK;
}
