// The plane geometry of dimensions: points in the dimension's own coordinates (its plane's X and Y,
// by the arbitrary-axis rule), angles and the sectors the angle kinds measure.
#pragma once

#include "dimensions/dimension_internal.h"

#include <cmath>

namespace cadhost::db::dim {

constexpr double kTwoPi = 2 * kPi;

struct P2 {
    double x = 0, y = 0;
    P2 operator+(const P2& o) const { return {x + o.x, y + o.y}; }
    P2 operator-(const P2& o) const { return {x - o.x, y - o.y}; }
    P2 operator*(double s) const { return {x * s, y * s}; }
    double dot(const P2& o) const { return x * o.x + y * o.y; }
    double cross(const P2& o) const { return x * o.y - y * o.x; }
    double length() const { return std::hypot(x, y); }
    P2 unit() const {
        const double l = length();
        return l > 0 ? P2{x / l, y / l} : P2{1, 0};
    }
    P2 perp() const { return {-y, x}; }
    double angle() const { return std::atan2(y, x); }
};
inline P2 polar(double angle, double length = 1) {
    return {std::cos(angle) * length, std::sin(angle) * length};
}
// An angle brought into [0, 2 pi).
inline double normalized(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

// The dimension's plane: world points into it and back (at the plane's elevation).
class Plane {
public:
    explicit Plane(const AcGeVector3d& normal, double elevation = 0)
        : toWorld_(AcGeMatrix3d::planeToWorld(normal)), toPlane_(AcGeMatrix3d::worldToPlane(normal)),
          elevation_(elevation) {}
    P2 in(const AcGePoint3d& world) const {
        AcGePoint3d p = world;
        p.transformBy(toPlane_);
        return {p.x, p.y};
    }
    AcGePoint3d out(const P2& p) const {
        AcGePoint3d w(p.x, p.y, elevation_);
        w.transformBy(toWorld_);
        return w;
    }
    double elevationOf(const AcGePoint3d& world) const {
        AcGePoint3d p = world;
        p.transformBy(toPlane_);
        return p.z;
    }
    void setElevation(double elevation) { elevation_ = elevation; }

private:
    AcGeMatrix3d toWorld_, toPlane_;
    double elevation_;
};

// The counterclockwise sweep from angle a to angle b, in [0, 2 pi).
inline double sweep(double from, double to) {
    return normalized(to - from);
}
// Whether angle t lies on the counterclockwise sweep from a to b.
inline bool within(double t, double from, double to) {
    return sweep(from, t) <= sweep(from, to) + 1e-12;
}

// An angle's sector about a center: from `start` counterclockwise through `span`.
struct Sector {
    P2 center;
    double start = 0, span = 0;
};
// The sector of a three-point angle: from the direction of p1 to that of p2, the one that holds the
// direction of the arc point (else the one beyond). False when a point lies on the center.
bool threePointSector(const P2& center, const P2& p1, const P2& p2, const P2& arcPoint, Sector& sector);
// The sector between two lines that holds the arc point, about their crossing; false for parallel lines.
bool twoLineSector(const P2& s1, const P2& e1, const P2& s2, const P2& e2, const P2& arcPoint,
                   Sector& sector);

} // namespace cadhost::db::dim
