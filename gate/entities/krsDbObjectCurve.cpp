// The host's curve protocol of krsDbObject, answered from the curve of the platform entity. Every query
// works on a temporary geometry the platform entity fills; nothing is kept between calls.
#include "entities/krsDbObject.h"

#include "geometry/KrsGeConversions.h"

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSTypes/KrsFailure.h"
#include "krsWorkIDArray.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The source the curve protocol's reports name, and the lines of its operations.
constexpr const char* kCurveSource = "krsBaseObject";
constexpr int kIsClosedLine = 2179;
constexpr int kStartParamLine = 2191;
constexpr int kEndParamLine = 2201;
constexpr int kPointAtParamLine = 2211;
constexpr int kParamAtPointLine = 2219;
constexpr int kDistAtParamLine = 2227;
constexpr int kParamAtDistLine = 2237;
constexpr int kPlaneLine = 2247;
constexpr int kStartPointLine = 2268;
constexpr int kEndPointLine = 2281;
constexpr int kClosestLine = 2294;
constexpr int kClosestTraceLine = 2298;
constexpr int kClosestDirectionLine = 2309;
constexpr int kClosestDirectionTraceLine = 2318;
constexpr int kExtendPointLine = 2327;
constexpr int kExtendParamLine = 2379;
constexpr int kSplitPointsLine = 2409;
constexpr double kIntervalTolerance = 1e-12;
constexpr double kHalfTurn = 3.14159265358979323846;

// The host's 2 (the curve cannot answer) and 3 (the parameter or point is inside the curve).
constexpr Acad::ErrorStatus kCurveRefused = Acad::eNotApplicable;
constexpr Acad::ErrorStatus kInsideInterval = Acad::eInvalidInput;

KrGePoint3d toKr(const AcGePoint3d& p) {
    return KrGePoint3d(p.x, p.y, p.z);
}

void traceNotImplemented(int line) {
    krsLogError(E_NOTIMPL, L"Method krsDbObject::getClosestPointTo is not implemented", kCurveSource, line);
}

// The parameter at an arc length from the start: the length is monotonic in the parameter, so a
// bisection over the interval finds it within the tolerance.
double paramAtLength(const KrGeCurve3d& curve, double lower, double upper, double distance,
                     double tolerance) {
    double lo = lower, hi = upper;
    for (int i = 0; i < 200 && hi - lo > tolerance * 1e-3; ++i) {
        const double mid = (lo + hi) / 2;
        if (curve.length(lower, mid) < distance)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

// A new geometry holding the curve over the interval [from, to]; kind 0 when the curve cannot take it.
KrsEntityGeometry curvePart(const KrsEntityGeometry& whole, double from, double to) {
    KrsEntityGeometry part = whole;
    KrGeCurve3d* curve = part.curve();
    if (!curve || !curve->setInterval(KrGeInterval(from, to, kIntervalTolerance)))
        part.setNull();
    return part;
}

// The geometry takes the curve as its content (its attributes stay) by the curve's kind: circular arc,
// elliptic arc, line segment, spline or platform polyline; false for any other kind.
bool wrapCurve(KrsEntityGeometry& geometry, const KrGeCurve3d& curve) {
    switch (curve.type()) {
    case KrGe::kCircArc3d:
        geometry.setCircArc(static_cast<const KrGeCircArc3d&>(curve));
        return true;
    case KrGe::kEllipArc3d:
        geometry.setEllipArc(static_cast<const KrGeEllipArc3d&>(curve));
        return true;
    case KrGe::kLineSeg3d:
        geometry.setLine(static_cast<const KrGeLineSeg3d&>(curve));
        return true;
    case KrGe::kNurbCurve3d:
        geometry.setSpline(static_cast<const KrGeNurbCurve3d&>(curve));
        return true;
    default:
        if (curve.type() != krsPline3d::kType)
            return false;
        geometry.setPolyline(static_cast<const krsPline3d&>(curve));
        return true;
    }
}

// The geometry of a segment of a platform polyline: a line, a bulge arc, or the segment's own curve.
KrsEntityGeometry segmentGeometry(const krsPline3d& polyline, int segment) {
    KrsEntityGeometry geometry;
    const KrGePoint3d start = polyline.vertexAt(segment);
    const KrGePoint3d end = polyline.vertexAt((segment + 1) % polyline.numVerts());
    if (const KrGeCurve3d* own = polyline.segmentCurve(segment)) {
        wrapCurve(geometry, *own);
        return geometry;
    }
    const double bulge = polyline.bulgeAt(segment);
    if (std::fabs(bulge) < 1e-12) {
        geometry.setLine(KrGeLineSeg3d(start, end));
        return geometry;
    }
    // The arc through the ends with the bulge's included angle, about the polyline's normal.
    const double angle = 4.0 * std::atan(bulge);
    const KrGeVector3d chord = end - start;
    const KrGeVector3d normal = polyline.normal();
    const KrGePoint3d centre =
        start + chord * 0.5 +
        normal.crossProduct(chord).normal() * (chord.length() * 0.5 / std::tan(angle * 0.5));
    const KrGeVector3d axis = angle > 0 ? normal : -normal;
    const KrGeVector3d ref = start - centre;
    KrGeCircArc3d arc(centre, axis, ref, ref.length(), 0.0, std::fabs(angle));
    geometry.setCircArc(arc);
    return geometry;
}

// The angle on the full circle or ellipse of an arc at which the point lies, from the arc's frame.
double angleOnArc(const KrsEntityGeometry& geometry, const KrGePoint3d& target) {
    if (geometry.geometryType() == kKrsCircArc) {
        const KrGeCircArc3d* arc = geometry.circArc();
        const KrGeVector3d v = target - arc->center();
        const KrGeVector3d y = arc->normal().crossProduct(arc->refVec());
        return std::atan2(v.dotProduct(y), v.dotProduct(arc->refVec()));
    }
    const KrGeEllipArc3d* arc = geometry.ellipArc();
    const KrGeVector3d v = target - arc->center();
    return std::atan2(v.dotProduct(arc->minorAxis()) / arc->minorRadius(),
                      v.dotProduct(arc->majorAxis()) / arc->majorRadius());
}

// The parameter of a point on the extension of a line or an arc (beyond its start when extending the
// start, else beyond its end); false for other curves, whose parameters stop at their ends.
bool extensionParam(const KrsEntityGeometry& geometry, const KrGePoint3d& target, bool extendStart,
                    double& param) {
    const KrGeInterval range = geometry.curve()->interval();
    if (geometry.geometryType() == kKrsLine) {
        const KrGeLineSeg3d* line = geometry.line();
        const KrGeVector3d span = line->endPoint() - line->startPoint();
        param =
            span.length() > 0 ? (target - line->startPoint()).dotProduct(span) / span.dotProduct(span) : 0;
        return true;
    }
    if (geometry.geometryType() != kKrsCircArc && geometry.geometryType() != kKrsEllipticArc)
        return false;
    param = angleOnArc(geometry, target);
    const double full = 2 * kHalfTurn;
    if (extendStart)
        while (param > range.lowerBound())
            param -= full;
    else
        while (param < range.upperBound())
            param += full;
    return true;
}

} // namespace

KrGeCurve3d* krsDbObject::platformCurve(KrsEntityGeometry& geometry, int line, krsWorkIDArray* ids) const {
    IKrEntity* sink = platformEntity();
    if (!m_pDbObject || !sink) {
        krsLogError(E_FAIL, L"RETERRIF3 marco, expr: !m_pDbObject || !m_pDbObject->m_pSink.p ", kCurveSource,
                    line);
        return nullptr;
    }
    if (sink->getGeometry(geometry, ids) != S_OK)
        return nullptr;
    KrGeCurve3d* curve = geometry.curve();
    if (!curve)
        krsLogError(E_FAIL, L"RETERRIF3 marco, expr: !pCurve ", kCurveSource, line);
    return curve;
}

Acad::ErrorStatus krsDbObject::giveBackGeometry(const KrsEntityGeometry& geometry) {
    IKrEntity* sink = platformEntity();
    if (!sink || sink->setGeometry(geometry, nullptr) != S_OK)
        return kCurveRefused;
    m_pDbObject->update();
    return Acad::eOk;
}

bool krsDbObject::isClosed() const {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kIsClosedLine);
    return curve && curve->isClosed();
}

Acad::ErrorStatus krsDbObject::getStartParam(double& param) const {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kStartParamLine);
    if (!curve)
        return kCurveRefused;
    param = curve->interval().lowerBound();
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getEndParam(double& param) const {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kEndParamLine);
    if (!curve)
        return kCurveRefused;
    param = curve->interval().upperBound();
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getStartPoint(AcGePoint3d& point) const {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kStartPointLine);
    KrGePoint3d start;
    if (!curve || !curve->hasStartPoint(start))
        return kCurveRefused;
    point = toAcGePoint3d(start);
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getEndPoint(AcGePoint3d& point) const {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kEndPointLine);
    KrGePoint3d end;
    if (!curve || !curve->hasEndPoint(end))
        return kCurveRefused;
    point = toAcGePoint3d(end);
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getPointAtParam(double param, AcGePoint3d& point) const {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kPointAtParamLine);
    if (!curve)
        return kCurveRefused;
    point = toAcGePoint3d(curve->evalPoint(param));
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kParamAtPointLine);
    if (!curve)
        return kCurveRefused;
    param = curve->paramOf(toKr(point));
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getDistAtParam(double param, double& dist) const {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kDistAtParamLine);
    if (!curve)
        return kCurveRefused;
    dist = curve->length(curve->interval().lowerBound(), param, KrGeContext::gTol.equalPoint());
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getParamAtDist(double dist, double& param) const {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kParamAtDistLine);
    if (!curve)
        return kCurveRefused;
    const KrGeInterval range = curve->interval();
    param =
        paramAtLength(*curve, range.lowerBound(), range.upperBound(), dist, KrGeContext::gTol.equalPoint());
    return Acad::eOk;
}

// Planar: the plane through the curve with its normal; linear: a plane through the line; else
// non-planar and the plane untouched. The curve's sample points decide.
Acad::ErrorStatus krsDbObject::getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kPlaneLine);
    if (!curve)
        return kCurveRefused;
    KrGePoint3dArray points;
    curve->getSamplePoints(33, points);
    const double tolerance = KrGeContext::gTol.equalPoint();
    planarity = AcDb::kNonPlanar;
    if (points.empty())
        return Acad::eOk;
    const KrGePoint3d origin = points.front();
    KrGeVector3d direction, normal;
    for (const KrGePoint3d& p : points) {
        const KrGeVector3d v = p - origin;
        if (direction.length() <= tolerance) {
            direction = v;
        } else if (normal.length() <= tolerance) {
            const KrGeVector3d n = direction.crossProduct(v);
            if (n.length() > tolerance * direction.length())
                normal = n.normal();
        }
    }
    if (normal.length() <= tolerance) {
        planarity = AcDb::kLinear;
        const KrGeVector3d across =
            direction.length() > tolerance ? direction.perpVector() : KrGeVector3d::kZAxis;
        plane.set(toAcGePoint3d(origin), AcGeVector3d(across.x, across.y, across.z));
        return Acad::eOk;
    }
    for (const KrGePoint3d& p : points)
        if (std::fabs((p - origin).dotProduct(normal)) > tolerance)
            return Acad::eOk;
    planarity = AcDb::kPlanar;
    plane.set(toAcGePoint3d(origin), AcGeVector3d(normal.x, normal.y, normal.z));
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                 bool extend) const {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kClosestLine);
    if (!curve)
        return kCurveRefused;
    if (extend) {
        traceNotImplemented(kClosestTraceLine);
        return Acad::eNotImplementedYet;
    }
    pointOnCurve = toAcGePoint3d(curve->closestPointTo(toKr(givenPoint)));
    return Acad::eOk;
}

// With a direction: the curve point nearest to the line through the given point along the direction
// (the points compared as projected onto the plane normal to it), found among the curve's samples
// and refined around the best one. A failure is answered as one, the given point staying the result.
Acad::ErrorStatus krsDbObject::getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                                 AcGePoint3d& pointOnCurve, bool extend) const {
    pointOnCurve = givenPoint;
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kClosestDirectionLine);
    if (!curve)
        return kCurveRefused;
    if (extend) {
        traceNotImplemented(kClosestDirectionTraceLine);
        return Acad::eNotImplementedYet;
    }
    const KrGeVector3d along(direction.x, direction.y, direction.z);
    const KrGeInterval range = curve->interval();
    if (along.length() <= KrGeContext::gTol.equalVector() || !range.isBounded())
        return kCurveRefused;
    const KrGeVector3d unit = along.normal();
    const KrGePoint3d given = toKr(givenPoint);
    auto distance = [&](double t) {
        const KrGeVector3d v = curve->evalPoint(t) - given;
        return (v - unit * v.dotProduct(unit)).length();
    };
    constexpr int kSamples = 256;
    const double lo = range.lowerBound(), step = (range.upperBound() - lo) / kSamples;
    double best = lo;
    for (int i = 1; i <= kSamples; ++i)
        if (distance(lo + i * step) < distance(best))
            best = lo + i * step;
    for (double width = step; width > kIntervalTolerance; width /= 2) {
        const double left = std::max(lo, best - width / 2),
                     right = std::min(range.upperBound(), best + width / 2);
        best = distance(left) < distance(best) ? left : (distance(right) < distance(best) ? right : best);
    }
    pointOnCurve = toAcGePoint3d(curve->evalPoint(best));
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::extend(double newParam) {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kExtendParamLine);
    if (!curve)
        return kCurveRefused;
    const KrGeInterval range = curve->interval();
    if (newParam >= range.lowerBound() - kIntervalTolerance &&
        newParam <= range.upperBound() + kIntervalTolerance)
        return kInsideInterval;
    AcDbObject::assertWriteEnabled(true, true);
    const bool below = newParam < range.lowerBound();
    const KrsEntityGeometry longer =
        curvePart(geometry, below ? newParam : range.lowerBound(), below ? range.upperBound() : newParam);
    if (longer.geometryType() == 0)
        return kCurveRefused;
    m_pDbObject->m_lStatus |= KRS_OBJECT_HOST_CHANGED;
    return giveBackGeometry(longer);
}

// The start or end moves to a point on the curve's extension; for a platform polyline its first or
// last segment is extended and put back. A closed curve has no end to move.
Acad::ErrorStatus krsDbObject::extend(bool extendStart, const AcGePoint3d& toPoint) {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kExtendPointLine);
    if (!curve)
        return kCurveRefused;
    const krsPline3d* polyline = geometry.geometryType() == kKrsPolyline ? geometry.polyline() : nullptr;
    if (polyline && (polyline->numSegments() == 0 || polyline->isClosed()))
        return kCurveRefused;
    if (!polyline && curve->isClosed())
        return kCurveRefused;
    const int segment = polyline ? (extendStart ? 0 : polyline->numSegments() - 1) : 0;
    const KrsEntityGeometry changing = polyline ? segmentGeometry(*polyline, segment) : geometry;
    if (!changing.curve())
        return kCurveRefused;
    const KrGeInterval range = changing.curve()->interval();
    const KrGePoint3d target = toKr(toPoint);
    double param = 0;
    if (!extensionParam(changing, target, extendStart, param))
        param = changing.curve()->paramOf(target);
    if ((extendStart && param > range.lowerBound() - kIntervalTolerance) ||
        (!extendStart && param < range.upperBound() + kIntervalTolerance))
        return kInsideInterval;
    const KrsEntityGeometry longer = curvePart(changing, extendStart ? param : range.lowerBound(),
                                               extendStart ? range.upperBound() : param);
    if (!longer.curve() || !longer.curve()
                                ->evalPoint(extendStart ? longer.curve()->interval().lowerBound()
                                                        : longer.curve()->interval().upperBound())
                                .isEqualTo(target, KrGeContext::gTol))
        return kInsideInterval;
    AcDbObject::assertWriteEnabled(true, true);
    KrsEntityGeometry result = longer;
    if (polyline) {
        // The polyline stretched over the same parameter span its segment moved by.
        const double segmentSpan = range.upperBound() - range.lowerBound();
        const double stretch =
            (extendStart ? range.lowerBound() - param : param - range.upperBound()) / segmentSpan;
        result = geometry;
        const KrGeInterval whole = polyline->interval();
        if (!result.curve()->setInterval(KrGeInterval(
                extendStart ? whole.lowerBound() - stretch : whole.lowerBound(),
                extendStart ? whole.upperBound() : whole.upperBound() + stretch, kIntervalTolerance)))
            return kCurveRefused;
    }
    m_pDbObject->m_lStatus |= KRS_OBJECT_HOST_CHANGED;
    return giveBackGeometry(result);
}

Acad::ErrorStatus krsDbObject::getSplitCurves(const AcGeDoubleArray& params,
                                              AcDbVoidPtrArray& curveSegments) const {
    KrsEntityGeometry geometry;
    const KrGeCurve3d* curve = platformCurve(geometry, kSplitPointsLine);
    if (!curve)
        return kCurveRefused;
    AcGePoint3dArray points;
    for (size_t i = 0; i < params.size(); ++i)
        points.push_back(toAcGePoint3d(curve->evalPoint(params[i])));
    return getSplitCurves(points, curveSegments);
}

// The pieces between consecutive split points, each a copy of this entity (a fresh work id, no
// identity of its own yet) whose platform entity takes its piece. Nothing is made when a piece cannot
// be had: the copies already made are deleted.
Acad::ErrorStatus krsDbObject::getSplitCurves(const AcGePoint3dArray& points,
                                              AcDbVoidPtrArray& curveSegments) const {
    KrsEntityGeometry geometry;
    krsWorkIDArray ids;
    const KrGeCurve3d* curve = platformCurve(geometry, kSplitPointsLine, &ids);
    if (!curve)
        return kCurveRefused;
    if (points.empty())
        return Acad::eOk;
    // Each point cuts the piece left over by the one before; both parts must keep the curve's kind.
    std::vector<KrsEntityGeometry> pieces;
    KrsEntityGeometry rest = geometry;
    for (size_t i = 0; i < points.size(); ++i) {
        KrGeCurve3d* first = nullptr;
        KrGeCurve3d* second = nullptr;
        const KrGeCurve3d* current = rest.curve();
        current->getSplitCurves(current->paramOf(toKr(points[i])), first, second);
        std::unique_ptr<KrGeCurve3d> firstPart(first), secondPart(second);
        if (!first || !second || first->type() != curve->type() || second->type() != curve->type())
            return kCurveRefused;
        KrsEntityGeometry firstGeometry = rest, secondGeometry = rest;
        if (!wrapCurve(firstGeometry, *first) || !wrapCurve(secondGeometry, *second))
            return kCurveRefused;
        pieces.push_back(firstGeometry);
        rest = secondGeometry;
        if (i + 1 == points.size())
            pieces.push_back(rest);
    }
    AcDbVoidPtrArray made;
    for (const KrsEntityGeometry& piece : pieces) {
        auto* copy = dynamic_cast<krsDbObject*>(clone());
        IKrDbObject* object = copy ? copy->platformObject() : nullptr;
        IKrEntity* sink = copy ? copy->platformEntity() : nullptr;
        if (!object || !sink || sink->setGeometry(piece, &ids) != S_OK) {
            delete copy;
            for (void* done : made)
                delete static_cast<AcDbEntity*>(done);
            return kCurveRefused;
        }
        object->m_WorkID = krsNewObjectWorkID();
        object->m_GUID = GUID{};
        object->update();
        made.push_back(copy);
    }
    curveSegments.insert(curveSegments.end(), made.begin(), made.end());
    return Acad::eOk;
}
