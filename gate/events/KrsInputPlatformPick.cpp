// The input service's own pick: with option flag 0x100, while no running object snap helps the user
// (OSMODE 0 or suspended), a prompt for an object's geometry lets the platform object manager pick the
// object itself; the geometry it picked there answers the prompt.
#include "events/KrsEntityMonitor.h"

#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "KrTypGlobals.h"
#include "documents/CIdsManager.h"
#include "geometry/KrsGetEntityGeometry.h"
#include "kernel/KrsSystemVariableAccess.h"

namespace {

// Running snap can be switched off while OSMODE keeps its chosen modes; this bit marks that state,
// so a nonzero OSMODE holding it still counts as no snap.
constexpr int kOsmodeSuspended = 0x4000;

// Whether the object, as a host entity or by its platform view, is a polyline.
bool isPolylineObject(const krsWorkID& workId) {
    // The host entity is tried first. A failed lookup, a failed open or another kind falls through
    // to the platform object, so only a positive answer returns early here.
    AcDbObjectId id;
    if (gpIdsManager && gpIdsManager->LookupByKrsId(workId, id)) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) == Acad::eOk) {
            KrsEntityGeometry geometry;
            const bool polyline = krsGetEntityGeometry(geometry, entity) == S_OK &&
                                  static_cast<uint32_t>(geometry.geometryType()) == krs_kind::kPolyline;
            entity->close();
            if (polyline)
                return true;
        }
    }
    IKrObject* object = nullptr;
    if (!gpKrObjManager || gpKrObjManager->GetObject(&object, workId) != S_OK || !object)
        return false;
    const IKrEntity* view = krsDrawingViewOf(object);
    // The view must consist of exactly one geometry; a polyline among several does not count. The
    // answer is kept in a local because the view came from the object, which is released next.
    const bool polyline = view && view->m_Geometry.GetSize() == 1 &&
                          static_cast<uint32_t>(view->m_Geometry[0].geometryType()) == krs_kind::kPolyline;
    object->Release();
    return polyline;
}

} // namespace

// A mask of exactly kPoint stays with the drag prompt; kPoint combined with other kinds may still
// go to the platform pick. OSMODE is read at each call, so a change between prompts takes effect.
bool CUniEntityMonitor::UsesPlatformPick(uint32_t kindMask) const {
    if (!(m_options.m_nFlags & KrEntityMonitorOptions::kSelectWhenSnapOff) || kindMask == krs_kind::kPoint)
        return false;
    const int osmode = krsReadSysVarInt(L"OSMODE");
    return osmode == 0 || (osmode & kOsmodeSuspended);
}

HRESULT CUniEntityMonitor::PlatformPick(const wchar_t* prompt, uint32_t kindMask, KrsPickedGeometry& result) {
    krsWorkIDArray ids;
    KrGePoint3d point;
    KrsEntityGeometry picked;
    const HRESULT hr = gpKrObjManager ? gpKrObjManager->SelectObjects(&ids, true, prompt, nullptr,
                                                                      reinterpret_cast<intptr_t>(&point),
                                                                      reinterpret_cast<intptr_t>(&picked))
                                      : E_FAIL;
    if (FAILED(hr))
        return E_FAIL;
    if (hr == S_FALSE) {
        // An empty answer: the origin, no object.
        result.m_snapPoint = result.m_pickPoint = KrGePoint3d(0, 0, 0);
        result.m_objectId = krsWorkID();
        result.m_geometry.setPoint(result.m_snapPoint);
        result.m_nKind = result.m_geometry.geometryType();
        return S_FALSE;
    }
    if (ids.GetSize() == 0)
        return E_FAIL;
    // The answer is first filled as a bare point, so a pick refused below still leaves the picked
    // position in the result along with E_FAIL.
    result.m_snapPoint = result.m_pickPoint = point;
    result.m_geometry.setPoint(point);
    result.m_nKind = result.m_geometry.geometryType();
    const uint32_t kind = static_cast<uint32_t>(picked.geometryType());
    // Picking a polyline may yield just the line or arc under the cursor. With kPolyline in the
    // mask such a segment is accepted if ids[0] proves to be a polyline, and the result keeps the
    // segment's own kind.
    const bool segment = (kindMask & krs_kind::kPolyline) &&
                         (kind == krs_kind::kLine || kind == krs_kind::kCircArc) && isPolylineObject(ids[0]);
    if (!(kind & kindMask) && !segment)
        return E_FAIL;
    // For a curve the snap point moves onto the curve, while m_pickPoint stays where the user
    // pointed.
    if (const KrGeCurve3d* curve = picked.curve())
        result.m_snapPoint = curve->closestPointTo(point);
    result.m_objectId = ids[0];
    result.m_geometry = picked;
    result.m_nKind = static_cast<int32_t>(kind);
    if (m_pSink) {
        bool highlight = false;
        m_pSink->onPicked(result, &highlight);
    }
    return S_OK;
}
