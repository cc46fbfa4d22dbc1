// The entity protocol of regions and 3D solids: their edges (a region's lines and arcs; a solid's
// brep edges, straight or as fine segments) give the snaps; LIST shows area and perimeter, or volume
// and centroid.
#include "protocol/native.h"
#include "solids/brep_topology.h"

namespace cadhost::db::protocol {
namespace {

// Supplies edges and listings for regions and 3D solids from the modelled shape each entity
// carries. A region's planar loops are lifted into world space through the shape's frame, while a
// solid's topology edges are cut into straight segments. An entity without a shape gives no edges,
// and when its measures cannot be computed the listing says so instead of printing numbers. Both
// classes are stateless and are registered together at the end.
class RegionProtocol : public Native {
public:
    geo::Pieces edges(const AcDbEntity& entity) const override {
        geo::Pieces pieces;
        const solids::RegionShape* shape = static_cast<const AcDbRegion&>(entity).shape();
        if (!shape)
            return pieces;
        const solids::Frame& f = shape->frame;
        // An empty loop skips the inner body, so the modulo there does not divide by zero.
        for (const solids::Loop2& loop : shape->loops)
            for (size_t i = 0; i < loop.size(); ++i) {
                const solids::Vertex2& v = loop[i];
                // The last vertex connects back to the first: in a loop of 4, vertex 3 pairs with
                // vertex 0.
                const solids::Vertex2& w = loop[(i + 1) % loop.size()];
                const AcGePoint3d a = f.at(v.x, v.y), b = f.at(w.x, w.y);
                // The bulge belongs to the vertex that starts the side. It is the tangent of a
                // quarter of the arc's angle, so 1 gives a half circle and 0 a straight line,
                // which has no arc radius and needs the other branch.
                pieces.push_back(v.bulge != 0 ? geo::Piece::bulgeArc(a, b, v.bulge, f.normal(), 0, 1)
                                              : geo::Piece::segment(a, b));
            }
        return pieces;
    }
    void list(const AcDbEntity& entity) const override {
        const auto& region = static_cast<const AcDbRegion&>(entity);
        double area = 0, perimeter = 0;
        if (region.getArea(area) != Acad::eOk || region.getPerimeter(perimeter) != Acad::eOk)
            return listLine(L"  not modelled by this host (its data is kept)");
        listLine(L"  area " + number(area) + L"  perimeter " + number(perimeter));
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        // Without a plane the method returns false and leaves planarity untouched, so callers must
        // check the result before reading it.
        if (static_cast<const AcDbRegion&>(entity).getPlane(plane) != Acad::eOk)
            return false;
        planarity = AcDb::kPlanar;
        return true;
    }
};

class Solid3dProtocol : public Native {
public:
    geo::Pieces edges(const AcDbEntity& entity) const override {
        geo::Pieces pieces;
        const solids::SolidShape* shape = static_cast<const AcDb3dSolid&>(entity).shape();
        if (!shape)
            return pieces;
        // A polyline of n points yields n - 1 segments, and an edge with fewer than two points
        // yields none. Since curved edges arrive as chords here, snaps on them refer to segments,
        // not to the true curve.
        for (const solids::Topology::Edge& edge : solids::topologyOf(*shape).edges)
            for (size_t i = 1; i < edge.points.size(); ++i)
                pieces.push_back(geo::Piece::segment(edge.points[i - 1], edge.points[i]));
        return pieces;
    }
    void list(const AcDbEntity& entity) const override {
        double volume = 0, moments[3], products[3], principal[3], radii[3];
        AcGePoint3d centroid;
        AcGeVector3d axes[3];
        AcDbExtents extents;
        // getMassProp fills its whole set of results in one call; the moments, axes, radii and
        // extents are needed just as arguments.
        if (static_cast<const AcDb3dSolid&>(entity).getMassProp(volume, centroid, moments, products,
                                                                principal, axes, radii, extents) != Acad::eOk)
            return listLine(L"  empty, or not modelled by this host (its data is kept)");
        listLine(L"  volume " + number(volume) + L"  centroid " + pointText(centroid));
    }
};

const RegionProtocol kRegion;
const Solid3dProtocol kSolid3d;
// The && short-circuits, so the solid is registered only if the region's registration returned
// true. The line must stay below the two objects, which are initialised in order of definition.
const bool kSolidsRegistered =
    registerNative(L"AcDbRegion", &kRegion) && registerNative(L"AcDb3dSolid", &kSolid3d);

} // namespace
} // namespace cadhost::db::protocol
