// Regions and 3D solids, and their boundary representation.
//
// A region (AcDbRegion, DXF REGION) is a planar area bounded by closed loops of lines and arcs; a 3D
// solid (AcDb3dSolid, DXF 3DSOLID) is a closed volume bounded by faces on planes, cylinders, cones,
// spheres and tori. The host models them with its own modeler: planar faces exactly, curved faces
// finely approximated, volumes of primitives and extrusions exact. It files them as its own record
// in the modeler-geometry data (the text lines of DXF groups 1 and 3); a region or solid read with
// another modeler's data keeps that data unchanged and is not modelled (its queries answer
// eNotApplicable and it cannot be transformed).
//
// The boundary representation (AcBrBrep) is read through traversers: a brep's faces, a face's loops,
// a loop's edges, an edge's vertices.
#pragma once

#include "db_entities.h"

#include <memory>
#include <string>
#include <vector>

namespace cadhost::db::solids {
struct RegionShape;
struct SolidShape;
struct Topology;
} // namespace cadhost::db::solids

namespace AcDb {
enum BoolOperType { kBoolUnite = 0, kBoolIntersect = 1, kBoolSubtract = 2 };
}

// What regions and solids share: the modeler data as filed, kept unchanged when the host does not
// model it.
class AcDbModelerGeometryData {
public:
    // The data lines as another modeler wrote them (DXF groups 1 and 3, code and text), empty when the
    // host models the object.
    std::vector<std::pair<int, std::wstring>> foreign;
    int version = 1;
};

class AcDbRegion : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbRegion)
    AcDbRegion();
    ~AcDbRegion() override;

    // One region per closed loop found among the curves (lines, arcs, circles, ellipses, splines and
    // polylines; open ones joined end to end), new and the caller's, appended to `regions`. The curves
    // of a loop must lie in one plane. eInvalidInput when no closed loop is found or a curve is not
    // one (the array is then left as it was).
    static Acad::ErrorStatus createFromCurves(const AcDbVoidPtrArray& curveSegments,
                                              AcDbVoidPtrArray& regions);

    bool isNull() const;
    Acad::ErrorStatus getArea(double& area) const;
    Acad::ErrorStatus getPerimeter(double& perimeter) const;
    Acad::ErrorStatus getNormal(AcGeVector3d& normal) const;
    Acad::ErrorStatus getPlane(AcGePlane& plane) const;
    // The area properties in the plane of `xAxis` and `yAxis` at `origin` (in the region's plane):
    // moments of inertia about the axes through `origin`, the product of inertia, principal moments
    // and axes through the centroid, radii of gyration and the extents, all in that frame.
    Acad::ErrorStatus getAreaProp(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                  const AcGeVector3d& yAxis, double& perimeter, double& area,
                                  AcGePoint2d& centroid, double momInertia[2], double& prodInertia,
                                  double prinMoments[2], AcGeVector2d prinAxes[2], double radiiGyration[2],
                                  AcGePoint2d& extentsLow, AcGePoint2d& extentsHigh) const;
    // The boundary's loops as points (arcs sampled) in the drawing.
    void getLoops(std::vector<AcGePoint3dArray>& loops) const;

    const cadhost::db::solids::RegionShape* shape() const; // null when not modelled
    const AcDbModelerGeometryData& modelerData() const { return data_; }
    CADHOST_ENTITY_FILING(AcDbRegion)

private:
    std::unique_ptr<cadhost::db::solids::RegionShape> shape_;
    AcDbModelerGeometryData data_;
};

class AcDb3dSolid : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDb3dSolid)
    AcDb3dSolid();
    ~AcDb3dSolid() override;

    // Primitives centred on the origin (a box by its sizes; a frustum along z from -height/2, circular:
    // yRadius equal to xRadius, a cylinder when topXRadius equals it, a cone when it is 0; a torus about
    // z). eInvalidInput for sizes that are not positive and finite.
    Acad::ErrorStatus createBox(double xLen, double yLen, double zLen);
    Acad::ErrorStatus createSphere(double radius);
    Acad::ErrorStatus createFrustum(double height, double xRadius, double yRadius, double topXRadius);
    Acad::ErrorStatus createTorus(double majorRadius, double minorRadius);
    // The region carried along its normal by `height` (against it when negative). A taper other than
    // 0 is not modelled (eNotImplementedYet).
    Acad::ErrorStatus extrude(const AcDbRegion* region, double height, double taperAngle = 0.0);
    // Unites, intersects or subtracts `solid`, which is left empty. eInvalidInput for a null or the same
    // solid, eNotApplicable when either is not modelled.
    Acad::ErrorStatus booleanOper(AcDb::BoolOperType operation, AcDb3dSolid* solid);
    bool isNull() const;
    // Volume and centroid (exact for primitives, extrusions and solids with planar faces only), the
    // moments and products of inertia about the world axes, the principal moments and axes about the
    // centroid, radii of gyration and the extents.
    Acad::ErrorStatus getMassProp(double& volume, AcGePoint3d& centroid, double momInertia[3],
                                  double prodInertia[3], double prinMoments[3], AcGeVector3d prinAxes[3],
                                  double radiiGyration[3], AcDbExtents& extents) const;
    Acad::ErrorStatus getArea(double& area) const; // of its faces

    const cadhost::db::solids::SolidShape* shape() const; // null when not modelled
    const AcDbModelerGeometryData& modelerData() const { return data_; }
    CADHOST_ENTITY_FILING(AcDb3dSolid)

private:
    Acad::ErrorStatus take(cadhost::db::solids::SolidShape shape);
    std::unique_ptr<cadhost::db::solids::SolidShape> shape_;
    AcDbModelerGeometryData data_;
    AcDbObjectId history_;
};

// ---------------------------------------------------------------------------------------------
// Boundary representation
// ---------------------------------------------------------------------------------------------
// A face's surface. The geometry library has planes only, so the others are described by value:
// origin (plane origin, base centre of a cylinder or cone, centre of a sphere or torus), unit axis
// (plane normal, the axis of the others), unit reference axis at right angles to it, radii (radius:
// cylinder, cone base, sphere, torus major; secondRadius: cone top, torus minor), the interval of
// heights along the axis and of angles about it. `reversed`: the material on the axis side (a hole).
struct AcBrSurface {
    enum Type { kPlane = 0, kCylinder, kCone, kSphere, kTorus };
    Type type = kPlane;
    AcGePoint3d origin;
    AcGeVector3d axis{0, 0, 1}, refAxis{1, 0, 0};
    double radius = 0, secondRadius = 0, lowerHeight = 0, upperHeight = 0, startAngle = 0, endAngle = 0;
    bool reversed = false;
    AcGePlane plane() const; // a plane's coordinate system (origin, reference axis, axis x reference)
};

class AcBrEntity {
public:
    bool isNull() const { return !topology_; }

protected:
    std::shared_ptr<const cadhost::db::solids::Topology> topology_;
    int index_ = -1;
    friend class AcBrTraverser;
};

class AcBrBrep : public AcBrEntity {
public:
    // The brep of a region or a solid: eNotApplicable for another entity or one not modelled.
    Acad::ErrorStatus set(const AcDbEntity& entity);
    int faceCount() const;
    int edgeCount() const;
    int vertexCount() const;
};

class AcBrFace : public AcBrEntity {
public:
    Acad::ErrorStatus getSurfaceType(AcBrSurface::Type& type) const;
    Acad::ErrorStatus getSurface(AcBrSurface& surface) const;
    Acad::ErrorStatus getArea(double& area) const;
    friend class AcBrBrepFaceTraverser;
};

class AcBrLoop : public AcBrEntity {
public:
    // The face's outer loop comes first; the others bound holes.
    Acad::ErrorStatus isOuter(bool& outer) const;
    friend class AcBrFaceLoopTraverser;
};

class AcBrEdge : public AcBrEntity {
public:
    enum CurveType { kLine = 0, kCircArc, kPolyline };
    // The edge's curve as points from its first vertex to its second (a closed edge: back to its
    // start), and its kind (a polyline: an approximated curve).
    Acad::ErrorStatus getPoints(AcGePoint3dArray& points) const;
    Acad::ErrorStatus getCurveType(CurveType& type) const;
    Acad::ErrorStatus getLength(double& length) const;
    friend class AcBrLoopEdgeTraverser;
    friend class AcBrBrepEdgeTraverser;
};

class AcBrVertex : public AcBrEntity {
public:
    Acad::ErrorStatus getPoint(AcGePoint3d& point) const;
    friend class AcBrBrepVertexTraverser;
};

// Traversers walk a list in order: done() at its end, next() to the following item.
class AcBrTraverser {
public:
    bool done() const { return at_ >= count_; }
    Acad::ErrorStatus next();
    Acad::ErrorStatus restart();

protected:
    void start(const AcBrEntity& owner, int count);
    std::shared_ptr<const cadhost::db::solids::Topology> topology_;
    int owner_ = -1, at_ = 0, count_ = 0;
    void fill(AcBrEntity& item, int index) const;
};

class AcBrBrepFaceTraverser : public AcBrTraverser {
public:
    Acad::ErrorStatus setBrep(const AcBrBrep& brep);
    Acad::ErrorStatus getFace(AcBrFace& face) const;
};

class AcBrFaceLoopTraverser : public AcBrTraverser {
public:
    Acad::ErrorStatus setFace(const AcBrFace& face);
    Acad::ErrorStatus getLoop(AcBrLoop& loop) const;
};

class AcBrLoopEdgeTraverser : public AcBrTraverser {
public:
    Acad::ErrorStatus setLoop(const AcBrLoop& loop);
    Acad::ErrorStatus getEdge(AcBrEdge& edge) const;
    // Whether the loop runs along the edge's direction.
    Acad::ErrorStatus getEdgeOrientToLoop(bool& sameDirection) const;
};

class AcBrBrepEdgeTraverser : public AcBrTraverser {
public:
    Acad::ErrorStatus setBrep(const AcBrBrep& brep);
    Acad::ErrorStatus getEdge(AcBrEdge& edge) const;
};

class AcBrBrepVertexTraverser : public AcBrTraverser {
public:
    Acad::ErrorStatus setBrep(const AcBrBrep& brep);
    Acad::ErrorStatus getVertex(AcBrVertex& vertex) const;
};
