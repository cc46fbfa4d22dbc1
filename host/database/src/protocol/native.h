// What the host's native classes answer of the entity protocol. Each class has one Native object, in a
// source file of its own, registered by class name; the protocol steps of AcDbEntity and AcDbCurve find
// the one of an entity's class or its nearest host parent (so an application's class derived from a
// line answers as a line until it overrides a step). Most answers follow from the entity's edges
// (pieces, marker-numbered) and, for curves, its path; a class adds what its own kind needs.
#pragma once

#include "protocol/pieces.h"

#include <string>

namespace cadhost::db::protocol {

// What a snap asks: the pick point, the last point, and the direction the view looks along.
struct SnapQuery {
    AcGePoint3d pick, last;
    AcGeVector3d viewDir{0, 0, 1};
};

class Native {
public:
    virtual ~Native() = default;

    // The edges in world coordinates (markers 1, 2, ...); empty for an entity without edges.
    virtual geo::Pieces edges(const AcDbEntity&) const { return {}; }
    // A curve's path over its parameter; false for a class that is no curve.
    virtual bool path(const AcDbEntity&, geo::Path&) const { return false; }

    virtual Acad::ErrorStatus explode(const AcDbEntity&, AcDbVoidPtrArray&) const {
        return Acad::eNotApplicable;
    }
    virtual void gripPoints(const AcDbEntity&, AcGePoint3dArray&) const {}
    // Moves the grips of the indices (valid ones) by the offset; the entity is open for write.
    virtual Acad::ErrorStatus moveGripPoints(AcDbEntity&, const AcDbIntArray&, const AcGeVector3d&) const {
        return Acad::eNotApplicable;
    }
    virtual void stretchPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const {
        gripPoints(entity, points);
    }
    virtual Acad::ErrorStatus moveStretchPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                                const AcGeVector3d& offset) const {
        return moveGripPoints(entity, indices, offset);
    }
    // Snap points of the class's own (insertion points, nodes, centres of whole shapes); those of the
    // edges (ends, midpoints, centres, quadrants, nearest, perpendicular, tangent) come from them
    // unless the class answers all itself.
    virtual bool snapsOnEdges() const { return true; }
    virtual void snapPoints(const AcDbEntity&, AcDb::OsnapMode, const SnapQuery&, AcGePoint3dArray&) const {}
    // What LIST shows after the kind, handle and layer.
    virtual void list(const AcDbEntity&) const {}
    virtual bool plane(const AcDbEntity&, AcGePlane&, AcDb::Planarity&) const { return false; }
    // A transformed copy; the default clones and transforms the clone.
    virtual Acad::ErrorStatus transformedCopy(const AcDbEntity& entity, const AcGeMatrix3d& matrix,
                                              AcDbEntity*& copy) const;
    virtual bool compoundTransform(const AcDbEntity&, AcGeMatrix3d&) const { return false; }

    // ---- curves ---------------------------------------------------------------------------------------
    // Moves the start (or end) to `param`, which lies beyond it; the curve is open for write.
    virtual Acad::ErrorStatus extend(AcDbCurve&, const geo::Path&, bool /*atStart*/, double /*param*/) const {
        return Acad::eNotApplicable;
    }
    // The curves between consecutive parameters (sorted, within the range; for an open curve its ends
    // are the first and last).
    virtual Acad::ErrorStatus split(const AcDbCurve&, const geo::Path&, const std::vector<double>&,
                                    AcDbVoidPtrArray&) const {
        return Acad::eNotApplicable;
    }
    // The offset curves in the plane of `normal`.
    virtual Acad::ErrorStatus offset(const AcDbCurve&, const geo::Path&, const AcGeVector3d& /*normal*/,
                                     double /*distance*/, AcDbVoidPtrArray&) const {
        return Acad::eNotApplicable;
    }
};

// A curve of one piece (a line, ray, construction line, circle, arc, ellipse or spline): its path is its
// edge, its split curves parts of it, its offset curves those of its piece.
class SinglePieceCurve : public Native {
public:
    bool path(const AcDbEntity& entity, geo::Path& path) const override;
    Acad::ErrorStatus split(const AcDbCurve& curve, const geo::Path& path, const std::vector<double>& at,
                            AcDbVoidPtrArray& pieces) const override;
    Acad::ErrorStatus offset(const AcDbCurve& curve, const geo::Path& path, const AcGeVector3d& normal,
                             double distance, AcDbVoidPtrArray& curves) const override;
};

// Registers the protocol of a host class (by its name); answers true (for static registration).
bool registerNative(const wchar_t* className, const Native* native);
// The protocol of the object's class or its nearest host parent; null for other classes.
const Native* nativeOf(const AcRxObject* object);
// The protocol registered for a class name (null: none).
const Native* nativeNamed(const wchar_t* className);

// ---- shared helpers of the classes' protocols
// -------------------------------------------------------------- An entity that answers `status` unless the
// object is open for write.
inline Acad::ErrorStatus writable(AcDbEntity& entity) {
    return entity.assertWriteEnabled();
}
// Whether every index is within [0, count).
bool validIndices(const AcDbIntArray& indices, size_t count);
// A new native curve of a piece (a line, ray, xline, arc, circle, ellipse or spline) with the
// properties of `like` (null: none); null for a piece of no length.
AcDbCurve* curveOfPiece(const geo::Piece& piece, const AcDbEntity* like);
// The offset of a piece in the plane of `normal` (positive: to the right of its direction, larger
// arcs); false when the piece vanishes.
bool offsetPiece(const geo::Piece& piece, const AcGeVector3d& normal, double distance, geo::Piece& out);
// An elliptical curve from a transformed arc piece (an arc or circle when it stays circular).
AcDbCurve* ellipticalCurveOf(const geo::Piece& piece, bool closed, const AcDbEntity* like);
// A spline through points of a curve at a distance from it (offsets of ellipses and splines).
AcDbCurve* offsetSplineOf(const geo::Path& path, const AcGeVector3d& normal, double distance,
                          const AcDbEntity* like);
// The curves between consecutive split parameters of a curve of one piece (for a closed one, round
// past its start; it needs two parameters).
Acad::ErrorStatus splitSinglePiece(const AcDbCurve& curve, const geo::Path& path,
                                   const std::vector<double>& at, AcDbVoidPtrArray& pieces);
// The offset of a curve of one piece: a line moved aside, an arc larger or smaller, else a spline through
// offset points.
Acad::ErrorStatus offsetSinglePiece(const AcDbCurve& curve, const geo::Path& path, const AcGeVector3d& normal,
                                    double distance, AcDbVoidPtrArray& curves);
// The plane of points: kPlanar when they span one (its normal on the side of `side`), kLinear when they
// lie on one line, kNonPlanar when some lie off the plane of the others; false without points.
bool planeOfPoints(const std::vector<AcGePoint3d>& points, const AcGeVector3d& side, AcGePlane& plane,
                   AcDb::Planarity& planarity);
// A lightweight polyline of pieces end to end (segments and circular arcs in one plane).
AcDbPolyline* polylineOfPieces(const geo::Pieces& pieces, const AcGeVector3d& normal, bool closed,
                               const AcDbEntity* like);
// The plane normal of a straight curve: its own normal when at right angles to the direction, else
// the XY plane's when that is, else any normal at right angles.
AcGeVector3d straightCurveNormal(const AcGeVector3d& direction, const AcGeVector3d& own);
// An offset in world coordinates expressed in a plane's own coordinates (for 2D vertices).
AcGeVector2d inPlane(const AcGeVector3d& offset, const AcGeVector3d& normal);

// ---- listing
// ----------------------------------------------------------------------------------------------- Numbers
// rounded to six decimals, without "-0"; points as "(x,y,z)"; angles in degrees.
std::wstring number(double value);
std::wstring pointText(const AcGePoint3d& point);
std::wstring pointText(const AcGePoint2d& point);
std::wstring degrees(double radians);
std::wstring handleText(AcDbObjectId id);
// One line of LIST output.
void listLine(const std::wstring& text);
// LIST's lines for the members other programs' drawings carry (member_list.cpp).
void listMemberLines(const AcDbEntity& entity);

} // namespace cadhost::db::protocol
