// Circles, arcs and ellipses: one edge. A circle's or arc's parameter is the angle from the plane's x
// axis (the drawings' arbitrary-axis rule). A circle's grips are its centre (moves it) and its
// quadrants (set the radius); an arc's are its start, middle and end (the arc through the three points
// after the move) and its centre. All stretch by their centre; scaled unevenly they become ellipses.
#include "protocol/native.h"

#include <cmath>

namespace cadhost::db::protocol {

namespace {

// Builds the edge for circles and arcs. The same start and end fill both ranges of the piece, so
// its parameter is the angle itself.
geo::Piece circlePiece(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double start,
                       double end) {
    // The normal is made unit length first, so y comes out as long as x and the radius isn't
    // distorted.
    const AcGeVector3d n = normal.normal(), x = geo::planeXAxis(n), y = n.crossProduct(x);
    return geo::Piece::arc(center, x * radius, y * radius, start, end, start, end);
}

// The reverse of circlePiece: the angle of a point in the same frame, from -pi to pi. Distance
// from the centre cancels out, and any offset along the normal drops out of both dot products.
double frameAngle(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGePoint3d& p) {
    const AcGeVector3d x = geo::planeXAxis(normal), y = normal.normal().crossProduct(x);
    return std::atan2((p - center).dotProduct(y), (p - center).dotProduct(x));
}

// The arc's end angle at or above its start, less than a turn beyond it.
double endAbove(double start, double end) {
    // fmod keeps the sign of the difference, so a negative sweep needs one turn added. From 270 to
    // 90 degrees gives -180, then 180, so the end becomes 450. Equal angles give a full turn.
    double sweep = std::fmod(end - start, 2 * kPi);
    if (sweep <= 0)
        sweep += 2 * kPi;
    return start + sweep;
}

// A curve of one arc (circle, arc, ellipse): its one edge, stretched by its centre, its plane, its split
// and offset curves; scaled unevenly it becomes an ellipse.
class RoundProtocol : public SinglePieceCurve {
public:
    // The one method a subclass must supply; edges, path, stretch point, plane and transformed
    // copy are all built from it.
    virtual geo::Piece piece(const AcDbEntity& entity) const = 0;
    virtual bool closed(const AcDbEntity&) const { return false; }

    geo::Pieces edges(const AcDbEntity& entity) const override { return {piece(entity)}; }
    bool path(const AcDbEntity& entity, geo::Path& path) const override {
        path.pieces = edges(entity);
        // A closed curve is also periodic here; the two flags are set together.
        path.closed = path.periodic = closed(entity);
        return true;
    }
    void stretchPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        points.push_back(piece(entity).origin);
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        plane.set(piece(entity).origin, piece(entity).normal());
        planarity = AcDb::kPlanar;
        return true;
    }
    Acad::ErrorStatus transformedCopy(const AcDbEntity& entity, const AcGeMatrix3d& matrix,
                                      AcDbEntity*& copy) const override {
        const geo::Piece whole = piece(entity);
        // Only a circular piece under a uniform, angle-keeping matrix can stay the same kind of
        // entity. Everything else takes the ellipse route below: scaling a circle of radius 1 by 2
        // along x alone gives half-axes 2 and 1.
        if (matrix.isUniScaledOrtho() && whole.isCircular())
            return Native::transformedCopy(entity, matrix, copy);
        copy = ellipticalCurveOf(whole.transformed(matrix), closed(entity), &entity);
        // A null copy means that no ellipse could be made from the transformed piece, and is
        // reported as invalid input.
        return copy ? Acad::eOk : Acad::eInvalidInput;
    }
};

class CircleProtocol : public RoundProtocol {
public:
    static const AcDbCircle& circleOf(const AcDbEntity& entity) {
        return static_cast<const AcDbCircle&>(entity);
    }
    geo::Piece piece(const AcDbEntity& entity) const override {
        const AcDbCircle& circle = circleOf(entity);
        return circlePiece(circle.center(), circle.normal(), circle.radius(), 0, 2 * kPi);
    }
    bool closed(const AcDbEntity&) const override { return true; }
    // The order matters to moveGripPoints: index 0 is the centre, 1 to 4 are the quadrants at 0,
    // 90, 180 and 270 degrees.
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const geo::Piece whole = piece(entity);
        points.push_back(whole.origin);
        for (int k = 0; k < 4; ++k)
            points.push_back(whole.point(k * kPi / 2));
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        auto& circle = static_cast<AcDbCircle&>(entity);
        // The centre wins over any quadrant selected with it, so the circle moves once and keeps
        // its radius.
        for (int index : indices)
            if (index == 0)
                return circle.setCenter(circle.center() + offset);
        AcGePoint3dArray grips;
        gripPoints(entity, grips);
        const AcGeVector3d n = circle.normal().normal();
        // Only the first selected quadrant sets the radius, so indices must not be empty.
        AcGeVector3d radial = grips[indices.front()] + offset - circle.center();
        // Removes the part of the drag along the normal, so only movement in the circle's plane
        // counts. A quadrant at (2,0,0) from the centre, dragged by (1,0,5), gives (3,0,0) and
        // radius 3, not the longer slanted distance.
        radial -= n * radial.dotProduct(n);
        return circle.setRadius(radial.length());
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbCircle& circle = circleOf(entity);
        listLine(L"    center " + pointText(circle.center()) + L", radius " + number(circle.radius()));
    }
};

class ArcProtocol : public RoundProtocol {
public:
    static const AcDbArc& arcOf(const AcDbEntity& entity) { return static_cast<const AcDbArc&>(entity); }
    geo::Piece piece(const AcDbEntity& entity) const override {
        const AcDbArc& arc = arcOf(entity);
        // The end is lifted above the start so that the range always rises, even for an arc that
        // passes angle zero.
        return circlePiece(arc.center(), arc.normal(), arc.radius(), arc.startAngle(),
                           endAbove(arc.startAngle(), arc.endAngle()));
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const geo::Piece whole = piece(entity);
        points.push_back(whole.startPoint());
        // Depends on the rising range: for an arc from 350 to 10 degrees, the piece runs from 350
        // to 370 and the middle is 360. Averaging the stored angles would give 180, on the
        // opposite side.
        points.push_back(whole.point(0.5 * (whole.from + whole.to)));
        points.push_back(whole.endPoint());
        points.push_back(whole.origin);
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        auto& arc = static_cast<AcDbArc&>(entity);
        AcGePoint3dArray grips;
        gripPoints(entity, grips);
        // Flags instead of a direct shift, so an index given twice moves its grip once. Each index
        // must lie between 0 and 3.
        bool moved[4] = {false, false, false, false};
        for (int index : indices)
            moved[index] = true;
        // The centre grip moves the whole arc and overrides the other grips, whose new positions
        // would otherwise reshape it.
        if (moved[3])
            return arc.setCenter(arc.center() + offset);
        for (int k = 0; k < 3; ++k)
            if (moved[k])
                grips[k] += offset;
        // The arc through the three points, running from the start grip to the end grip.
        AcGeCircArc3d through;
        // Three points on one line define no circle. This is tested before the first setter, so a
        // refused move leaves the arc unchanged.
        if (!through.set(grips[0], grips[1], grips[2]))
            return Acad::eInvalidInput;
        const AcGeVector3d n = arc.normal().normal();
        // The arc is stored counterclockwise about its own normal, which is kept. Dragging the
        // middle across the chord reverses the direction, so start and end must swap. With grips
        // (1,0), (0,1), (-1,0) and the middle moved to (0,-1), the arc is stored from 180 to 0
        // degrees, which endAbove reads as 180 to 360, through 270.
        const bool counterclockwise = through.normal().dotProduct(n) > 0;
        const AcGePoint3d center = through.center();
        arc.setCenter(center);
        arc.setRadius(through.radius());
        arc.setStartAngle(frameAngle(center, n, counterclockwise ? grips[0] : grips[2]));
        return arc.setEndAngle(frameAngle(center, n, counterclockwise ? grips[2] : grips[0]));
    }
    Acad::ErrorStatus moveStretchPoints(AcDbEntity& entity, const AcDbIntArray&,
                                        const AcGeVector3d& offset) const override {
        // The stretch point is the centre, which is grip 3, so stretching moves the arc as a
        // whole. The caller's indices count stretch points, not grips, and aren't passed on.
        return moveGripPoints(entity, {3}, offset);
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbArc& arc = arcOf(entity);
        listLine(L"    center " + pointText(arc.center()) + L", radius " + number(arc.radius()) + L", from " +
                 degrees(arc.startAngle()) + L" to " + degrees(arc.endAngle()) + L" degrees");
    }
    Acad::ErrorStatus extend(AcDbCurve& curve, const geo::Path& path, bool atStart,
                             double param) const override {
        auto& arc = static_cast<AcDbArc&>(curve);
        // Only the end being extended takes the new parameter; the other keeps the path's value.
        const double from = atStart ? param : path.startParam(), to = atStart ? path.endParam() : param;
        // The extended arc may not pass over itself. Starting at 0, an end of 2 pi is accepted and
        // 3 pi refused; the small allowance keeps rounding from rejecting an exact full turn.
        if (to - from > 2 * kPi + 1e-12)
            return Acad::eInvalidInput;
        return atStart ? arc.setStartAngle(param) : arc.setEndAngle(param);
    }
};

// Ellipses and elliptical arcs: the parameter is the ellipse's own (point = centre + cos t major +
// sin t minor). Grips at the centre (moves it) and the axis ends (set that axis's length); the offset
// curves are splines.
class EllipseProtocol : public RoundProtocol {
public:
    static const AcDbEllipse& ellipseOf(const AcDbEntity& entity) {
        return static_cast<const AcDbEllipse&>(entity);
    }
    geo::Piece piece(const AcDbEntity& entity) const override {
        const AcDbEllipse& e = ellipseOf(entity);
        // The ellipse's own parameters are used as stored, without endAbove.
        return geo::Piece::arc(e.center(), e.majorAxis(), e.minorAxis(), e.startParam(), e.endParam(),
                               e.startParam(), e.endParam());
    }
    bool closed(const AcDbEntity& entity) const override { return ellipseOf(entity).isClosed(); }
    // moveGripPoints relies on this order: 0 is the centre, 1 and 2 the major axis ends, 3 and 4
    // the minor axis ends.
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
        // As with circles, the centre wins: the ellipse is shifted and its axes, ratio and range
        // are kept.
        for (int index : indices)
            if (index == 0)
                return e.set(e.center() + offset, e.normal(), e.majorAxis(), e.radiusRatio(), e.startParam(),
                             e.endParam());
        AcGePoint3dArray grips;
        gripPoints(entity, grips);
        const int index = indices.front();
        // Only the distance from the centre counts, so dragging an axis end sideways changes the
        // length but never turns the axis. Only the first index is used.
        const double length = (grips[index] + offset).distanceTo(e.center());
        const double major = e.majorAxis().length(), minor = major * e.radiusRatio();
        // The ratio is recomputed to hold the minor length: with axes 4 and 2, dragging a major
        // end to 5 gives 2/5 = 0.4. A length below the minor axis is refused because the ratio
        // would exceed 1.
        if (index <= 2) // a major axis end: the minor axis keeps its length
            return length < minor ? Acad::eInvalidInput
                                  : e.set(e.center(), e.normal(), e.majorAxis().normal() * length,
                                          minor / length, e.startParam(), e.endParam());
        // A minor axis end changes only the ratio: length 3 against major 4 gives 0.75. Zero, or
        // more than the major length, is refused.
        return length > major || length <= 0 ? Acad::eInvalidInput
                                             : e.set(e.center(), e.normal(), e.majorAxis(), length / major,
                                                     e.startParam(), e.endParam());
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbEllipse& e = ellipseOf(entity);
        // The major axis is a vector from the centre; adding it to the origin turns it into a
        // point that pointText can print.
        listLine(L"    center " + pointText(e.center()) + L", major axis " +
                 pointText(AcGePoint3d::kOrigin + e.majorAxis()) + L", ratio " + number(e.radiusRatio()) +
                 L", from " + degrees(e.startParam()) + L" to " + degrees(e.endParam()) + L" degrees");
    }
    Acad::ErrorStatus extend(AcDbCurve& curve, const geo::Path& path, bool atStart,
                             double param) const override {
        auto& e = static_cast<AcDbEllipse&>(curve);
        const double from = atStart ? param : path.startParam(), to = atStart ? path.endParam() : param;
        if (to - from > 2 * kPi + 1e-12)
            return Acad::eInvalidInput;
        // Both parameters are set in one call, with the axes passed back unchanged.
        return e.set(e.center(), e.normal(), e.majorAxis(), e.radiusRatio(), from, to);
    }
};

const CircleProtocol kCircle;
const ArcProtocol kArc;
const EllipseProtocol kEllipse;
// The objects above must be constructed first, since their addresses are handed over here. A
// failed registration stops the ones after it.
const bool kArcsRegistered = registerNative(L"AcDbCircle", &kCircle) && registerNative(L"AcDbArc", &kArc) &&
                             registerNative(L"AcDbEllipse", &kEllipse);

} // namespace

} // namespace cadhost::db::protocol
