// The curve kinds of the list drawing: circular and elliptic arcs, splines, and polylines, thin (each
// segment as its own kind) and wide (filled quadrilaterals with mitred joins, arcs in pieces).
#include "entities/KrsDrawGeometryParts.h"
#include "entities/KrsEntityHostHelpers.h"

#include <algorithm>
#include <cmath>

namespace krs::draw {

namespace {

constexpr double kTwoPi = 2 * kPi;
// Segments whose bulge is within this are treated as straight. It also keeps bulgeArc from being
// called with a bulge of zero, which would divide by zero there.
constexpr double kBulgeTolerance = 1e-4;
constexpr double kMitreAngleTolerance = 1e-4;
// A neighbour folding back closely would push the mitre point far out: at 20 degrees between the
// two segments it would lie 1 / sin 10 degrees, about 5.8 half widths, from the vertex.
constexpr double kNoMitreNearBack = 0.5235987755982988; // 30 degrees
constexpr double kArcJoinLow = 0.2617993877991494;      // 15 degrees
constexpr double kArcJoinHigh = 2.8797932657906435;     // 165 degrees
constexpr double kMaxArcStep = kPi / 4;
constexpr double kSmallArcStep = kPi / 360;
constexpr int kMaxArcPieces = 1000;
// The doubling in samplePoints ends here even if the tolerance is not met, which limits a curve to
// 4097 points.
constexpr int kMaxSampleSegments = 4096;

// Only x and y count; the wide and bulged forms are worked out in the x-y plane.
double angleOf(const KrGeVector3d& v) {
    return std::atan2(v.y, v.x);
}
// The angle brought into [0, 2pi).
double turn(double angle) {
    // fmod keeps the sign of its argument, so a negative remainder is lifted by a full turn: -pi /
    // 2 becomes 3 pi / 2.
    angle = std::fmod(angle, kTwoPi);
    return angle < 0 ? angle + kTwoPi : angle;
}

// The arc of a bulged segment in the x-y plane: centre, radius, start angle and signed sweep.
struct BulgeArc {
    KrGePoint3d centre;
    double radius = 0, start = 0, sweep = 0;
};
// The bulge is the tangent of a quarter of the sweep, and s is the height of the arc over its
// chord. From (0, 0) to (2, 0) with bulge 1: c = 2, s = 1, radius 4 / 8 + 1 / 2 = 1, centre (1,
// 0), start pi, sweep pi. The ends must differ and the bulge must not be zero, which the callers
// check first.
BulgeArc bulgeArc(const KrGePoint3d& p0, const KrGePoint3d& p1, double bulge) {
    const KrGeVector3d chord = p1 - p0;
    const double c = chord.length();
    const double s = std::fabs(bulge) * c / 2;
    BulgeArc arc;
    arc.radius = c * c / (8 * s) + s / 2;
    const KrGeVector3d left = KrGeVector3d(-chord.y, chord.x, 0) * (1.0 / c);
    const KrGePoint3d middle = p0 + chord * 0.5;
    // A positive bulge puts the centre to the left of the chord; beyond 1 in size the arc is more
    // than a half circle, radius - s turns negative and the centre moves to the other side.
    arc.centre = middle + left * ((arc.radius - s) * (bulge > 0 ? 1.0 : -1.0));
    arc.start = angleOf(p0 - arc.centre);
    arc.sweep = 4 * std::atan(bulge);
    return arc;
}

// A straight segment's join line at `at`: a point and a direction.
struct JoinLine {
    KrGePoint3d point;
    double angle = 0;
};

// The join at p0 of the segment p0 -> p1 with its neighbour that ends at p0 (from `before`), straight or
// bulged: the mitre line where allowed, else perpendicular to the segment.
JoinLine joinAt(const KrGePoint3d& p0, const KrGePoint3d& p1, const KrGePoint3d* before,
                double neighbourBulge) {
    const double segment = angleOf(p1 - p0);
    JoinLine join{p0, segment + kPi / 2};
    // An open end, or a neighbour of no length, has no direction to mitre with, so the segment is
    // cut square.
    if (!before || before->isEqualTo(p0))
        return join;
    if (std::fabs(neighbourBulge) <= kBulgeTolerance) {
        // The angle from this segment round to the neighbour, counterclockwise. With the segment
        // along +x and the neighbour coming from (0, 5), v is 90 degrees and the mitre line lies
        // at 45 degrees.
        const double v = turn(angleOf(*before - p0) - segment);
        // The same angle in (-pi, pi], so that folding back is recognised on both sides: 350
        // degrees becomes -10.
        const double signedV = v > kPi ? v - kTwoPi : v;
        // At v = pi the neighbour runs straight on and the square cut is already the mitre line.
        if (std::fabs(v - kPi) > kMitreAngleTolerance && std::fabs(signedV) > kNoMitreNearBack)
            join.angle = segment + v / 2;
        return join;
    }
    const BulgeArc arc = bulgeArc(*before, p0, neighbourBulge);
    // wideArc ends its pieces on lines through the arc's centre, so cutting the straight segment
    // on that same line closes the joint. The limits below keep the square cut where the radial
    // line runs nearly along the segment.
    const double radial = angleOf(p0 - arc.centre);
    double difference = std::fabs(turn(radial - segment));
    if (difference > kPi)
        difference = kTwoPi - difference;
    if (std::fabs(difference - kPi) > kMitreAngleTolerance && difference >= kArcJoinLow &&
        difference <= kArcJoinHigh)
        join.angle = radial;
    return join;
}

// Cuts the edge a-b with the join line, given by its point and a second point one unit along its
// angle. The crossing is found in x and y, so z is taken from a, and a itself is the answer when
// no crossing is found.
KrGePoint3d meet(const JoinLine& join, const KrGePoint3d& a, const KrGePoint3d& b) {
    double l1a, l1b, l1c, l2a, l2b, l2c;
    krsLineCoefficients(join.point, polar(join.point, join.angle, 1.0), l1a, l1b, l1c);
    krsLineCoefficients(a, b, l2a, l2b, l2c);
    KrGePoint3d result = a;
    if (!krsIntersectLines(result, l1a, l1b, l1c, l2a, l2b, l2c))
        return a;
    result.z = a.z;
    return result;
}

void wideStraight(const ListDrawing& d, const krsPline3d& p, int segment, int segments, double half) {
    const int n = p.numVerts();
    const bool closed = p.isClosedPline();
    const KrGePoint3d p0 = p.vertexAt(segment), p1 = p.vertexAt((segment + 1) % n);
    // Without a length there is no direction to offset from.
    if (p0.isEqualTo(p1))
        return;
    const double angle = angleOf(p1 - p0);
    const KrGeVector3d offset(-std::sin(angle) * half, std::cos(angle) * half, 0);
    // The neighbours: the segment before p0 and the one after p1.
    const bool hasBefore = segment > 0 || closed;
    // Wraps round to the last vertex for segment 0; in an open polyline hasBefore is false there
    // and the value goes unused as a neighbour.
    const int beforeIndex = (segment - 1 + n) % n;
    const KrGePoint3d before = p.vertexAt(beforeIndex);
    const bool hasAfter = segment + 1 < segments || closed;
    const int afterEnd = (segment + 2) % n;
    const KrGePoint3d after = p.vertexAt(afterEnd);
    // Two straight segments that mitre at a vertex each find the same bisecting line, one from
    // either side, so their quadrilaterals share that edge.
    const JoinLine start = joinAt(p0, p1, hasBefore ? &before : nullptr, p.bulgeAt(beforeIndex));
    // At p1 the segment runs backwards: the neighbour after p1, with its arc reversed.
    const JoinLine end = joinAt(p1, p0, hasAfter ? &after : nullptr, -p.bulgeAt((segment + 1) % n));
    const KrGePoint3d left0 = p0 + offset, left1 = p1 + offset, right0 = p0 - offset, right1 = p1 - offset;
    filledFace(d,
               {toHost(meet(start, left0, left1)), toHost(meet(end, left0, left1)),
                toHost(meet(end, right0, right1)), toHost(meet(start, right0, right1))},
               true);
}

// Needs a bulge above the tolerance; drawPolyline sends the flatter segments to wideStraight.
void wideArc(const ListDrawing& d, const KrGePoint3d& p0, const KrGePoint3d& p1, double bulge, double half) {
    if (p0.isEqualTo(p1))
        return;
    const BulgeArc arc = bulgeArc(p0, p1, bulge);
    const double deviation = d.deviation(kAcGiMaxDevForCircle, arc.centre);
    // The step follows from the deviation the host allows: radius 100 and deviation 0.5 give
    // acos(0.995), about 0.1 radians, so a half circle gets 31 pieces. The step is capped at 45
    // degrees.
    double step = arc.radius <= deviation ? kMaxArcStep : std::acos((arc.radius - deviation) / arc.radius);
    // A deviation of zero gives a zero step and a negative one gives no number at all; both fall
    // back to half a degree.
    if (step <= 0 || step >= kTwoPi || !std::isfinite(step))
        step = kSmallArcStep;
    const int pieces = std::clamp(
        static_cast<int>(std::lround(std::fabs(arc.sweep) / std::min(step, kMaxArcStep))), 1, kMaxArcPieces);
    const double inner = arc.radius - half, outer = arc.radius + half;
    for (int i = 0; i < pieces && !d.aborted(); ++i) {
        // Both ends come from the same formula, so the end of one piece is exactly the start of
        // the next.
        const double a0 = arc.start + arc.sweep * i / pieces, a1 = arc.start + arc.sweep * (i + 1) / pieces;
        KrGePoint3d centre = arc.centre;
        centre.z = p0.z;
        filledFace(d,
                   {toHost(polar(centre, a0, inner)), toHost(polar(centre, a0, outer)),
                    toHost(polar(centre, a1, outer)), toHost(polar(centre, a1, inner))},
                   true);
    }
}

void thinSegment(const ListDrawing& d, const krsPline3d& p, int segment) {
    const int n = p.numVerts();
    const KrGePoint3d p0 = p.vertexAt(segment), p1 = p.vertexAt((segment + 1) % n);
    const KrGe::EntityId type = p.segmentType(segment);
    // A segment's own curve goes before its bulge. Without a curve, or with one of another type,
    // the bulge decides below between an arc and a straight line.
    if (const KrGeCurve3d* curve = p.segmentCurve(segment)) {
        if (type == KrGe::kEllipArc3d) {
            drawEllipticArc(d, static_cast<const KrGeEllipArc3d&>(*curve));
            return;
        }
        if (type == KrGe::kNurbCurve3d) {
            drawSpline(d, static_cast<const KrGeNurbCurve3d&>(*curve));
            return;
        }
        if (type == KrGe::kCircArc3d) {
            drawCircArc(d, static_cast<const KrGeCircArc3d&>(*curve));
            return;
        }
    }
    const double bulge = p.bulgeAt(segment);
    if (std::fabs(bulge) > kBulgeTolerance && !p0.isEqualTo(p1)) {
        const BulgeArc arc = bulgeArc(p0, p1, bulge);
        KrGePoint3d centre = arc.centre;
        centre.z = p0.z;
        // The arc starts at p0 and turns about +z by the signed sweep, so a negative bulge runs
        // clockwise.
        d.geometry().circularArc(toHost(centre), arc.radius, AcGeVector3d::kZAxis, toHost(p0 - centre),
                                 arc.sweep);
        return;
    }
    const AcGePoint3d points[2] = {toHost(p0), toHost(p1)};
    d.geometry().polyline(2, points);
}

} // namespace

void samplePoints(const KrGeCurve3d& curve, double from, double to, double deviation,
                  std::vector<AcGePoint3d>& points) {
    points.clear();
    // Doubles the segments until every chord's middle lies within the deviation of the curve.
    int segments = 8;
    // A deviation that is zero or negative would never be met by a curved shape, so a fixed one is
    // used.
    const double tolerance = deviation > 0 ? deviation : 1e-3;
    for (; segments < kMaxSampleSegments; segments *= 2) {
        double worst = 0;
        // Stops at the first chord that is too far off, since the count has to be doubled in any
        // case.
        for (int i = 0; i < segments && worst <= tolerance; ++i) {
            const double a = from + (to - from) * i / segments, b = from + (to - from) * (i + 1) / segments;
            const KrGePoint3d pa = curve.evalPoint(a), pb = curve.evalPoint(b),
                              pm = curve.evalPoint((a + b) / 2);
            // Compares the curve at the middle parameter with the middle of the chord, which is
            // never less than the true distance to the chord, so the test errs towards more
            // points.
            worst = std::max(worst, pm.distanceTo(pa + (pb - pa) * 0.5));
        }
        if (worst <= tolerance)
            break;
    }
    // The end parameter is included: n segments give n + 1 points, at least 9.
    for (int i = 0; i <= segments; ++i)
        points.push_back(toHost(curve.evalPoint(from + (to - from) * i / segments)));
}

bool polyline(const ListDrawing& d, const std::vector<AcGePoint3d>& points) {
    return d.geometry().polyline(static_cast<uint32_t>(points.size()), points.data());
}

// Draws one face through the points in their order and leaves the fill type at never, whatever it
// was before. With data, the current colour is also set explicitly on the edges and the face, and
// the current layer on the face.
void filledFace(const ListDrawing& d, const std::vector<AcGePoint3d>& points, bool withData) {
    const uint32_t n = static_cast<uint32_t>(points.size());
    // The shell's face list is the corner count followed by the point indices: four points give 4,
    // 0, 1, 2, 3.
    std::vector<int32_t> faces{static_cast<int32_t>(n)};
    for (uint32_t i = 0; i < n; ++i)
        faces.push_back(static_cast<int32_t>(i));
    AcGiEdgeData edges;
    AcGiFaceData face;
    // One colour for each edge, as a face of n corners has n edges. The edge and face data hold
    // pointers to these locals, so they must live until the shell is drawn.
    const std::vector<short> colors(n, static_cast<short>(d.traits().color()));
    const AcDbObjectId layer = d.traits().layerId();
    const AcCmEntityColor faceColor = d.traits().trueColor();
    if (withData) {
        edges.setColors(colors.data());
        face.setLayers(&layer);
        face.setTrueColors(&faceColor);
    }
    d.traits().setFillType(kAcGiFillAlways);
    d.geometry().shell(n, points.data(), static_cast<uint32_t>(faces.size()), faces.data(),
                       withData ? &edges : nullptr, withData ? &face : nullptr);
    d.traits().setFillType(kAcGiFillNever);
}

void drawCircArc(const ListDrawing& d, const KrGeCircArc3d& arc) {
    // A full circle has its own call in the host; an arc is given by the vector to its start and
    // its sweep, as a simple arc without chord or sector lines.
    if (arc.isClosed()) {
        d.geometry().circle(toHost(arc.center()), arc.radius(), toHost(arc.normal()));
        return;
    }
    d.geometry().circularArc(toHost(arc.center()), arc.radius(), toHost(arc.normal()),
                             toHost(arc.startPoint() - arc.center()), arc.endAng() - arc.startAng(),
                             kAcGiArcSimple);
}

void drawEllipticArc(const ListDrawing& d, const KrGeEllipArc3d& arc) {
    const double deviation = d.deviation(kAcGiMaxDevForCurve, arc.center());
    std::vector<AcGePoint3d> points;
    if (arc.isClosed()) {
        // A closed ellipse is sampled over one full turn, an open one over its own parameter
        // interval.
        samplePoints(arc, 0, kTwoPi, deviation, points);
    } else {
        KrGeInterval interval;
        arc.getInterval(interval);
        samplePoints(arc, interval.lowerBound(), interval.upperBound(), deviation, points);
    }
    // Separate two-point polylines, from the last pair to the first.
    for (size_t i = points.size(); i-- > 1 && !d.aborted();)
        d.geometry().polyline(2, &points[i - 1]);
}

void drawSpline(const ListDrawing& d, const KrGeNurbCurve3d& spline) {
    KrGeInterval interval;
    spline.getInterval(interval);
    std::vector<AcGePoint3d> points;
    // The deviation depends on the place in the view; the first control point stands for the whole
    // spline.
    samplePoints(spline, interval.lowerBound(), interval.upperBound(),
                 d.deviation(kAcGiMaxDevForCurve, spline.controlPointAt(0)), points);
    polyline(d, points);
}

// Works on a prepared copy and draws nothing if the preparation fails. One width holds for the
// whole polyline, and each segment gets a selection marker of its own.
void drawPolyline(ListDrawing& d, const krsPline3d& source) {
    krsPline3d p;
    double width = 0;
    if (!krsPrepareDrawnPolyline(source, p, width))
        return;
    const int segments = krsPolylineSegmentCount(p);
    if (segments == 0) { // a single vertex of a thin polyline
        const AcGePoint3d point = toHost(p.vertexAt(0));
        d.geometry().polyline(1, &point);
        return;
    }
    for (int i = 0; i < segments && !d.aborted(); ++i) {
        // Advanced before the segment is drawn, and also for a wide segment of no length that
        // draws nothing, so the markers keep in step with the segment index.
        d.nextMarker();
        // The helpers for wide segments take half the width, as they offset to both sides of the
        // centre line.
        if (width == 0)
            thinSegment(d, p, i);
        else if (std::fabs(p.bulgeAt(i)) <= kBulgeTolerance)
            wideStraight(d, p, i, segments, width / 2);
        else
            wideArc(d, p.vertexAt(i), p.vertexAt((i + 1) % p.numVerts()), p.bulgeAt(i), width / 2);
    }
    d.clearMarker();
}

} // namespace krs::draw
