// The projection of a point onto a line in the XY plane.
#include "geometry/KrsProjectPoint.h"

#include <cmath>

namespace {

template <class Point> void project(Point& foot, const Point& p, const Point& a, const Point& b) {
    const double d = a.y - b.y;
    if (std::fabs(d) <= 1e-4) { // horizontal
        foot.x = p.x;
        foot.y = a.y;
        return;
    }
    const double e = b.x - a.x;
    if (std::fabs(e) <= 1e-4) { // vertical
        foot.x = a.x;
        foot.y = p.y;
        return;
    }
    // The line is d·x + e·y + f = 0.
    const double f = a.x * b.y - b.x * a.y;
    foot.y = (d * d * p.y - e * d * p.x - e * f) / (e * e + d * d);
    foot.x = -(e * foot.y + f) / d;
}

} // namespace

void krsProjectPointToLine2d(AcGePoint3d& foot, const AcGePoint3d& point, const AcGePoint3d& a,
                             const AcGePoint3d& b) {
    project(foot, point, a, b);
}

void krsProjectPointToLine2d(KrGePoint3d& foot, const KrGePoint3d& point, const KrGePoint3d& a,
                             const KrGePoint3d& b) {
    project(foot, point, a, b);
}
