// The host's native entities with their geometry: line, circle, arc, lightweight polyline, ellipse,
// hatch, text, multiline text, block reference and point. The other native classes of the class
// dictionary have identity only.
#pragma once

#include "db_object.h"
#include "db_symtab.h"

#include <memory>
#include <string>
#include <vector>

namespace AcDb {
enum LineSpacingStyle : int { kAtLeast = 1, kExactly = 2 };
} // namespace AcDb

#define CADHOST_ENTITY_FILING(CLASS)                                                                         \
    CADHOST_FILED_FROM_LIST(CLASS)                                                                           \
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;                                                    \
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;                                \
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& matrix) override;

// The sub-entities an entity owns in order (attributes of a block reference, vertices of an
// old-style polyline), ended by a sequence end; kept out of the block's own list. The host's
// bookkeeping for its files.
struct AcDbOwnedSequence {
    AcDbObjectIdArray items;
    AcDbObjectId end;
};
using AcDbObjectIterator = AcDbIdIterator;

// The curve protocol. A curve runs over a parameter from its start to its end parameter: the distance
// from the start on a line or ray (an infinite line from its base point both ways), the angle on a
// circle, arc or ellipse, the vertex index plus the share of the segment on a polyline, the knot
// value on a spline. Points and parameters off the curve, and parameters and distances beyond its
// ends, give eInvalidInput. The native classes answer with their geometry; another class derived
// from this one without its own answers gets eNotImplementedYet (false for the questions).
class AcDbCurve : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbCurve)
    virtual bool isClosed() const;
    virtual bool isPeriodic() const;
    virtual Acad::ErrorStatus getStartParam(double& param) const;
    virtual Acad::ErrorStatus getEndParam(double& param) const;
    virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const;
    virtual Acad::ErrorStatus getDistAtParam(double param, double& dist) const;
    virtual Acad::ErrorStatus getParamAtDist(double dist, double& param) const;
    virtual Acad::ErrorStatus getDistAtPoint(const AcGePoint3d& point, double& dist) const;
    virtual Acad::ErrorStatus getPointAtDist(double dist, AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& firstDeriv) const;
    virtual Acad::ErrorStatus getFirstDeriv(const AcGePoint3d& point, AcGeVector3d& firstDeriv) const;
    virtual Acad::ErrorStatus getSecondDeriv(double param, AcGeVector3d& secondDeriv) const;
    virtual Acad::ErrorStatus getSecondDeriv(const AcGePoint3d& point, AcGeVector3d& secondDeriv) const;
    // The curve's point nearest to `givenPoint`; with `extend` the curve's extension counts too
    // (lines without ends, arcs as circles, the end segments of a polyline). With a direction, the
    // nearest as seen along it (the points projected onto the plane normal to it).
    virtual Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                bool extend = false) const;
    virtual Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                                AcGePoint3d& pointOnCurve, bool extend = false) const;
    // New curves (the caller's) at a distance in the curve's plane: larger for a positive distance on
    // circles and arcs, to the right of the direction of travel on lines and open polylines, outward
    // on closed counterclockwise polylines. An ellipse or spline gives a spline through offset points.
    virtual Acad::ErrorStatus getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const;
    // The offset in the plane of `normal` (the curve must lie in it).
    virtual Acad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const AcGeVector3d& normal, double offsetDist,
                                                              AcDbVoidPtrArray& offsetCurves) const;
    // New curves (the caller's) between consecutive split parameters or points, from the start to the
    // end (of a closed curve: from the first split round to it).
    virtual Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                             AcDbVoidPtrArray& curveSegments) const;
    virtual Acad::ErrorStatus getSplitCurves(const AcGePoint3dArray& points,
                                             AcDbVoidPtrArray& curveSegments) const;
    // Moves the start or end of the curve to a parameter beyond it (eInvalidInput for one inside), or
    // to a point on its extension.
    virtual Acad::ErrorStatus extend(double newParam);
    virtual Acad::ErrorStatus extend(bool extendStart, const AcGePoint3d& toPoint);
    // The area the curve encloses in its plane (an open curve closed by the chord of its ends).
    virtual Acad::ErrorStatus getArea(double& area) const;
};

class AcDbLine : public AcDbCurve {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbLine)
    AcDbLine() = default;
    AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : start_(start), end_(end) {}
    AcGePoint3d startPoint() const;
    AcGePoint3d endPoint() const;
    Acad::ErrorStatus setStartPoint(const AcGePoint3d& point);
    Acad::ErrorStatus setEndPoint(const AcGePoint3d& point);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double thickness() const;
    Acad::ErrorStatus setThickness(double thickness);
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    CADHOST_ENTITY_FILING(AcDbLine)

private:
    AcGePoint3d start_, end_;
    AcGeVector3d normal_{0, 0, 1};
    double thickness_ = 0;
};

class AcDbCircle : public AcDbCurve {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbCircle)
    AcDbCircle() = default;
    AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
        : center_(center), normal_(normal), radius_(radius) {}
    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& center);
    double radius() const;
    Acad::ErrorStatus setRadius(double radius); // eInvalidInput unless positive
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double thickness() const { return thickness_; }
    Acad::ErrorStatus setThickness(double thickness);
    bool isClosed() const override { return true; }
    CADHOST_ENTITY_FILING(AcDbCircle)

protected:
    AcGePoint3d center_;
    AcGeVector3d normal_{0, 0, 1};
    double radius_ = 1, thickness_ = 0;
};

class AcDbArc : public AcDbCurve {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbArc)
    AcDbArc() = default;
    AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
        : center_(center), radius_(radius), start_(startAngle), end_(endAngle) {}
    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& center);
    double radius() const;
    Acad::ErrorStatus setRadius(double radius);
    double startAngle() const;
    double endAngle() const;
    Acad::ErrorStatus setStartAngle(double angle);
    Acad::ErrorStatus setEndAngle(double angle);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    double thickness() const { return thickness_; }
    Acad::ErrorStatus setThickness(double thickness);
    CADHOST_ENTITY_FILING(AcDbArc)

private:
    AcGePoint3d center_;
    AcGeVector3d normal_{0, 0, 1};
    double radius_ = 1, start_ = 0, end_ = 0, thickness_ = 0;
};

class AcDbPolyline : public AcDbCurve {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbPolyline)
    AcDbPolyline() = default;
    unsigned int numVerts() const;
    // Inserts before `index` (== numVerts() appends).
    Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0,
                                  double startWidth = -1, double endWidth = -1);
    Acad::ErrorStatus removeVertexAt(unsigned int index);
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& point) const;
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;
    Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& point);
    Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
    Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
    bool isClosed() const override;
    void setClosed(bool closed);
    double elevation() const;
    void setElevation(double elevation);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double constantWidth() const;
    Acad::ErrorStatus setConstantWidth(double width);
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    // Takes the vertices, bulges, widths, closure, elevation and normal of an old-style 2D
    // polyline whose vertices can be opened (the polyline itself stays as it is). A fitted or spline
    // polyline, one without vertices or another class gives eNotApplicable (eInvalidInput for null);
    // handing the database identity over (transferId) is not supported (eNotImplementedYet).
    Acad::ErrorStatus convertFrom(AcDbEntity*& polyline, bool transferId = true);
    CADHOST_ENTITY_FILING(AcDbPolyline)

    struct Vertex {
        AcGePoint2d point;
        double bulge = 0, startWidth = 0, endWidth = 0;
    };

private:
    std::vector<Vertex> vertices_;
    bool closed_ = false;
    double elevation_ = 0, constantWidth_ = 0;
    AcGeVector3d normal_{0, 0, 1};
};

// Old-style polylines: vertices as entities of their own, owned by the polyline and ended by a
// sequence end. Flags of the 2D polyline: closed 1, linetype generated 128.
class AcDbVertex : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbVertex)
    AcGePoint3d position() const { return position_; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    CADHOST_FILED_FROM_LIST(AcDbVertex)

protected:
    AcGePoint3d position_;
};

class AcDb2dVertex : public AcDbVertex {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDb2dVertex)
    AcDb2dVertex() = default;
    explicit AcDb2dVertex(const AcGePoint3d& position, double bulge = 0, double startWidth = 0,
                          double endWidth = 0);
    double bulge() const { return bulge_; }
    Acad::ErrorStatus setBulge(double bulge);
    double startWidth() const { return startWidth_; }
    double endWidth() const { return endWidth_; }
    Acad::ErrorStatus setStartWidth(double width);
    Acad::ErrorStatus setEndWidth(double width);
    CADHOST_FILED_FROM_LIST(AcDb2dVertex)

private:
    double bulge_ = 0, startWidth_ = 0, endWidth_ = 0;
    int flags_ = 0;
};

class AcDb3dPolylineVertex : public AcDbVertex {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDb3dPolylineVertex)
    AcDb3dPolylineVertex() = default;
    explicit AcDb3dPolylineVertex(const AcGePoint3d& position) { position_ = position; }
    CADHOST_FILED_FROM_LIST(AcDb3dPolylineVertex)
};

#define CADHOST_OLD_POLYLINE_MEMBERS(VERTEX)                                                                 \
    bool isClosed() const override {                                                                         \
        return closed_;                                                                                      \
    }                                                                                                        \
    Acad::ErrorStatus makeClosed();                                                                          \
    Acad::ErrorStatus makeOpen();                                                                            \
    /* The polyline must be in a database and open for write; the vertex becomes resident, owned by          \
       the polyline, and stays open for write (close it). */                                                 \
    Acad::ErrorStatus appendVertex(VERTEX* vertex);                                                          \
    Acad::ErrorStatus appendVertex(AcDbObjectId& id, VERTEX* vertex);                                        \
    AcDbObjectIterator* vertexIterator() const;                                                              \
    AcDbOwnedSequence& ownedSequence() {                                                                     \
        return vertices_;                                                                                    \
    }                                                                                                        \
    const AcDbOwnedSequence& ownedSequence() const {                                                         \
        return vertices_;                                                                                    \
    }                                                                                                        \
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;                                      \
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;

namespace AcDb {
enum Poly2dType : int {
    k2dSimplePoly = 0,
    k2dFitCurvePoly = 1,
    k2dQuadSplinePoly = 2,
    k2dCubicSplinePoly = 3
};
} // namespace AcDb

class AcDb2dPolyline : public AcDbCurve {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDb2dPolyline)
    CADHOST_OLD_POLYLINE_MEMBERS(AcDb2dVertex)
    // Simple, or fitted (flag 2) or spline (flag 4; filed without its kind, told as cubic).
    AcDb::Poly2dType polyType() const {
        return (flags_ & 4)   ? AcDb::k2dCubicSplinePoly
               : (flags_ & 2) ? AcDb::k2dFitCurvePoly
                              : AcDb::k2dSimplePoly;
    }
    double elevation() const { return elevation_; }
    Acad::ErrorStatus setElevation(double elevation);
    AcGeVector3d normal() const { return normal_; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double defaultStartWidth() const { return startWidth_; }
    double defaultEndWidth() const { return endWidth_; }
    Acad::ErrorStatus setDefaultStartWidth(double width);
    Acad::ErrorStatus setDefaultEndWidth(double width);
    CADHOST_ENTITY_FILING(AcDb2dPolyline)

private:
    AcDbOwnedSequence vertices_;
    bool closed_ = false;
    int flags_ = 0; // the flags beyond "closed", kept
    double elevation_ = 0, startWidth_ = 0, endWidth_ = 0;
    AcGeVector3d normal_{0, 0, 1};
};

class AcDb3dPolyline : public AcDbCurve {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDb3dPolyline)
    CADHOST_OLD_POLYLINE_MEMBERS(AcDb3dPolylineVertex)
    CADHOST_ENTITY_FILING(AcDb3dPolyline)

private:
    AcDbOwnedSequence vertices_;
    bool closed_ = false;
    int flags_ = 0;
};
#undef CADHOST_OLD_POLYLINE_MEMBERS

// Splines: NURBS data (degree, knots, control points, weights when rational) and, for a spline
// defined by fit points, the fit data (points, tolerance, end tangents). Flags as DXF has them:
// closed 1, periodic 2, rational 4, planar 8, linear 16.
class AcDbSpline : public AcDbCurve {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbSpline)
    AcDbSpline() = default;
    // From fit points (order = degree + 1) with end tangents (zero vectors: none).
    AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
               const AcGeVector3d& endTangent, int order = 4, double fitTolerance = 0);
    // From NURBS data.
    AcDbSpline(int degree, bool rational, bool closed, bool periodic, const AcGePoint3dArray& controlPoints,
               const AcGeDoubleArray& knots, const AcGeDoubleArray& weights, double controlPtTol = 0,
               double knotTol = 0);
    int degree() const { return degree_; }
    bool isClosed() const override { return (flags_ & 1) != 0; }
    bool isPeriodic() const { return (flags_ & 2) != 0; }
    bool isRational() const { return (flags_ & 4) != 0; }
    int numControlPoints() const { return static_cast<int>(controlPoints_.size()); }
    int numFitPoints() const { return static_cast<int>(fitPoints_.size()); }
    bool hasFitData() const { return !fitPoints_.empty(); }
    // eInvalidInput for inconsistent data: a degree outside 1..25, knots that do not match the control
    // points, weights (when rational) that do not.
    Acad::ErrorStatus getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                   AcGePoint3dArray& controlPoints, AcGeDoubleArray& knots,
                                   AcGeDoubleArray& weights, double& controlPtTol, double& knotTol) const;
    Acad::ErrorStatus setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                   const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                                   const AcGeDoubleArray& weights, double controlPtTol = 0,
                                   double knotTol = 0);
    // eNotApplicable without fit data.
    Acad::ErrorStatus getFitData(AcGePoint3dArray& fitPoints, int& degree, double& fitTolerance,
                                 bool& tangentsExist, AcGeVector3d& startTangent,
                                 AcGeVector3d& endTangent) const;
    Acad::ErrorStatus setFitData(const AcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                                 const AcGeVector3d& startTangent, const AcGeVector3d& endTangent);
    AcGeVector3d normal() const { return normal_; }
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    CADHOST_ENTITY_FILING(AcDbSpline)

private:
    int degree_ = 3, flags_ = 8;
    AcGePoint3dArray controlPoints_, fitPoints_;
    AcGeDoubleArray knots_, weights_;
    double knotTol_ = 1e-10, controlTol_ = 1e-10, fitTol_ = 1e-10;
    AcGeVector3d startTangent_, endTangent_, normal_{0, 0, 1};
};

class AcDbEllipse : public AcDbCurve {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbEllipse)
    AcDbEllipse() = default;
    // The ratio (minor / major) in (0, 1]; parameters of a full ellipse are 0 and 2 pi.
    Acad::ErrorStatus set(const AcGePoint3d& center, const AcGeVector3d& normal,
                          const AcGeVector3d& majorAxis, double radiusRatio, double startParam = 0,
                          double endParam = 6.283185307179586);
    AcGePoint3d center() const;
    AcGeVector3d normal() const;
    AcGeVector3d majorAxis() const;
    AcGeVector3d minorAxis() const;
    double radiusRatio() const;
    double startParam() const;
    double endParam() const;
    // The ends as angles from the major axis (the polar angle of the end point in the ellipse's
    // frame); a whole turn between the parameters stays a whole turn between the angles.
    double startAngle() const;
    double endAngle() const;
    Acad::ErrorStatus setStartAngle(double angle);
    Acad::ErrorStatus setEndAngle(double angle);
    bool isClosed() const override;
    CADHOST_ENTITY_FILING(AcDbEllipse)

private:
    AcGePoint3d center_;
    AcGeVector3d normal_{0, 0, 1}, major_{1, 0, 0};
    double ratio_ = 1, start_ = 0, end_ = 6.283185307179586;
};

class AcDbHatch : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbHatch)
    enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
    enum HatchLoopType {
        kDefault = 0,
        kExternal = 1,
        kPolyline = 2,
        kDerived = 4,
        kTextbox = 8,
        kOutermost = 0x10
    };
    AcDbHatch() = default;
    Acad::ErrorStatus setPattern(HatchPatternType type, const ACHAR* name);
    HatchPatternType patternType() const;
    const ACHAR* patternName() const;
    bool isSolidFill() const;
    double patternScale() const;
    Acad::ErrorStatus setPatternScale(double scale);
    double patternAngle() const;
    Acad::ErrorStatus setPatternAngle(double angle);
    double elevation() const;
    Acad::ErrorStatus setElevation(double elevation);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    bool associative() const;
    Acad::ErrorStatus setAssociative(bool associative);
    // Style: 0 normal (odd parity), 1 outer, 2 ignore.
    enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };
    HatchStyle hatchStyle() const { return style_; }
    Acad::ErrorStatus setHatchStyle(HatchStyle style);
    // A user-defined pattern drawn crossed.
    bool patternDouble() const { return double_; }
    Acad::ErrorStatus setPatternDouble(bool isDouble);
    // Polyline loops: vertices with bulges (bulges may be empty, or one per vertex).
    int numLoops() const;
    Acad::ErrorStatus appendLoop(int loopType, const AcGePoint2dArray& vertices,
                                 const AcGeDoubleArray& bulges);
    // eNotApplicable for a loop of edges.
    Acad::ErrorStatus getLoopAt(int index, int& loopType, AcGePoint2dArray& vertices,
                                AcGeDoubleArray& bulges) const;
    // Loops of edges: AcGeLineSeg2d (type 1), AcGeCircArc2d (2), AcGeEllipArc2d (3), AcGeNurbCurve2d (4).
    // Appending copies the curves; getLoopAt hands out curves the hatch owns until it changes (a loop
    // of a polyline comes as lines and arcs).
    enum EdgeType { kLine = 1, kCirArc = 2, kEllArc = 3, kSpline = 4 };
    Acad::ErrorStatus appendLoop(int loopType, const AcGeVoidPointerArray& edgePtrs,
                                 const AcGeIntArray& edgeTypes);
    Acad::ErrorStatus getLoopAt(int index, int& loopType, AcGeVoidPointerArray& edgePtrs,
                                AcGeIntArray& edgeTypes) const;
    Acad::ErrorStatus removeLoopAt(int index);
    // Associative boundaries: the objects a loop was made from. Their ids are filed with the loop (so
    // deep clone, insert and wblock translate them) and each boundary object has the hatch as a
    // persistent reactor once both are in a drawing. appendLoop makes the loop from the objects (a
    // circle, or a closed polyline, in the hatch's plane; eInvalidInput for others) and makes the
    // hatch associative.
    Acad::ErrorStatus appendLoop(int loopType, const AcDbObjectIdArray& dbObjIds);
    Acad::ErrorStatus getAssocObjIdsAt(int loopIndex, AcDbObjectIdArray& dbObjIds) const;
    // The ids of every loop, in order.
    Acad::ErrorStatus getAssocObjIds(AcDbObjectIdArray& dbObjIds) const;
    Acad::ErrorStatus setAssocObjIdsAt(int loopIndex, const AcDbObjectIdArray& dbObjIds);
    Acad::ErrorStatus removeAssocObjIds();
    // The spacing of a user-defined pattern (drawings keep it where a pattern keeps its scale).
    double patternSpace() const { return scale_; }
    Acad::ErrorStatus setPatternSpace(double space); // eInvalidInput unless positive
    // The point the pattern starts from, in the hatch's plane.
    AcGePoint2d originPoint() const { return origin_; }
    Acad::ErrorStatus setOriginPoint(const AcGePoint2d& origin);
    // Gradient fills: a hatch is a pattern hatch or a gradient; a gradient has a type (predefined by
    // name, or user-defined), an angle, one or two colours with their positions, a tint for the
    // one-colour mode and a shift.
    enum HatchObjectType { kHatchObject = 0, kGradientObject = 1 };
    enum GradientPatternType { kPreDefinedGradient = 0, kUserDefinedGradient = 1 };
    HatchObjectType hatchObjectType() const { return gradient_.on ? kGradientObject : kHatchObject; }
    bool isGradient() const { return gradient_.on; }
    Acad::ErrorStatus setHatchObjectType(HatchObjectType type);
    GradientPatternType gradientType() const { return gradient_.type; }
    const ACHAR* gradientName() const { return gradient_.name.c_str(); }
    Acad::ErrorStatus setGradient(GradientPatternType type, const ACHAR* name); // a name for predefined
    double gradientAngle() const { return gradient_.angle; }
    Acad::ErrorStatus setGradientAngle(double angle);
    bool getGradientOneColorMode() const { return gradient_.oneColor; }
    Acad::ErrorStatus setGradientOneColorMode(bool oneColor);
    // At most two colours, each with its position (0..1).
    void getGradientColors(std::vector<AcCmColor>& colors, std::vector<float>& values) const;
    Acad::ErrorStatus setGradientColors(const std::vector<AcCmColor>& colors,
                                        const std::vector<float>& values);
    float getShadeTintValue() const { return gradient_.tint; }
    Acad::ErrorStatus setShadeTintValue(float tint);
    float gradientShift() const { return gradient_.shift; }
    Acad::ErrorStatus setGradientShift(float shift);
    // Recomputes the fill from the loops and pattern; this host draws from them directly and keeps
    // nothing to recompute.
    Acad::ErrorStatus evaluateHatch(bool underEstimateNumLines = false);
    CADHOST_ENTITY_FILING(AcDbHatch)

    // An edge as filed: a line from a to b; an arc about a of `radius` (angles in radians); an
    // elliptical arc about a whose major axis ends at a + b, with the minor/major `radius` ratio; a
    // spline with its NURBS data and fit data.
    struct Edge {
        int type = kLine;
        AcGePoint2d a, b;
        double radius = 0, start = 0, end = 0;
        bool ccw = true;
        int degree = 3;
        bool rational = false, periodic = false;
        AcGeDoubleArray knots, weights;
        AcGePoint2dArray control, fit;
        AcGeVector2d startTangent, endTangent;
    };
    struct Loop {
        int type = kPolyline;
        AcGePoint2dArray vertices;
        AcGeDoubleArray bulges;
        std::vector<Edge> edges;   // a loop without the polyline bit
        AcDbObjectIdArray sources; // the boundary objects of an associative hatch
    };

private:
    std::vector<Loop> loops_;
    mutable std::vector<std::unique_ptr<AcGeCurve2d>> handedOut_; // the curves getLoopAt gave
    HatchPatternType patternType_ = kPreDefined;
    std::wstring pattern_ = L"SOLID";
    double scale_ = 1, angle_ = 0, elevation_ = 0;
    AcGeVector3d normal_{0, 0, 1};
    bool associative_ = false, double_ = false;
    HatchStyle style_ = kNormal;
    AcGePoint2d origin_;
    struct Gradient {
        bool on = false, oneColor = false;
        GradientPatternType type = kPreDefinedGradient;
        std::wstring name = L"LINEAR";
        double angle = 0;
        float tint = 0, shift = 0;
        std::vector<AcCmColor> colors;
        std::vector<float> values;
    } gradient_;
};

namespace AcDb {
enum TextHorzMode : int {
    kTextLeft = 0,
    kTextCenter = 1,
    kTextRight = 2,
    kTextAlign = 3,
    kTextMid = 4,
    kTextFit = 5
};
enum TextVertMode : int { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };
} // namespace AcDb

class AcDbText : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbText)
    AcDbText() = default;
    AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style = {}, double height = 0,
             double rotation = 0);
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    const ACHAR* textStringConst() const;
    ACHAR* textString() const; // malloc'ed copy
    Acad::ErrorStatus setTextString(const ACHAR* text);
    double height() const;
    Acad::ErrorStatus setHeight(double height);
    double rotation() const;
    Acad::ErrorStatus setRotation(double rotation);
    double widthFactor() const;
    Acad::ErrorStatus setWidthFactor(double factor);
    AcDbObjectId textStyle() const;
    Acad::ErrorStatus setTextStyle(AcDbObjectId style);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    // The point the text is aligned on (for modes other than left and base).
    AcGePoint3d alignmentPoint() const;
    Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& point);
    AcDb::TextHorzMode horizontalMode() const;
    Acad::ErrorStatus setHorizontalMode(AcDb::TextHorzMode mode);
    AcDb::TextVertMode verticalMode() const;
    Acad::ErrorStatus setVerticalMode(AcDb::TextVertMode mode);
    double oblique() const;
    Acad::ErrorStatus setOblique(double angle);
    double thickness() const;
    Acad::ErrorStatus setThickness(double thickness);
    CADHOST_ENTITY_FILING(AcDbText)

protected:
    static AcDb::TextVertMode verticalModeOf(int mode); // out of range: base
    AcGePoint3d position_, alignment_;
    std::wstring text_;
    double height_ = 0.2, rotation_ = 0, widthFactor_ = 1, oblique_ = 0, thickness_ = 0;
    AcDbObjectId style_;
    AcGeVector3d normal_{0, 0, 1};
    AcDb::TextHorzMode horizontal_ = AcDb::kTextLeft;
    AcDb::TextVertMode vertical_ = AcDb::kTextBase;
};

// The texts of a block's attributes: a definition in the block, an attribute in each reference.
// Flags: invisible 1, constant 2, verifiable 4, preset 8.
#define CADHOST_ATTRIBUTE_MEMBERS                                                                            \
    const ACHAR* tagConst() const {                                                                          \
        return tag_.c_str();                                                                                 \
    }                                                                                                        \
    ACHAR* tag() const;                                                                                      \
    Acad::ErrorStatus setTag(const ACHAR* tag); /* no blanks, not empty */                                   \
    bool isInvisible() const {                                                                               \
        return (flags_ & 1) != 0;                                                                            \
    }                                                                                                        \
    Acad::ErrorStatus setInvisible(bool invisible);                                                          \
    bool isConstant() const {                                                                                \
        return (flags_ & 2) != 0;                                                                            \
    }                                                                                                        \
    bool isVerifiable() const {                                                                              \
        return (flags_ & 4) != 0;                                                                            \
    }                                                                                                        \
    bool isPreset() const {                                                                                  \
        return (flags_ & 8) != 0;                                                                            \
    }                                                                                                        \
    int fieldLength() const {                                                                                \
        return fieldLength_;                                                                                 \
    }                                                                                                        \
    Acad::ErrorStatus setFieldLength(int length);                                                            \
    bool lockPositionInBlock() const {                                                                       \
        return state_.lockPosition;                                                                          \
    }                                                                                                        \
    Acad::ErrorStatus setLockPositionInBlock(bool locked);

// The attribute's own values beyond the text: its version, whether its position is locked in the
// reference, and its kind (1 single line, 2 a multiline attribute, 4 a multiline definition).
struct AcDbAttributeState {
    int version = 0, type = 1;
    bool lockPosition = false;
};

class AcDbAttributeDefinition : public AcDbText {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbAttributeDefinition)
    AcDbAttributeDefinition() = default;
    AcDbAttributeDefinition(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag,
                            const ACHAR* prompt, AcDbObjectId style = {});
    CADHOST_ATTRIBUTE_MEMBERS
    Acad::ErrorStatus setConstant(bool constant);
    Acad::ErrorStatus setVerifiable(bool verifiable);
    Acad::ErrorStatus setPreset(bool preset);
    const ACHAR* promptConst() const { return prompt_.c_str(); }
    ACHAR* prompt() const;
    Acad::ErrorStatus setPrompt(const ACHAR* prompt);
    // A multiline definition (its attributes multiline too); the text stays as it is.
    bool isMTextAttributeDefinition() const { return state_.type != 1; }
    Acad::ErrorStatus convertIntoMTextAttributeDefinition(bool multiline = true);
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    CADHOST_FILED_FROM_LIST(AcDbAttributeDefinition)

private:
    std::wstring tag_, prompt_;
    int flags_ = 0, fieldLength_ = 0;
    AcDbAttributeState state_;
};

class AcDbAttribute : public AcDbText {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbAttribute)
    AcDbAttribute() = default;
    AcDbAttribute(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag, AcDbObjectId style = {});
    CADHOST_ATTRIBUTE_MEMBERS
    // The definition's text, tag, flags and properties, placed by the reference's transform.
    Acad::ErrorStatus setAttributeFromBlock(const AcDbAttributeDefinition* definition,
                                            const AcGeMatrix3d& blockTransform);
    bool isMTextAttribute() const { return state_.type != 1; }
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    CADHOST_FILED_FROM_LIST(AcDbAttribute)

private:
    std::wstring tag_;
    int flags_ = 0, fieldLength_ = 0;
    AcDbAttributeState state_;
};
#undef CADHOST_ATTRIBUTE_MEMBERS

// The end of an owned sequence (SEQEND).
class AcDbSequenceEnd : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbSequenceEnd)
    CADHOST_FILED_FROM_LIST(AcDbSequenceEnd)
};

// The begin and end of a block's entities (BLOCK and ENDBLK in DXF), owned by the block table record
// and kept out of its entity list. The begin files the block's name, flags, origin and path from its
// record. A block has them once they are opened (AcDbBlockTableRecord::openBlockBegin), or when its
// file gave them groups the host would otherwise drop (extended data, other properties); they keep
// every group read.
class AcDbBlockBegin : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbBlockBegin)
    CADHOST_FILED_FROM_LIST(AcDbBlockBegin)
};
class AcDbBlockEnd : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbBlockEnd)
    CADHOST_FILED_FROM_LIST(AcDbBlockEnd)
};

class AcGiWorldDraw;

// One piece of a multiline text as laid out: a run of characters of one format on one line.
struct AcDbMTextFragment {
    AcGePoint3d location; // the start of the run's baseline
    AcGeVector3d normal{0, 0, 1}, direction{1, 0, 0};
    std::wstring text;
    std::wstring font, bigfont; // font files of a shape font (empty for a TrueType face)
    AcGePoint2d extents;        // width along the direction, and height
    double capsHeight = 0, widthFactor = 1, obliqueAngle = 0, trackingFactor = 1;
    uint16_t colorIndex = 256; // 256: the text's own colour
    bool vertical = false;
    bool stackTop = false, stackBottom = false, underlined = false, overlined = false, strikethrough = false;
    AcGePoint3d underPoints[2], overPoints[2], strikePoints[2]; // the lines, when drawn
    std::wstring fontname;                                      // a TrueType face
    bool bold = false, italic = false;
    int charset = 0;
};
// Called for each fragment in order; answer 1 to go on, 0 to stop.
using AcDbMTextEnum = int (*)(AcDbMTextFragment* fragment, void* param);

class AcDbMText : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbMText)
    enum AttachmentPoint {
        kTopLeft = 1,
        kTopCenter,
        kTopRight,
        kMiddleLeft,
        kMiddleCenter,
        kMiddleRight,
        kBottomLeft,
        kBottomCenter,
        kBottomRight
    };
    enum FlowDirection { kLtoR = 1, kRtoL = 2, kTtoB = 3, kBtoT = 4, kByStyle = 5 };
    AcDbMText() = default;
    AcGePoint3d location() const;
    Acad::ErrorStatus setLocation(const AcGePoint3d& location);
    const ACHAR* contents() const;
    Acad::ErrorStatus setContents(const ACHAR* text);
    double textHeight() const;
    Acad::ErrorStatus setTextHeight(double height);
    double width() const;
    Acad::ErrorStatus setWidth(double width);
    AttachmentPoint attachment() const;
    Acad::ErrorStatus setAttachment(AttachmentPoint attachment);
    FlowDirection flowDirection() const;
    Acad::ErrorStatus setFlowDirection(FlowDirection direction);
    AcGeVector3d direction() const;
    Acad::ErrorStatus setDirection(const AcGeVector3d& direction);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    AcDbObjectId textStyle() const;
    Acad::ErrorStatus setTextStyle(AcDbObjectId style);
    // The angle of the direction in the plane (setting it makes the direction lie in the XY plane).
    double rotation() const;
    Acad::ErrorStatus setRotation(double rotation);
    // The contents laid out: lines broken at paragraphs ("\P") and, with a width, between words;
    // a fragment per run of one format (height "\H", width factor "\W", obliquing "\Q",
    // tracking "\T", colour "\C", font "\f" or "\F", underline "\L", overline "\O", strike
    // "\K", stacks "\S", groups in braces). The drawing context is not needed by this host.
    void explodeFragments(AcDbMTextEnum enumerator, void* param, AcGiWorldDraw* context = nullptr) const;
    // The text without its formatting codes (paragraphs as line feeds).
    std::wstring text() const;

    // ---- background fill (DXF 90, 63/421, 45, 441) ----
    Acad::ErrorStatus setBackgroundFill(bool enable);
    bool backgroundFillOn() const { return (fill_ & kFillOn) != 0; }
    Acad::ErrorStatus getBackgroundFillColor(AcCmColor& color) const;
    Acad::ErrorStatus setBackgroundFillColor(const AcCmColor& color);
    // The margin around the text: 1 (tight) to 5 times the text height.
    Acad::ErrorStatus getBackgroundScaleFactor(double& factor) const;
    Acad::ErrorStatus setBackgroundScaleFactor(double factor);
    Acad::ErrorStatus getBackgroundTransparency(AcCmTransparency& transparency) const;
    Acad::ErrorStatus setBackgroundTransparency(const AcCmTransparency& transparency);
    // The fill in the drawing's background colour rather than its own.
    bool useBackgroundColorOn() const { return (fill_ & kFillBackground) != 0; }
    Acad::ErrorStatus setUseBackgroundColor(bool enable);

    // ---- line spacing (DXF 73, 44) ----
    AcDb::LineSpacingStyle lineSpacingStyle() const { return spacingStyle_; }
    Acad::ErrorStatus setLineSpacingStyle(AcDb::LineSpacingStyle style);
    double lineSpacingFactor() const { return spacingFactor_; }
    Acad::ErrorStatus setLineSpacingFactor(double factor); // 0.25 to 4

    // ---- columns (DXF 75, 76, 48, 49, 78, 79, 50) ----
    enum ColumnType { kNoColumns = 0, kStaticColumns = 1, kDynamicColumns = 2 };
    Acad::ErrorStatus getColumnType(ColumnType& type) const;
    Acad::ErrorStatus setColumnType(ColumnType type);
    Acad::ErrorStatus getColumnCount(int& count) const;
    Acad::ErrorStatus setColumnCount(int count); // 0 to 100
    Acad::ErrorStatus getColumnWidth(double& width) const;
    Acad::ErrorStatus setColumnWidth(double width);
    Acad::ErrorStatus getColumnGutterWidth(double& width) const;
    Acad::ErrorStatus setColumnGutterWidth(double width);
    Acad::ErrorStatus getColumnAutoHeight(bool& autoHeight) const;
    Acad::ErrorStatus setColumnAutoHeight(bool autoHeight);
    Acad::ErrorStatus getColumnFlowReversed(bool& reversed) const;
    Acad::ErrorStatus setColumnFlowReversed(bool reversed);
    // The height of column `index` (static columns without auto height): eOutOfRange out of range.
    Acad::ErrorStatus getColumnHeight(int index, double& height) const;
    Acad::ErrorStatus setColumnHeight(int index, double height);
    CADHOST_ENTITY_FILING(AcDbMText)

private:
    enum : int { kFillOn = 1, kFillBackground = 2 };
    int fill_ = 0;        // DXF 90
    AcCmColor fillColor_; // DXF 63, 421
    double fillScale_ = 1.5;
    uint32_t fillTransparency_ = 0;
    AcDb::LineSpacingStyle spacingStyle_ = AcDb::kAtLeast;
    double spacingFactor_ = 1;
    ColumnType columnType_ = kNoColumns;
    int columnCount_ = 0;
    double columnWidth_ = 0, gutter_ = 0;
    bool autoHeight_ = false, flowReversed_ = false;
    std::vector<double> columnHeights_;
    AcGePoint3d location_;
    std::wstring contents_;
    double height_ = 0.2, width_ = 0;
    AttachmentPoint attachment_ = kTopLeft;
    FlowDirection flow_ = kLtoR;
    AcGeVector3d direction_{1, 0, 0}, normal_{0, 0, 1};
    AcDbObjectId style_;
};

class AcDbBlockReference : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbBlockReference)
    AcDbBlockReference() = default;
    AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId block)
        : position_(position), block_(block) {}
    AcDbObjectId blockTableRecord() const;
    Acad::ErrorStatus setBlockTableRecord(AcDbObjectId block);
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    AcGeVector3d scaleFactors() const;
    Acad::ErrorStatus setScaleFactors(const AcGeVector3d& scale); // no zero factor
    double rotation() const;
    Acad::ErrorStatus setRotation(double rotation);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    // Block coordinates to world: scale, rotate about the normal, move to the position.
    AcGeMatrix3d blockTransform() const;
    // Attributes: the reference must be in a database and open for write; the attribute becomes
    // resident, owned by the reference, and stays open for write (close it).
    Acad::ErrorStatus appendAttribute(AcDbAttribute* attribute);
    Acad::ErrorStatus appendAttribute(AcDbObjectId& id, AcDbAttribute* attribute);
    // The attributes in order (delete the iterator).
    AcDbObjectIterator* attributeIterator() const;
    AcDbOwnedSequence& ownedSequence() { return attributes_; }
    const AcDbOwnedSequence& ownedSequence() const { return attributes_; }
    CADHOST_ENTITY_FILING(AcDbBlockReference)

private:
    AcGePoint3d position_;
    AcDbObjectId block_;
    AcGeVector3d scale_{1, 1, 1}, normal_{0, 0, 1};
    double rotation_ = 0;
    AcDbOwnedSequence attributes_;
};

// A block reference repeated in rows and columns (DXF "INSERT" with the subclass "AcDbMInsertBlock").
class AcDbMInsertBlock : public AcDbBlockReference {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbMInsertBlock)
    AcDbMInsertBlock() = default;
    AcDbMInsertBlock(const AcGePoint3d& position, AcDbObjectId block, int columns, int rows,
                     double columnSpacing, double rowSpacing);
    int columns() const { return columns_; }
    Acad::ErrorStatus setColumns(int columns); // at least 1
    int rows() const { return rows_; }
    Acad::ErrorStatus setRows(int rows); // at least 1
    double columnSpacing() const { return columnSpacing_; }
    Acad::ErrorStatus setColumnSpacing(double spacing);
    double rowSpacing() const { return rowSpacing_; }
    Acad::ErrorStatus setRowSpacing(double spacing);
    CADHOST_FILED_FROM_LIST(AcDbMInsertBlock)

private:
    int columns_ = 1, rows_ = 1;
    double columnSpacing_ = 0, rowSpacing_ = 0;
};

class AcDbPoint : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbPoint)
    AcDbPoint() = default;
    explicit AcDbPoint(const AcGePoint3d& position) : position_(position) {}
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    CADHOST_ENTITY_FILING(AcDbPoint)

private:
    AcGePoint3d position_;
};

// Construction lines: a ray from its base point, an infinite line through it; the direction is a
// unit vector.
#define CADHOST_CONSTRUCTION_LINE_MEMBERS(CLASS)                                                             \
    CADHOST_RX_DECLARE_MEMBERS(CLASS)                                                                        \
    CLASS() = default;                                                                                       \
    AcGePoint3d basePoint() const {                                                                          \
        return base_;                                                                                        \
    }                                                                                                        \
    Acad::ErrorStatus setBasePoint(const AcGePoint3d& point);                                                \
    AcGeVector3d unitDir() const {                                                                           \
        return direction_;                                                                                   \
    }                                                                                                        \
    Acad::ErrorStatus setUnitDir(const AcGeVector3d& direction); /* eInvalidInput for a zero vector */       \
    CADHOST_ENTITY_FILING(CLASS)                                                                             \
                                                                                                             \
private:                                                                                                     \
    AcGePoint3d base_;                                                                                       \
    AcGeVector3d direction_{1, 0, 0};

class AcDbRay : public AcDbCurve {
public:
    CADHOST_CONSTRUCTION_LINE_MEMBERS(AcDbRay)
};
class AcDbXline : public AcDbCurve {
public:
    CADHOST_CONSTRUCTION_LINE_MEMBERS(AcDbXline)
};
#undef CADHOST_CONSTRUCTION_LINE_MEMBERS

// A filled quadrilateral (or triangle: the third and fourth points equal), corners in the order
// 0, 1, 3, 2 around it, as drawings keep it.
class AcDbSolid : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbSolid)
    AcDbSolid() = default;
    AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2);
    AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
    Acad::ErrorStatus getPointAt(uint16_t index, AcGePoint3d& point) const; // eOutOfRange beyond 3
    Acad::ErrorStatus setPointAt(uint16_t index, const AcGePoint3d& point);
    double thickness() const { return thickness_; }
    Acad::ErrorStatus setThickness(double thickness);
    AcGeVector3d normal() const { return normal_; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    CADHOST_ENTITY_FILING(AcDbSolid)

private:
    AcGePoint3d points_[4];
    double thickness_ = 0;
    AcGeVector3d normal_{0, 0, 1};
};

// A three- or four-sided face in space; each edge may be invisible (edge flags 1, 2, 4, 8).
class AcDbFace : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbFace)
    AcDbFace() = default;
    AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, bool e0Visible = true,
             bool e1Visible = true, bool e2Visible = true, bool e3Visible = true);
    AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
             bool e0Visible = true, bool e1Visible = true, bool e2Visible = true, bool e3Visible = true);
    Acad::ErrorStatus getVertexAt(uint16_t index, AcGePoint3d& point) const; // eOutOfRange beyond 3
    Acad::ErrorStatus setVertexAt(uint16_t index, const AcGePoint3d& point);
    Acad::ErrorStatus isEdgeVisibleAt(uint16_t index, bool& visible) const;
    Acad::ErrorStatus makeEdgeVisibleAt(uint16_t index);
    Acad::ErrorStatus makeEdgeInvisibleAt(uint16_t index);
    CADHOST_ENTITY_FILING(AcDbFace)

private:
    AcGePoint3d vertices_[4];
    int invisible_ = 0; // edge flags
};

// Objects of classes whose module is not loaded: kept with their filed data and written back
// unchanged.
class AcDbProxyEntity : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbProxyEntity)
    bool isAProxy() const override { return true; }
    const ACHAR* originalClassName() const;
    const ACHAR* originalDxfName() const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    struct Kept;
    Kept& kept() const;
    ~AcDbProxyEntity() override;

private:
    mutable Kept* kept_ = nullptr;
};

class AcDbProxyObject : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbProxyObject)
    bool isAProxy() const override { return true; }
    const ACHAR* originalClassName() const;
    const ACHAR* originalDxfName() const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    AcDbProxyEntity::Kept& kept() const;
    ~AcDbProxyObject() override;

private:
    mutable AcDbProxyEntity::Kept* kept_ = nullptr;
};
