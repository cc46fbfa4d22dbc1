// The host's own modeler: what a region and a 3D solid hold, and the operations on them. A region
// is a set of closed loops of lines and arcs (vertices with bulges) in a plane frame, each loop
// counterclockwise about the frame's normal. A solid is a set of faces, each with its surface (plane,
// cylinder, cone, sphere or torus) and the planar facets that cover it: exact for planar faces,
// curved faces approximated finely; the volume of a primitive or an extrusion is kept exactly as
// made. Booleans cut the facets with a BSP tree, exact for planar faces. Both file as text lines of
// their own (the record the host keeps where another modeler's data would stand).
#pragma once

#include "acge.h"

#include <optional>
#include <string>
#include <vector>

namespace cadhost::db::solids {

struct Vertex2 {
    double x = 0, y = 0, bulge = 0; // the bulge of the segment to the next vertex
};
using Loop2 = std::vector<Vertex2>;

// A plane frame: an origin and two unit axes at right angles.
struct Frame {
    AcGePoint3d origin;
    AcGeVector3d x{1, 0, 0}, y{0, 1, 0};
    AcGeVector3d normal() const { return x.crossProduct(y); }
    AcGePoint3d at(double u, double v) const { return origin + x * u + y * v; }
    void paramOf(const AcGePoint3d& p, double& u, double& v) const {
        u = (p - origin).dotProduct(x), v = (p - origin).dotProduct(y);
    }
};

struct RegionShape {
    Frame frame;
    std::vector<Loop2> loops;
};

// The points of a segment from a to b with `bulge`, a at the front and b left out, at most `step`
// radians of arc apart.
void segmentPoints(const AcGePoint2d& a, const AcGePoint2d& b, double bulge, double step,
                   std::vector<AcGePoint2d>& out);
// A loop's points (arcs sampled), the first not repeated.
std::vector<AcGePoint2d> loopPoints(const Loop2& loop, double step);
// Signed area of a loop (arcs exact), positive when counterclockwise.
double loopArea(const Loop2& loop);
double loopLength(const Loop2& loop);

// Area properties in a frame (u along `axes.x`, v along `axes.y`): the integrals over the region of
// 1, u, v, u², v², uv, the perimeter and the extents in the frame.
struct AreaIntegrals {
    double area = 0, u = 0, v = 0, uu = 0, vv = 0, uv = 0, perimeter = 0;
    AcGePoint2d low, high;
};
AreaIntegrals areaIntegrals(const RegionShape& region, const Frame& axes);

// Carries a region by a matrix: uniform scale, rotation, mirror and translation (false otherwise).
bool transformRegion(RegionShape& region, const AcGeMatrix3d& m);

// ---------------------------------------------------------------------------------------------
// Solids
// ---------------------------------------------------------------------------------------------
enum class SurfaceKind { Plane = 0, Cylinder, Cone, Sphere, Torus };

// A face's surface: origin (plane origin, base centre, sphere or torus centre), axis (plane normal,
// cylinder or cone or torus axis, unit), reference direction (unit, at right angles to the axis),
// radii (r1: cylinder, cone base, sphere, torus major; r2: cone top, torus minor), the height
// interval along the axis and the angle interval about it.
struct Surface {
    SurfaceKind kind = SurfaceKind::Plane;
    AcGePoint3d origin;
    AcGeVector3d axis{0, 0, 1}, ref{1, 0, 0};
    double r1 = 0, r2 = 0, h1 = 0, h2 = 0, a1 = 0, a2 = 0;
    bool reversed = false; // the material on the side the axis points to (a hole's face)
};

struct Facet {
    int face = 0;
    std::vector<AcGePoint3d> points; // planar, convex, counterclockwise seen from outside
};

struct MassData {
    double volume = 0;
    AcGePoint3d centroid;
};

struct SolidShape {
    std::vector<Surface> faces;
    std::vector<Facet> facets;
    std::optional<MassData> exact; // kept for primitives and extrusions
    bool empty() const { return facets.empty(); }
};

// The angle step of curved faces and arcs.
constexpr double kArcStep = 3.14159265358979323846 / 18;

// A prism: each loop of the region carried `height` along its normal (negative: against it).
SolidShape extrudeRegion(const RegionShape& region, double height);
SolidShape makeBox(double x, double y, double z);
SolidShape makeSphere(double radius);
SolidShape makeFrustum(double height, double baseRadius, double topRadius);
SolidShape makeTorus(double majorRadius, double minorRadius);
void transformSolid(SolidShape& solid, const AcGeMatrix3d& m);
enum class BoolOp { Unite = 0, Intersect = 1, Subtract = 2 };
SolidShape combine(const SolidShape& a, const SolidShape& b, BoolOp op);

// Volume, centroid and the second moments ∫x_i x_j dV about the world origin (xx, yy, zz, xy, yz, zx).
struct SolidIntegrals {
    double volume = 0;
    AcGePoint3d centroid;
    double second[6] = {0, 0, 0, 0, 0, 0};
};
SolidIntegrals solidIntegrals(const SolidShape& solid);

// The records as text lines, and back (false for text that is not such a record).
std::vector<std::string> regionRecord(const RegionShape& region);
bool readRegionRecord(const std::vector<std::string>& lines, RegionShape& region);
std::vector<std::string> solidRecord(const SolidShape& solid);
bool readSolidRecord(const std::vector<std::string>& lines, SolidShape& solid);

} // namespace cadhost::db::solids
