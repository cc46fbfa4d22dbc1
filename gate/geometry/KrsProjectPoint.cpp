// The projection of a point onto a line in the XY plane.
#include "geometry/KrsProjectPoint.h"

#include <cmath>

void krsProjectPointToLine2d(AcGePoint3d& foot, const AcGePoint3d& point, const AcGePoint3d& a,
                             const AcGePoint3d& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (std::fabs(dx) < 1e-4 && std::fabs(dy) < 1e-4) {
        foot = a;
        return;
    }
    if (std::fabs(dx) < 1e-4) { // vertical
        foot = AcGePoint3d(a.x, point.y, a.z);
        return;
    }
    if (std::fabs(dy) < 1e-4) { // horizontal
        foot = AcGePoint3d(point.x, a.y, a.z);
        return;
    }
    const double t = ((point.x - a.x) * dx + (point.y - a.y) * dy) / (dx * dx + dy * dy);
    foot = AcGePoint3d(a.x + dx * t, a.y + dy * t, a.z);
}
