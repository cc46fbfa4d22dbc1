// Polygon meshes: a grid of vertices owned row by row, as old-style polylines own theirs.
#include "entities/owned.h"

#include "db_polyface.h"

using namespace cadhost::db;

// Keeps a polygon mesh as an M by N grid whose vertices are owned entities in one sequence, with N
// running fastest. The grid's shape lies only in the two sizes and the closing bits of the flags;
// the vertices do not know their row or column. Drawing goes through getGridEdges, which needs at
// least M times N live vertices and otherwise gives nothing, so sizes and vertices have to agree
// before the mesh shows. Extents and transforms work on the vertices whatever the sizes are.
CADHOST_RX_DEFINE_MEMBERS(AcDbPolygonMeshVertex)
CADHOST_RX_DEFINE_MEMBERS(AcDbPolygonMesh)

namespace {
bool gridSize(int16_t size) {
    return size >= 2 && size <= 256;
}
} // namespace

// A constructor cannot return a status, so a size outside 2 to 256 becomes 2 here, where the
// setters refuse it: sizes 300 and 4 make a 2 by 4 grid. Closing both ways stores 1 | 32 = 33.
AcDbPolygonMesh::AcDbPolygonMesh(AcDb::PolyMeshType type, int16_t mSize, int16_t nSize, bool mClosed,
                                 bool nClosed)
    : flags_((mClosed ? 1 : 0) | (nClosed ? 32 : 0)), m_(gridSize(mSize) ? mSize : 2),
      n_(gridSize(nSize) ? nSize : 2), type_(type) {}

Acad::ErrorStatus AcDbPolygonMesh::setMSize(int16_t size) {
    if (!gridSize(size))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, m_, size);
}
Acad::ErrorStatus AcDbPolygonMesh::setNSize(int16_t size) {
    if (!gridSize(size))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, n_, size);
}
// Bit 1 closes the M direction and bit 32 the N direction. These four methods touch their own bit
// alone, so the other direction is unaffected.
Acad::ErrorStatus AcDbPolygonMesh::makeMClosed() {
    return cadhost::db::setField(this, flags_, flags_ | 1);
}
Acad::ErrorStatus AcDbPolygonMesh::makeMOpen() {
    return cadhost::db::setField(this, flags_, flags_ & ~1);
}
Acad::ErrorStatus AcDbPolygonMesh::makeNClosed() {
    return cadhost::db::setField(this, flags_, flags_ | 32);
}
Acad::ErrorStatus AcDbPolygonMesh::makeNOpen() {
    return cadhost::db::setField(this, flags_, flags_ & ~32);
}
Acad::ErrorStatus AcDbPolygonMesh::setPolyMeshType(AcDb::PolyMeshType type) {
    if (type != AcDb::kSimpleMesh && type != AcDb::kQuadSurfaceMesh && type != AcDb::kCubicSurfaceMesh &&
        type != AcDb::kBezierSurfaceMesh)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, type_, type);
}
// Vertices must be appended row by row, since position in the sequence is what places them in the
// grid. The number appended is not checked against the sizes here.
Acad::ErrorStatus AcDbPolygonMesh::appendVertex(AcDbPolygonMeshVertex* vertex) {
    AcDbObjectId id;
    return appendOwned(this, items_, vertex, id);
}
// The iterator is allocated here and started before it is returned; the caller must delete it.
AcDbObjectIterator* AcDbPolygonMesh::vertexIterator() const {
    auto* iterator = new AcDbObjectIterator(items_.items, true);
    iterator->start();
    return iterator;
}

void AcDbPolygonMesh::getGridEdges(AcGePoint3dArray& ends) const {
    ends.clear();
    std::vector<AcGePoint3d> points;
    for (const AcDbObjectId& id : items_.items)
        if (auto* vertex = objectOf<AcDbPolygonMeshVertex>(id); vertex && !id.isErased())
            points.push_back(vertex->position());
    const size_t m = size_t(m_), n = size_t(n_);
    // An incomplete grid gives an empty list, because rows and columns could not be told apart
    // reliably. Vertices beyond M times N are ignored.
    if (points.size() < m * n)
        return;
    // In a grid of 3 by 4, row 1 and column 2 is point 1 * 4 + 2 = 6.
    auto at = [&](size_t i, size_t j) { return points[i * n + j]; };
    for (size_t i = 0; i < m; ++i)
        for (size_t j = 0; j < n; ++j) {
            // The wrapping edge needs more than two vertices in its direction, since with two it
            // would repeat the edge already there. An open 3 by 4 grid gives 9 edges along N and 8
            // along M; closing N raises the 9 to 12.
            if (j + 1 < n || (isNClosed() && n > 2))
                ends.push_back(at(i, j)), ends.push_back(at(i, (j + 1) % n));
            if (i + 1 < m || (isMClosed() && m > 2))
                ends.push_back(at(i, j)), ends.push_back(at((i + 1) % m, j));
        }
}

bool AcDbPolygonMesh::subWorldDraw(AcGiWorldDraw* wd) {
    AcGePoint3dArray ends;
    getGridEdges(ends);
    for (size_t i = 0; i + 1 < ends.size(); i += 2)
        wd->geometry().polyline(2, &ends[i]);
    return true;
}
Acad::ErrorStatus AcDbPolygonMesh::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    for (const AcDbObjectId& id : items_.items)
        if (auto* vertex = objectOf<AcDbPolygonMeshVertex>(id); vertex && !id.isErased())
            e.addPoint(vertex->position());
    return e.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}
Acad::ErrorStatus AcDbPolygonMesh::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    for (const AcDbObjectId& id : items_.items) {
        AcDbPolygonMeshVertex* vertex = nullptr;
        if (objectOf<AcDbPolygonMeshVertex>(id) && acdbOpenObject(vertex, id, AcDb::kForWrite) == Acad::eOk) {
            AcGePoint3d p = vertex->position();
            p.transformBy(m);
            vertex->setPosition(p);
            vertex->close();
        }
    }
    return Acad::eOk;
}

template <> const FieldList& FieldsOf<AcDbPolygonMeshVertex>::list() {
    using V = AcDbPolygonMeshVertex;
    static const FieldList fields({
        marker(L"AcDbPolygonMeshVertex"),
        field(10, Dxf::Point, kNotInDwg, Dwg::None, &V::position_),
        constant(70, 64),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbPolygonMeshVertex, AcDbVertex)

// Flags 16 with the closing ones; the grid's size (71, 72), the smooth surface's densities (73, 74)
// and its type (75); the vertices follow in DXF (66), ended by a SEQEND.
template <> const FieldList& FieldsOf<AcDbPolygonMesh>::list() {
    using P = AcDbPolygonMesh;
    // The member pointer is captured by value because the accessors stay in the static list after
    // this call returns.
    auto int16Of = [](int16_t P::*member) {
        return Access{
            [member](const AcDbObject& o) { return toValue(int(static_cast<const P&>(o).*member)); },
            [member](AcDbObject& o, const Value& v) {
                static_cast<P&>(o).*member = static_cast<int16_t>(v.integer);
            }};
    };
    // Bit 16 is added on writing and removed on reading, so flags_ holds 33 while the file holds
    // 49. Densities of zero and the simple type are conditional items, left out when they say
    // nothing.
    static const FieldList fields({
        marker(L"AcDbPolygonMesh"),
        constant(66, 1),
        constant(10, Dxf::Point, AcGePoint3d(0, 0, 0)),
        int16(70, 0,
              via<P>([](const P& p) { return p.flags_ | 16; },
                     [](P& p, int flags) { p.flags_ = flags & ~16; })),
        field(71, Dxf::Int16, 1, Dwg::Int32, int16Of(&P::m_)),
        field(72, Dxf::Int16, 2, Dwg::Int32, int16Of(&P::n_)),
        writtenWhen<P>([](const P& p) { return p.mDensity_ != 0; },
                       field(73, Dxf::Int16, 3, Dwg::Int32, int16Of(&P::mDensity_))),
        writtenWhen<P>([](const P& p) { return p.nDensity_ != 0; },
                       field(74, Dxf::Int16, 4, Dwg::Int32, int16Of(&P::nDensity_))),
        writtenWhen<P>([](const P& p) { return p.type_ != AcDb::kSimpleMesh; }, int16(75, 5, &P::type_)),
        sequencePart<P>(6),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbPolygonMesh, AcDbEntity)
