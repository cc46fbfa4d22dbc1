// Subdivision meshes: the control mesh as filed (vertices, faces, edges with creases) and its faces'
// outlines drawn.
#include "filers/field_list.h"

#include "db_mesh.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace cadhost::db;

// Holds a subdivision mesh as flat lists: points, faces as a count followed by that many vertex
// indices, edges as index pairs, and creases. setSubDMesh checks its input and derives the edges
// and creases from the faces, and setBox goes through it. The filing code fills the same lists
// directly, without that check, so the methods that walk them guard against bad counts and indices
// themselves. Drawing shows the stored edges of the control mesh, whatever the subdivision level
// is.
CADHOST_RX_DEFINE_MEMBERS(AcDbSubDMesh)

namespace {

// Whether a face list holds whole faces of at least three vertices within `count`.
bool validFaces(const std::vector<int32_t>& faces, size_t count) {
    // The list {3, 0, 1, 2} is one triangle, while {4, 0, 1, 2} fails because its face would end
    // past the list. The test for fewer than three comes first, so a negative count is never
    // converted to an unsigned size. An empty list passes, which is why setSubDMesh tests for that
    // separately.
    for (size_t i = 0; i < faces.size();) {
        const int32_t n = faces[i];
        if (n < 3 || i + 1 + size_t(n) > faces.size())
            return false;
        for (int32_t k = 1; k <= n; ++k)
            if (faces[i + size_t(k)] < 0 || size_t(faces[i + size_t(k)]) >= count)
                return false;
        i += 1 + size_t(n);
    }
    return true;
}

// Each face's outline as vertex index pairs, each edge once.
std::vector<int32_t> edgesOfFaces(const std::vector<int32_t>& faces) {
    // The set is keyed with the smaller index first, so an edge met in either direction counts
    // once, while the result keeps the direction in which it was first met. Faces {3, 0, 1, 2, 3,
    // 2, 1, 3} give 0-1, 1-2, 2-0, 1-3 and 3-2; the second face's 2-1 is dropped. The faces must
    // have passed validFaces, since the steps trust their counts.
    std::set<std::pair<int32_t, int32_t>> seen;
    std::vector<int32_t> edges;
    for (size_t i = 0; i + 1 < faces.size(); i += 1 + size_t(faces[i])) {
        const int32_t n = faces[i];
        for (int32_t k = 0; k < n; ++k) {
            const int32_t a = faces[i + 1 + size_t(k)], b = faces[i + 1 + size_t((k + 1) % n)];
            if (seen.insert({std::min(a, b), std::max(a, b)}).second)
                edges.insert(edges.end(), {a, b});
        }
    }
    return edges;
}

} // namespace

Acad::ErrorStatus AcDbSubDMesh::setSubDMesh(const AcGePoint3dArray& vertices,
                                            const std::vector<int32_t>& faces, int subDLevel) {
    // All input is checked before the first member changes, so a refused call leaves the mesh as
    // it was.
    if (vertices.size() < 3 || faces.empty() || !validFaces(faces, vertices.size()) || subDLevel < 0 ||
        subDLevel > 16)
        return Acad::eInvalidInput;
    for (const AcGePoint3d& p : vertices)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    vertices_.assign(vertices.begin(), vertices.end());
    faces_ = faces;
    // The edges are derived here and the creases start at zero, one for each edge in the same
    // order. The overrides are dropped because they were kept for the lists being replaced.
    edges_ = edgesOfFaces(faces);
    creases_.assign(edges_.size() / 2, 0.0);
    overrides_.clear();
    level_ = subDLevel;
    return Acad::eOk;
}

// The point is the corner with the lowest coordinates, not the centre: the box runs from it to x,
// y and z further along the axes. Writing the tests as !(x > 0) also refuses NaN, and the sum is
// infinite if one of the sizes is.
Acad::ErrorStatus AcDbSubDMesh::setBox(const AcGePoint3d& c, double x, double y, double z) {
    if (!(x > 0) || !(y > 0) || !(z > 0) || !std::isfinite(x + y + z))
        return Acad::eInvalidInput;
    AcGePoint3dArray corners;
    // Corners 0 to 3 go around the bottom and 4 to 7 around the top in the same order, so corner k
    // + 4 lies above corner k. The face list below depends on this numbering. The result has 8
    // vertices, 6 faces and 12 edges.
    for (double h : {0.0, z})
        for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {x, 0.0}, {x, y}, {0.0, y}})
            corners.push_back(c + AcGeVector3d(dx, dy, h));
    // Bottom, top, then the four sides, each counter-clockwise seen from outside.
    const std::vector<int32_t> faces = {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4,
                                        4, 1, 2, 6, 5, 4, 2, 3, 7, 6, 4, 3, 0, 4, 7};
    return setSubDMesh(corners, faces, 0);
}

Acad::ErrorStatus AcDbSubDMesh::subdLevel(int& level) const {
    level = level_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSubDMesh::setSubdLevel(int level) {
    if (level < 0 || level > 16)
        return Acad::eInvalidInput;
    // Only the number changes; the vertices, faces and edges remain those of the control mesh.
    return cadhost::db::setField(this, level_, level);
}
Acad::ErrorStatus AcDbSubDMesh::numOfVertices(int& count) const {
    count = static_cast<int>(vertices_.size());
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSubDMesh::numOfFaces(int& count) const {
    count = 0;
    // Each step jumps over a count and its indices: 3, 0, 1, 2 moves from 0 to 4. A negative count
    // is treated as zero, so the walk still moves forward and ends.
    for (size_t i = 0; i < faces_.size(); i += 1 + size_t(std::max(faces_[i], 0)))
        ++count;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSubDMesh::numOfEdges(int& count) const {
    count = static_cast<int>(edges_.size() / 2);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSubDMesh::getVertices(AcGePoint3dArray& vertices) const {
    vertices.assign(vertices_.begin(), vertices_.end());
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSubDMesh::getFaceArray(std::vector<int32_t>& faces) const {
    faces = faces_;
    return Acad::eOk;
}
// Two indices are returned for each edge, so the array is twice as long as numOfEdges says.
Acad::ErrorStatus AcDbSubDMesh::getEdgeArray(std::vector<int32_t>& edges) const {
    edges = edges_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSubDMesh::getCrease(std::vector<double>& creases) const {
    creases = creases_;
    return Acad::eOk;
}

bool AcDbSubDMesh::subWorldDraw(AcGiWorldDraw* wd) {
    for (size_t i = 0; i + 1 < edges_.size(); i += 2) {
        const size_t a = size_t(edges_[i]), b = size_t(edges_[i + 1]);
        // Edges read from a file have not been checked against the vertices. A negative index
        // becomes a very large unsigned number, so this one comparison refuses it too.
        if (a < vertices_.size() && b < vertices_.size()) {
            const AcGePoint3d line[2] = {vertices_[a], vertices_[b]};
            wd->geometry().polyline(2, line);
        }
    }
    return true;
}

Acad::ErrorStatus AcDbSubDMesh::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    for (const AcGePoint3d& p : vertices_)
        e.addPoint(p);
    return vertices_.empty() ? Acad::eInvalidExtents : Acad::eOk;
}

Acad::ErrorStatus AcDbSubDMesh::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // Faces and edges refer to vertices by index, so moving the points is enough.
    for (AcGePoint3d& p : vertices_)
        p.transformBy(m);
    return Acad::eOk;
}

namespace {

using Mesh = AcDbSubDMesh;

template <class V> void dwgOutList(AcDbDwgFiler* f, const std::vector<V>& values) {
    // The count is the length of the flat list. For a box the edges are written as 24 integers,
    // where DXF states 12 edges.
    f->writeInt32(static_cast<int32_t>(values.size()));
    for (const V& v : values) {
        if constexpr (std::is_same_v<V, int32_t>)
            f->writeInt32(v);
        else if constexpr (std::is_same_v<V, double>)
            f->writeDouble(v);
        else
            f->writePoint3d(v);
    }
}
template <class V> bool dwgInList(AcDbDwgFiler* f, std::vector<V>& values) {
    int32_t count = 0;
    // The count has to pass countFits before the list is sized by it, so a damaged count does not
    // lead to a huge allocation.
    if (f->readInt32(&count) != Acad::eOk || !countFits(f, count))
        return false;
    values.assign(static_cast<size_t>(count), V{});
    for (V& v : values) {
        if constexpr (std::is_same_v<V, int32_t>)
            f->readInt32(&v);
        else if constexpr (std::is_same_v<V, double>)
            f->readDouble(&v);
        else
            f->readPoint3d(&v);
    }
    // The single reads above are not tested one by one; their outcome is taken from the filer's
    // status here.
    return f->filerStatus() == Acad::eOk;
}

} // namespace

// DXF MESH: version, blend crease, level, then the vertices, the face list, the edges and the creases,
// each after its count; the overrides after them as read.
template <> const FieldList& FieldsOf<AcDbSubDMesh>::list() {
    static const FieldList fields({
        marker(L"AcDbSubDMesh"),
        constant(71, 2),
        flag(72, 0, &Mesh::blend_),
        field(91, Dxf::Int32, 1, Dwg::Int32, &Mesh::level_),
        part<Mesh>(2,
                   {.dwgOut =
                        [](const Mesh& m, AcDbDwgFiler* f) {
                            dwgOutList(f, m.vertices_);
                            dwgOutList(f, m.faces_);
                            dwgOutList(f, m.edges_);
                            dwgOutList(f, m.creases_);
                            XData overrides;
                            for (const DxfItem& g : m.overrides_)
                                overrides.push_back(itemOfGroup(g));
                            fileItems(f, overrides);
                        },
                    .dwgIn =
                        [](Mesh& m, AcDbDwgFiler* f) {
                            XData overrides;
                            // The operands run in the order in which dwgOut wrote the lists, and
                            // the first failure stops the reading. Changing the order on one side
                            // alone would break the format.
                            if (!dwgInList(f, m.vertices_) || !dwgInList(f, m.faces_) ||
                                !dwgInList(f, m.edges_) || !dwgInList(f, m.creases_) ||
                                readItems(f, overrides) != Acad::eOk)
                                return;
                            // A temporary DXF filer turns the items back into groups, undoing
                            // itemOfGroup on the way out.
                            AcDbDxfFiler groups;
                            writeGroups(&groups, overrides);
                            m.overrides_ = groups.items();
                        },
                    .dxfOut =
                        [](const Mesh& m, AcDbDxfFiler* f) {
                            f->writeInt32(92, static_cast<int32_t>(m.vertices_.size()));
                            for (const AcGePoint3d& p : m.vertices_)
                                f->writePoint3d(10, p);
                            // This counts integers, not faces: a box gives 6 * 5 = 30. The edge
                            // count below is halved instead, so a box states 12 and then writes 24
                            // indices.
                            f->writeInt32(93, static_cast<int32_t>(m.faces_.size()));
                            for (int32_t v : m.faces_)
                                f->writeInt32(90, v);
                            f->writeInt32(94, static_cast<int32_t>(m.edges_.size() / 2));
                            for (int32_t v : m.edges_)
                                f->writeInt32(90, v);
                            f->writeInt32(95, static_cast<int32_t>(m.creases_.size()));
                            for (double c : m.creases_)
                                f->writeDouble(140, c);
                            if (m.overrides_.empty())
                                f->writeInt32(90, 0);
                            for (const DxfItem& g : m.overrides_)
                                f->writeItem(g);
                        },
                    .dxfIn =
                        [](Mesh& m, DxfGroups& groups, AcDbDxfFiler*) {
                            // The lists follow their counts in order; what follows the creases is kept.
                            m.vertices_.clear(), m.faces_.clear(), m.edges_.clear(), m.creases_.clear();
                            m.overrides_.clear();
                            // The same code 90 carries face entries, edge indices and override
                            // data, so its meaning depends on the section reached. The second
                            // variable tells how many values the current list still expects.
                            int section = 0; // 92 vertices, 93 faces, 94 edges, 95 creases, 96 after them
                            size_t left = 0;
                            takeGroups(groups, [&](const DxfItem& g) {
                                // Once the last crease is in, or the crease count was zero,
                                // whatever follows goes to the overrides in file order. Codes 71,
                                // 72 and 91 are excepted because other fields of this class use
                                // them.
                                if (section == 96 || (section == 95 && left == 0)) {
                                    section = 96;
                                    if (g.code == 71 || g.code == 72 || g.code == 91)
                                        return false;
                                    m.overrides_.push_back(g);
                                    return true;
                                }
                                // A new count is accepted only when the list before it is full.
                                // Edges are stated in pairs, so 94 with 12 expects 24 indices, and
                                // a negative count is taken as zero.
                                if (g.code >= 92 && g.code <= 95 && left == 0) {
                                    section = g.code;
                                    left = size_t(std::max<int64_t>(g.integer, 0)) * (g.code == 94 ? 2 : 1);
                                    return true;
                                }
                                if (left > 0 &&
                                    ((section == 92 && g.code == 10) || (section == 95 && g.code == 140) ||
                                     ((section == 93 || section == 94) && g.code == 90))) {
                                    --left;
                                    if (section == 92)
                                        m.vertices_.emplace_back(g.reals[0], g.reals[1], g.reals[2]);
                                    else if (section == 95)
                                        m.creases_.push_back(g.reals[0]);
                                    else
                                        (section == 93 ? m.faces_ : m.edges_).push_back(int32_t(g.integer));
                                    return true;
                                }
                                return false;
                            });
                            // A lone override count of zero is the one the host writes.
                            if (m.overrides_.size() == 1 && m.overrides_[0].code == 90 &&
                                m.overrides_[0].integer == 0)
                                m.overrides_.clear();
                        }}),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbSubDMesh, AcDbEntity)
