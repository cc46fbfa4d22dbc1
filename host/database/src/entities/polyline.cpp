// Lightweight polylines: 2D vertices with bulges and widths in a plane.
#include "filers/field_list.h"
#include "protocol/polylines.h"

#include <cmath>

using namespace cadhost::db;

// Implements a polyline whose vertices are plain records in one vector, not entities of their own.
// Points are 2D, in a plane given by the normal and elevation, and are turned into world points
// when asked for. Each vertex carries a bulge and two widths, and a constant width serves as their
// default. Functions that take an index check it before asking for write access. The extents come
// from the segments, a transform rebuilds the plane and its vertices together, and the field list
// files the vertices as one part.
CADHOST_RX_DEFINE_MEMBERS(AcDbPolyline)

unsigned int AcDbPolyline::numVerts() const {
    return static_cast<unsigned int>(vertices_.size());
}

Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge,
                                            double startWidth, double endWidth) {
    // An index equal to the count is allowed and appends; the other indexed functions need an
    // existing vertex.
    if (index > numVerts())
        return Acad::eOutOfRange;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    Vertex v;
    v.point = point;
    v.bulge = bulge;
    // A negative width asks for the constant width: with a constant width of 2, -1 is stored as 2,
    // while 0 stays 0.
    v.startWidth = startWidth < 0 ? constantWidth_ : startWidth;
    v.endWidth = endWidth < 0 ? constantWidth_ : endWidth;
    // The vertices from this index on move up by one, so indexes held by a caller shift too.
    vertices_.insert(vertices_.begin() + index, v);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index) {
    if (index >= numVerts())
        return Acad::eOutOfRange;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    vertices_.erase(vertices_.begin() + index);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& point) const {
    if (index >= numVerts())
        return Acad::eOutOfRange;
    point = vertices_[index].point;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& point) const {
    AcGePoint2d p;
    // The 2D overload does the range check, and the 3D point is left untouched if it fails.
    if (Acad::ErrorStatus s = getPointAt(index, p); s != Acad::eOk)
        return s;
    // Plane coordinates to world: the plane of the normal at the elevation.
    const AcGeVector3d n = normal_.normal();
    // Close to the Z axis, the cross product of Z and the normal would be almost zero and give no
    // steady direction, so Y is used instead. The normal (0, 0, 1) gives the world X and Y axes.
    // The normal (1, 0, 0) gives Y and Z, so the point (2, 3) at elevation 5 becomes (5, 2, 3).
    const AcGeVector3d world = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64)
                                   ? AcGeVector3d::kYAxis
                                   : AcGeVector3d::kZAxis;
    const AcGeVector3d x = world.crossProduct(n).normal();
    const AcGeVector3d y = n.crossProduct(x);
    point = AcGePoint3d::kOrigin + x * p.x + y * p.y + n * elevation_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int index, const AcGePoint2d& point) {
    if (index >= numVerts())
        return Acad::eOutOfRange;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    vertices_[index].point = point;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const {
    if (index >= numVerts())
        return Acad::eOutOfRange;
    bulge = vertices_[index].bulge;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int index, double bulge) {
    if (index >= numVerts())
        return Acad::eOutOfRange;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    vertices_[index].bulge = bulge;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const {
    if (index >= numVerts())
        return Acad::eOutOfRange;
    startWidth = vertices_[index].startWidth;
    endWidth = vertices_[index].endWidth;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int index, double startWidth, double endWidth) {
    if (index >= numVerts())
        return Acad::eOutOfRange;
    // Negative widths are refused here; only addVertexAt reads them as a request for the constant
    // width.
    if (startWidth < 0 || endWidth < 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    vertices_[index].startWidth = startWidth;
    vertices_[index].endWidth = endWidth;
    return Acad::eOk;
}
bool AcDbPolyline::isClosed() const {
    return closed_;
}
void AcDbPolyline::setClosed(bool closed) {
    // There is no status to return, so a refused write leaves the flag as it was and the caller is
    // not told.
    if (assertWriteEnabled() == Acad::eOk)
        closed_ = closed;
}
double AcDbPolyline::elevation() const {
    return elevation_;
}
void AcDbPolyline::setElevation(double elevation) {
    if (assertWriteEnabled() == Acad::eOk)
        elevation_ = elevation;
}
AcGeVector3d AcDbPolyline::normal() const {
    return normal_;
}
Acad::ErrorStatus AcDbPolyline::setNormal(const AcGeVector3d& n) {
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // Stored at unit length; the vertices keep their plane coordinates, so the polyline moves in
    // space with its plane.
    normal_ = n.normal();
    return Acad::eOk;
}
double AcDbPolyline::constantWidth() const {
    return constantWidth_;
}
Acad::ErrorStatus AcDbPolyline::setConstantWidth(double width) {
    if (width < 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    constantWidth_ = width;
    // Overwrites the widths of the individual vertices, which cannot be recovered from the
    // constant width afterwards.
    for (Vertex& v : vertices_)
        v.startWidth = v.endWidth = width;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getStartPoint(AcGePoint3d& point) const {
    return getPointAt(0, point);
}
Acad::ErrorStatus AcDbPolyline::getEndPoint(AcGePoint3d& point) const {
    // Closed, it ends where it starts. The count is tested first because it is unsigned, and 0 - 1
    // would wrap to a huge index.
    return numVerts() ? getPointAt(closed_ ? 0 : numVerts() - 1, point) : Acad::eOutOfRange;
}

// The extents of its segments (arcs included).
Acad::ErrorStatus AcDbPolyline::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    // A single vertex makes no segment, so its point is added by itself.
    if (numVerts() == 1) {
        AcGePoint3d p;
        getPointAt(0, p);
        e.addPoint(p);
    }
    for (const geo::Piece& piece : protocol::piecesOfVertices(protocol::verticesOf(*this)))
        piece.addExtents(e);
    return e.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

// Rotations, mirrors, moves and even scales keep the polyline in a plane (a mirror turns its arcs the
// other way); an uneven scale only one without arcs. Widths scale with it.
Acad::ErrorStatus AcDbPolyline::subTransformBy(const AcGeMatrix3d& m) {
    const bool even = m.isUniScaledOrtho();
    // An uneven scale would turn an arc into part of an ellipse, which a bulge cannot describe.
    // This is settled before anything is changed.
    if (!even)
        for (const Vertex& v : vertices_)
            if (v.bulge != 0)
                return Acad::eCannotScaleNonUniformly;
    const AcGeVector3d n = normal_.normal(), x = geo::planeXAxis(n), y = n.crossProduct(x);
    // Under an uneven scale a transformed normal need not stay perpendicular to the plane, so the
    // new one is taken from the transformed axes. Doubling X gives (2, 0, 0) and (0, 1, 0), whose
    // cross product (0, 0, 2) is normalized below.
    AcGeVector3d newNormal =
        even ? AcGeVector3d(n).transformBy(m)
             : AcGeVector3d(x).transformBy(m).crossProduct(AcGeVector3d(y).transformBy(m));
    // The matrix has flattened the plane to a line or a point, so no normal can be found.
    if (newNormal.isZeroLength())
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    newNormal.normalize();
    const AcGeVector3d nx = geo::planeXAxis(newNormal), ny = newNormal.crossProduct(nx);
    // A negative determinant means a reflection. Under an uneven scale there are no arcs left to
    // turn, so the flag can stay false.
    const bool mirrored = even && m.det() < 0;
    const double scale = even ? m.scale() : 1;
    bool first = true;
    for (Vertex& v : vertices_) {
        // Each point goes to the world on the old axes and through the matrix, and is then
        // measured along the new axes.
        const AcGePoint3d world =
            (AcGePoint3d::kOrigin + x * v.point.x + y * v.point.y + n * elevation_).transformBy(m);
        v.point.set(world.asVector().dotProduct(nx), world.asVector().dotProduct(ny));
        if (first)
            elevation_ = world.asVector().dotProduct(newNormal), first = false;
        if (mirrored)
            v.bulge = -v.bulge;
        // Widths are lengths and grow with an even scale: at scale 2, 0.5 becomes 1. A bulge is a
        // ratio and keeps its size.
        v.startWidth *= scale, v.endWidth *= scale;
    }
    // With no vertices the loop sets no elevation, so it is taken from the plane's own point above
    // the origin. A move of 4 along the normal turns 1 into 5.
    if (first)
        elevation_ = (AcGePoint3d::kOrigin + n * elevation_).transformBy(m).asVector().dotProduct(newNormal);
    constantWidth_ *= scale;
    normal_ = newNormal;
    return Acad::eOk;
}

// The vertices: a count and each vertex's point, bulge and widths in DWG; in DXF a count (90) ahead
// and then each vertex's point (10) and widths and bulge (40, 41, 42).
template <> const FieldList& FieldsOf<AcDbPolyline>::list() {
    using P = AcDbPolyline;
    // Group 90 is computed from the vector when written and has no DWG slot, because the vertex
    // part writes its own count there. The list is in DXF order: the elevation follows the
    // constant width but has the lower DWG slot, and the vertices come last in DWG.
    static const FieldList fields({
        marker(L"AcDbPolyline"),
        field(90, Dxf::Int32, kNotInDwg, Dwg::None,
              computed<P>([](const P& p) { return int(p.vertices_.size()); })),
        flag(70, 0,
             via<P>([](const P& p) { return p.closed_ ? 1 : 0; },
                    [](P& p, int flags) { p.closed_ = (flags & 1) != 0; })),
        real(43, 2, &P::constantWidth_),
        real(38, 1, &P::elevation_),
        part<P>(4, {.dwgOut =
                        [](const P& p, AcDbDwgFiler* f) {
                            // The count and then point, bulge, start width and end width: dwgIn
                            // below reads them in exactly this order.
                            f->writeInt32(static_cast<int32_t>(p.vertices_.size()));
                            for (const P::Vertex& v : p.vertices_) {
                                f->writePoint2d(v.point);
                                f->writeDouble(v.bulge);
                                f->writeDouble(v.startWidth);
                                f->writeDouble(v.endWidth);
                            }
                        },
                    .dwgIn =
                        [](P& p, AcDbDwgFiler* f) {
                            int32_t count = 0;
                            // The count comes from the stream, so it is checked before it sizes
                            // the vector. On failure the present vertices stay.
                            if (f->readInt32(&count) != Acad::eOk || !countFits(f, count))
                                return;
                            std::vector<P::Vertex> vertices(static_cast<size_t>(count));
                            for (P::Vertex& v : vertices) {
                                f->readPoint2d(&v.point);
                                f->readDouble(&v.bulge);
                                f->readDouble(&v.startWidth);
                                f->readDouble(&v.endWidth);
                            }
                            // The vertices are read into a local vector and replace the old ones
                            // only if the whole read succeeded.
                            if (f->filerStatus() == Acad::eOk)
                                p.vertices_ = std::move(vertices);
                        },
                    .dxfOut =
                        [](const P& p, AcDbDxfFiler* f) {
                            for (const P::Vertex& v : p.vertices_) {
                                // The point has to lead, as the reader starts a new vertex at each
                                // group 10.
                                f->writePoint2d(10, v.point);
                                f->writeDouble(40, v.startWidth);
                                f->writeDouble(41, v.endWidth);
                                f->writeDouble(42, v.bulge);
                            }
                        },
                    .dxfIn =
                        [](P& p, DxfGroups& groups, AcDbDxfFiler*) {
                            std::vector<P::Vertex> vertices;
                            // Widths and bulge go to the latest vertex. Groups 10, 42, 10 give two
                            // vertices, the bulge on the first; the second keeps its default. A
                            // group 40, 41 or 42 ahead of the first point is claimed but has no
                            // vertex to go to. Other codes return false and are left for the rest
                            // of the list.
                            takeGroups(groups, [&](const DxfItem& g) {
                                if (g.code == 10)
                                    vertices.push_back({AcGePoint2d(g.reals[0], g.reals[1])});
                                else if (g.code < 40 || g.code > 42)
                                    return false;
                                else if (!vertices.empty())
                                    (g.code == 40   ? vertices.back().startWidth
                                     : g.code == 41 ? vertices.back().endWidth
                                                    : vertices.back().bulge) = g.reals[0];
                                return true;
                            });
                            // Replaces the old vertices even when no point was found, which leaves
                            // the polyline empty.
                            p.vertices_ = std::move(vertices);
                        }}),
        vector(210, 3, &P::normal_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbPolyline, AcDbCurve)
