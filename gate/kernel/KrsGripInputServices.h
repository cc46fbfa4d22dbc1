// What the input point of an input-point grip asks of the input point monitor: the paper-space
// viewport under a point with its display transform, and an entity as the primitive under the
// cursor. The input point monitor installs an object (it completes this service); until then there
// is none, and a grip's input point finds no viewport and no primitive but its polyline segment.
#pragma once

#include "kernel/KrsServiceSlot.h"

#include "KRSGeometry/KrsEntityGeometry.h"
#include "host_api.h"

class KrsGripInputServices {
public:
    virtual ~KrsGripInputServices() = default;
    // The layout's paper-space viewport (not viewport 1) whose rectangle holds the point, searched from
    // the last to the first, and its display transform; false when there is none.
    virtual bool viewportUnder(const AcGePoint3d& point, AcGeMatrix3d& displayTransform) = 0;
    // The entity as platform geometry with its style, transformed by `transform`; false for an entity
    // that is no simple curve.
    virtual bool simpleCurveGeometry(AcDbEntity* entity, const AcGeMatrix3d& transform,
                                     KrsEntityGeometry& geometry) = 0;
    // The primitive of the entity's platform entity nearest the point (in the entity's coordinates),
    // in its placement and transformed by `transform`; false when there is none.
    virtual bool nearestPlatformPrimitive(AcDbEntity* entity, const AcGePoint3d& point,
                                          const AcGeMatrix3d& transform, KrsEntityGeometry& geometry) = 0;
};

inline KrsGripInputServices* krsGripInputServices() {
    return KrsServiceSlot<KrsGripInputServices>::get();
}
inline KrsGripInputServices* krsSetGripInputServices(KrsGripInputServices* services) {
    return KrsServiceSlot<KrsGripInputServices>::set(services);
}
