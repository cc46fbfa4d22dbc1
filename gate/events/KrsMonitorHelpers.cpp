// Small helpers of the input service that the gate's other services call too.
#include "events/KrsEntityMonitor.h"

#include "IKrObjects/IKrDbObject.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrEntity.h"
#include "kernel/KrsSystemVariableAccess.h"
#include "geometry/KrsGetEntityGeometry.h"

#include <cmath>
#include <cstring>
#include <numbers>

// Only the listed point and curve classes reach the geometry reader; a text, for example, gives
// E_FAIL and leaves the geometry untouched.
HRESULT krsGetSimpleCurveGeometry(KrsEntityGeometry& geometry, AcDbEntity* entity) {
    if (!entity)
        return E_FAIL;
    const bool simple = AcDbPoint::cast(entity) || AcDbLine::cast(entity) || AcDbCircle::cast(entity) ||
                        AcDbArc::cast(entity) || AcDbEllipse::cast(entity) || AcDbSpline::cast(entity) ||
                        AcDbRay::cast(entity) || AcDbXline::cast(entity);
    if (!simple)
        return E_FAIL;
    return krsGetEntityGeometryWithStyle(geometry, entity);
}

int krsNearestGeometry(const krsGeomEntArray& array, const KrGePoint3d& point) {
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < array.GetSize(); ++i) {
        const KrsEntityGeometry& g = array[i];
        // -1 marks an entry with neither curve nor point, which is passed over. Distances 5, none,
        // 2, 2 give index 2, since only a smaller distance replaces the best; with no usable entry
        // the answer stays -1.
        double d = -1;
        if (const KrGeCurve3d* curve = g.curve())
            d = curve->distanceTo(point);
        else if (const KrGePoint3d* p = g.point())
            d = p->distanceTo(point);
        if (d >= 0 && (best < 0 || d < bestDistance))
            best = i, bestDistance = d;
    }
    return best;
}

// The pointer is handed out without an added reference, so the caller must not release it and
// needs the object alive while using it.
IKrEntity* krsDrawingViewOf(IKrObject* object) {
    if (auto* dbObject = dynamic_cast<IKrDbObject*>(object))
        return dbObject->m_pStdGeometry.p;
    return dynamic_cast<IKrEntity*>(object);
}

bool krsIsNullGuid(const GUID& guid) {
    static const GUID kNull{};
    return std::memcmp(&guid, &kNull, sizeof(GUID)) == 0;
}

// The previous value is returned so that a caller can put it back.
int krsSetSysVarInt(const wchar_t* name, int value) {
    const int previous = krsReadSysVarInt(name);
    krsWriteSysVarInt(name, value);
    return previous;
}

double krsNormalizeAngle(double angle) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    // Whole turns are taken off or added until the angle lies between 0 and 2π; 2π itself stays,
    // and -π/2 becomes 3π/2.
    while (angle > kTwoPi)
        angle -= kTwoPi;
    while (angle < 0)
        angle += kTwoPi;
    return angle;
}

double krsAngleXY(const KrGePoint3d& a, const KrGePoint3d& b) {
    return std::atan2(b.y - a.y, b.x - a.x);
}

// The result lies at z 0, whatever the z of the given point.
KrGePoint3d krsPolarPoint(const KrGePoint3d& point, double angle, double distance) {
    return KrGePoint3d(point.x + std::cos(angle) * distance, point.y + std::sin(angle) * distance, 0);
}
