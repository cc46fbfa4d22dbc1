// Pieces of curves and paths of them: evaluation, lengths, nearest points, extents and areas. Lines
// and circular arcs are answered exactly; elliptical arcs and splines numerically.
#include "protocol/pieces.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cadhost::db::geo {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kTurn = 2 * kPi;

double integrate(const std::function<double(double)>& f, double a, double b) {
    return krsge::numeric::integrate(f, a, b, 1e-11);
}

// The parameter in [lo, hi] where `distance2` is least: samples, then a golden-section search in the
// bracket of the best sample.
double leastOver(const std::function<double(double)>& distance2, double lo, double hi, int samples) {
    // An empty or NaN range gives lo without calling the function.
    if (!(hi > lo))
        return lo;
    int best = 0;
    double bestValue = kInfinity;
    for (int i = 0; i <= samples; ++i) {
        const double value = distance2(lo + (hi - lo) * i / samples);
        // The strict comparison keeps the earliest of equal samples.
        if (value < bestValue)
            bestValue = value, best = i;
    }
    // The bracket reaches one sample to either side of the best and is cut off at the range. With
    // 16 samples over [0, 16] and the best at 5, it is [4, 6].
    double a = lo + (hi - lo) * std::max(0, best - 1) / samples;
    double b = lo + (hi - lo) * std::min(samples, best + 1) / samples;
    // With this ratio one inner point of the old bracket is also an inner point of the new one, so
    // each round evaluates the function only once.
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double fc = distance2(c), fd = distance2(d);
    for (int i = 0; i < 200 && b - a > 1e-15 * (1 + std::fabs(a) + std::fabs(b)); ++i) {
        if (fc < fd) {
            b = d, d = c, fd = fc;
            c = b - ratio * (b - a);
            fc = distance2(c);
        } else {
            a = c, c = d, fc = fd;
            d = a + ratio * (b - a);
            fd = distance2(d);
        }
    }
    return 0.5 * (a + b);
}

// Splines get 16 samples per knot, within 64 to 4096. Arcs get one for each 1/32 of a half turn,
// so about 64 for a full turn, and at least 16.
int samplesOf(const Piece& piece, double lo, double hi) {
    if (piece.kind == Piece::kSpline)
        return std::clamp(static_cast<int>(16 * piece.spline->knots().length()), 64, 4096);
    return std::max(16, static_cast<int>(std::ceil(std::fabs((hi - lo) * piece.rate) / (kPi / 32))));
}

} // namespace

AcGeVector3d planeXAxis(const AcGeVector3d& normal) {
    return normal.perpVector();
}

// The first of several close points stays. The tolerance grows with the new point's distance from
// the origin.
void addUnique(std::vector<AcGePoint3d>& points, const AcGePoint3d& point) {
    for (const AcGePoint3d& p : points)
        if (p.distanceTo(point) <= 1e-7 * (1 + point.asVector().length()))
            return;
    points.push_back(point);
}

// ---- making pieces ---------------------------------------------------------------------------------------
Piece Piece::segment(const AcGePoint3d& a, const AcGePoint3d& b, double from, double to) {
    Piece piece;
    piece.kind = kLine;
    piece.from = from, piece.to = to, piece.anchor = from;
    piece.origin = a;
    // u is the movement per unit of parameter, not a unit vector. From (0,0,0) to (10,0,0) over
    // [2, 4] it is (5,0,0), and parameter 3 gives (5,0,0). An empty range gets a zero u instead of
    // a division by zero.
    piece.u = to > from ? (b - a) / (to - from) : AcGeVector3d(0, 0, 0);
    return piece;
}

// Since unitDir has length 1, the parameter is the distance from the base.
Piece Piece::ray(const AcGePoint3d& base, const AcGeVector3d& unitDir) {
    Piece piece;
    piece.kind = kRay;
    piece.from = 0, piece.to = kInfinity, piece.anchor = 0;
    piece.origin = base, piece.u = unitDir;
    return piece;
}

Piece Piece::xline(const AcGePoint3d& base, const AcGeVector3d& unitDir) {
    Piece piece = ray(base, unitDir);
    piece.kind = kXline;
    // The anchor stays 0, so the base point keeps parameter 0 although the range now starts at
    // minus infinity.
    piece.from = -kInfinity;
    return piece;
}

Piece Piece::arc(const AcGePoint3d& center, const AcGeVector3d& u, const AcGeVector3d& v, double startAngle,
                 double endAngle, double from, double to) {
    Piece piece;
    piece.kind = kArc;
    piece.origin = center, piece.u = u, piece.v = v;
    piece.from = from, piece.to = to;
    piece.start = startAngle;
    // The rate is the angle per unit of parameter, negative when the sweep runs from v towards u.
    // An empty range takes 1, which avoids dividing by zero.
    piece.rate = to > from ? (endAngle - startAngle) / (to - from) : 1;
    return piece;
}

// The bulge is the tangent of a quarter of the swept angle, and its sign gives the turning
// direction about the normal. It must not be 0 and the points must differ, because both the bulge
// and the chord length are divisors.
Piece Piece::bulgeArc(const AcGePoint3d& a, const AcGePoint3d& b, double bulge, const AcGeVector3d& normal,
                      double from, double to) {
    const AcGeVector3d chord = b - a;
    const double length = chord.length();
    const AcGeVector3d n = normal.normal();
    const AcGeVector3d left = n.crossProduct(chord / length);
    // For a chord of length 2 and bulge 0.5 the centre lies 0.75 to the left of the chord's
    // middle, which makes the radius 1.25. At bulge 1 the offset is 0 and the arc is a half
    // circle.
    const AcGePoint3d center = a + chord * 0.5 + left * (length * (1 - bulge * bulge) / (4 * bulge));
    // Taking u towards a puts the start at angle 0. v has the same length as u, so the piece
    // counts as circular.
    const AcGeVector3d u = a - center;
    return arc(center, u, n.crossProduct(u), 0, 4 * std::atan(bulge), from, to);
}

Piece Piece::curve(std::shared_ptr<const AcGeNurbCurve3d> spline) {
    Piece piece;
    piece.kind = kSpline;
    // The range is read before the pointer is moved into the piece.
    const AcGeInterval range = spline->interval();
    piece.from = range.lowerBound(), piece.to = range.upperBound();
    piece.spline = std::move(spline);
    return piece;
}

// ---- evaluation -------------------------------------------------------------------------------------------
bool Piece::isCircular() const {
    // Only the lengths are compared; that u and v stand at right angles is up to whoever makes the
    // piece. bulgeArc and transformed both see to it.
    return kind == kArc && std::fabs(u.length() - v.length()) <= 1e-12 * (1 + u.length());
}

AcGeVector3d Piece::normal() const {
    // The normal follows the turn from u to v, not the sign of the rate, so an arc of negative
    // bulge still reports the normal it was made with.
    return kind == kArc ? u.crossProduct(v).normal() : AcGeVector3d(0, 0, 0);
}

AcGePoint3d Piece::point(double p) const {
    switch (kind) {
    case kArc: {
        const double a = angleAt(p);
        return origin + u * std::cos(a) + v * std::sin(a);
    }
    case kSpline:
        return spline->evalPoint(p);
    default:
        // Measuring from the anchor rather than from the start lets part() change the range
        // without moving any point.
        return origin + u * (p - anchor);
    }
}

AcGeVector3d Piece::deriv1(double p) const {
    switch (kind) {
    case kArc: {
        const double a = angleAt(p);
        return (u * -std::sin(a) + v * std::cos(a)) * rate;
    }
    case kSpline:
        return spline->firstDeriv(p);
    default:
        return u;
    }
}

AcGeVector3d Piece::deriv2(double p) const {
    switch (kind) {
    case kArc: {
        const double a = angleAt(p);
        return (u * -std::cos(a) - v * std::sin(a)) * (rate * rate);
    }
    case kSpline: {
        const AcGeInterval range = spline->interval();
        // The second derivative is a difference of first derivatives across a small step to each
        // side, 1e-4 for a domain of length 10. At a domain end the step is cut off there and the
        // difference becomes one-sided.
        const double h = 1e-5 * std::max(1e-9, range.upperBound() - range.lowerBound());
        const double a = std::max(range.lowerBound(), p - h), b = std::min(range.upperBound(), p + h);
        return (spline->firstDeriv(b) - spline->firstDeriv(a)) / (b - a);
    }
    default:
        return AcGeVector3d(0, 0, 0);
    }
}

AcGePoint3d Piece::midPoint() const {
    if (!bounded())
        return origin;
    // The middle is taken by length, not by parameter; the two differ on elliptical arcs and
    // splines.
    return point(paramAtLength(from, 0.5 * length()));
}

double Piece::length(double a, double b) const {
    if (a > b)
        std::swap(a, b);
    if (isLinear())
        return u.length() * (b - a);
    if (isCircular())
        return radius() * std::fabs(rate) * (b - a);
    return integrate([this](double p) { return deriv1(p).length(); }, a, b);
}

double Piece::paramAtLength(double a, double wanted) const {
    // The result is not limited to the range, so a length beyond the piece gives a parameter past
    // its end. A piece without extent gives a back.
    if (isLinear())
        return u.length() > 0 ? a + wanted / u.length() : a;
    if (isCircular())
        return radius() * rate != 0 ? a + wanted / (radius() * std::fabs(rate)) : a;
    // Newton's method on the length, kept in a shrinking bracket.
    double lo = a, hi = to;
    const double whole = length(a, to);
    // The first guess assumes constant speed over the rest of the piece.
    double p = whole > 0 ? a + (to - a) * wanted / whole : a;
    for (int i = 0; i < 60; ++i) {
        const double error = length(a, p) - wanted;
        if (std::fabs(error) <= 1e-12 * (1 + whole))
            break;
        (error > 0 ? hi : lo) = p;
        const double speed = deriv1(p).length();
        // Newton's step divides the length error by the speed. Where the speed is 0, or the step
        // would leave the bracket, the bracket is halved instead, so the search cannot run away.
        double next = speed > 0 ? p - error / speed : 0.5 * (lo + hi);
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        p = next;
    }
    return p;
}

bool Piece::contains(double p) const {
    const double eps = 1e-10 * (1 + std::fabs(p));
    return p >= from - eps && p <= to + eps;
}

// Gives the first parameter at or after the start where the arc's ellipse has this angle. It may
// lie past the end, so callers compare it with `to`.
double Piece::paramOfAngle(double angle) const {
    if (rate == 0)
        return from;
    const double period = kTurn / std::fabs(rate);
    // With start a quarter turn, rate 1 and from 0, angle 0 leaves minus a quarter turn here, and
    // adding the period makes it three quarters.
    double k = std::fmod((angle - start) / rate, period);
    if (k < 0)
        k += period;
    // An angle equal to the start can come out a rounding error short of a full turn; it is
    // brought back to the start.
    if (k > period - 1e-12 * period)
        k = 0;
    return from + k;
}

double Piece::closestParam(const AcGePoint3d& q, bool beyondStart, bool beyondEnd, bool whole) const {
    if (isLinear()) {
        const double len2 = u.lengthSqrd();
        // This is the foot of the perpendicular on the unlimited line. Each end then limits it
        // unless the caller allows going beyond that end.
        double p = len2 > 0 ? anchor + (q - origin).dotProduct(u) / len2 : from;
        if (!beyondStart)
            p = std::max(p, from);
        if (!beyondEnd)
            p = std::min(p, to);
        return p;
    }
    // The beyond flags act on straight pieces only. An arc is widened through `whole`, to a full
    // turn from its start, and the result may then lie past `to`.
    const double lo = from, hi = (kind == kArc && whole) ? from + kTurn / std::fabs(rate) : to;
    double p;
    if (isCircular()) {
        const AcGeVector3d w = q - origin;
        const double x = w.dotProduct(u), y = w.dotProduct(v);
        // Seen from the centre every point is equally near, so the start is taken.
        p = (x == 0 && y == 0) ? from : paramOfAngle(std::atan2(y, x));
        // The angle falls in the gap of the arc, where the nearest point is one of the two ends.
        if (!whole && p > to) {
            const double toStart = point(from).distanceTo(q), toEnd = point(to).distanceTo(q);
            p = toStart <= toEnd ? from : to;
        }
        return p;
    }
    p = leastOver([&](double t) { return point(t).distanceSqrd(q); }, lo, hi, samplesOf(*this, lo, hi));
    return p;
}

double Piece::closestParamAlong(const AcGePoint3d& q, const AcGeVector3d& direction, bool beyondStart,
                                bool beyondEnd) const {
    const AcGeVector3d d = direction.normal();
    // Removing the part along the direction leaves the distance as it appears to someone looking
    // that way.
    const auto flat = [&](const AcGeVector3d& w) { return w - d * w.dotProduct(d); };
    if (isLinear()) {
        const AcGeVector3d pu = flat(u);
        const double len2 = pu.lengthSqrd();
        // A line seen end on has no usable flat direction, so its start is taken. For a
        // construction line that start is infinite, and the anchor replaces it.
        double p = len2 > 1e-24 ? anchor + flat(q - origin).dotProduct(pu) / len2 : from;
        if (!std::isfinite(p))
            p = anchor;
        if (!beyondStart)
            p = std::max(p, from);
        if (!beyondEnd)
            p = std::min(p, to);
        return p;
    }
    // Arcs and splines are searched within their own range; the beyond flags have no effect on
    // them here.
    return leastOver([&](double t) { return flat(point(t) - q).lengthSqrd(); }, from, to,
                     samplesOf(*this, from, to));
}

void Piece::addExtents(AcDbExtents& extents) const {
    if (!bounded())
        return;
    extents.addPoint(startPoint());
    extents.addPoint(endPoint());
    if (kind == kArc) {
        // Each coordinate is extreme where its derivative along the angle vanishes.
        for (int k = 0; k < 3; ++k) {
            // A coordinate runs as u[k] cos a + v[k] sin a, so its largest value is at this angle
            // and its smallest half a turn on.
            const double base = std::atan2(v[k], u[k]);
            for (double angle : {base, base + kPi}) {
                const double p = paramOfAngle(angle);
                // paramOfAngle can answer past the end, and such an extreme is not on the arc.
                if (p <= to)
                    extents.addPoint(point(p));
            }
        }
    } else if (kind == kSpline) {
        const int samples = samplesOf(*this, from, to);
        // The ends are already in, so only the inner samples are added. The box follows these
        // samples, not computed extremes.
        for (int i = 1; i < samples; ++i)
            extents.addPoint(point(from + (to - from) * i / samples));
    }
}

Piece Piece::part(double a, double b) const {
    Piece piece = *this;
    piece.from = a, piece.to = b;
    // The start angle belongs to `from`, so it has to move along with it. Origin, axes, anchor and
    // rate stay, so a parameter gives the same point as before.
    if (kind == kArc)
        piece.start = angleAt(a);
    if ((kind == kRay || kind == kXline) && std::isfinite(a) && std::isfinite(b))
        piece.kind = kLine;
    return piece;
}

Piece Piece::transformed(const AcGeMatrix3d& m) const {
    Piece piece = *this;
    piece.origin = AcGePoint3d(origin).transformBy(m);
    piece.u = AcGeVector3d(u).transformBy(m);
    piece.v = AcGeVector3d(v).transformBy(m);
    if (kind == kSpline) {
        // Pieces share their spline, so a copy is transformed and the original stays as it was.
        auto copy = std::make_shared<AcGeNurbCurve3d>(*spline);
        copy->transformBy(m);
        piece.spline = copy;
    } else if (kind == kArc) {
        // The images of the semi-axes turned back into axes at right angles.
        const AcGeVector3d uu = piece.u, vv = piece.v;
        // Shear or uneven scaling leaves the two images askew. For (1,0) and (1,1), t0 is about
        // 58.3 degrees, and the new axes, about 1.618 and 0.618 long, are perpendicular. Taking t0
        // off the start angle keeps each parameter on the image of its old point.
        const double t0 = 0.5 * std::atan2(2 * uu.dotProduct(vv), uu.lengthSqrd() - vv.lengthSqrd());
        piece.u = uu * std::cos(t0) + vv * std::sin(t0);
        piece.v = vv * std::cos(t0) - uu * std::sin(t0);
        piece.start = start - t0;
    }
    return piece;
}

// ---- paths
// ---------------------------------------------------------------------------------------------------
bool Path::normalize(double& p) const {
    if (empty() || !std::isfinite(p))
        return false;
    const double lo = startParam(), hi = endParam();
    // Infinite bounds are left out of the tolerance, which would otherwise be infinite itself.
    const double eps =
        1e-10 * (1 + (std::isfinite(lo) ? std::fabs(lo) : 0) + (std::isfinite(hi) ? std::fabs(hi) : 0));
    if (p >= lo - eps && p <= hi + eps) {
        p = std::clamp(p, lo, hi);
        return true;
    }
    if (!periodic)
        return false;
    const double period = hi - lo;
    // fmod keeps the sign of its argument, hence the correction below. On [0, 4], 5 becomes 1, and
    // -1 stays -1 until the period makes it 3.
    p = lo + std::fmod(p - lo, period);
    if (p < lo)
        p += period;
    return true;
}

// A parameter at a joint belongs to the earlier piece, and one past the end to the last. The path
// must not be empty.
const Piece& Path::pieceAt(double p) const {
    for (const Piece& piece : pieces)
        if (p <= piece.to)
            return piece;
    return pieces.back();
}

double Path::distAt(double p) const {
    double dist = 0;
    for (const Piece& piece : pieces) {
        // A parameter before the start is raised to it and counts as distance 0; one past the end
        // gives the whole length.
        if (p <= piece.to)
            return dist + piece.length(piece.from, std::max(p, piece.from));
        dist += piece.length();
    }
    return dist;
}

bool Path::paramAtDist(double dist, double& p) const {
    const double total = length();
    if (empty() || dist < -1e-10 * (1 + total) || dist > total + 1e-10 * (1 + total))
        return false;
    for (const Piece& piece : pieces) {
        const double here = piece.length();
        // The last piece takes whatever remains, so rounding in the subtractions cannot leave a
        // valid distance without an answer. With lengths 3 and 4, distance 5 is 2 along the second
        // piece.
        if (dist <= here || &piece == &pieces.back()) {
            p = std::clamp(piece.paramAtLength(piece.from, std::clamp(dist, 0.0, here)), piece.from,
                           piece.to);
            return true;
        }
        dist -= here;
    }
    return false;
}

double Path::length() const {
    double total = 0;
    for (const Piece& piece : pieces)
        total += piece.length();
    return total;
}

double Path::closestParam(const AcGePoint3d& q, bool extend, AcGePoint3d* at) const {
    double best = startParam(), bestDistance = kInfinity;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Only the outer ends of an open path can be extended. An arc there is searched as a full
        // turn.
        const bool first = i == 0 && extend && !closed, last = i + 1 == pieces.size() && extend && !closed;
        const Piece& piece = pieces[i];
        const double p = piece.closestParam(q, first, last, (first || last) && piece.isArc());
        const AcGePoint3d point = piece.point(p);
        const double distance = point.distanceTo(q);
        // The small margin lets the earlier piece win where two meet, in keeping with pieceAt.
        if (distance < bestDistance - 1e-12) {
            bestDistance = distance, best = p;
            if (at)
                *at = point;
        }
    }
    return best;
}

double Path::closestParamAlong(const AcGePoint3d& q, const AcGeVector3d& direction, bool extend,
                               AcGePoint3d* at) const {
    // The distance below subtracts the part along d, which is right only for a unit vector.
    const AcGeVector3d d = direction.normal();
    double best = startParam(), bestDistance = kInfinity;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const bool first = i == 0 && extend && !closed, last = i + 1 == pieces.size() && extend && !closed;
        const double p = pieces[i].closestParamAlong(q, d, first, last);
        const AcGePoint3d point = pieces[i].point(p);
        const AcGeVector3d w = point - q;
        const double distance = (w - d * w.dotProduct(d)).length();
        if (distance < bestDistance - 1e-12) {
            bestDistance = distance, best = p;
            if (at)
                *at = point;
        }
    }
    return best;
}

bool Path::paramOf(const AcGePoint3d& q, double& p) const {
    if (empty())
        return false;
    AcGePoint3d at;
    const double found = closestParam(q, false, &at);
    // The tolerance widens with the distance of q from the origin. On failure p is left unchanged.
    if (at.distanceTo(q) > kPointTol * (1 + q.asVector().length()))
        return false;
    p = found;
    return true;
}

void Path::addExtents(AcDbExtents& extents) const {
    for (const Piece& piece : pieces)
        piece.addExtents(extents);
}

double Path::area(const AcGeVector3d& normal) const {
    if (empty())
        return 0;
    // The area is built from cross products in the plane, which do not depend on how x and y are
    // turned within it. It is positive for a path running counter-clockwise about the normal.
    const AcGeVector3d n = normal.normal(), x = planeXAxis(n), y = n.crossProduct(x);
    double twice = 0;
    for (const Piece& piece : pieces) {
        if (!piece.bounded())
            return 0;
        if (piece.isLinear()) {
            const AcGePoint3d a = piece.startPoint(), b = piece.endPoint();
            twice += a.asVector().dotProduct(x) * b.asVector().dotProduct(y) -
                     b.asVector().dotProduct(x) * a.asVector().dotProduct(y);
            continue;
        }
        twice += integrate(
            [&](double p) {
                const AcGeVector3d at = piece.point(p).asVector(), d = piece.deriv1(p);
                return at.dotProduct(x) * d.dotProduct(y) - at.dotProduct(y) * d.dotProduct(x);
            },
            piece.from, piece.to);
    }
    // A straight closing edge runs from the end back to the start, so an open path counts as
    // closed by its chord. For (0,0), (2,0), (2,2) the doubled sum is 4 and the area 2. On a
    // closed path this edge adds nothing.
    const AcGePoint3d a = pieces.back().endPoint(), b = pieces.front().startPoint();
    twice += a.asVector().dotProduct(x) * b.asVector().dotProduct(y) -
             b.asVector().dotProduct(x) * a.asVector().dotProduct(y);
    return 0.5 * twice;
}

} // namespace cadhost::db::geo
