// Snap points of edges. Lines and circular arcs are answered exactly; elliptical arcs and splines
// find perpendicular feet and tangent points as roots of the condition along the piece (sign changes
// between samples, refined by bisection).
#include "protocol/snaps.h"

#include <cmath>
#include <functional>

namespace cadhost::db::protocol {

namespace {

// Turns a list of edge pieces into snap points for one object snap mode. The entry point at the
// end filters pieces by marker and dispatches on the mode; ends, midpoints and centres come
// straight from the piece, while quadrants, perpendicular feet and tangent points go through the
// helpers. Those helpers treat lines and circles in closed form and hand the remaining curves to a
// shared root finder with a condition that is zero at the wanted point. Results are appended to
// the caller's array, and a piece without a suitable point adds nothing.
bool wholeTurn(const geo::Piece& piece) {
    return piece.isArc() && std::fabs(piece.sweep()) >= 2 * kPi - 1e-10;
}

// Parameters in [from, to] where `f` changes sign.
std::vector<double> roots(const geo::Piece& piece, const std::function<double(double)>& f) {
    std::vector<double> found;
    const int samples = piece.kind == geo::Piece::kSpline ? 512 : 256;
    // The loop below tests the right end of its intervals, so a root exactly at the start has to
    // be caught here.
    double a = piece.from, fa = f(a);
    if (fa == 0)
        found.push_back(a);
    for (int i = 1; i <= samples; ++i) {
        const double b = piece.from + (piece.to - piece.from) * i / samples, fb = f(b);
        // A zero exactly on a sample is recorded once. With values 1, 0, -1 the middle sample is
        // stored here, and the next interval also shows a sign difference, but its fa != 0 test
        // stops a second report.
        if (fb == 0) {
            found.push_back(b);
        } else if ((fa < 0) != (fb < 0) && fa != 0) {
            double lo = a, hi = b, flo = fa;
            for (int k = 0; k < 100 && hi - lo > 1e-15 * (1 + std::fabs(lo)); ++k) {
                const double mid = 0.5 * (lo + hi), fm = f(mid);
                // Keeps the half whose ends still differ in sign, so the root stays between lo and
                // hi. The loop ends at a width relative to the size of lo, or after 100 halvings
                // when rounding prevents that width.
                if ((fm < 0) == (flo < 0))
                    lo = mid, flo = fm;
                else
                    hi = mid;
            }
            found.push_back(0.5 * (lo + hi));
        }
        a = b, fa = fb;
    }
    return found;
}

// Angles 0, 90, 180 and 270 degrees are the ends of the arc's two axes. Only the upper bound is
// compared, which relies on paramOfAngle returning a parameter not below piece.from; the small
// tolerance keeps a quadrant that coincides with the arc's end.
void quadrants(const geo::Piece& piece, AcGePoint3dArray& points) {
    for (int k = 0; k < 4; ++k) {
        const double p = piece.paramOfAngle(k * kPi / 2);
        if (p <= piece.to + 1e-12)
            points.push_back(piece.point(p));
    }
}

void perpendicular(const geo::Piece& piece, const AcGePoint3d& last, AcGePoint3dArray& points) {
    if (piece.isLinear()) {
        const double len2 = piece.u.lengthSqrd();
        // Projects onto the line by dot product, in units of u. With last - origin = (3, 1, 0) and
        // u = (2, 0, 0) the foot is 6 / 4 = 1.5 past the anchor. It is not limited to the piece's
        // range, so it may lie on the line's extension.
        if (len2 > 0)
            points.push_back(piece.point(piece.anchor + (last - piece.origin).dotProduct(piece.u) / len2));
        return;
    }
    if (piece.isCircular()) {
        const AcGeVector3d n = piece.normal();
        AcGeVector3d toward = last - piece.origin;
        // Drops the component along the normal, so a point above the circle's plane is handled by
        // its projection.
        toward -= n * toward.dotProduct(n);
        // On the circle's axis there is no preferred direction, and normalising a zero vector
        // would be meaningless.
        if (toward.isZeroLength())
            return;
        toward = toward.normal() * piece.radius();
        // The line through the centre meets the circle twice, on the near and the far side; both
        // are feet, and each is kept if the arc reaches it.
        for (const AcGeVector3d& radial : {toward, toward * -1.0}) {
            const AcGeVector3d w = radial;
            const double p = piece.paramOfAngle(std::atan2(w.dotProduct(piece.v), w.dotProduct(piece.u)));
            if (p <= piece.to + 1e-12)
                points.push_back(piece.point(p));
        }
        return;
    }
    // The dot product of the chord to `last` with the curve's derivative is zero where the two are
    // at right angles.
    for (double p :
         roots(piece, [&](double t) { return (piece.point(t) - last).dotProduct(piece.deriv1(t)); }))
        points.push_back(piece.point(p));
}

void tangents(const geo::Piece& piece, const AcGePoint3d& last, const AcGeVector3d& viewDir,
              AcGePoint3dArray& points) {
    if (piece.isLinear())
        return;
    // An arc brings its own plane. A spline need not be planar, so its tangency is judged as seen
    // along the view direction.
    const AcGeVector3d n = piece.isArc() ? piece.normal() : viewDir.normal();
    if (piece.isCircular()) {
        AcGeVector3d toward = last - piece.origin;
        toward -= n * toward.dotProduct(n);
        const double d = toward.length(), r = piece.radius();
        // A point inside the circle has no tangent, and r / d would exceed 1, outside the domain
        // of acos; a point on the circle is left out too.
        if (d <= r)
            return;
        const double base = std::atan2(toward.dotProduct(piece.v), toward.dotProduct(piece.u));
        // Centre, tangent point and `last` form a right triangle with cos(spread) = r / d. For r =
        // 1 and d = 2 the tangent points lie 60 degrees to either side of the direction towards
        // `last`.
        const double spread = std::acos(r / d);
        for (double angle : {base + spread, base - spread}) {
            const double p = piece.paramOfAngle(angle);
            if (p <= piece.to + 1e-12)
                points.push_back(piece.point(p));
        }
        return;
    }
    // The component along n of chord cross derivative is zero where the chord runs along the
    // curve's direction in the plane across n.
    for (double p : roots(piece, [&](double t) {
             return (piece.point(t) - last).crossProduct(piece.deriv1(t)).dotProduct(n);
         }))
        points.push_back(piece.point(p));
}

} // namespace

void edgeSnapPoints(const geo::Pieces& edges, AcDb::OsnapMode mode, Adesk::GsMarker marker,
                    const SnapQuery& query, AcGePoint3dArray& points) {
    for (const geo::Piece& piece : edges) {
        // Marker 0 selects all the pieces; another value restricts the work to pieces that carry
        // it.
        if (marker != 0 && piece.marker != marker)
            continue;
        switch (mode) {
        case AcDb::kOsModeEnd:
        case AcDb::kOsModeStart:
            // Rays and unbounded lines have infinite parameters with no point to evaluate, and a
            // full circle or ellipse has no real end. The start is added for both modes, the end
            // only for kOsModeEnd.
            if (std::isfinite(piece.from) && !wholeTurn(piece))
                points.push_back(piece.startPoint());
            if (mode == AcDb::kOsModeEnd && std::isfinite(piece.to) && !wholeTurn(piece))
                points.push_back(piece.endPoint());
            break;
        case AcDb::kOsModeMid:
            if (piece.bounded() && !wholeTurn(piece))
                points.push_back(piece.midPoint());
            break;
        case AcDb::kOsModeCen:
            if (piece.isArc())
                points.push_back(piece.origin);
            break;
        case AcDb::kOsModeQuad:
            if (piece.isArc())
                quadrants(piece, points);
            break;
        case AcDb::kOsModeNear:
            points.push_back(piece.point(piece.closestParamAlong(query.pick, query.viewDir)));
            break;
        case AcDb::kOsModePerp:
            perpendicular(piece, query.last, points);
            break;
        case AcDb::kOsModeTan:
            tangents(piece, query.last, query.viewDir, points);
            break;
        default:
            break;
        }
    }
}

} // namespace cadhost::db::protocol
