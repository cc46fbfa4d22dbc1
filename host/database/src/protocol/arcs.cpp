// Circles and arcs: one edge; the parameter is the angle from the plane's x axis (the drawings'
// arbitrary-axis rule). A circle's grips are its centre (moves it) and its quadrants (set the radius);
// an arc's are its start, middle and end (the arc through the three points after the move) and its
// centre. Both stretch by their centre. Scaled unevenly they become ellipses.
#include "protocol/native.h"

#include <cmath>

namespace cadhost::db::protocol {

namespace {

geo::Piece circlePiece(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double start,
                       double end) {
    const AcGeVector3d n = normal.normal(), x = geo::planeXAxis(n), y = n.crossProduct(x);
    return geo::Piece::arc(center, x * radius, y * radius, start, end, start, end);
}

double frameAngle(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGePoint3d& p) {
    const AcGeVector3d x = geo::planeXAxis(normal), y = normal.normal().crossProduct(x);
    return std::atan2((p - center).dotProduct(y), (p - center).dotProduct(x));
}

// The arc's end angle at or above its start, less than a turn beyond it.
double endAbove(double start, double end) {
    double sweep = std::fmod(end - start, 2 * kPi);
    if (sweep <= 0)
        sweep += 2 * kPi;
    return start + sweep;
}

// Curves between consecutive split parameters of a closed curve (round past its start).
Acad::ErrorStatus splitClosed(const AcDbCurve& curve, const geo::Path& path, const std::vector<double>& at,
                              AcDbVoidPtrArray& pieces) {
    if (at.size() < 2)
        return Acad::eInvalidInput;
    const geo::Piece& whole = path.pieces.front();
    const double period = whole.to - whole.from;
    for (size_t i = 0; i < at.size(); ++i) {
        const double a = at[i], b = i + 1 < at.size() ? at[i + 1] : at.front() + period;
        if (AcDbCurve* piece = curveOfPiece(whole.part(a, b), &curve))
            pieces.push_back(piece);
    }
    return Acad::eOk;
}

Acad::ErrorStatus splitOpen(const AcDbCurve& curve, const geo::Path& path, const std::vector<double>& at,
                            AcDbVoidPtrArray& pieces) {
    for (size_t i = 0; i + 1 < at.size(); ++i)
        if (AcDbCurve* piece = curveOfPiece(path.pieces.front().part(at[i], at[i + 1]), &curve))
            pieces.push_back(piece);
    return Acad::eOk;
}

Acad::ErrorStatus offsetArc(const AcDbCurve& curve, const geo::Path& path, const AcGeVector3d& normal,
                            double distance, AcDbVoidPtrArray& curves) {
    geo::Piece moved;
    if (!offsetPiece(path.pieces.front(), normal, distance, moved))
        return Acad::eInvalidInput;
    if (AcDbCurve* copy = curveOfPiece(moved, &curve))
        curves.push_back(copy);
    return Acad::eOk;
}

// A copy transformed by an uneven scale becomes an ellipse.
Acad::ErrorStatus ellipticalCopy(const AcDbEntity& entity, const geo::Piece& piece, bool closed,
                                 const AcGeMatrix3d& matrix, AcDbEntity*& copy) {
    copy = ellipticalCurveOf(piece.transformed(matrix), closed, &entity);
    return copy ? Acad::eOk : Acad::eInvalidInput;
}

class CircleProtocol : public Native {
public:
    static const AcDbCircle& circleOf(const AcDbEntity& entity) {
        return static_cast<const AcDbCircle&>(entity);
    }
    static geo::Piece piece(const AcDbEntity& entity) {
        const AcDbCircle& circle = circleOf(entity);
        return circlePiece(circle.center(), circle.normal(), circle.radius(), 0, 2 * kPi);
    }

    geo::Pieces edges(const AcDbEntity& entity) const override { return {piece(entity)}; }
    bool path(const AcDbEntity& entity, geo::Path& path) const override {
        path.pieces = edges(entity);
        path.closed = path.periodic = true;
        return true;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const geo::Piece whole = piece(entity);
        points.push_back(whole.origin);
        for (int k = 0; k < 4; ++k)
            points.push_back(whole.point(k * kPi / 2));
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        auto& circle = static_cast<AcDbCircle&>(entity);
        for (int index : indices)
            if (index == 0)
                return circle.setCenter(circle.center() + offset);
        AcGePoint3dArray grips;
        gripPoints(entity, grips);
        const AcGeVector3d n = circle.normal().normal();
        AcGeVector3d radial = grips[indices.front()] + offset - circle.center();
        radial -= n * radial.dotProduct(n);
        return circle.setRadius(radial.length());
    }
    void stretchPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        points.push_back(circleOf(entity).center());
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbCircle& circle = circleOf(entity);
        listLine(L"    centre " + pointText(circle.center()) + L", radius " + number(circle.radius()));
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        plane.set(circleOf(entity).center(), circleOf(entity).normal());
        planarity = AcDb::kPlanar;
        return true;
    }
    Acad::ErrorStatus transformedCopy(const AcDbEntity& entity, const AcGeMatrix3d& matrix,
                                      AcDbEntity*& copy) const override {
        if (matrix.isUniScaledOrtho())
            return Native::transformedCopy(entity, matrix, copy);
        return ellipticalCopy(entity, piece(entity), true, matrix, copy);
    }
    Acad::ErrorStatus split(const AcDbCurve& curve, const geo::Path& path, const std::vector<double>& at,
                            AcDbVoidPtrArray& pieces) const override {
        return splitClosed(curve, path, at, pieces);
    }
    Acad::ErrorStatus offset(const AcDbCurve& curve, const geo::Path& path, const AcGeVector3d& normal,
                             double distance, AcDbVoidPtrArray& curves) const override {
        return offsetArc(curve, path, normal, distance, curves);
    }
};

class ArcProtocol : public Native {
public:
    static const AcDbArc& arcOf(const AcDbEntity& entity) { return static_cast<const AcDbArc&>(entity); }
    static geo::Piece piece(const AcDbEntity& entity) {
        const AcDbArc& arc = arcOf(entity);
        return circlePiece(arc.center(), arc.normal(), arc.radius(), arc.startAngle(),
                           endAbove(arc.startAngle(), arc.endAngle()));
    }

    geo::Pieces edges(const AcDbEntity& entity) const override { return {piece(entity)}; }
    bool path(const AcDbEntity& entity, geo::Path& path) const override {
        path.pieces = edges(entity);
        return true;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const geo::Piece whole = piece(entity);
        points.push_back(whole.startPoint());
        points.push_back(whole.point(0.5 * (whole.from + whole.to)));
        points.push_back(whole.endPoint());
        points.push_back(whole.origin);
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        auto& arc = static_cast<AcDbArc&>(entity);
        AcGePoint3dArray grips;
        gripPoints(entity, grips);
        bool moved[4] = {false, false, false, false};
        for (int index : indices)
            moved[index] = true;
        if (moved[3])
            return arc.setCenter(arc.center() + offset);
        for (int k = 0; k < 3; ++k)
            if (moved[k])
                grips[k] += offset;
        // The arc through the three points, running from the start grip to the end grip.
        AcGeCircArc3d through;
        if (!through.set(grips[0], grips[1], grips[2]))
            return Acad::eInvalidInput;
        const AcGeVector3d n = arc.normal().normal();
        const bool counterclockwise = through.normal().dotProduct(n) > 0;
        const AcGePoint3d center = through.center();
        arc.setCenter(center);
        arc.setRadius(through.radius());
        arc.setStartAngle(frameAngle(center, n, counterclockwise ? grips[0] : grips[2]));
        return arc.setEndAngle(frameAngle(center, n, counterclockwise ? grips[2] : grips[0]));
    }
    void stretchPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        points.push_back(arcOf(entity).center());
    }
    Acad::ErrorStatus moveStretchPoints(AcDbEntity& entity, const AcDbIntArray&,
                                        const AcGeVector3d& offset) const override {
        return moveGripPoints(entity, {3}, offset);
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbArc& arc = arcOf(entity);
        listLine(L"    centre " + pointText(arc.center()) + L", radius " + number(arc.radius()) + L", from " +
                 degrees(arc.startAngle()) + L" to " + degrees(arc.endAngle()) + L" degrees");
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        plane.set(arcOf(entity).center(), arcOf(entity).normal());
        planarity = AcDb::kPlanar;
        return true;
    }
    Acad::ErrorStatus transformedCopy(const AcDbEntity& entity, const AcGeMatrix3d& matrix,
                                      AcDbEntity*& copy) const override {
        if (matrix.isUniScaledOrtho())
            return Native::transformedCopy(entity, matrix, copy);
        return ellipticalCopy(entity, piece(entity), false, matrix, copy);
    }
    Acad::ErrorStatus extend(AcDbCurve& curve, const geo::Path& path, bool atStart,
                             double param) const override {
        auto& arc = static_cast<AcDbArc&>(curve);
        const double from = atStart ? param : path.startParam(), to = atStart ? path.endParam() : param;
        if (to - from > 2 * kPi + 1e-12)
            return Acad::eInvalidInput;
        return atStart ? arc.setStartAngle(param) : arc.setEndAngle(param);
    }
    Acad::ErrorStatus split(const AcDbCurve& curve, const geo::Path& path, const std::vector<double>& at,
                            AcDbVoidPtrArray& pieces) const override {
        return splitOpen(curve, path, at, pieces);
    }
    Acad::ErrorStatus offset(const AcDbCurve& curve, const geo::Path& path, const AcGeVector3d& normal,
                             double distance, AcDbVoidPtrArray& curves) const override {
        return offsetArc(curve, path, normal, distance, curves);
    }
};

// Ellipses and elliptical arcs: the parameter is the ellipse's own (point = centre + cos t major +
// sin t minor). Grips at the centre (moves it) and the axis ends (set that axis's length); stretched
// by the centre.
class EllipseProtocol : public Native {
public:
    static const AcDbEllipse& ellipseOf(const AcDbEntity& entity) {
        return static_cast<const AcDbEllipse&>(entity);
    }
    static geo::Piece piece(const AcDbEntity& entity) {
        const AcDbEllipse& e = ellipseOf(entity);
        return geo::Piece::arc(e.center(), e.majorAxis(), e.minorAxis(), e.startParam(), e.endParam(),
                               e.startParam(), e.endParam());
    }

    geo::Pieces edges(const AcDbEntity& entity) const override { return {piece(entity)}; }
    bool path(const AcDbEntity& entity, geo::Path& path) const override {
        path.pieces = edges(entity);
        path.closed = path.periodic = ellipseOf(entity).isClosed();
        return true;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const AcDbEllipse& e = ellipseOf(entity);
        points.push_back(e.center());
        points.push_back(e.center() + e.majorAxis());
        points.push_back(e.center() - e.majorAxis());
        points.push_back(e.center() + e.minorAxis());
        points.push_back(e.center() - e.minorAxis());
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        auto& e = static_cast<AcDbEllipse&>(entity);
        for (int index : indices)
            if (index == 0)
                return e.set(e.center() + offset, e.normal(), e.majorAxis(), e.radiusRatio(), e.startParam(),
                             e.endParam());
        AcGePoint3dArray grips;
        gripPoints(entity, grips);
        const int index = indices.front();
        const double length = (grips[index] + offset).distanceTo(e.center());
        const double major = e.majorAxis().length(), minor = major * e.radiusRatio();
        if (index <= 2) // a major axis end: the minor axis keeps its length
            return length < minor ? Acad::eInvalidInput
                                  : e.set(e.center(), e.normal(), e.majorAxis().normal() * length,
                                          minor / length, e.startParam(), e.endParam());
        return length > major || length <= 0 ? Acad::eInvalidInput
                                             : e.set(e.center(), e.normal(), e.majorAxis(), length / major,
                                                     e.startParam(), e.endParam());
    }
    void stretchPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        points.push_back(ellipseOf(entity).center());
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbEllipse& e = ellipseOf(entity);
        listLine(L"    centre " + pointText(e.center()) + L", major axis " +
                 pointText(AcGePoint3d::kOrigin + e.majorAxis()) + L", ratio " + number(e.radiusRatio()) +
                 L", from " + degrees(e.startParam()) + L" to " + degrees(e.endParam()) + L" degrees");
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        plane.set(ellipseOf(entity).center(), ellipseOf(entity).normal());
        planarity = AcDb::kPlanar;
        return true;
    }
    Acad::ErrorStatus transformedCopy(const AcDbEntity& entity, const AcGeMatrix3d& matrix,
                                      AcDbEntity*& copy) const override {
        return ellipticalCopy(entity, piece(entity), ellipseOf(entity).isClosed(), matrix, copy);
    }
    Acad::ErrorStatus extend(AcDbCurve& curve, const geo::Path& path, bool atStart,
                             double param) const override {
        auto& e = static_cast<AcDbEllipse&>(curve);
        const double from = atStart ? param : path.startParam(), to = atStart ? path.endParam() : param;
        if (to - from > 2 * kPi + 1e-12)
            return Acad::eInvalidInput;
        return e.set(e.center(), e.normal(), e.majorAxis(), e.radiusRatio(), from, to);
    }
    Acad::ErrorStatus split(const AcDbCurve& curve, const geo::Path& path, const std::vector<double>& at,
                            AcDbVoidPtrArray& pieces) const override {
        return path.closed ? splitClosed(curve, path, at, pieces) : splitOpen(curve, path, at, pieces);
    }
    Acad::ErrorStatus offset(const AcDbCurve& curve, const geo::Path& path, const AcGeVector3d& normal,
                             double distance, AcDbVoidPtrArray& curves) const override {
        AcDbCurve* spline = offsetSplineOf(path, normal, distance, &curve);
        if (!spline)
            return Acad::eInvalidInput;
        curves.push_back(spline);
        return Acad::eOk;
    }
};

const CircleProtocol kCircle;
const ArcProtocol kArc;
const EllipseProtocol kEllipse;
const bool kRegistered = registerNative(L"AcDbCircle", &kCircle) && registerNative(L"AcDbArc", &kArc) &&
                         registerNative(L"AcDbEllipse", &kEllipse);

} // namespace

} // namespace cadhost::db::protocol
