// Region loops: their points, areas and lengths, the area integrals (Green's theorem along the
// boundary, lines and arcs integrated exactly enough by Gauss-Legendre rules) and transformation.
#include "solids/solid_model.h"

#include <algorithm>
#include <cmath>

namespace cadhost::db::solids {

namespace {

// An arc segment's circle: its centre, radius and sweep (counterclockwise positive).
struct ArcOf {
    AcGePoint2d centre;
    // The start is the angle of the segment's first point seen from the centre, in radians.
    // Fraction k of the arc lies at start + sweep * k, so a clockwise arc, whose sweep is
    // negative, needs no special case.
    double radius = 0, start = 0, sweep = 0;
};
// The bulge is the tangent of a quarter of the sweep. Ends (0,0) and (2,0) with bulge 1 give a
// sweep of pi, radius 1 and centre (1,0). Call it only where isArc holds: a zero bulge or a zero
// chord would divide by zero here.
ArcOf arcOf(const AcGePoint2d& a, const AcGePoint2d& b, double bulge) {
    ArcOf arc;
    arc.sweep = 4 * std::atan(bulge);
    const AcGeVector2d chord = b - a;
    const double c = chord.length();
    arc.radius = c / (2 * std::sin(std::fabs(arc.sweep) / 2));
    // The centre lies on the chord's perpendicular bisector, to the left for a counterclockwise arc.
    const double toCentre = c / 2 / std::tan(arc.sweep / 2);
    // This is the unit vector to the left of the chord. toCentre carries the sign: it turns
    // negative for clockwise arcs, and again for sweeps beyond a half circle, where the centre
    // changes sides.
    const AcGeVector2d left(-chord.y / c, chord.x / c);
    arc.centre = a + chord * 0.5 + left * toCentre;
    arc.start = std::atan2(a.y - arc.centre.y, a.x - arc.centre.x);
    return arc;
}

// Both limits guard the divisions in arcOf. A segment with coincident ends therefore counts as
// straight, whatever its bulge, and adds no length or area.
bool isArc(const AcGePoint2d& a, const AcGePoint2d& b, double bulge) {
    return std::fabs(bulge) > 1e-12 && a.distanceTo(b) > 1e-12;
}

// Eight-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double kNodes[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                              -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                              0.7966664774136267,  0.9602898564975363};
constexpr double kWeights[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873,
                                0.3626837833783620, 0.3626837833783620, 0.3137066458778873,
                                0.2223810344533745, 0.1012285362903763};

} // namespace

// Appends the start and the points inside the arc but not b, because b is the start of the next
// segment and would otherwise appear twice in loopPoints.
void segmentPoints(const AcGePoint2d& a, const AcGePoint2d& b, double bulge, double step,
                   std::vector<AcGePoint2d>& out) {
    out.push_back(a);
    if (!isArc(a, b, bulge))
        return;
    const ArcOf arc = arcOf(a, b, bulge);
    // The 1e-9 absorbs rounding, so a sweep that is a whole multiple of the step gets no extra
    // piece: pi with a step of pi/4 gives 4 pieces, not 5. The step must be positive.
    const int pieces = std::max(1, int(std::ceil(std::fabs(arc.sweep) / step - 1e-9)));
    for (int i = 1; i < pieces; ++i) {
        const double t = arc.start + arc.sweep * i / pieces;
        out.emplace_back(arc.centre.x + arc.radius * std::cos(t), arc.centre.y + arc.radius * std::sin(t));
    }
}

std::vector<AcGePoint2d> loopPoints(const Loop2& loop, double step) {
    std::vector<AcGePoint2d> points;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Vertex2& v = loop[i];
        // The modulo joins the last vertex to the first, so a loop is stored without repeating its
        // first vertex.
        const Vertex2& w = loop[(i + 1) % loop.size()];
        segmentPoints(AcGePoint2d(v.x, v.y), AcGePoint2d(w.x, w.y), v.bulge, step, points);
    }
    return points;
}

// The area is signed, positive for a counterclockwise loop. The polygon of the chords is summed
// first, then each arc adds or takes the piece between itself and its chord. A circle made of
// (0,0) and (2,0), both with bulge 1, has polygon area 0 and two pieces of pi/2, so pi in all.
double loopArea(const Loop2& loop) {
    double area = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Vertex2& v = loop[i];
        const Vertex2& w = loop[(i + 1) % loop.size()];
        area += (v.x * w.y - w.x * v.y) / 2;
        const AcGePoint2d a(v.x, v.y), b(w.x, w.y);
        if (isArc(a, b, v.bulge)) {
            const ArcOf arc = arcOf(a, b, v.bulge);
            const double theta = std::fabs(arc.sweep);
            // This also holds beyond a half circle, where the sine is negative and the piece
            // becomes larger than the sector.
            const double segment = arc.radius * arc.radius / 2 * (theta - std::sin(theta));
            area += v.bulge > 0 ? segment : -segment;
        }
    }
    return area;
}

double loopLength(const Loop2& loop) {
    double length = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Vertex2& v = loop[i];
        const Vertex2& w = loop[(i + 1) % loop.size()];
        const AcGePoint2d a(v.x, v.y), b(w.x, w.y);
        length += isArc(a, b, v.bulge) ? arcOf(a, b, v.bulge).radius * std::fabs(4 * std::atan(v.bulge))
                                       : a.distanceTo(b);
    }
    return length;
}

AreaIntegrals areaIntegrals(const RegionShape& region, const Frame& axes) {
    // The sums below add up over all loops, so a loop that runs against the others subtracts its
    // area and moments.
    AreaIntegrals out;
    // Orientation of the region's loops as seen in the asked frame.
    const double sense = region.frame.normal().dotProduct(axes.normal()) < 0 ? -1 : 1;
    bool first = true;
    auto extend = [&](const AcGePoint3d& p) {
        double u, v;
        axes.paramOf(p, u, v);
        if (first)
            out.low.set(u, v), out.high.set(u, v), first = false;
        out.low.set(std::min(out.low.x, u), std::min(out.low.y, v));
        out.high.set(std::max(out.high.x, u), std::max(out.high.y, v));
    };
    // One boundary piece given by a point and its derivative at parameter t in [t0, t1].
    auto integrate = [&](auto at, double t0, double t1) {
        for (int k = 0; k < 8; ++k) {
            // Maps the node from [-1, 1] to [t0, t1]. The weights sum to 2, hence the factor of
            // half the interval.
            const double t = (t0 + t1) / 2 + (t1 - t0) / 2 * kNodes[k], w = kWeights[k] * (t1 - t0) / 2;
            AcGePoint3d p;
            AcGeVector3d d;
            at(t, p, d);
            double x, y;
            axes.paramOf(p, x, y);
            const double dx = d.dotProduct(axes.x), dy = d.dotProduct(axes.y);
            // Each line turns an integral over the area into one along the boundary. For a unit
            // square at the origin, only the side x = 1 adds to u, giving 1/2.
            out.area += w * sense * (x * dy - y * dx) / 2;
            out.u += w * sense * x * x * dy / 2;
            out.v -= w * sense * y * y * dx / 2;
            out.uu += w * sense * x * x * x * dy / 3;
            out.vv -= w * sense * y * y * y * dx / 3;
            out.uv += w * sense * x * x * y * dy / 2;
        }
    };
    const Frame& f = region.frame;
    for (const Loop2& loop : region.loops) {
        out.perimeter += loopLength(loop);
        for (size_t i = 0; i < loop.size(); ++i) {
            const AcGePoint2d a(loop[i].x, loop[i].y),
                b(loop[(i + 1) % loop.size()].x, loop[(i + 1) % loop.size()].y);
            if (!isArc(a, b, loop[i].bulge)) {
                const AcGePoint3d pa = f.at(a.x, a.y), pb = f.at(b.x, b.y);
                // The start point is enough for a straight piece, since its end is the start of
                // the next one.
                extend(pa);
                integrate(
                    [&](double t, AcGePoint3d& p, AcGeVector3d& d) { p = pa + (pb - pa) * t, d = pb - pa; },
                    0, 1);
                continue;
            }
            const ArcOf arc = arcOf(a, b, loop[i].bulge);
            auto at = [&](double t, AcGePoint3d& p, AcGeVector3d& d) {
                p = f.at(arc.centre.x + arc.radius * std::cos(t), arc.centre.y + arc.radius * std::sin(t));
                d = f.x * (-arc.radius * std::sin(t)) + f.y * (arc.radius * std::cos(t));
            };
            // Sines and cosines are not polynomials, so the arc is split finely to keep the
            // eight-point rule accurate; a straight side needs one piece only.
            const int pieces = std::max(1, int(std::ceil(std::fabs(arc.sweep) / (kArcStep / 4))));
            for (int k = 0; k < pieces; ++k)
                integrate(at, arc.start + arc.sweep * k / pieces, arc.start + arc.sweep * (k + 1) / pieces);
            // The extents: the ends and the quadrant points the arc passes.
            for (int k = 0; k <= pieces * 8; ++k) {
                AcGePoint3d p;
                AcGeVector3d d;
                at(arc.start + arc.sweep * k / (pieces * 8), p, d);
                extend(p);
            }
        }
    }
    return out;
}

bool transformRegion(RegionShape& region, const AcGeMatrix3d& m) {
    Frame& f = region.frame;
    AcGeVector3d x = f.x, y = f.y;
    x.transformBy(m), y.transformBy(m);
    const double sx = x.length(), sy = y.length();
    // Nothing has been changed yet, so a refused matrix leaves the region as it was. The limits
    // grow with the scale, so large and small scales are judged alike.
    if (sx < 1e-12 || std::fabs(sx - sy) > 1e-9 * sx || std::fabs(x.dotProduct(y)) > 1e-9 * sx * sy)
        return false;
    f.origin.transformBy(m);
    // The frame's axes stay unit vectors and the scale goes into the vertices: at scale 2, vertex
    // (3,1) becomes (6,2). Bulges stay, because a uniform scale keeps angles.
    f.x = x / sx, f.y = y / sy;
    for (Loop2& loop : region.loops)
        for (Vertex2& v : loop)
            v.x *= sx, v.y *= sx;
    return true;
}

} // namespace cadhost::db::solids
