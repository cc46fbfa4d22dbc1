// The input service: its life, its small operations and what it reports at each cursor move.
#include "events/KrsEntityMonitor.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrEntity.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "kernel/KrsProductModes.h"
#include "RotnCtl.h"
#include "documents/CIdsManager.h"
#include "events/KrDbGraphicsContainer.h"
#include "events/KrsInputState.h"
#include "events/KrsLayoutViewports.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsGetEntityGeometry.h"
#include "host_windows.h"
#include "kernel/KrsSystemVariableAccess.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <new>
#include <string>

namespace {

// The text is taken by value and folded in place, so the caller's string stays as it was. Folding
// goes one character at a time through towlower.
KrsStringW lowerCase(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return KrsStringW(text.c_str());
}

// A null id, or a call while there is no ids manager, gives a default krsWorkID instead of an
// error. Callers therefore need no check of their own.
krsWorkID workIdOf(const AcDbObjectId& id) {
    return id.isNull() || !gpIdsManager ? krsWorkID() : gpIdsManager->getKrsIdByAcadId(id, true);
}

// A linear search that keeps the first occurrence, so the ids stay in the order in which they were
// met.
void addUnique(KrsArray<krsWorkID>& ids, const krsWorkID& id) {
    for (int i = 0; i < ids.GetSize(); ++i)
        if (ids[i] == id)
            return;
    ids.Add(id);
}

// The segment of a lightweight polyline on which a point lies, as a line or an arc: at a vertex the
// segment that starts there wins.
bool polylineSegmentAt(const AcDbPolyline& polyline, const AcGePoint3d& point, KrsEntityGeometry& segment) {
    const unsigned int count = polyline.numVerts();
    // A closed polyline has as many segments as vertices, and the modulo below leads the last one
    // back to vertex 0. An open one with 4 vertices has 3. The test for zero comes first because
    // count is unsigned and count - 1 would wrap around.
    const unsigned int segments = polyline.isClosed() ? count : (count > 0 ? count - 1 : 0);
    bool found = false;
    for (unsigned int i = 0; i < segments; ++i) {
        AcGePoint3d a, b;
        double bulge = 0;
        polyline.getPointAt(i, a);
        polyline.getPointAt((i + 1) % count, b);
        polyline.getBulgeAt(i, bulge);
        const KrGePoint3d p0 = asKrGePoint3d(a), p1 = asKrGePoint3d(b);
        KrsEntityGeometry candidate;
        // A bulge this small is taken as straight: the sweep would be close to zero and the radius
        // formula below would divide by its sine.
        if (std::fabs(bulge) < 1e-9) {
            candidate.setLine(KrGeLineSeg3d(p0, p1));
        } else {
            // The arc turns counter-clockwise from its start to its end: a negative bulge swaps them.
            const KrGePoint3d from = bulge > 0 ? p0 : p1, to = bulge > 0 ? p1 : p0;
            // The bulge is the tangent of a quarter of the arc's angle, so a bulge of 1 gives 4 *
            // atan(1) = pi, a half circle.
            const double sweep = 4 * std::atan(std::fabs(bulge));
            const KrGeVector3d chord = to - from;
            // Half the chord equals radius * sin(sweep / 2). From (0,0) to (2,0) with bulge 1 the
            // radius is 2 / (2 * 1) = 1, the center (1,0) and the start angle pi, so the arc runs
            // through (1,-1) to the end angle 2 pi.
            const double radius = chord.length() / (2 * std::sin(sweep / 2));
            const KrGeVector3d left = KrGeVector3d(-chord.y, chord.x, 0).normal();
            // For a sweep above pi the cosine is negative and moves the center to the right of the
            // chord, so arcs larger than a half circle need no case of their own.
            const KrGePoint3d center = from + chord * 0.5 + left * (radius * std::cos(sweep / 2));
            const double start = std::atan2(from.y - center.y, from.x - center.x);
            candidate.setCircArc(KrGeCircArc3d(center, KrGeVector3d(0, 0, 1), KrGeVector3d(1, 0, 0), radius,
                                               start, start + sweep));
        }
        const KrGeCurve3d* curve = candidate.curve();
        // The tolerance grows with the chord but never falls below 1e-6: a chord of 5000 allows a
        // distance of 0.005.
        const double tolerance = 1e-6 * std::max(1.0, p0.distanceTo(p1));
        if (curve && curve->distanceTo(asKrGePoint3d(point)) <= tolerance) {
            segment = candidate;
            found = true; // a later segment that holds the point too (it starts there) wins
        } else if (found) {
            // The first miss after a hit ends the search. On a closed polyline this matters at
            // vertex 0: segment 0 is found first, and going on would let the last segment, which
            // merely ends there, replace it.
            break;
        }
    }
    // When no segment holds the point, the caller's segment is left untouched.
    return found;
}

} // namespace

// ---- life ------------------------------------------------------------------------------------------

CUniEntityMonitor::CUniEntityMonitor() {
    // Without a platform context the prefix is empty and the direction keywords are the bare
    // words.
    const std::wstring prefix = gpKrContext ? static_cast<const wchar_t*>(gpKrContext->GetText(56)) : L"";
    m_along = lowerCase(prefix + L"ALONG");
    m_free = lowerCase(prefix + L"FREE");
    m_perp = lowerCase(prefix + L"PERP");
    m_paral = lowerCase(prefix + L"PARAL");
    const int32_t product = gpKrContext ? gpKrContext->GetProductId() : 0;
    // The list is joined in the order free, along, paral, perp, the same order as the direction
    // numbers 0 to 3 that ApplyDirectionKeyword takes. For the product tested here it stays empty.
    if (product != KRS_PRODUCT_LOTWISE)
        m_directionList = (std::wstring(m_free) + L" " + static_cast<const wchar_t*>(m_along) + L" " +
                           static_cast<const wchar_t*>(m_paral) + L" " + static_cast<const wchar_t*>(m_perp))
                              .c_str();
}

CUniEntityMonitor::~CUniEntityMonitor() {
    if (m_nDrawnDynInputItem != 0)
        gKrsGraphicsManager.Remove(m_nDrawnDynInputItem);
    if (m_bToolbarShown && KrGetBoolParam(1039) && gpKrNativeGate)
        gpKrNativeGate->ShowToolbar(L"KRS_DIRECTION", false, false, false);
}

// The reference count starts at 1 in the class, so the caller owns that reference and gives it
// back with Release.
IEntityMonitor* NewEntityMonitor() {
    return new (std::nothrow) CUniEntityMonitor;
}

// The count is a plain integer without interlocking, so AddRef and Release must not run on
// different threads at once.
ULONG CUniEntityMonitor::AddRef() {
    return static_cast<ULONG>(++m_nRefs);
}

// The new count is held in a local variable because the object, and m_nRefs with it, is gone after
// the delete.
ULONG CUniEntityMonitor::Release() {
    const int32_t count = --m_nRefs;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

// ---- settings --------------------------------------------------------------------------------------

HRESULT CUniEntityMonitor::SetSink(IUniEntMonitorSink* sink, const KrEntityMonitorOptions* options) {
    // A null options pointer gives the defaults, a null sink no client: nothing is probed.
    m_options = options ? *options : KrEntityMonitorOptions();
    // The sink is kept as a plain pointer without a reference. The client must stay alive until
    // another SetSink call replaces it, since cursor moves call through it.
    m_pSink = sink;
    if (KrGetBoolParam(1039)) {
        if (m_options.m_nFlags & KrEntityMonitorOptions::kShowDirectionBar) {
            if (!m_bToolbarRemembered) {
                m_bToolbarRemembered = true;
                m_bToolbarWasHidden = true;
            }
            if (gpKrNativeGate)
                gpKrNativeGate->ShowToolbar(L"KRS_DIRECTION", true, false, true);
            m_bToolbarShown = true;
            m_bDirections = true;
        } else {
            // The bar is hidden only if an earlier call on this monitor showed it.
            if (m_bToolbarShown && m_bToolbarWasHidden && gpKrNativeGate)
                gpKrNativeGate->ShowToolbar(L"KRS_DIRECTION", false, false, false);
            m_bToolbarShown = false;
            m_bDirections = false;
        }
    }
    return S_OK;
}

// Replaces the whole list. Ids that do not resolve to a host object are dropped silently and the
// answer is still S_OK. The order is reversed, which does not matter because isExcluded just looks
// for a match.
HRESULT CUniEntityMonitor::SetExcludedObjects(const KrsArray<krsWorkID>& ids) {
    m_excludedObjects.setLogicalLength(0);
    for (int i = ids.GetSize() - 1; i >= 0; --i) {
        AcDbObjectId id;
        if (gpIdsManager && gpIdsManager->LookupByKrsId(ids[i], id) && !id.isNull())
            m_excludedObjects.append(id);
    }
    return S_OK;
}

// Writes to the same status area as the modifier hints, so while a non-empty hint is set the next
// analysed cursor move overwrites this text.
HRESULT CUniEntityMonitor::SetStatusText(const wchar_t* text) {
    acedGrText(-1, krsToHostText(text), 0);
    return S_OK;
}

HRESULT CUniEntityMonitor::NotSupported1(void** out) {
    if (out)
        *out = nullptr;
    KRS_ASSERT_AT(false, "(((HRESULT)0x80004001L))", "EntityMonitor", 1028);
    return E_NOTIMPL;
}

// Answers from the entities stored at the last cursor move; nothing is picked anew.
HRESULT CUniEntityMonitor::GetApertureObjects(KrsArray<krsWorkID>& ids) {
    ids.RemoveAll();
    for (const AcDbObjectId& id : m_apertureEntities)
        addUnique(ids, workIdOf(id));
    return S_OK;
}

// GetKeyState sets the high bit while the key is down, which makes the short value negative. The
// toggle state in the low bit has no influence.
bool CUniEntityMonitor::IsKeyDown(int32_t virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

// The message is posted, not sent, so this returns before the host window has handled it.
HRESULT CUniEntityMonitor::CancelInput() {
    PostMessageW(adsw_acadDocWnd(), WM_KEYUP, VK_ESCAPE, 0);
    return S_OK;
}

// The id is written even when the answer is S_FALSE, and the text only when there is one and the
// caller asked for it.
HRESULT CUniEntityMonitor::GetLastKeyword(int32_t& id, KrsStringW* text) {
    id = m_nLastKeyword;
    if (m_keywordResult.IsEmpty())
        return S_FALSE;
    if (text)
        *text = m_keywordResult;
    return S_OK;
}

HRESULT CUniEntityMonitor::SetModifierHints(const KrModificatorHint* hints, int32_t count) {
    // A null pointer (or no count) clears the hints; nothing is probed.
    m_hints.RemoveAll();
    if (hints && count > 0)
        for (int32_t i = 0; i < count; ++i)
            m_hints.Add(hints[i]);
    else
        acedGrText(-1, L"", 0);
    return S_OK;
}

// Hands out pointers into the monitor itself: they are valid only while it lives, and a value
// written through them is used by the next cursor analysis.
HRESULT CUniEntityMonitor::GetSettingsPointers(KrEntityMonitorOptions** options, int32_t** promptFlags) {
    if (options)
        *options = &m_options;
    if (promptFlags)
        *promptFlags = &m_nPromptFlags;
    return S_OK;
}

bool CUniEntityMonitor::isExcluded(const AcDbObjectId& id) const {
    for (const AcDbObjectId& excluded : m_excludedObjects)
        if (excluded == id)
            return true;
    return false;
}

// The dimension test looks only at the innermost entity, the last of the path, while an excluded
// object counts at any level. If the entity cannot be opened, only the exclusion list decides.
bool CUniEntityMonitor::excludeFromOsnapCalculation(const AcDbObjectIdArray& nestedEntity, intptr_t) const {
    if (m_options.m_bExcludeDimensions && nestedEntity.length() > 0) {
        AcDbEntity* last = nullptr;
        if (acdbOpenAcDbEntity(last, nestedEntity[nestedEntity.length() - 1], AcDb::kForRead) == Acad::eOk) {
            const bool dimension = AcDbDimension::cast(last) != nullptr;
            last->close();
            if (dimension)
                return true;
        }
    }
    for (const AcDbObjectId& id : nestedEntity)
        if (isExcluded(id))
            return true;
    return false;
}

// Cursor moves search this stored list instead of reading the layout each time, so it has to be
// refreshed before a pass if viewports may have changed.
void CUniEntityMonitor::RefreshLayoutViewports() {
    m_layoutViewports = krsLayoutViewports();
}

// ---- the cursor ------------------------------------------------------------------------------------

Acad::ErrorStatus CUniEntityMonitor::monitorInputPoint(const AcEdInputPoint& input,
                                                       AcEdInputPointMonitorResult&) {
    // The input is unpacked here so that the analysis depends on plain values and not on a host
    // input object.
    return analyseInputPoint(input.document(), input.pointComputed(), input.history(), input.lastPoint(),
                             input.rawPoint(), input.osnappedPoint(), input.osnapMask(),
                             input.pickedEntities(), input.keyPointEntities(), input.computedPoint());
}

Acad::ErrorStatus CUniEntityMonitor::analyseInputPoint(AcApDocument* document, bool pointComputed,
                                                       int history, const AcGePoint3d& lastPoint,
                                                       const AcGePoint3d& rawPoint,
                                                       const AcGePoint3d& osnappedPoint, int osnapMask,
                                                       const AcDbObjectIdArray& apertureEntities,
                                                       const AcDbObjectIdArray& keyPointEntities,
                                                       const AcGePoint3d& computedPoint) {
    const bool keepZ = (m_options.m_nFlags & KrEntityMonitorOptions::kKeepZ) != 0;
    // Unless Z is kept, points are dropped to the plane z = 0, so (3,4,7) becomes (3,4,0) and
    // later distances are measured in plan.
    const auto flat = [keepZ](AcGePoint3d p) {
        if (!keepZ)
            p.z = 0;
        return asKrGePoint3d(p);
    };
    // The last pick is saved before the reset. Each move then starts from an empty pick, so one
    // over empty space cannot report the object of the move before.
    m_previous = m_current;
    m_current.m_pickPoint = m_current.m_snapPoint = flat(rawPoint);
    m_current.m_geometry.setNull();
    m_second.setNull();
    m_current.m_nKind = 0;
    m_current.m_objectId = krsWorkID();
    m_current.m_ownerId = krsWorkID();
    m_current.m_plane = KrGePlane(KrGePoint3d(0, 0, 0), KrGeVector3d(0, 0, -1));
    m_apertureEntities = apertureEntities;
    m_pickedObject = m_ownerObject = AcDbObjectId();
    m_bNested = false;
    // The headless host has no viewport draw context for input points: a document with a drawing is
    // what the analysis needs.
    if (!document || !document->database())
        return Acad::eOk;

    const bool osnapped = (history & krs_history::kOsnapped) != 0;
    AcGePoint3d effective = rawPoint;
    // The point is chosen by rank: the filter's point, then the object snap, then the host's
    // computed point, and the raw point if none applies.
    if (m_filter.m_bHasFilteredPoint) {
        effective = m_filter.m_filteredPoint;
    } else if (osnapped) {
        effective = osnappedPoint;
        // Holding SHIFT drops a snap other than nearest. The changed mask also keeps the step
        // below from replacing the curve under the cursor with a point.
        if (!(osnapMask & 0x200) && GetKeyState(VK_SHIFT) < 0) {
            effective = rawPoint;
            osnapMask = 0x200; // the raw point counts as nearest
        }
    } else if (pointComputed) {
        effective = computedPoint;
    }
    m_current.m_snapPoint = flat(effective);

    // The paper-space viewport under the cursor: what it shows of model space is nested in it.
    AcGeMatrix3d viewportTransform;
    // The viewport is looked up from the raw cursor position, so a snap that pulls the point
    // elsewhere does not change it.
    const AcDbObjectId viewport =
        krsViewportUnder(m_layoutViewports, asAcGePoint3d(m_current.m_pickPoint), viewportTransform);
    const krsWorkID viewportId = workIdOf(viewport);

    // Geometry is looked up only for a snapped input. The length test is needed because
    // analyseObject indexes the last element of the path.
    if (osnapped && keyPointEntities.length() > 0)
        analyseObject(keyPointEntities, effective, viewportTransform, viewportId);
    // A snap to a definite point, such as an end point, reports that point as the geometry while
    // the ids still name the object it belongs to. The option m_bPointToGeometry keeps the curve
    // instead.
    if (osnapped && !(osnapMask & 0x200) && !m_options.m_bPointToGeometry)
        m_current.m_geometry.setPoint(m_current.m_snapPoint);

    m_current.m_nKind = m_current.m_geometry.geometryType();
    // A nested pick leaves the object id empty, and the client gets the outermost object through
    // the owner id.
    if (!m_bNested)
        m_current.m_objectId = workIdOf(m_pickedObject);
    m_current.m_ownerId = workIdOf(m_ownerObject);

    bool highlight = true;
    if (m_pSink) {
        if (!m_pickedObject.isNull() && isExcluded(m_pickedObject)) {
            m_current.m_objectId = krsWorkID();
            m_current.m_geometry.setNull();
            m_current.m_nKind = 0;
        }
        // Value prompts report a number instead of an object, and distance wins if both flags are
        // set. From (0,0) to (3,4) the value is 5. The last point is flattened like the snap
        // point, so both are measured alike.
        const bool distance = (m_nPromptFlags & krs_prompt::kDistance) != 0;
        const bool angle = (m_nPromptFlags & krs_prompt::kAngle) != 0;
        if (distance || angle) {
            const KrGePoint3d from = flat(lastPoint);
            m_current.m_dValue =
                distance ? from.distanceTo(m_current.m_snapPoint) : krsAngleXY(from, m_current.m_snapPoint);
            m_current.m_objectId = m_current.m_ownerId = krsWorkID();
            m_current.m_geometry.setNull();
            m_current.m_nKind = 0;
        }
        // The client may switch the highlight off through the pointer. Its drag object is asked
        // for only after onPicked, so it can react to this move before anything is drawn.
        m_pSink->onPicked(m_current, &highlight);
        m_dynInput = m_pSink->getDragObject();
    }
    drawCursorPick(highlight);
    // Only the first hint with a text is shown.
    for (int i = 0; i < m_hints.GetSize(); ++i)
        if (!m_hints[i].m_text.IsEmpty()) {
            acedGrText(-1, krsToHostText(m_hints[i].m_text), 0);
            break;
        }
    return Acad::eOk;
}

// The object under the cursor: its geometry near the point, through the nested path of block
// references that holds it.
void CUniEntityMonitor::analyseObject(const AcDbObjectIdArray& path, const AcGePoint3d& effective,
                                      const AcGeMatrix3d& viewportTransform, const krsWorkID& viewportId) {
    AcGeMatrix3d block;
    krsWorkIDArray compound;
    bool firstInModelSpace = false;
    for (int i = 0; i < path.length(); ++i) {
        // The id goes into the compound path before the entity is opened, so an entity that fails
        // to open is still part of the path.
        addUnique(compound, workIdOf(path[i]));
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, path[i], AcDb::kForRead) != Acad::eOk)
            continue;
        // Only the outermost object can lie directly in model space; what follows belongs to block
        // definitions.
        if (i == 0)
            firstInModelSpace = entity->database() && entity->ownerId() == entity->database()->modelSpaceId();
        if (const auto* reference = AcDbBlockReference::cast(entity)) {
            // The path runs from the outside in, so each inner transform is multiplied on the
            // right and acts first. With an outer shift of (10,0) and an inner one of (0,5), the
            // block point (1,1) lands on (11,6).
            block = block * reference->blockTransform();
            if (!AcDbDimension::cast(entity))
                m_bNested = true;
        }
        entity->close();
    }
    // In paper space a model-space object is seen through the viewport under the cursor.
    if (firstInModelSpace && krsReadSysVarInt(L"TILEMODE") == 0 && krsReadSysVarInt(L"CVPORT") == 1) {
        block = block * viewportTransform;
        m_bNested = true;
    }
    m_current.m_param.setPicked(compound, asKrGePoint3d(effective), viewportId,
                                KrGeometryParam::kWorldThroughView);
    const int count = path.length();
    // For a path of insert A, insert B and a line, the picked object is B, the direct container,
    // and the owner is A. For a lone line both are the line itself.
    m_pickedObject = count > 1 ? path[count - 2] : path[count - 1];
    m_ownerObject = m_bNested ? path[0] : m_pickedObject;
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, path[count - 1], AcDb::kForRead) != Acad::eOk)
        return;
    const KrGeMatrix3d toWorld = toKrGeMatrix3d(block);
    // Entity geometry is read in block coordinates, so the point is taken there too: in a block
    // shifted by (10,0), the point (12,3) becomes (2,3).
    const AcGePoint3d inBlock = block.inverse() * effective;
    KrsEntityGeometry second;
    if (krsGetSimpleCurveGeometry(m_current.m_geometry, entity) == S_OK) {
        m_current.m_geometry.transformBy(toWorld);
    } else if (const auto* polyline = AcDbPolyline::cast(entity)) {
        // The segment under the cursor; the whole polyline is the second geometry.
        krsGetEntityGeometryWithStyle(second, entity);
        second.transformBy(toWorld);
        if (polylineSegmentAt(*polyline, inBlock, m_current.m_geometry)) {
            // The segment was built from bare coordinates, so it takes its properties from the
            // whole polyline.
            m_current.m_geometry.matchProperties(second, 0);
            m_current.m_geometry.transformBy(toWorld);
        }
        if (m_nKindMask & krs_kind::kPolyline)
            m_second = second;
    } else {
        IKrObject* object = nullptr;
        // The reference obtained here is released only after the drawing view has been used, since
        // the view is reached through this object.
        if (gpKrObjManager && gpKrObjManager->GetObject(&object, workIdOf(path[count - 1])) == S_OK &&
            object) {
            if (IKrEntity* platformEntity = krsDrawingViewOf(object)) {
                KrGeMatrix3d transform;
                if (platformEntity->getBlockTransform(transform) != S_OK)
                    transform = KrGeMatrix3d();
                KrGePoint3d local = asKrGePoint3d(inBlock);
                // The platform entity has its own transform inside the block, so the point goes
                // one step further in. The geometry found comes back in reverse order, first by
                // this transform and then to world.
                local.transformBy(transform.inverse());
                const int index = krsNearestGeometry(platformEntity->m_Geometry, local);
                if (index >= 0) {
                    m_current.m_geometry = platformEntity->m_Geometry[index];
                    m_current.m_geometry.transformBy(transform);
                    m_current.m_geometry.transformBy(toWorld);
                }
            }
            object->Release();
        }
    }
    entity->close();
    const uint32_t kind = static_cast<uint32_t>(m_current.m_geometry.geometryType());
    const uint32_t secondKind = static_cast<uint32_t>(second.geometryType());
    // The geometry survives if its own kind or that of the whole polyline fits the mask. A mask of
    // 0x100 (line) drops an arc of kind 0x200, while a polyline mask keeps a line segment because
    // the second geometry matches. A pure point mask filters nothing.
    if (!(kind & m_nKindMask) && !(secondKind & m_nKindMask) && m_nKindMask != krs_kind::kPoint)
        m_current.m_geometry.setNull();
}
