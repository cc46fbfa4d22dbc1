// Where two pieces meet. Lines with lines, and lines and arcs with arcs that are not both elliptical
// in one plane, are solved exactly; the rest (splines, two ellipses in one plane, pieces seen
// projected onto a plane) by sampling both pieces and refining each near crossing with Newton's
// method on the two parameters.
#include "protocol/pieces.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cadhost::db::geo {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Range {
    double lo, hi;
};

// The parameters a piece may take: its own, beyond its ends where allowed (a line without end, an arc
// round its whole circle or ellipse).
Range rangeOf(const Piece& piece, Reach reach) {
    if (piece.isArc() && (reach.beforeStart || reach.afterEnd))
        return {-kInf, kInf};
    return {reach.beforeStart ? -kInf : piece.from, reach.afterEnd ? kInf : piece.to};
}

bool within(const Range& range, double p) {
    const double eps = 1e-9 * (1 + std::fabs(p));
    return p >= range.lo - eps && p <= range.hi + eps;
}

double tolFor(const AcGePoint3d& p) {
    return kPointTol * (1 + p.asVector().length());
}

// The parameter of an arc's angle within the range, or NaN.
double arcParamIn(const Piece& arc, const Range& range, double angle) {
    if (!std::isfinite(range.lo))
        return arc.paramOfAngle(angle);
    const double p = arc.paramOfAngle(angle);
    return within(range, p) ? p : std::nan("");
}

// Plane coordinates of an arc: X = w.u / |u|^2, Y = w.v / |v|^2 (the arc is X^2 + Y^2 = 1, Z = 0).
struct ArcFrame {
    const Piece& arc;
    AcGeVector3d n;
    double uu, vv;
    explicit ArcFrame(const Piece& a) : arc(a), n(a.normal()), uu(a.u.lengthSqrd()), vv(a.v.lengthSqrd()) {}
    double x(const AcGeVector3d& w) const { return w.dotProduct(arc.u) / uu; }
    double y(const AcGeVector3d& w) const { return w.dotProduct(arc.v) / vv; }
    double angleOf(const AcGePoint3d& p) const {
        const AcGeVector3d w = p - arc.origin;
        return std::atan2(y(w), x(w));
    }
    bool isOn(const AcGePoint3d& p) const {
        const AcGeVector3d w = p - arc.origin;
        const double X = x(w), Y = y(w);
        const double scale = std::sqrt(std::max(uu, vv));
        return std::fabs(w.dotProduct(n)) <= tolFor(p) &&
               std::fabs(std::sqrt(X * X + Y * Y) - 1) * scale <= tolFor(p);
    }
};

void lineLine(const Piece& a, const Range& ra, const Piece& b, const Range& rb,
              std::vector<AcGePoint3d>& out) {
    const AcGeVector3d w = a.origin - b.origin;
    const double aa = a.u.dotProduct(a.u), ab = a.u.dotProduct(b.u), bb = b.u.dotProduct(b.u);
    const double d = a.u.dotProduct(w), e = b.u.dotProduct(w);
    const double den = aa * bb - ab * ab;
    if (den <= 1e-20 * aa * bb)
        return; // parallel (overlapping lines meet in no single point)
    const double s = (ab * e - bb * d) / den, t = (aa * e - ab * d) / den;
    const AcGePoint3d pa = a.origin + a.u * s, pb = b.origin + b.u * t;
    if (pa.distanceTo(pb) > tolFor(pa))
        return;
    if (within(ra, a.anchor + s) && within(rb, b.anchor + t))
        addUnique(out, pa);
}

// Points of a line on an arc: solved in the arc's frame. `lineFirst` says which side the caller's
// piece is (the points are the same).
void lineArc(const Piece& line, const Range& rl, const Piece& arc, const Range& rarc,
             std::vector<AcGePoint3d>& out) {
    const ArcFrame frame(arc);
    const AcGeVector3d w = line.origin - arc.origin;
    const double along = line.u.dotProduct(frame.n), off = w.dotProduct(frame.n);
    std::vector<double> params;
    if (std::fabs(along) <= 1e-12 * line.u.length()) {
        if (std::fabs(off) > tolFor(line.origin))
            return; // parallel to the arc's plane, off it
        const double X0 = frame.x(w), Y0 = frame.y(w), Xd = frame.x(line.u), Yd = frame.y(line.u);
        const double qa = Xd * Xd + Yd * Yd, qb = 2 * (X0 * Xd + Y0 * Yd), qc = X0 * X0 + Y0 * Y0 - 1;
        const double disc = qb * qb - 4 * qa * qc;
        if (qa <= 0)
            return;
        const double scale = std::sqrt(std::max(frame.uu, frame.vv));
        if (disc < 0) {
            // A line that misses by less than the tolerance touches.
            const double s = -qb / (2 * qa);
            const AcGePoint3d p = line.origin + line.u * s;
            if (frame.isOn(p))
                params.push_back(s);
        } else if (disc * scale * scale <= 1e-18 * qa) {
            params.push_back(-qb / (2 * qa));
        } else {
            const double root = std::sqrt(disc);
            params.push_back((-qb - root) / (2 * qa));
            params.push_back((-qb + root) / (2 * qa));
        }
    } else {
        const double s = -off / along;
        if (frame.isOn(line.origin + line.u * s))
            params.push_back(s);
    }
    for (double s : params) {
        const AcGePoint3d p = line.origin + line.u * s;
        if (within(rl, line.anchor + s) && !std::isnan(arcParamIn(arc, rarc, frame.angleOf(p))))
            addUnique(out, p);
    }
}

// Two arcs not both elliptical in one plane: the points of the first on the second's plane (or, in
// one plane, of two circles), each checked on the second.
bool arcArc(const Piece& a, const Range& ra, const Piece& b, const Range& rb, std::vector<AcGePoint3d>& out) {
    const ArcFrame fa(a), fb(b);
    const bool coplanar =
        fa.n.isParallelTo(fb.n) && std::fabs((b.origin - a.origin).dotProduct(fa.n)) <= tolFor(a.origin);
    std::vector<AcGePoint3d> candidates;
    if (coplanar) {
        if (!a.isCircular() || !b.isCircular())
            return false; // two ellipses in one plane: numerically
        const double r1 = a.radius(), r2 = b.radius();
        const AcGeVector3d between = b.origin - a.origin;
        const double d = between.length();
        if (d <= tolFor(a.origin) || d > r1 + r2 + tolFor(a.origin) ||
            d < std::fabs(r1 - r2) - tolFor(a.origin))
            return true;
        const double along = (d * d + r1 * r1 - r2 * r2) / (2 * d);
        const double h = std::sqrt(std::max(0.0, r1 * r1 - along * along));
        const AcGeVector3d ex = between / d, ey = fa.n.crossProduct(ex);
        const AcGePoint3d foot = a.origin + ex * along;
        candidates.push_back(foot + ey * h);
        if (h > tolFor(foot))
            candidates.push_back(foot - ey * h);
    } else if (fa.n.isParallelTo(fb.n)) {
        return true;
    } else {
        // A cos t + B sin t = C on the first arc.
        const double A = a.u.dotProduct(fb.n), B = a.v.dotProduct(fb.n),
                     C = (b.origin - a.origin).dotProduct(fb.n);
        const double R = std::hypot(A, B);
        if (R <= 0 || std::fabs(C) > R * (1 + 1e-12))
            return true;
        const double phi = std::atan2(B, A), delta = std::acos(std::clamp(C / R, -1.0, 1.0));
        for (double t : {phi + delta, phi - delta})
            candidates.push_back(a.origin + a.u * std::cos(t) + a.v * std::sin(t));
    }
    for (const AcGePoint3d& p : candidates)
        if (fb.isOn(p) && !std::isnan(arcParamIn(a, ra, fa.angleOf(p))) &&
            !std::isnan(arcParamIn(b, rb, fb.angleOf(p))))
            addUnique(out, p);
    return true;
}

// ---- numeric
// -------------------------------------------------------------------------------------------------
struct Flat {
    const AcGeVector3d* normal = nullptr; // the projection's direction, or none
    AcGeVector3d operator()(const AcGeVector3d& w) const {
        return normal ? w - *normal * w.dotProduct(*normal) : w;
    }
};

// A piece's range cut to what can meet a box (for lines without end).
Range boundedRange(const Piece& piece, Range range, const AcDbExtents& box) {
    if (std::isfinite(range.lo) && std::isfinite(range.hi))
        return range;
    if (piece.isArc()) {
        const double period = 2 * kPi / std::fabs(piece.rate);
        return {piece.from, piece.from + period};
    }
    double lo = kInf, hi = -kInf;
    const double len2 = piece.u.lengthSqrd();
    for (int i = 0; i < 8; ++i) {
        const AcGePoint3d corner((i & 1) ? box.maxPoint().x : box.minPoint().x,
                                 (i & 2) ? box.maxPoint().y : box.minPoint().y,
                                 (i & 4) ? box.maxPoint().z : box.minPoint().z);
        const double p = piece.anchor + (corner - piece.origin).dotProduct(piece.u) / len2;
        lo = std::min(lo, p), hi = std::max(hi, p);
    }
    const double margin = 0.1 * (hi - lo) + 1;
    return {std::max(range.lo, lo - margin), std::min(range.hi, hi + margin)};
}

AcDbExtents boxOf(const Piece& piece, const Range& range) {
    AcDbExtents box;
    if (std::isfinite(range.lo) && std::isfinite(range.hi)) {
        piece.part(range.lo, range.hi).addExtents(box);
        if (box.isEmpty() || piece.isArc()) {
            for (int i = 0; i <= 64; ++i)
                box.addPoint(piece.point(range.lo + (range.hi - range.lo) * i / 64));
        }
    } else {
        box.addPoint(piece.origin);
    }
    return box;
}

int stepsOf(const Piece& piece, const Range& range) {
    if (piece.isLinear())
        return 1;
    if (piece.kind == Piece::kSpline)
        return std::clamp(static_cast<int>(8 * piece.spline->knots().length()), 32, 2048);
    return std::max(8,
                    static_cast<int>(std::ceil(std::fabs((range.hi - range.lo) * piece.rate) / (kPi / 32))));
}

// The nearest points of two segments (their parameters in [0, 1]).
void closestOfSegments(const AcGeVector3d& p0, const AcGeVector3d& p1, const AcGeVector3d& q0,
                       const AcGeVector3d& q1, double& s, double& t) {
    const AcGeVector3d d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const double a = d1.dotProduct(d1), e = d2.dotProduct(d2), f = d2.dotProduct(r);
    if (a <= 1e-30 && e <= 1e-30) {
        s = t = 0;
        return;
    }
    if (a <= 1e-30) {
        s = 0;
        t = std::clamp(f / e, 0.0, 1.0);
        return;
    }
    const double c = d1.dotProduct(r);
    if (e <= 1e-30) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
        return;
    }
    const double b = d1.dotProduct(d2), den = a * e - b * b;
    s = den > 1e-30 ? std::clamp((b * f - c * e) / den, 0.0, 1.0) : 0.0;
    t = (b * s + f) / e;
    if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
    } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0, 1.0);
    }
}

void numeric(const Piece& a, Range ra, const Piece& b, Range rb, const AcGeVector3d* normal,
             std::vector<AcGePoint3d>& out) {
    const Flat flat{normal};
    ra = boundedRange(a, ra, boxOf(b, rb));
    rb = boundedRange(b, rb, boxOf(a, ra));
    const int na = stepsOf(a, ra), nb = stepsOf(b, rb);
    const auto sample = [](const Piece& piece, const Range& range, int n, std::vector<double>& params,
                           std::vector<AcGeVector3d>& points) {
        for (int i = 0; i <= n; ++i) {
            params.push_back(range.lo + (range.hi - range.lo) * i / n);
            points.push_back(piece.point(params.back()).asVector());
        }
    };
    std::vector<double> pa, pb;
    std::vector<AcGeVector3d> xa, xb;
    sample(a, ra, na, pa, xa);
    sample(b, rb, nb, pb, xb);
    for (auto& x : xa)
        x = flat(x);
    for (auto& x : xb)
        x = flat(x);
    // How far a segment of samples may stray from its piece.
    const auto sag = [&flat](const Piece& piece, double p0, double p1) {
        const double h = p1 - p0;
        return flat(piece.deriv2(0.5 * (p0 + p1))).length() * h * h / 8 * 2 + 1e-9;
    };
    std::vector<double> sagA(na), sagB(nb);
    for (int i = 0; i < na; ++i)
        sagA[i] = a.isLinear() ? 1e-9 : sag(a, pa[i], pa[i + 1]);
    for (int j = 0; j < nb; ++j)
        sagB[j] = b.isLinear() ? 1e-9 : sag(b, pb[j], pb[j + 1]);
    for (int i = 0; i < na; ++i) {
        for (int j = 0; j < nb; ++j) {
            double s = 0, t = 0;
            closestOfSegments(xa[i], xa[i + 1], xb[j], xb[j + 1], s, t);
            const AcGeVector3d gap = (xa[i] + (xa[i + 1] - xa[i]) * s) - (xb[j] + (xb[j + 1] - xb[j]) * t);
            if (gap.length() > sagA[i] + sagB[j])
                continue;
            // Gauss-Newton with a little damping on F(s, t) = flat(A(s) - B(t)).
            double u = pa[i] + (pa[i + 1] - pa[i]) * s, v = pb[j] + (pb[j + 1] - pb[j]) * t;
            AcGeVector3d f = flat(a.point(u) - b.point(v));
            for (int k = 0; k < 60 && f.length() > 1e-15; ++k) {
                const AcGeVector3d ja = flat(a.deriv1(u)), jb = flat(b.deriv1(v)) * -1.0;
                const double m11 = ja.dotProduct(ja), m12 = ja.dotProduct(jb), m22 = jb.dotProduct(jb);
                const double damping = 1e-12 * (m11 + m22);
                const double g1 = -ja.dotProduct(f), g2 = -jb.dotProduct(f);
                const double det = (m11 + damping) * (m22 + damping) - m12 * m12;
                if (!(std::fabs(det) > 0))
                    break;
                const double du = (g1 * (m22 + damping) - g2 * m12) / det;
                const double dv = ((m11 + damping) * g2 - m12 * g1) / det;
                u += du, v += dv;
                f = flat(a.point(u) - b.point(v));
                if (std::fabs(du) + std::fabs(dv) <= 1e-16 * (1 + std::fabs(u) + std::fabs(v)))
                    break;
            }
            const AcGePoint3d at = a.point(u);
            if (f.length() <= tolFor(at) && within(ra, u) && within(rb, v))
                addUnique(out, at);
        }
    }
}

} // namespace

void intersect(const Piece& a, Reach reachA, const Piece& b, Reach reachB, const AcGePlane* plane,
               std::vector<AcGePoint3d>& points) {
    const Range ra = rangeOf(a, reachA), rb = rangeOf(b, reachB);
    if (plane) {
        const AcGeVector3d n = plane->normal();
        numeric(a, ra, b, rb, &n, points);
        return;
    }
    if (a.isLinear() && b.isLinear())
        return lineLine(a, ra, b, rb, points);
    if (a.isLinear() && b.isArc())
        return lineArc(a, ra, b, rb, points);
    if (a.isArc() && b.isLinear())
        return lineArc(b, rb, a, ra, points);
    if (a.isArc() && b.isArc() && arcArc(a, ra, b, rb, points))
        return;
    numeric(a, ra, b, rb, nullptr, points);
}

} // namespace cadhost::db::geo
