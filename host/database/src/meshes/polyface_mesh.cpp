// Polyface meshes: vertices and face records owned in order, as old-style polylines own theirs.
#include "entities/owned.h"

#include "db_polyface.h"

#include <cstdlib>

using namespace cadhost::db;

// Keeps a polyface mesh as one ordered sequence of owned entities, vertices first and face records
// after them, and turns it into line segments for display. A face names its vertices by one-based
// position, and the sign of the stored number tells whether the edge leaving that corner is
// visible. Drawing goes through getVisibleEdges, which collects the vertex positions and then
// resolves the faces against them, while extents and transforms use the vertices alone. The field
// lists at the end file the same state.
CADHOST_RX_DEFINE_MEMBERS(AcDbPolyFaceMeshVertex)
CADHOST_RX_DEFINE_MEMBERS(AcDbFaceRecord)
CADHOST_RX_DEFINE_MEMBERS(AcDbPolyFaceMesh)

AcDbFaceRecord::AcDbFaceRecord(int16_t vtx0, int16_t vtx1, int16_t vtx2, int16_t vtx3)
    : corners_{vtx0, vtx1, vtx2, vtx3} {}

// The sign belongs to the edge, so it is stripped here: a corner holding -3 gives vertex 3. Zero
// means that the corner names no vertex.
Acad::ErrorStatus AcDbFaceRecord::getVertexAt(int corner, int16_t& vertex) const {
    if (corner < 0 || corner > 3)
        return Acad::eOutOfRange;
    vertex = static_cast<int16_t>(std::abs(corners_[corner]));
    return Acad::eOk;
}
// The number must come without a sign, because the sign is the visibility flag and is carried over
// from the number being replaced. Giving 5 to a corner that holds -3 stores -5, so the edge stays
// hidden.
Acad::ErrorStatus AcDbFaceRecord::setVertexAt(int corner, int16_t vertex) {
    if (corner < 0 || corner > 3 || vertex < 0)
        return corner < 0 || corner > 3 ? Acad::eOutOfRange : Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    corners_[corner] = corners_[corner] < 0 ? static_cast<int16_t>(-vertex) : vertex;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbFaceRecord::isEdgeVisibleAt(int corner, bool& visible) const {
    if (corner < 0 || corner > 3)
        return Acad::eOutOfRange;
    visible = corners_[corner] >= 0;
    return Acad::eOk;
}
namespace {
// The corner comes in by reference so that setField changes the record itself. Repeated calls do
// no harm: hiding 3 or -3 gives -3, and showing either gives 3.
Acad::ErrorStatus showEdge(AcDbFaceRecord* face, int16_t& corner, bool shown) {
    return cadhost::db::setField(face, corner,
                                 static_cast<int16_t>(shown ? std::abs(corner) : -std::abs(corner)));
}
} // namespace
Acad::ErrorStatus AcDbFaceRecord::makeEdgeVisibleAt(int corner) {
    if (corner < 0 || corner > 3)
        return Acad::eOutOfRange;
    return showEdge(this, corners_[corner], true);
}
Acad::ErrorStatus AcDbFaceRecord::makeEdgeInvisibleAt(int corner) {
    if (corner < 0 || corner > 3)
        return Acad::eOutOfRange;
    return showEdge(this, corners_[corner], false);
}

namespace {
// Vertices and faces share one sequence, so they are told apart by type. Erased items are left
// out, and the count is made afresh by a full pass on each call.
template <class T> int16_t countOf(const AcDbOwnedSequence& items) {
    int16_t count = 0;
    for (const AcDbObjectId& id : items.items)
        if (!id.isErased() && objectOf<T>(id))
            ++count;
    return count;
}
} // namespace

int16_t AcDbPolyFaceMesh::numVertices() const {
    return countOf<AcDbPolyFaceMeshVertex>(items_);
}
int16_t AcDbPolyFaceMesh::numFaces() const {
    return countOf<AcDbFaceRecord>(items_);
}
// Erased faces do not count in numFaces, so vertices may be added again once no live face is left.
Acad::ErrorStatus AcDbPolyFaceMesh::appendVertex(AcDbPolyFaceMeshVertex* vertex) {
    if (numFaces() > 0)
        return Acad::eInvalidInput; // vertices come first
    AcDbObjectId id;
    return appendOwned(this, items_, vertex, id);
}
Acad::ErrorStatus AcDbPolyFaceMesh::appendFaceRecord(AcDbFaceRecord* face) {
    AcDbObjectId id;
    return appendOwned(this, items_, face, id);
}
AcDbObjectIterator* AcDbPolyFaceMesh::vertexIterator() const {
    auto* iterator = new AcDbObjectIterator(items_.items, true);
    iterator->start();
    return iterator;
}

// The result is a flat list of point pairs. An edge shared by two faces is added by each face that
// shows it.
void AcDbPolyFaceMesh::getVisibleEdges(AcGePoint3dArray& ends) const {
    ends.clear();
    std::vector<AcGePoint3d> points;
    for (const AcDbObjectId& id : items_.items)
        if (auto* vertex = objectOf<AcDbPolyFaceMeshVertex>(id); vertex && !id.isErased())
            points.push_back(vertex->position());
    for (const AcDbObjectId& id : items_.items) {
        auto* face = objectOf<AcDbFaceRecord>(id);
        if (!face || id.isErased())
            continue;
        int16_t corners[4];
        bool shown[4];
        int count = 0;
        // The count ends one past the last corner in use. Corners {1, 2, -3, 0} give 3, so the
        // outline closes from vertex 3 back to vertex 1 and ignores the empty fourth corner.
        for (int i = 0; i < 4; ++i) {
            face->getVertexAt(i, corners[i]);
            face->isEdgeVisibleAt(i, shown[i]);
            if (corners[i] != 0)
                count = i + 1;
        }
        for (int i = 0; i < count; ++i) {
            const int16_t a = corners[i], b = corners[(i + 1) % count];
            // For {1, 2, -3, 0} this adds 1-2 and 2-3 and skips 3-1 as hidden. Zero and numbers
            // past the last vertex are passed over; the rest are lowered by one to index the
            // array.
            if (shown[i] && a > 0 && b > 0 && size_t(a) <= points.size() && size_t(b) <= points.size()) {
                ends.push_back(points[size_t(a - 1)]);
                ends.push_back(points[size_t(b - 1)]);
            }
        }
    }
}

bool AcDbPolyFaceMesh::subWorldDraw(AcGiWorldDraw* wd) {
    AcGePoint3dArray ends;
    getVisibleEdges(ends);
    for (size_t i = 0; i + 1 < ends.size(); i += 2)
        wd->geometry().polyline(2, &ends[i]);
    return true;
}
Acad::ErrorStatus AcDbPolyFaceMesh::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    for (const AcDbObjectId& id : items_.items)
        if (auto* vertex = objectOf<AcDbPolyFaceMeshVertex>(id); vertex && !id.isErased())
            e.addPoint(vertex->position());
    return e.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}
Acad::ErrorStatus AcDbPolyFaceMesh::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // Faces hold vertex numbers rather than coordinates, so moving the vertices moves the mesh.
    // The type test comes first so that face records are not opened for write.
    for (const AcDbObjectId& id : items_.items) {
        AcDbPolyFaceMeshVertex* vertex = nullptr;
        if (objectOf<AcDbPolyFaceMeshVertex>(id) &&
            acdbOpenObject(vertex, id, AcDb::kForWrite) == Acad::eOk) {
            AcGePoint3d p = vertex->position();
            p.transformBy(m);
            vertex->setPosition(p);
            vertex->close();
        }
    }
    return Acad::eOk;
}

template <> const FieldList& FieldsOf<AcDbPolyFaceMeshVertex>::list() {
    using V = AcDbPolyFaceMeshVertex;
    static const FieldList fields({
        marker(L"AcDbPolyFaceMeshVertex"),
        field(10, Dxf::Point, kNotInDwg, Dwg::None, &V::position_),
        constant(70, 192),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbPolyFaceMeshVertex, AcDbVertex)

template <> const FieldList& FieldsOf<AcDbFaceRecord>::list() {
    using F = AcDbFaceRecord;
    // The index is captured by value because the accessors live on in the static list after this
    // call returns. The number is filed with its sign, which keeps hidden edges hidden after
    // reading.
    auto corner = [](int i) {
        return Access{[i](const AcDbObject& o) { return toValue(int(static_cast<const F&>(o).corners_[i])); },
                      [i](AcDbObject& o, const Value& v) {
                          static_cast<F&>(o).corners_[i] = static_cast<int16_t>(v.integer);
                      }};
    };
    static const FieldList fields({
        marker(L"AcDbFaceRecord"),
        constant(10, Dxf::Point, AcGePoint3d(0, 0, 0)),
        constant(70, 128),
        field(71, Dxf::Int16, 0, Dwg::Int32, corner(0)),
        field(72, Dxf::Int16, 1, Dwg::Int32, corner(1)),
        field(73, Dxf::Int16, 2, Dwg::Int32, corner(2)),
        writtenWhen<F>([](const F& f) { return f.corners_[3] != 0; },
                       field(74, Dxf::Int16, 3, Dwg::Int32, corner(3))),
    });
    return fields;
}
// A face record files no vertex position, and DXF gives it no AcDbVertex marker.
CADHOST_DEFINE_FILING(AcDbFaceRecord, AcDbEntity)

// Flags 64; the counts of vertices (71) and faces (72); the items follow in DXF (66), ended by a SEQEND.
template <> const FieldList& FieldsOf<AcDbPolyFaceMesh>::list() {
    using P = AcDbPolyFaceMesh;
    static const FieldList fields({
        marker(L"AcDbPolyFaceMesh"),
        constant(66, 1),
        constant(10, Dxf::Point, AcGePoint3d(0, 0, 0)),
        constant(70, 64),
        field(71, Dxf::Int16, kNotInDwg, Dwg::None,
              computed<P>([](const P& p) { return int(p.numVertices()); })),
        field(72, Dxf::Int16, kNotInDwg, Dwg::None,
              computed<P>([](const P& p) { return int(p.numFaces()); })),
        sequencePart<P>(0),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbPolyFaceMesh, AcDbEntity)
