#include "KrGeometryParam.h"

void KrGeometryParam::purge() {
    m_param = 0.0;
    m_point = KrGePoint3d();
    m_ucs = KrGeMatrix3d();
    m_geometry.setNull();
    m_geometry.initAttributes();
}

bool KrGeometryParam::getGeometry(KrsEntityGeometry& out) const {
    if (m_geometry.geometryType() == 0)
        return false;
    out = m_geometry;
    return true;
}

void KrGeometryParam::setGeometry(const KrsEntityGeometry& geometry) {
    m_geometry = geometry;
}
