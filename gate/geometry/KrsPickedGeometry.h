// KrsPickedGeometry: what an interactive pick found: the kind and the geometry under the cursor, the
// picked object and its owner, the cursor's point and the effective (snapped) point, a distance or
// angle typed or measured, the working plane and the geometry parameter of the pick. The entity
// monitor fills it for every cursor move and hands it to its client sink and to platform grips.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeL.h"
#include "KrGeometryParam.h"
#include "krsWorkID.h"

#include <cstdint>

class KrsPickedGeometry {
public:
    // An empty pick: no geometry (so kind 0), null ids, points at the origin, value 0 and a purged
    // geometry parameter.
    KrsPickedGeometry() { m_nKind = m_geometry.geometryType(); }

    int32_t m_nKind = 0;          // kind of m_geometry (the geometry variant's kind bits)
    KrsEntityGeometry m_geometry; // the primitive under the cursor
    krsWorkID m_objectId;         // the picked object
    krsWorkID m_ownerId;          // its owner (the outermost object of a nested pick)
    KrGePoint3d m_pickPoint;      // the cursor's point
    KrGePoint3d m_snapPoint;      // the effective point: snapped, filtered or computed
    KrGeVector3d m_vectors[2];    // two vectors, zero when new
    double m_dValue = 0.0;        // the distance or angle of a distance or angle prompt
    KrGePlane m_plane;            // the working plane
    KrGeometryParam m_param;      // the geometry parameter of the pick
};
