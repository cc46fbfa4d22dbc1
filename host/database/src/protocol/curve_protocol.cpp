// The curve protocol as the host gives it: every question is answered from the curve's path (its
// pieces over its parameter, protocol/native.h); a class without a native protocol gets
// eNotImplementedYet.
#include "protocol/native.h"

#include <algorithm>
#include <cmath>

using namespace cadhost::db;
using namespace cadhost::db::protocol;

namespace {

// The path of a native curve; false (and the status to answer) for other classes.
bool pathOf(const AcDbCurve* curve, geo::Path& path, Acad::ErrorStatus& status) {
    // Both failure exits set a status of their own, so a caller can return it unchanged. The path
    // is asked for through the native protocol of the curve's class, which is why a class without
    // one fails here and not in the methods below.
    const Native* native = nativeOf(curve);
    if (!native || !native->path(*curve, path)) {
        status = Acad::eNotImplementedYet;
        return false;
    }
    // Later code takes path.pieces.front() and back() without a check of its own, so an empty path
    // has to be stopped here.
    if (path.empty()) {
        status = Acad::eNotApplicable; // a curve without geometry (a polyline without vertices)
        return false;
    }
    status = Acad::eOk;
    return true;
}

// Declares path in the caller's own scope and leaves the caller when there is none. It uses this
// and returns an Acad::ErrorStatus, so it fits only member functions of that return type; isClosed
// and isPeriodic return bool and call pathOf themselves.
#define CADHOST_PATH_OR_RETURN(path)                                                                         \
    geo::Path path;                                                                                          \
    if (Acad::ErrorStatus status_ = Acad::eOk; !pathOf(this, path, status_))                                 \
        return status_;

} // namespace

// A curve whose path cannot be had answers false, so false may also mean that the question was not
// answered.
bool AcDbCurve::isClosed() const {
    geo::Path path;
    Acad::ErrorStatus status;
    return pathOf(this, path, status) && path.closed;
}

bool AcDbCurve::isPeriodic() const {
    geo::Path path;
    Acad::ErrorStatus status;
    return pathOf(this, path, status) && path.periodic;
}

// The value is passed on even when it is infinite, as for a curve without a start; callers must
// test it before they calculate with it.
Acad::ErrorStatus AcDbCurve::getStartParam(double& param) const {
    CADHOST_PATH_OR_RETURN(path)
    param = path.startParam();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getEndParam(double& param) const {
    CADHOST_PATH_OR_RETURN(path)
    param = path.endParam();
    return Acad::eOk;
}

// An infinite start parameter has no point, so the answer is eNotApplicable and point keeps its
// old value.
Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d& point) const {
    CADHOST_PATH_OR_RETURN(path)
    if (!std::isfinite(path.startParam()))
        return Acad::eNotApplicable;
    point = path.point(path.startParam());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d& point) const {
    CADHOST_PATH_OR_RETURN(path)
    if (!std::isfinite(path.endParam()))
        return Acad::eNotApplicable;
    point = path.point(path.endParam());
    return Acad::eOk;
}

// The parameter is a copy, so whatever normalize makes of it stays in this call. It must run
// before path.point, because it is the range check.
Acad::ErrorStatus AcDbCurve::getPointAtParam(double param, AcGePoint3d& point) const {
    CADHOST_PATH_OR_RETURN(path)
    if (!path.normalize(param))
        return Acad::eInvalidInput;
    point = path.point(param);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    CADHOST_PATH_OR_RETURN(path)
    return path.paramOf(point, param) ? Acad::eOk : Acad::eInvalidInput;
}

// Distance is counted from the start, so a curve with an infinite start has none. An infinite end
// is no obstacle here, since the measuring goes from the start to param.
Acad::ErrorStatus AcDbCurve::getDistAtParam(double param, double& dist) const {
    CADHOST_PATH_OR_RETURN(path)
    if (!path.normalize(param) || !std::isfinite(path.startParam()))
        return Acad::eInvalidInput;
    dist = path.distAt(param);
    return Acad::eOk;
}

// Inverse of getDistAtParam, with three cases: an infinite start is refused, an infinite end is
// measured along the first piece, and a path with two finite ends goes to paramAtDist, whose
// refusal becomes eInvalidInput.
Acad::ErrorStatus AcDbCurve::getParamAtDist(double dist, double& param) const {
    CADHOST_PATH_OR_RETURN(path)
    if (!std::isfinite(path.startParam()))
        return Acad::eInvalidInput;
    if (!std::isfinite(path.endParam())) {
        // A ray: the parameter is the distance.
        if (dist < 0)
            return Acad::eInvalidInput;
        // There is no total length to compare dist with on an endless path, so a distance of zero
        // or more is accepted without an upper limit.
        param = path.pieces.front().paramAtLength(path.startParam(), dist);
        return Acad::eOk;
    }
    return path.paramAtDist(dist, param) ? Acad::eOk : Acad::eInvalidInput;
}

// Goes through the parameter: a point that getParamAtPoint cannot place on the curve ends the call
// with that status, and dist is not written.
Acad::ErrorStatus AcDbCurve::getDistAtPoint(const AcGePoint3d& point, double& dist) const {
    double param = 0;
    if (Acad::ErrorStatus status = getParamAtPoint(point, param); status != Acad::eOk)
        return status;
    return getDistAtParam(param, dist);
}

Acad::ErrorStatus AcDbCurve::getPointAtDist(double dist, AcGePoint3d& point) const {
    double param = 0;
    if (Acad::ErrorStatus status = getParamAtDist(dist, param); status != Acad::eOk)
        return status;
    return getPointAtParam(param, point);
}

// The derivative belongs to a single piece. Where two pieces meet at a corner their tangents
// differ, and pieceAt decides which of them answers.
Acad::ErrorStatus AcDbCurve::getFirstDeriv(double param, AcGeVector3d& firstDeriv) const {
    CADHOST_PATH_OR_RETURN(path)
    if (!path.normalize(param))
        return Acad::eInvalidInput;
    firstDeriv = path.pieceAt(param).deriv1(param);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getFirstDeriv(const AcGePoint3d& point, AcGeVector3d& firstDeriv) const {
    double param = 0;
    if (Acad::ErrorStatus status = getParamAtPoint(point, param); status != Acad::eOk)
        return status;
    return getFirstDeriv(param, firstDeriv);
}

Acad::ErrorStatus AcDbCurve::getSecondDeriv(double param, AcGeVector3d& secondDeriv) const {
    CADHOST_PATH_OR_RETURN(path)
    if (!path.normalize(param))
        return Acad::eInvalidInput;
    secondDeriv = path.pieceAt(param).deriv2(param);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getSecondDeriv(const AcGePoint3d& point, AcGeVector3d& secondDeriv) const {
    double param = 0;
    if (Acad::ErrorStatus status = getParamAtPoint(point, param); status != Acad::eOk)
        return status;
    return getSecondDeriv(param, secondDeriv);
}

// Once there is a path the answer is eOk; there is no distance limit, so a far point still gets a
// nearest one.
Acad::ErrorStatus AcDbCurve::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                               bool extend) const {
    CADHOST_PATH_OR_RETURN(path)
    path.closestParam(givenPoint, extend, &pointOnCurve);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                               AcGePoint3d& pointOnCurve, bool extend) const {
    // Tested before the path is built, so a zero direction gives eInvalidInput even for a class
    // without a native protocol.
    if (direction.isZeroLength())
        return Acad::eInvalidInput;
    CADHOST_PATH_OR_RETURN(path)
    path.closestParamAlong(givenPoint, direction, extend, &pointOnCurve);
    return Acad::eOk;
}

// In the curve's plane; a straight curve's plane is the one its native protocol gives (its own normal,
// else the XY plane's when it lies parallel to that).
Acad::ErrorStatus AcDbCurve::getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const {
    // A straight curve (kLinear) passes this test, since only kNonPlanar is refused. The plane's
    // normal then fixes the side on which a positive distance falls.
    AcGePlane plane;
    AcDb::Planarity planarity = AcDb::kNonPlanar;
    if (getPlane(plane, planarity) != Acad::eOk || planarity == AcDb::kNonPlanar)
        return Acad::eNotApplicable;
    return getOffsetCurvesGivenPlaneNormal(plane.normal(), offsetDist, offsetCurves);
}

Acad::ErrorStatus AcDbCurve::getOffsetCurvesGivenPlaneNormal(const AcGeVector3d& normal, double offsetDist,
                                                             AcDbVoidPtrArray& offsetCurves) const {
    if (normal.isZeroLength())
        return Acad::eInvalidInput;
    CADHOST_PATH_OR_RETURN(path)
    for (const geo::Piece& piece : path.pieces) {
        // The tangent is taken at the piece's start, or at its anchor when the start is infinite.
        // A tangent in the plane has a zero dot product with the unit normal. The tolerance grows
        // with the tangent: a length of 1000 allows 1e-9 * 1001, about 1e-6.
        const AcGeVector3d along = piece.deriv1(std::isfinite(piece.from) ? piece.from : piece.anchor);
        if (std::fabs(along.dotProduct(normal.normal())) > 1e-9 * (1 + along.length()))
            return Acad::eNotApplicable; // not in the plane
    }
    if (offsetDist == 0)
        return Acad::eInvalidInput;
    // nativeOf cannot be null here, because pathOf has already found the protocol. The normal is
    // handed on with unit length, so its size does not affect the distance.
    return nativeOf(this)->offset(*this, path, normal.normal(), offsetDist, offsetCurves);
}

Acad::ErrorStatus AcDbCurve::getSplitCurves(const AcGeDoubleArray& params,
                                            AcDbVoidPtrArray& curveSegments) const {
    CADHOST_PATH_OR_RETURN(path)
    std::vector<double> at;
    for (double p : params) {
        if (!path.normalize(p))
            return Acad::eInvalidInput;
        at.push_back(p);
    }
    // std::unique compares neighbours only, so equal parameters must be brought together by
    // sorting first.
    std::sort(at.begin(), at.end());
    // An infinite end counts as 0. Otherwise eps would be infinite too, and all the split
    // parameters would be taken for one. For a range of 0 to 100 eps is 1e-10 * 101, about 1e-8.
    const auto finite = [](double value) { return std::isfinite(value) ? std::fabs(value) : 0.0; };
    const double eps = 1e-10 * (1 + finite(path.startParam()) + finite(path.endParam()));
    at.erase(std::unique(at.begin(), at.end(), [eps](double a, double b) { return std::fabs(a - b) <= eps; }),
             at.end());
    if (!path.closed) {
        // An open curve is cut between its ends (split points at the ends cut nothing).
        at.erase(std::remove_if(at.begin(), at.end(),
                                [&](double p) {
                                    return std::fabs(p - path.startParam()) <= eps ||
                                           std::fabs(p - path.endParam()) <= eps;
                                }),
                 at.end());
        // The list for an open curve now runs from end to end: on 0 to 10 the parameters 7, 3, 3,
        // 10 become 3, 7 and then 0, 3, 7, 10. A closed curve's list holds just the cuts, so split
        // must treat the two differently.
        at.insert(at.begin(), path.startParam());
        at.push_back(path.endParam());
    } else if (at.empty()) {
        // A closed curve has no ends to fall back on, so without a cut there is nothing to divide
        // it at.
        return Acad::eInvalidInput;
    }
    return nativeOf(this)->split(*this, path, at, curveSegments);
}

Acad::ErrorStatus AcDbCurve::getSplitCurves(const AcGePoint3dArray& points,
                                            AcDbVoidPtrArray& curveSegments) const {
    // The points are all turned into parameters before anything is split, so one point off the
    // curve fails the call with curveSegments untouched.
    AcGeDoubleArray params;
    for (const AcGePoint3d& point : points) {
        double param = 0;
        if (Acad::ErrorStatus status = getParamAtPoint(point, param); status != Acad::eOk)
            return status;
        params.push_back(param);
    }
    return getSplitCurves(params, curveSegments);
}

Acad::ErrorStatus AcDbCurve::extend(double newParam) {
    CADHOST_PATH_OR_RETURN(path)
    if (path.closed || !std::isfinite(newParam))
        return Acad::eNotApplicable;
    const double eps = 1e-10 * (1 + std::fabs(newParam));
    // The new parameter must lie beyond one of the ends by more than eps. On 0 to 10, 12 extends
    // the end and -1 the start, while 5 and 10 are refused. An infinite end cannot be passed, so
    // it is refused as well.
    const bool atStart = newParam<path.startParam() - eps, atEnd = newParam> path.endParam() + eps;
    if (!atStart && !atEnd)
        return Acad::eInvalidInput;
    // Write access is asked for last, after the request has proved valid.
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    return nativeOf(this)->extend(*this, path, atStart, newParam);
}

Acad::ErrorStatus AcDbCurve::extend(bool extendStart, const AcGePoint3d& toPoint) {
    CADHOST_PATH_OR_RETURN(path)
    if (path.closed)
        return Acad::eNotApplicable;
    // The point must lie on the extension beyond the end asked.
    const geo::Piece& piece = extendStart ? path.pieces.front() : path.pieces.back();
    // The search may run past the end being extended but not past the other one.
    const double param = piece.closestParam(toPoint, extendStart, !extendStart, piece.isArc());
    // The nearest point must coincide with toPoint, or the point is not on the extension. The
    // tolerance grows with the coordinates, as rounding does.
    if (piece.point(param).distanceTo(toPoint) > geo::kPointTol * (1 + toPoint.asVector().length()))
        return Acad::eInvalidInput;
    double target = param;
    // An arc passes the same point again after a full turn of 2 * kPi / |rate|. Going backwards
    // from the start, a parameter found after it is taken one turn earlier: with from 0 and rate
    // 1, 5 becomes 5 - 6.283 = -1.283, which lies before the start.
    if (piece.isArc() && extendStart && param > piece.from)
        target = param - 2 * kPi / std::fabs(piece.rate);
    const double eps = 1e-10 * (1 + std::fabs(target));
    // A target inside the curve's present range, or at its end within eps, would not lengthen it.
    if (extendStart ? target >= path.startParam() - eps : target <= path.endParam() + eps)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    return nativeOf(this)->extend(*this, path, extendStart, target);
}

Acad::ErrorStatus AcDbCurve::getArea(double& area) const {
    CADHOST_PATH_OR_RETURN(path)
    AcGePlane plane;
    AcDb::Planarity planarity = AcDb::kNonPlanar;
    if (getPlane(plane, planarity) != Acad::eOk || planarity == AcDb::kNonPlanar)
        return Acad::eNotApplicable;
    // A straight curve encloses nothing, so its area is 0 without a calculation. The sign of
    // path.area depends on direction and normal, and fabs drops it.
    area = planarity == AcDb::kLinear ? 0 : std::fabs(path.area(plane.normal()));
    return Acad::eOk;
}
