// The host grip callbacks of platform entities: tooltip, button click, right-click menu and its
// command, input points, and the viewport drawing that draws nothing.
#include "entities/KrsGripCallbacks.h"

#include "documents/CIdsManager.h"
#include "entities/CKRSEntity2.h"
#include "entities/KrGripData.h"
#include "entities/KrsGripCache.h"
#include "geometry/KrsCurvePieces.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsPickedGeometry.h"
#include "kernel/KrsGripInputServices.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsSystemVariableAccess.h"

#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "db_database.h"
#include "db_dimension.h"
#include "db_entities.h"
#include "winhooks.h"

namespace {

using AcDbGripOperations::eFailure;
using AcDbGripOperations::eGetNewGripPoints;

constexpr int kSnapHistory = 0x80;      // the point was snapped (history flag)
constexpr int kNearestSnapMask = 0x200; // the nearest-point snap

// The cast is unchecked, so the application data must really be a KrGripData. A null datum comes
// back as null, which is why callers test the datum before the call or the result after it.
KrGripData* platformGripOf(AcDbGripData* grip) {
    return static_cast<KrGripData*>(grip->appData());
}

// Drops the height: (3, 4, 7) becomes (3, 4, 0).
KrGePoint3d flatPoint(const AcGePoint3d& point) {
    return KrGePoint3d(point.x, point.y, 0.0);
}

// The segment of the lightweight polyline the point lies on (the first that holds it while the
// next does not), as a line or arc; kind 0 when none does.
KrsEntityGeometry polylineSegmentAt(const AcDbPolyline& polyline, const AcGePoint3d& point) {
    const unsigned count = polyline.numVerts();
    // A closed polyline of 4 vertices has 4 segments, an open one 3. The test for zero comes first
    // because count is unsigned and 0 - 1 would wrap to a huge number of segments.
    const unsigned segments = polyline.isClosed() ? count : (count > 0 ? count - 1 : 0);
    auto segmentCurve = [&](unsigned j) {
        krsPline3d piece;
        AcGePoint3d start, end;
        double bulge = 0.0;
        polyline.getPointAt(j, start);
        // The modulo joins the last vertex to the first in a closed polyline: with 4 vertices,
        // segment 3 runs from vertex 3 to vertex 0.
        polyline.getPointAt((j + 1) % count, end);
        polyline.getBulgeAt(j, bulge);
        piece.setNormal(asKrGeVector3d(polyline.normal()));
        piece.addVertex(asKrGePoint3d(start), bulge);
        piece.addVertex(asKrGePoint3d(end));
        return krsPolylineSegmentCurve(piece, 0);
    };
    const KrGePoint3d at = asKrGePoint3d(point);
    for (unsigned j = 0; j < segments; ++j) {
        const auto curve = segmentCurve(j);
        if (!curve || !curve->isOn(at))
            continue;
        // A vertex lies on both of its segments. At vertex 1, segment 0 holds the point but so
        // does segment 1, so 0 is passed over and 1 is returned. The last segment has no successor
        // to compare with, so it is accepted as soon as it holds the point.
        const auto next = j + 1 < segments ? segmentCurve(j + 1) : nullptr;
        if (next && next->isOn(at))
            continue;
        KrsEntityGeometry geometry;
        geometry = *curve;
        return geometry;
    }
    return KrsEntityGeometry();
}

KrGeMatrix3d platformMatrix(const AcGeMatrix3d& matrix) {
    KrGeMatrix3d platform;
    krs::ge_layout::copyRaw(&platform, &matrix, 1);
    return platform;
}

krsWorkID workIdOf(const AcDbObjectId& id) {
    // Without an id manager the result is a default-constructed krsWorkID.
    return gpIdsManager ? gpIdsManager->getKrsIdByAcadId(id, true) : krsWorkID();
}

} // namespace

const ACHAR* krsGripToolTip(AcDbGripData* pThis) {
    RETERRIF3(IsInvalidPtr(pThis), E_FAIL, L"");
    KrGripData* pGD = platformGripOf(pThis);
    RETERRIF3(IsInvalidPtr(pGD), E_FAIL, L"");
    // The pointer leads into the grip's own m_toolTip, so it is good only while the grip exists
    // and leaves that string unchanged.
    return static_cast<const wchar_t*>(pGD->m_toolTip);
}

AcDbGripOperations::ReturnValue krsGripHotGrip(AcDbGripData* pThis, const AcDbObjectId& entityId, int) {
    RETERRIF3(IsInvalidPtr(pThis) || IsInvalidPtr(pThis->appData()), E_FAIL, eFailure);
    IKrObjManager* objects = gpKrObjManager;
    // The order counts: updates are flushed before the action runs, and the objects are updated
    // after it, before the entity is opened for its highlight.
    if (objects)
        objects->FlushUpdates();
    platformGripOf(pThis)->action(0);
    if (objects)
        objects->UpdateObjects();
    // The entity is opened only now, so this function does not hold it open while the action works
    // on it. If it cannot be opened, only the unhighlighting is skipped and the result stays the
    // same.
    KrsOpenedObject<AcDbEntity> entity;
    if (SUCCEEDED(entity.open(entityId, AcDb::kForRead)))
        entity->unhighlight(kNullSubent, false);
    // The action may have changed the entity's shape, so the host is asked to fetch its grip
    // points again.
    return eGetNewGripPoints;
}

AcDbGripOperations::ReturnValue krsGripRightClick(AcDbGripDataArray& hotGrips,
                                                  const AcDbObjectIdArray& entities, ACHAR*& menuName,
                                                  HMENU& menu, ContextMenuItemIndexPtr& callback) {
    // Both outputs are cleared before the first test, so a failed call leaves no stale menu name
    // or handle with the host.
    menuName = nullptr;
    menu = nullptr;
    if (hotGrips.size() != 1 || entities.size() != 1)
        return eFailure;
    // The menu command receives nothing but an item number, so the grip it belongs to is kept in
    // the global gpHotGrip for krsGripMenuCommand.
    gpHotGrip = static_cast<KrGripData*>(hotGrips[0].appData());
    IKrEntity* platformEntity = nullptr;
    {
        // The inner scope ends the opened object's life before the menu is asked for. The platform
        // entity found here serves only as a test that the host entity carries one.
        KrsOpenedObject<AcDbEntity> entity;
        if (SUCCEEDED(entity.open(entities[0], AcDb::kForRead)))
            if (auto* mixin = dynamic_cast<CKRSEntity2*>(entity.get()))
                platformEntity = mixin->platformEntity();
    }
    struct {
        IKrEntity* p;
    } pEnt{platformEntity};
    RETERRIF3(IsInvalidPtr(gpHotGrip) || !pEnt.p, E_FAIL, eFailure);
    KrsArray<KrContextMenuItem> items;
    // Only S_OK counts, so another success code is answered with eFailure just like an empty item
    // list.
    RETERRIF3(S_OK != gpHotGrip->GetMenu(items) || !items.GetSize(), E_FAIL, eFailure);
    menu = krsBuildGripMenu(items);
    callback = krsGripMenuCommand;
    return AcDbGripOperations::eOk;
}

void krsGripMenuCommand(unsigned int command) {
    RETERRIF3VOID(IsInvalidPtr(gpHotGrip), E_FAIL);
    // The command is the m_nId that krsBuildGripMenu gave the item as its menu id. Button grips
    // use the same action method with 0.
    gpHotGrip->action(static_cast<int32_t>(command));
}

void krsGripViewportDraw(AcDbGripData*, AcGiViewportDraw*, const AcDbObjectId&, AcDbGripOperations::DrawType,
                         AcGePoint3d*, int) {}

namespace {

// Builds the picked-geometry record in steps: the points, the viewport, the picked entity's
// geometry and ids, then the hand-over to the platform grip. The host's output parameters stay
// unnamed and untouched, and both returns give eOk.
Acad::ErrorStatus gripInputPoint(
    AcDbGripData* pThis, const AcDbObjectId&, bool&, AcGePoint3d&, const AcGiViewport*, const AcDbObjectId&,
    bool pointComputed, int history, const AcGePoint3d&, const AcGePoint3d& rawPoint, const AcGePoint3d&,
    const AcGePoint3d&, const AcGePoint3d& osnappedPoint, AcDb::OsnapMask osnapMask,
    const AcArray<AcDbCustomOsnapMode*>&, AcDb::OsnapMask, const AcArray<AcDbCustomOsnapMode*>&,
    const AcDbObjectIdArray& pickedEntities, const AcArray<AcDbObjectIdArray>& nestedPickedEntities,
    const AcDbGsMarkerArray&, const AcDbObjectIdArray&, const AcArray<AcDbObjectIdArray>&,
    const AcDbGsMarkerArray&, const AcArray<AcGeCurve3d*>& alignmentPaths, const AcGePoint3d& computedPoint) {
    RETERRIF3(IsInvalidPtr(pThis) || IsInvalidPtr(pThis->appData()), E_FAIL, Acad::eOk);
    KrGripData* grip = platformGripOf(pThis);
    KrsPickedGeometry picked;
    picked.m_pickPoint = flatPoint(rawPoint);
    picked.m_snapPoint = flatPoint(rawPoint);

    const bool snapped = (history & kSnapHistory) != 0;
    AcGePoint3d snapPoint = rawPoint;
    int mask = osnapMask;
    if (snapped) {
        // With alignment paths the point computed by the host is taken, because the object snap
        // point alone would leave the tracking out.
        snapPoint = alignmentPaths.empty() ? osnappedPoint : computedPoint;
        // The high bit of GetKeyState means that Shift is down. Shift replaces the snap by the raw
        // point, and the nearest bit added to the local mask also bars the last display transform
        // below.
        if (!(mask & kNearestSnapMask) && (GetKeyState(VK_SHIFT) & 0x8000)) {
            snapPoint = rawPoint;
            mask |= kNearestSnapMask;
        }
        picked.m_snapPoint = flatPoint(snapPoint);
    } else if (pointComputed) {
        picked.m_snapPoint = flatPoint(computedPoint);
    }

    // The viewport under the pick point (the input point monitor's search).
    KrsGripInputServices* input = krsGripInputServices();
    AcGeMatrix3d display;
    // The display matrix is used only when this is true. Without the input services it is false.
    const bool inViewport = input && input->viewportUnder(rawPoint, display);

    AcDbObjectId objectId, parentId;
    bool nested = false, displayed = false;
    if (snapped && !pickedEntities.empty() && !nestedPickedEntities.empty()) {
        const AcDbObjectIdArray& path = nestedPickedEntities[0];
        AcGeMatrix3d transform;
        for (const AcDbObjectId& id : path) {
            KrsOpenedObject<AcDbEntity> level;
            AcGeMatrix3d compound;
            if (FAILED(level.open(id, AcDb::kForRead)) ||
                level->getCompoundObjectTransform(compound) != Acad::eOk)
                continue;
            // The path runs from the outermost entity inwards, so each matrix is multiplied on the
            // right and the innermost applies first. A level that cannot be opened or gives no
            // compound transform adds nothing. A dimension adds its matrix but does not make the
            // pick nested.
            transform = transform * compound;
            if (!AcDbDimension::cast(level.get()))
                nested = true;
        }
        // TILEMODE 0 with CVPORT 1 means that paper space is current. A model space entity is then
        // seen through a viewport, so the display matrix goes on the left, to apply last.
        if (!path.empty() && krsReadSysVarInt(L"TILEMODE") == 0 && krsReadSysVarInt(L"CVPORT") == 1) {
            KrsOpenedObject<AcDbEntity> outermost;
            if (SUCCEEDED(outermost.open(path.front(), AcDb::kForRead)) && outermost->database() &&
                outermost->ownerId() == outermost->database()->modelSpaceId()) {
                transform = (inViewport ? display : AcGeMatrix3d()) * transform;
                nested = true;
            }
        }
        KrsOpenedObject<AcDbEntity> innermost;
        if (!path.empty() && SUCCEEDED(innermost.open(path.back(), AcDb::kForRead))) {
            objectId = parentId = path.back();
            // For an unnested path of dimension D and line L both ids become D. For a nested path
            // A, B, C the object id is B and the parent id is then set to the outermost, A.
            if (path.size() > 1) {
                KrsOpenedObject<AcDbEntity> above;
                if (SUCCEEDED(above.open(path[path.size() - 2], AcDb::kForRead)))
                    objectId = parentId = path[path.size() - 2];
            }
            if (nested)
                parentId = path.front();
            // The segment and primitive searches need the point in the entity's own coordinates.
            // The copy is needed because transformBy changes the point it is called on.
            const AcGePoint3d local = AcGePoint3d(snapPoint).transformBy(transform.inverse());
            if (const AcDbPolyline* polyline = AcDbPolyline::cast(innermost.get())) {
                picked.m_geometry = polylineSegmentAt(*polyline, local);
                // A segment that was found is carried back out of the entity's coordinates; an
                // empty geometry is left alone.
                if (picked.m_geometry.geometryType() != 0)
                    picked.m_geometry.transformBy(platformMatrix(transform));
            } else if (input && !input->simpleCurveGeometry(innermost.get(), transform, picked.m_geometry)) {
                input->nearestPlatformPrimitive(innermost.get(), local, transform, picked.m_geometry);
            }
            if (inViewport) {
                picked.m_snapPoint.transformBy(platformMatrix(display));
                displayed = true;
            }
        }
    }
    // The snap point is brought into the viewport's display once: a second application after the
    // picked entity's would move it twice.
    if (snapped && !(mask & kNearestSnapMask) && inViewport && !displayed)
        picked.m_snapPoint.transformBy(platformMatrix(display));

    picked.m_nKind = picked.m_geometry.geometryType();
    // A nested pick leaves m_objectId at its default and is known only by the owner id below.
    if (!objectId.isNull() && !nested)
        picked.m_objectId = workIdOf(objectId);
    if (!parentId.isNull())
        picked.m_ownerId = workIdOf(parentId);
    // The record must be complete by now, since it is a local that ends with this call.
    grip->inputPoint(picked);
    return Acad::eOk;
}

} // namespace

GripInputPointPtr krsGripInputPointCallback() {
    return gripInputPoint;
}
