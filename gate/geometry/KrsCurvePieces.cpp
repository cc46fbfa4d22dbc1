// Arc-length walking along platform curves.
#include "geometry/KrsCurvePieces.h"

#include <algorithm>
#include <cmath>

namespace {

// Cuts pieces out of curves by arc length. krsParamAtLength turns a length into a curve parameter,
// and krsCurvePiece builds a new curve of the same class between two such parameters. Polylines go
// through polylinePiece, which calls krsCurvePiece again for a segment that has its own
// non-circular curve, so the two recurse into each other. No state is kept between calls, and the
// results belong to the caller.
constexpr double kEmptyPiece = 1e-12;

KrGeInterval intervalOf(const KrGeCurve3d& curve) {
    KrGeInterval interval;
    curve.getInterval(interval);
    return interval;
}

// A piece of the polyline between two of its parameters: whole segments keep their bulges, cut arcs
// take the bulge of their share of the angle, cut segment curves are cut themselves.
std::unique_ptr<KrGeCurve3d> polylinePiece(const krsPline3d& polyline, double from, double to) {
    auto piece = std::make_unique<krsPline3d>();
    piece->setNormal(polyline.normal());
    double u = from;
    while (u < to - kEmptyPiece) {
        // Segment i spans the parameters i to i + 1, so the floor of u names it; the clamp keeps a
        // u at the far end on the last segment.
        const int segment = std::min(static_cast<int>(std::floor(u)), polyline.numSegments() - 1);
        const double next = std::min(to, static_cast<double>(segment + 1));
        const double share = next - u;
        const KrGeCurve3d* own = polyline.segmentCurve(segment);
        std::unique_ptr<KrGeCurve3d> cut;
        if (own && own->type() != KrGe::kCircArc3d) {
            const KrGeInterval range = intervalOf(*own);
            const double lower = range.lowerBound(), span = range.upperBound() - range.lowerBound();
            // krsCurvePiece takes arc lengths, so the fractions of the segment become parameters
            // of its own curve and then lengths.
            const double a = own->length(lower, lower + span * (u - segment));
            const double b = own->length(lower, lower + span * (next - segment));
            cut = krsCurvePiece(*own, a, b);
        }
        // A bulge is the tangent of a quarter of the arc's angle. Half of a semicircle (bulge 1)
        // gives tan(45 degrees * 0.5) = 0.414, a quarter circle. Segments whose own curve could
        // not be cut also end up in the bulge branch.
        if (cut)
            piece->addSegment(*cut);
        else
            piece->addVertex(polyline.evalPoint(u), std::tan(std::atan(polyline.bulgeAt(segment)) * share));
        u = next;
    }
    piece->addVertex(polyline.evalPoint(to));
    return piece;
}

} // namespace

double krsParamAtLength(const KrGeCurve3d& curve, double length) {
    const KrGeInterval range = intervalOf(curve);
    const double lower = range.lowerBound(), upper = range.upperBound();
    const double total = curve.length(lower, upper);
    if (length <= 0.0 || total <= 0.0)
        return lower;
    if (length >= total)
        return upper;
    if (curve.type() == KrGe::kLineSeg3d || curve.type() == KrGe::kCircArc3d)
        return lower + (upper - lower) * length / total;
    double low = lower, high = upper;
    // Length does not decrease as the parameter grows, so halving closes in on the answer: an
    // interval from 0 to 1 takes about 40 rounds.
    while (high - low > kEmptyPiece * std::max(1.0, upper - lower)) {
        const double middle = 0.5 * (low + high);
        if (curve.length(lower, middle) < length)
            low = middle;
        else
            high = middle;
    }
    return 0.5 * (low + high);
}

std::unique_ptr<KrGeCurve3d> krsCurvePiece(const KrGeCurve3d& curve, double from, double to) {
    const double a = krsParamAtLength(curve, from), b = krsParamAtLength(curve, to);
    // Lengths beyond the ends were clamped, so a piece wholly outside the curve is empty here, as
    // is one with from >= to.
    if (b - a <= kEmptyPiece)
        return nullptr;
    switch (static_cast<int>(curve.type())) {
    case KrGe::kLineSeg3d:
        return std::make_unique<KrGeLineSeg3d>(curve.evalPoint(a), curve.evalPoint(b));
    case KrGe::kCircArc3d: {
        auto arc = std::make_unique<KrGeCircArc3d>(static_cast<const KrGeCircArc3d&>(curve));
        arc->setAngles(a, b);
        return arc;
    }
    case KrGe::kEllipArc3d: {
        auto arc = std::make_unique<KrGeEllipArc3d>(static_cast<const KrGeEllipArc3d&>(curve));
        arc->setAngles(a, b);
        return arc;
    }
    case krsPline3d::kType:
        return polylinePiece(static_cast<const krsPline3d&>(curve), a, b);
    default:
        return nullptr;
    }
}

std::unique_ptr<KrGeCurve3d> krsPolylineSegmentCurve(const krsPline3d& polyline, int i) {
    if (i < 0 || i >= polyline.numSegments())
        return nullptr;
    if (const KrGeCurve3d* own = polyline.segmentCurve(i))
        return std::unique_ptr<KrGeCurve3d>(static_cast<KrGeCurve3d*>(own->copy()));
    const KrGePoint3d start = polyline.evalPoint(i), end = polyline.evalPoint(i + 1.0);
    if (polyline.bulgeAt(i) != 0.0) {
        auto arc = std::make_unique<KrGeCircArc3d>();
        // Start, middle and end points fix the arc; if set rejects them, the straight chord is
        // returned instead.
        if (arc->set(start, polyline.evalPoint(i + 0.5), end))
            return arc;
    }
    return std::make_unique<KrGeLineSeg3d>(start, end);
}
