// The entity protocol of polyface and polygon meshes: the shown edges of the faces or the grid's edges
// (ends, midpoints, nearest snaps come from them), the vertices as grips and node snaps, LIST with
// the counts.
#include "protocol/native.h"

#include "db_polyface.h"

namespace cadhost::db::protocol {
namespace {

// A mesh whose vertices it owns in order: its edges come as pairs of end points, its vertices are the
// grips and the node snaps.
template <class Mesh, class Vertex, void (Mesh::*Edges)(AcGePoint3dArray&) const>
class OwnedVertexMeshProtocol : public Native {
public:
    static const Mesh& meshOf(const AcDbEntity& entity) { return static_cast<const Mesh&>(entity); }
    geo::Pieces edges(const AcDbEntity& entity) const override {
        AcGePoint3dArray ends;
        (meshOf(entity).*Edges)(ends);
        geo::Pieces pieces;
        for (size_t i = 0; i + 1 < ends.size(); i += 2)
            pieces.push_back(geo::Piece::segment(ends[i], ends[i + 1]));
        return pieces;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        for (const AcDbObjectId& id : meshOf(entity).ownedSequence().items)
            if (auto* vertex = objectOf<Vertex>(id); vertex && !id.isErased())
                points.push_back(vertex->position());
    }
    void snapPoints(const AcDbEntity& entity, AcDb::OsnapMode mode, const SnapQuery&,
                    AcGePoint3dArray& points) const override {
        if (mode == AcDb::kOsModeNode)
            gripPoints(entity, points);
    }
};

class PolyFaceMeshProtocol : public OwnedVertexMeshProtocol<AcDbPolyFaceMesh, AcDbPolyFaceMeshVertex,
                                                            &AcDbPolyFaceMesh::getVisibleEdges> {
public:
    void list(const AcDbEntity& entity) const override {
        const AcDbPolyFaceMesh& mesh = meshOf(entity);
        listLine(L"    vertices " + std::to_wstring(mesh.numVertices()) + L"  faces " +
                 std::to_wstring(mesh.numFaces()));
    }
};

class PolygonMeshProtocol
    : public OwnedVertexMeshProtocol<AcDbPolygonMesh, AcDbPolygonMeshVertex, &AcDbPolygonMesh::getGridEdges> {
public:
    void list(const AcDbEntity& entity) const override {
        const AcDbPolygonMesh& mesh = meshOf(entity);
        listLine(L"    grid " + std::to_wstring(mesh.mSize()) + L" x " + std::to_wstring(mesh.nSize()) +
                 (mesh.isMClosed() ? L"  closed in M" : L"") + (mesh.isNClosed() ? L"  closed in N" : L""));
    }
};

const PolyFaceMeshProtocol kPolyFaceMesh;
const PolygonMeshProtocol kPolygonMesh;
const bool kPolyFaceMeshRegistered =
    registerNative(L"AcDbPolyFaceMesh", &kPolyFaceMesh) && registerNative(L"AcDbPolygonMesh", &kPolygonMesh);

} // namespace
} // namespace cadhost::db::protocol
