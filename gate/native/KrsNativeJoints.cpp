// The connection path of a part (slot 3): the user gives the start and the end point of the path with
// the input service, and the gate lists the joints where the straight path crosses existing objects,
// from the start on: each joint's point, the path's direction and the distance to the next joint.
#include "CKrNativeGate.h"

#include "IKrObjects/IEntityMonitor.h"
#include "IKrObjects/IKrBlockRef.h"
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/KrObjFilter.h"
#include "KrTypGlobals.h"
#include "documents/CIdsManager.h"
#include "geometry/KrJointPlacement.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsPickedGeometry.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsGateOperation.h"
#include "db_dimension.h"
#include "db_entities.h"
#include "mfc_window.h"
#include "native/KrsNativeJoints.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The platform kind of objects that never take part in a path's intersections.
constexpr GUID kNotIntersectableKind{
    0xC628FA55, 0x4679, 0x4E5D, {0xA6, 0xC5, 0xDE, 0xEF, 0xD6, 0x6D, 0x40, 0x0F}};
// Joints closer than this are one.
constexpr double kJointTolerance = 0.5;
// The joints of a path that crosses nothing: the start, and a second one this far along the path.
constexpr double kFallbackLength = 30.0, kFallbackNextLength = 25.0;

// The path's client: the cursor point is the start point (stage 0) or the end point (stage 1).
class CJointPathSelector final : public IUniEntMonitorSink {
public:
    void onPicked(const KrsPickedGeometry& pick, bool*) override {
        (m_nStage == 0 ? m_start : m_end) = pick.m_snapPoint;
    }

    bool run(KrGePoint3d& start, KrGePoint3d& end) {
        IEntityMonitor* monitor = gpKrContext ? gpKrContext->CreateEntityMonitor() : nullptr;
        if (!monitor)
            return false;
        KrEntityMonitorOptions options;
        m_nStage = 0;
        monitor->SetSink(this, &options);
        KrsPickedGeometry pick;
        bool placed = monitor->GetEntity(krsGateString(32775), 1, &pick, 0, nullptr) == S_OK;
        if (placed) {
            m_nStage = 1;
            options.m_nFlags |= KrEntityMonitorOptions::kShowDirectionBar;
            monitor->SetSink(this, &options);
            monitor->SetKeywords(krs_prompt::kRubberBand, L"");
            KrsPickedGeometry endPick;
            endPick.m_geometry.setPoint(m_start);
            placed = monitor->GetEntity(krsGateString(32776), 1, &endPick, 0, nullptr) == S_OK;
        }
        monitor->SetSink(nullptr, nullptr);
        monitor->Release();
        start = m_start;
        end = m_end;
        return placed;
    }

private:
    KrGePoint3d m_start, m_end;
    int m_nStage = 0;
};

// The host's resources for the duration of a call.
class HostResources {
public:
    HostResources() : m_previous(AfxGetResourceHandle()) { AfxSetResourceHandle(GetModuleHandleW(nullptr)); }
    ~HostResources() { AfxSetResourceHandle(m_previous); }
    HostResources(const HostResources&) = delete;
    HostResources& operator=(const HostResources&) = delete;

private:
    HINSTANCE m_previous;
};

// The objects whose extents may meet the path: host curves, block references and platform entities.
krsWorkIDArray candidates(const KrGePoint3d& start, const KrGePoint3d& end) {
    KrObjFilter filter;
    filter.m_nFlags = KrObjFilter::kByRegion | KrObjFilter::kByClassAlso | KrObjFilter::kPlatformDefault;
    filter.m_ClassIds.Add(IID_KrAlienCurveKind);
    filter.m_ClassIds.Add(IID_IKrBlockRef);
    filter.m_ClassIds.Add(IID_IKrEntity);
    filter.m_Region.m_bValid = true;
    filter.m_Region.m_bOrtho = true;
    filter.m_Region.m_base =
        KrGePoint3d(std::min(start.x, end.x), std::min(start.y, end.y), std::min(start.z, end.z));
    filter.m_Region.m_axisX = KrGeVector3d(std::fabs(end.x - start.x), 0, 0);
    filter.m_Region.m_axisY = KrGeVector3d(0, std::fabs(end.y - start.y), 0);
    filter.m_Region.m_axisZ = KrGeVector3d(0, 0, std::fabs(end.z - start.z));
    krsWorkIDArray ids;
    if (gpKrObjManager)
        gpKrObjManager->GetObjects(&ids, &filter);
    return ids;
}

// The index of the point nearest to `from` (the first of equally near ones); -1 for none.
int nearestTo(const std::vector<AcGePoint3d>& points, const AcGePoint3d& from, double& distance) {
    int nearest = -1;
    distance = 999999999.0;
    for (size_t i = 0; i < points.size(); ++i)
        if (const double d = points[i].distanceTo(from); d < distance) {
            distance = d;
            nearest = static_cast<int>(i);
        }
    return nearest;
}

KrJointPlacement joint(const KrGePoint3d& point, const KrGeVector3d& direction, double length) {
    KrJointPlacement placement;
    placement.m_point = point;
    placement.m_direction = direction;
    placement.m_dParameter = length;
    placement.m_nSide = 0;
    return placement;
}

} // namespace

bool KrIsIntersectable(AcDbObject* object) {
    if (!object || AcDbDimension::cast(object) || AcDbHatch::cast(object))
        return false;
    if (!gpIdsManager || !gpKrObjManager)
        return true;
    IKrObject* platform = nullptr;
    const krsWorkID workId = gpIdsManager->getKrsIdByAcadId(object->objectId(), false);
    if (workId.isNull() || gpKrObjManager->GetObject(&platform, workId) != S_OK || !platform)
        return true;
    void* kind = nullptr;
    const bool excluded = SUCCEEDED(platform->QueryInterface(kNotIntersectableKind, &kind)) && kind;
    if (kind)
        static_cast<IUnknown*>(kind)->Release();
    platform->Release();
    return !excluded;
}

HRESULT CKrNativeGate::GetJointPlacement(KrsArray<KrJointPlacement>& joints) {
    HostResources resources;
    KrGePoint3d start, end;
    CJointPathSelector selector;
    if (!selector.run(start, end))
        return S_FALSE;
    KrGeVector3d direction = end - start;
    const bool valid = direction.length() > 1e-12;
    direction = valid ? direction.normal() : KrGeVector3d(0, -1, 0);

    std::vector<AcGePoint3d> crossings;
    const krsWorkIDArray ids = valid ? candidates(start, end) : krsWorkIDArray();
    if (ids.GetSize() > 0) {
        AcDbLine path(asAcGePoint3d(start), asAcGePoint3d(end));
        for (int i = 0; i < ids.GetSize(); ++i) {
            AcDbEntity* entity = nullptr;
            if (!gpIdsManager ||
                acdbOpenAcDbEntity(entity, gpIdsManager->getIdByKrsId(ids[i]), AcDb::kForRead) != Acad::eOk)
                continue;
            if (KrIsIntersectable(entity)) {
                const int32_t previous = gGateOperation;
                gGateOperation = KRS_GATE_OPERATION_INTERSECTING;
                AcGePoint3dArray points;
                path.intersectWith(entity, AcDb::kOnBothOperands, points);
                gGateOperation = previous;
                for (const AcGePoint3d& p : points)
                    crossings.push_back(p);
            }
            entity->close();
        }
    }
    // One joint for points that lie together.
    std::vector<AcGePoint3d> points;
    for (const AcGePoint3d& p : crossings) {
        bool known = false;
        for (const AcGePoint3d& q : points)
            known = known || p.distanceTo(q) < kJointTolerance;
        if (!known)
            points.push_back(p);
    }

    joints.RemoveAll();
    if (points.empty()) {
        joints.Add(joint(start, direction, kFallbackLength));
        joints.Add(joint(start + direction * kFallbackLength, direction, kFallbackNextLength));
        return S_OK;
    }
    double distance = 0;
    int index = nearestTo(points, asAcGePoint3d(start), distance);
    AcGePoint3d current = points[static_cast<size_t>(index)];
    points.erase(points.begin() + index);
    while (!points.empty()) {
        index = nearestTo(points, current, distance);
        joints.Add(joint(asKrGePoint3d(current), direction, distance));
        current = points[static_cast<size_t>(index)];
        points.erase(points.begin() + index);
    }
    return S_OK;
}
