// Host geometry values as platform geometry values.
#pragma once

#include "KrGeL.h"
#include "acge.h"

// Each function builds a new platform point or vector from the host's components, carried over
// unchanged; the two-dimensional forms place the result in the plane z = 0.
inline KrGePoint3d krsAcPoint2dToKrPoint3d(const AcGePoint2d& p) {
    return KrGePoint3d(p.x, p.y, 0.0);
}
inline KrGeVector3d krsAcVector2dToKrVector3d(const AcGeVector2d& v) {
    return KrGeVector3d(v.x, v.y, 0.0);
}
inline KrGePoint3d krsAcPoint3dToKrPoint3d(const AcGePoint3d& p) {
    return KrGePoint3d(p.x, p.y, p.z);
}
inline KrGeVector3d krsAcVector3dToKrVector3d(const AcGeVector3d& v) {
    return KrGeVector3d(v.x, v.y, v.z);
}
