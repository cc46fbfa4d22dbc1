/*
 * Holds a geometry parameter that is either given a geometry directly or filled from a pick, which
 * first wipes the previous values.
 */
#include "KrGeometryParam.h"

void KrGeometryParam::purge() {
    m_param = 0.0;
    m_point = KrGePoint3d();
    m_ucs = KrGeMatrix3d();
    m_nCoordinateSystem = 0;
    m_geometry.setNull();
    m_geometry.initAttributes();
}

// Kind 0 counts as no geometry, and out then stays untouched.
bool KrGeometryParam::getGeometry(KrsEntityGeometry& out) const {
    if (m_geometry.geometryType() == 0)
        return false;
    out = m_geometry;
    return true;
}

void KrGeometryParam::setGeometry(const KrsEntityGeometry& geometry) {
    m_geometry = geometry;
}

void KrGeometryParam::setPicked(const krsWorkIDArray& path, const KrGePoint3d& point, const krsWorkID& target,
                                int32_t coordinateSystem) {
    // purge() leaves the ids alone; they are overwritten below.
    purge();
    m_id = path.GetSize() > 0 ? path[0] : krsWorkID();
    m_complexId.path = path;
    m_complexId.subent = KrSubentIdData();
    m_targetId = target;
    m_point = point;
    m_nCoordinateSystem = coordinateSystem;
}
