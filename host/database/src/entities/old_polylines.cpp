// Old-style 2D and 3D polylines: their vertices are entities they own, in order, ended by a
// sequence end.
#include "owned.h"

#include "protocol/polylines.h"

using namespace cadhost::db;

// Implements old-style polylines and their vertices, where each vertex is a database entity owned
// by its polyline. A polyline holds only the ids, in an AcDbOwnedSequence: appendOwned fills it,
// iteratorOf walks it, and sequencePart files it in DWG. A macro writes the functions that the 2D
// and 3D classes share, and edges and transforms are passed on to the protocol code. The field
// lists in the second half fix how each class is laid out in DWG and DXF.
CADHOST_RX_DEFINE_MEMBERS(AcDbVertex)
CADHOST_RX_DEFINE_MEMBERS(AcDb2dVertex)
CADHOST_RX_DEFINE_MEMBERS(AcDb3dPolylineVertex)
CADHOST_RX_DEFINE_MEMBERS(AcDb2dPolyline)
CADHOST_RX_DEFINE_MEMBERS(AcDb3dPolyline)

Acad::ErrorStatus AcDbVertex::setPosition(const AcGePoint3d& p) {
    return cadhost::db::setField(this, position_, p);
}
AcDb2dVertex::AcDb2dVertex(const AcGePoint3d& position, double bulge, double startWidth, double endWidth)
    : bulge_(bulge), startWidth_(startWidth), endWidth_(endWidth) {
    // The position belongs to the base class, so it cannot stand in the initializer list and is
    // assigned here.
    position_ = position;
}
Acad::ErrorStatus AcDb2dVertex::setBulge(double bulge) {
    return cadhost::db::setField(this, bulge_, bulge);
}
Acad::ErrorStatus AcDb2dVertex::setStartWidth(double width) {
    // Zero is a valid width; only negative ones are refused.
    if (width < 0)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, startWidth_, width);
}
Acad::ErrorStatus AcDb2dVertex::setEndWidth(double width) {
    if (width < 0)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, endWidth_, width);
}

namespace {
// The position of the first or last vertex of a polyline.
Acad::ErrorStatus endPoint(const AcDbOwnedSequence& vertices, bool last, AcGePoint3d& point) {
    // An empty sequence has no front or back to take, so it is answered before either is touched.
    if (vertices.items.empty())
        return Acad::eOutOfRange;
    // The sequence holds ids, not pointers. One that does not lead to a vertex gives null, which
    // is reported in the same way as an empty polyline.
    auto* vertex = objectOf<AcDbVertex>(last ? vertices.items.back() : vertices.items.front());
    if (!vertex)
        return Acad::eOutOfRange;
    point = vertex->position();
    return Acad::eOk;
}
// Returns a new iterator already placed by start(). It is handed over as a raw pointer and nothing
// here keeps it, so the caller has to delete it.
AcDbObjectIterator* iteratorOf(const AcDbOwnedSequence& vertices) {
    auto* iterator = new AcDbObjectIterator(vertices.items, true);
    iterator->start();
    return iterator;
}
} // namespace

// Members that both polyline classes need, written once for a class and its vertex type. The end
// point of a closed polyline is its first vertex, since !closed_ asks endPoint for the front. In
// the extents, vertices count only while the edges have given nothing: the first vertex that is
// not erased makes the box non-empty, and the later ones are then passed over. With no edges and
// no such vertex the result is eInvalidExtents. The appendVertex without an id forwards to the
// other and drops the new id.
#define CADHOST_OLD_POLYLINE_FUNCTIONS(CLASS, VERTEX)                                                        \
    Acad::ErrorStatus CLASS::makeClosed() {                                                                  \
        return cadhost::db::setField(this, closed_, true);                                                   \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::makeOpen() {                                                                    \
        return cadhost::db::setField(this, closed_, false);                                                  \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::appendVertex(VERTEX* vertex) {                                                  \
        AcDbObjectId id;                                                                                     \
        return appendVertex(id, vertex);                                                                     \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::appendVertex(AcDbObjectId& id, VERTEX* vertex) {                                \
        return appendOwned(this, vertices_, vertex, id);                                                     \
    }                                                                                                        \
    AcDbObjectIterator* CLASS::vertexIterator() const {                                                      \
        return iteratorOf(vertices_);                                                                        \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::getStartPoint(AcGePoint3d& point) const {                                       \
        return endPoint(vertices_, false, point);                                                            \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::getEndPoint(AcGePoint3d& point) const {                                         \
        return endPoint(vertices_, !closed_, point);                                                         \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::subGetGeomExtents(AcDbExtents& extents) const {                                 \
        /* The segments (arcs included); a polyline of one vertex, that vertex. */                           \
        extents = AcDbExtents();                                                                             \
        for (const geo::Piece& piece : protocol::nativeOf(this)->edges(*this))                               \
            piece.addExtents(extents);                                                                       \
        for (const AcDbObjectId& id : vertices_.items)                                                       \
            if (auto* vertex = objectOf<AcDbVertex>(id); vertex && !id.isErased() && extents.isEmpty())      \
                extents.addPoint(vertex->position());                                                        \
        return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;                                        \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::subTransformBy(const AcGeMatrix3d& matrix) {                                    \
        if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)                            \
            return status;                                                                                   \
        return protocol::transformOldPolyline(*this, matrix);                                                \
    }
// A new member of the macro has to compile for both of these classes, so anything particular to
// one kind belongs outside it.
CADHOST_OLD_POLYLINE_FUNCTIONS(AcDb2dPolyline, AcDb2dVertex)
CADHOST_OLD_POLYLINE_FUNCTIONS(AcDb3dPolyline, AcDb3dPolylineVertex)
#undef CADHOST_OLD_POLYLINE_FUNCTIONS

Acad::ErrorStatus AcDb2dPolyline::setElevation(double elevation) {
    return cadhost::db::setField(this, elevation_, elevation);
}
Acad::ErrorStatus AcDb2dPolyline::setNormal(const AcGeVector3d& n) {
    // A zero vector has no direction and cannot be normalized. Others are stored at unit length:
    // (0, 0, 5) becomes (0, 0, 1).
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, normal_, n.normal());
}
Acad::ErrorStatus AcDb2dPolyline::setDefaultStartWidth(double width) {
    if (width < 0)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, startWidth_, width);
}
Acad::ErrorStatus AcDb2dPolyline::setDefaultEndWidth(double width) {
    if (width < 0)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, endWidth_, width);
}

// The position is filed by the vertex base in DWG, and in each kind's own subclass in DXF.
template <> const FieldList& FieldsOf<AcDbVertex>::list() {
    // The position takes DWG slot 0 here and has no DXF group. The derived lists do the reverse,
    // with group 10 and no DWG slot, so it is filed once in each format.
    static const FieldList fields({
        marker(L"AcDbVertex"),
        field(kNotInDxf, Dxf::None, 0, Dwg::Point3d, &AcDbVertex::position_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbVertex, AcDbEntity)

template <> const FieldList& FieldsOf<AcDb2dVertex>::list() {
    using V = AcDb2dVertex;
    // The list follows the DXF order, while the DWG slots run bulge 0, start width 1, end width 2
    // and flags 3. Widths and bulge carry a condition and are written when they are not zero.
    static const FieldList fields({
        marker(L"AcDb2dVertex"),
        field(10, Dxf::Point, kNotInDwg, Dwg::None, &V::position_),
        writtenWhen<V>([](const V& v) { return v.startWidth_ != 0; }, real(40, 1, &V::startWidth_)),
        writtenWhen<V>([](const V& v) { return v.endWidth_ != 0; }, real(41, 2, &V::endWidth_)),
        writtenWhen<V>([](const V& v) { return v.bulge_ != 0; }, real(42, 0, &V::bulge_)),
        int16(70, 3, &V::flags_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDb2dVertex, AcDbVertex)

template <> const FieldList& FieldsOf<AcDb3dPolylineVertex>::list() {
    using V = AcDb3dPolylineVertex;
    // Group 70 is a constant, so no flags are held in the vertex, and the position is the only
    // value this list takes from it.
    static const FieldList fields({
        marker(L"AcDb3dPolylineVertex"),
        field(10, Dxf::Point, kNotInDwg, Dwg::None, &V::position_),
        constant(70, 32),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDb3dPolylineVertex, AcDbVertex)

// Flags: closed 1 (the rest of a 2D polyline's flags kept as read); a 3D polyline says 8. The
// vertices follow the polyline in DXF (66), ended by a SEQEND.
template <> const FieldList& FieldsOf<AcDb2dPolyline>::list() {
    using P = AcDb2dPolyline;
    // The closed bit lives in closed_ alone and is masked out of flags_ on reading; otherwise
    // makeOpen would clear closed_ and the old bit would still be written. Bit 8 is dropped as
    // well. Reading 13 gives closed and flags_ 4, which is written back as 5. The sequence takes
    // the last DWG slot, after the normal.
    static const FieldList fields({
        marker(L"AcDb2dPolyline"),
        constant(66, 1),
        field(10, Dxf::Elevation, 0, Dwg::Double, &P::elevation_),
        int16(70, 1,
              via<P>([](const P& p) { return (p.closed_ ? 1 : 0) | p.flags_; },
                     [](P& p, int flags) { p.closed_ = (flags & 1) != 0, p.flags_ = flags & ~9; })),
        writtenWhen<P>([](const P& p) { return p.startWidth_ != 0; }, real(40, 2, &P::startWidth_)),
        writtenWhen<P>([](const P& p) { return p.endWidth_ != 0; }, real(41, 3, &P::endWidth_)),
        vector(210, 4, &P::normal_),
        sequencePart<P>(5),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDb2dPolyline, AcDbCurve)

template <> const FieldList& FieldsOf<AcDb3dPolyline>::list() {
    using P = AcDb3dPolyline;
    // Only the closed bit is kept from group 70: a closed polyline writes 9 and an open one 8,
    // whatever other bits were read. Group 10 is a fixed origin, as this class files no elevation.
    static const FieldList fields({
        marker(L"AcDb3dPolyline"),
        constant(66, 1),
        constant(10, Dxf::Point, AcGePoint3d(0, 0, 0)),
        int16(70, 0,
              via<P>([](const P& p) { return 8 | (p.closed_ ? 1 : 0); },
                     [](P& p, int flags) { p.closed_ = (flags & 1) != 0; })),
        sequencePart<P>(1),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDb3dPolyline, AcDbCurve)
