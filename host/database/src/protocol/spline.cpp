// Splines: one edge, the parameter the curve's knot value. Grips and stretch points are the fit points
// of a spline defined by them, else its control points; moving one rebuilds the curve. Split curves
// are exact parts of the curve (knot insertion); offset curves splines through offset points.
#include "protocol/native.h"
#include "protocol/nurbs.h"

#include <cmath>

namespace cadhost::db::protocol {

namespace {

// Presents a spline as a single NURBS piece and edits it through its defining points. Grips, grip
// moves, the listing and the plane share one helper that picks those points, so a grip index means
// the same point when it is shown and when it is moved. Edits read the complete definition, change
// the points and write it back in the same form, fit or control. Splitting works on the curve in
// the path that path() builds and creates new spline entities.
const AcDbSpline& splineOfEntity(const AcDbEntity& entity) {
    return static_cast<const AcDbSpline&>(entity);
}

// A successful getFitData decides for fit points; otherwise the control points are returned.
// moveGripPoints repeats this test, and both must choose alike or points of one kind would be
// written back as the other.
AcGePoint3dArray definingPoints(const AcDbSpline& spline) {
    AcGePoint3dArray points;
    int degree = 0;
    double tolerance = 0;
    bool tangents = false;
    AcGeVector3d startTangent, endTangent;
    if (spline.getFitData(points, degree, tolerance, tangents, startTangent, endTangent) == Acad::eOk)
        return points;
    bool rational = false, closed = false, periodic = false;
    AcGeDoubleArray knots, weights;
    double pointTol = 0, knotTol = 0;
    spline.getNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTol, knotTol);
    return points;
}

class SplineProtocol : public SinglePieceCurve {
public:
    // If no NURBS curve can be made the list is empty, and path() still returns true with no
    // pieces.
    geo::Pieces edges(const AcDbEntity& entity) const override {
        auto curve = nurbsOf(splineOfEntity(entity));
        if (!curve)
            return {};
        return {geo::Piece::curve(curve)};
    }
    bool path(const AcDbEntity& entity, geo::Path& path) const override {
        path.pieces = edges(entity);
        path.closed = splineOfEntity(entity).isClosed();
        path.periodic = splineOfEntity(entity).isPeriodic();
        return true;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const AcGePoint3dArray own = definingPoints(splineOfEntity(entity));
        points.insert(points.end(), own.begin(), own.end());
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        auto& spline = static_cast<AcDbSpline&>(entity);
        AcGePoint3dArray points = definingPoints(spline);
        // The flags make a repeated index count once: for {2, 2} point 2 moves by one offset, not
        // two. Indices are not range checked, so they must come from the gripPoints order.
        std::vector<bool> moved(points.size(), false);
        for (int index : indices)
            if (!moved[index])
                moved[index] = true, points[index] += offset;
        int degree = 0;
        double tolerance = 0;
        bool tangents = false;
        AcGeVector3d startTangent, endTangent;
        // Receives the unmoved fit points, which are discarded; the call serves to detect fit data
        // and to fetch the degree, tolerance and tangents for writing back.
        AcGePoint3dArray fit;
        if (spline.getFitData(fit, degree, tolerance, tangents, startTangent, endTangent) == Acad::eOk)
            return spline.setFitData(points, degree, tolerance, startTangent, endTangent);
        bool rational = false, closed = false, periodic = false;
        AcGePoint3dArray control;
        AcGeDoubleArray knots, weights;
        double pointTol = 0, knotTol = 0;
        // Knots, weights and flags go back unchanged with the moved points. As moving keeps the
        // number of control points, they still match.
        spline.getNurbsData(degree, rational, closed, periodic, control, knots, weights, pointTol, knotTol);
        return spline.setNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTol,
                                   knotTol);
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbSpline& spline = splineOfEntity(entity);
        std::wstring line = L"    degree " + std::to_wstring(spline.degree()) + L", " +
                            std::to_wstring(spline.numControlPoints()) + L" control points";
        if (spline.hasFitData())
            line += L", " + std::to_wstring(spline.numFitPoints()) + L" fit points";
        listLine(line);
        for (const AcGePoint3d& p : definingPoints(spline))
            listLine(L"    at " + pointText(p));
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        return planeOfPoints(definingPoints(splineOfEntity(entity)), splineOfEntity(entity).normal(), plane,
                             planarity);
    }
    // `at` must be ascending, and `path` must hold a piece with a spline. For an open curve just
    // the spans between neighbouring values are produced, so its ends have to be in `at` if the
    // outer parts are wanted.
    Acad::ErrorStatus split(const AcDbCurve& curve, const geo::Path& path, const std::vector<double>& at,
                            AcDbVoidPtrArray& pieces) const override {
        const AcGeNurbCurve3d& whole = *path.pieces.front().spline;
        const auto add = [&](const std::shared_ptr<AcGeNurbCurve3d>& part) {
            // nurbsPart may give no curve, for which no entity is made.
            if (part) {
                // The new entity goes into the array as a raw pointer and is not deleted here, so
                // it is the caller's to take over.
                AcDbSpline* spline = splineOf(*part);
                spline->setPropertiesFrom(&curve);
                pieces.push_back(spline);
            }
        };
        for (size_t i = 0; i + 1 < at.size(); ++i)
            add(nurbsPart(whole, at[i], at[i + 1]));
        // On a closed curve the last part runs across the seam. With parameters 0 to 4 and at =
        // {1, 3}, the loop gives [1, 3], then [3, 4] and [0, 1] are joined, tail first to keep the
        // direction. If a cut lies on the seam and one side comes back null, the other is used
        // alone. `at` must not be empty here.
        if (path.closed) {
            const auto tail = nurbsPart(whole, at.back(), path.endParam());
            const auto head = nurbsPart(whole, path.startParam(), at.front());
            add(tail && head ? nurbsJoin(*tail, *head) : tail ? tail : head);
        }
        return Acad::eOk;
    }
};

const SplineProtocol kSpline;
const bool kSplineRegistered = registerNative(L"AcDbSpline", &kSpline);

} // namespace

} // namespace cadhost::db::protocol
