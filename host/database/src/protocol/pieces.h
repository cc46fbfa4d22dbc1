// The geometry the entity protocol measures: an entity's edges as pieces of simple curves in world
// coordinates (segments, rays, infinite lines, circular and elliptical arcs, splines), each over a
// stretch of the entity's own parameter, and a curve as its pieces end to end.
#pragma once

#include "db_internal.h"

#include <memory>
#include <vector>

namespace cadhost::db::geo {

// Points closer than this are one point; a point this close to a curve lies on it.
constexpr double kPointTol = 1e-8;

struct Piece {
    enum Kind { kLine, kRay, kXline, kArc, kSpline };
    Kind kind = kLine;
    // The entity's parameter over this piece; a ray's end and an infinite line's ends are infinite.
    double from = 0, to = 1;
    // Lines: a point, the parameter there (anchor) and the velocity per unit of parameter (u). Arcs:
    // the centre and the two semi-axes as vectors (point = origin + cos(a) u + sin(a) v, u and v at
    // right angles), the angle a = start + (p - from) * rate.
    AcGePoint3d origin;
    AcGeVector3d u{1, 0, 0}, v{0, 1, 0};
    double anchor = 0, start = 0, rate = 1;
    std::shared_ptr<const AcGeNurbCurve3d> spline; // splines: the curve over its own knots
    Adesk::GsMarker marker = 1;                    // the edge this piece is

    static Piece segment(const AcGePoint3d& a, const AcGePoint3d& b, double from = 0, double to = 1);
    static Piece ray(const AcGePoint3d& base, const AcGeVector3d& unitDir);
    static Piece xline(const AcGePoint3d& base, const AcGeVector3d& unitDir);
    // An arc from `startAngle` to `endAngle` (below it for a clockwise arc) over [from, to].
    static Piece arc(const AcGePoint3d& center, const AcGeVector3d& u, const AcGeVector3d& v,
                     double startAngle, double endAngle, double from, double to);
    // A circular arc of a polyline segment from a to b with its bulge, in the plane of `normal`.
    static Piece bulgeArc(const AcGePoint3d& a, const AcGePoint3d& b, double bulge,
                          const AcGeVector3d& normal, double from, double to);
    static Piece curve(std::shared_ptr<const AcGeNurbCurve3d> spline);

    bool isLinear() const { return kind == kLine || kind == kRay || kind == kXline; }
    bool isArc() const { return kind == kArc; }
    bool isCircular() const; // an arc whose semi-axes are equal
    bool bounded() const { return kind != kRay && kind != kXline; }
    double radius() const { return u.length(); }
    // The plane normal of an arc (the side its angles turn about); zero for others.
    AcGeVector3d normal() const;
    double angleAt(double p) const { return start + (p - from) * rate; }
    double sweep() const { return (to - from) * rate; }

    AcGePoint3d point(double p) const;
    AcGeVector3d deriv1(double p) const;
    AcGeVector3d deriv2(double p) const;
    AcGePoint3d startPoint() const { return point(from); }
    AcGePoint3d endPoint() const { return point(to); }
    AcGePoint3d midPoint() const;
    // Arc length over [a, b] of the parameter.
    double length(double a, double b) const;
    double length() const { return bounded() ? length(from, to) : 0; }
    // The parameter where the length from `a` reaches `length`.
    double paramAtLength(double a, double length) const;
    // The parameter of the nearest point; beyond the start or end of a line when allowed, anywhere on
    // an arc's whole circle or ellipse with `whole`.
    double closestParam(const AcGePoint3d& point, bool beyondStart = false, bool beyondEnd = false,
                        bool whole = false) const;
    // The same seen along a direction (the points projected onto the plane normal to it).
    double closestParamAlong(const AcGePoint3d& point, const AcGeVector3d& direction,
                             bool beyondStart = false, bool beyondEnd = false) const;
    // The parameter of an arc's angle nearest to its range (the angle taken round whole turns).
    double paramOfAngle(double angle) const;
    bool contains(double p) const;
    void addExtents(AcDbExtents& extents) const;
    // The piece over [a, b] of its parameter (within it), as a piece of its own range [a, b].
    Piece part(double a, double b) const;
    Piece transformed(const AcGeMatrix3d& matrix) const;
};
using Pieces = std::vector<Piece>;

// A curve: its pieces end to end over its parameter range.
struct Path {
    Pieces pieces;
    bool closed = false, periodic = false;

    bool empty() const { return pieces.empty(); }
    double startParam() const { return pieces.front().from; }
    double endParam() const { return pieces.back().to; }
    // Within the range (a whole turn further on a periodic curve wraps round).
    bool normalize(double& p) const;
    const Piece& pieceAt(double p) const;
    AcGePoint3d point(double p) const { return pieceAt(p).point(p); }
    double distAt(double p) const;
    bool paramAtDist(double dist, double& p) const;
    double length() const;
    // The nearest point's parameter (and the point); with `extend` the first and last pieces go on
    // beyond the ends (lines without end, arcs round).
    double closestParam(const AcGePoint3d& point, bool extend = false, AcGePoint3d* at = nullptr) const;
    double closestParamAlong(const AcGePoint3d& point, const AcGeVector3d& direction, bool extend = false,
                             AcGePoint3d* at = nullptr) const;
    // The parameter of a point on the curve; false when it is not on it.
    bool paramOf(const AcGePoint3d& point, double& p) const;
    void addExtents(AcDbExtents& extents) const;
    // The signed area about `normal` enclosed by the path and the chord back to its start.
    double area(const AcGeVector3d& normal) const;
};

// The points where two pieces meet (on `a`), each within its range unless allowed beyond an end;
// with a plane both are seen projected onto it (the points are still on `a`).
struct Reach {
    bool beforeStart = false, afterEnd = false;
};
void intersect(const Piece& a, Reach reachA, const Piece& b, Reach reachB, const AcGePlane* plane,
               std::vector<AcGePoint3d>& points);

// The arbitrary-axis frame of a plane normal (drawings' rule), and bulge helpers.
AcGeVector3d planeXAxis(const AcGeVector3d& normal);
void addUnique(std::vector<AcGePoint3d>& points, const AcGePoint3d& point);

} // namespace cadhost::db::geo
