// KrGeometryParam: the parameter of a point on a geometry: the owning object's work id, the path to
// a sub-entity (krsComplexWorkID), the target object's work id, then what purge() resets: the
// parameter value, the point, the coordinate system and the geometry itself.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeL.h"
#include "KrTypExport.h"
#include "krsWorkID.h"
#include "krsWorkIDArray.h"

#include <cstdint>

// The sub-entity part of a complex work id.
struct KrSubentIdData {
    int32_t subentType = 0;
    int32_t subentIndex = -1;
};

// A path of work ids (outermost first) and the sub-entity at its end.
struct krsComplexWorkID {
    krsWorkIDArray path;
    KrSubentIdData subent;
};

class KrGeometryParam {
public:
    KrGeometryParam() { purge(); }
    KrGeometryParam(const KrGeometryParam& other) = default;
    KrGeometryParam& operator=(const KrGeometryParam& other) = default;

    // Resets the parameter value, point, coordinate system and geometry.
    KRTYP_API void purge();
    // Copies the geometry into `out`; false when the parameter holds none.
    KRTYP_API bool getGeometry(KrsEntityGeometry& out) const;
    KRTYP_API void setGeometry(const KrsEntityGeometry& geometry);
    // A point picked on an object: the path of work ids that holds it (outermost first; the first is
    // also the parameter's own id), the point, the target (the viewport it was seen through, or null)
    // and the coordinate system the point is given in (kWorldThroughView: world coordinates of the
    // space the cursor is in). Purges first.
    static constexpr int32_t kWorldThroughView = 2;
    KRTYP_API void setPicked(const krsWorkIDArray& path, const KrGePoint3d& point, const krsWorkID& target,
                             int32_t coordinateSystem);

    krsWorkID m_id;
    krsComplexWorkID m_complexId;
    krsWorkID m_targetId;
    double m_param = 0.0;
    KrGePoint3d m_point;
    KrGeMatrix3d m_ucs;
    int32_t m_nCoordinateSystem = 0; // how m_point is to be read (setPicked); 0 when purged
    KrsEntityGeometry m_geometry;
};
