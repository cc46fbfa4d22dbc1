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

    krsWorkID m_id;
    krsComplexWorkID m_complexId;
    krsWorkID m_targetId;
    double m_param = 0.0;
    KrGePoint3d m_point;
    KrGeMatrix3d m_ucs;
    KrsEntityGeometry m_geometry;
};
