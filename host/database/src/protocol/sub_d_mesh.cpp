// The entity protocol of subdivision meshes: the control mesh's edges (ends, midpoints, nearest
// snaps come from them), its vertices as grips and node snaps, LIST with its counts.
#include "protocol/native.h"

#include "db_mesh.h"

namespace cadhost::db::protocol {
namespace {

// Exposes a subdivision mesh through its vertex and edge arrays, fetched afresh from the entity
// for each query. Edges are built by looking up vertex indices, and grips are the vertices in
// array order. The node snap reuses the grip method, so the two sets of points cannot differ.
// Nothing is cached, so a changed mesh shows up in the next call.
class SubDMeshProtocol : public Native {
public:
    static const AcDbSubDMesh& meshOf(const AcDbEntity& entity) {
        return static_cast<const AcDbSubDMesh&>(entity);
    }
    geo::Pieces edges(const AcDbEntity& entity) const override {
        AcGePoint3dArray vertices;
        std::vector<int32_t> edges;
        meshOf(entity).getVertices(vertices);
        meshOf(entity).getEdgeArray(edges);
        geo::Pieces pieces;
        // The array is a flat list of index pairs: {0, 1, 1, 2} means edges 0-1 and 1-2. Testing i
        // + 1 leaves out an unpaired last entry. The casts to size_t turn a negative index into a
        // huge value, so the one comparison rejects it along with indices past the end.
        for (size_t i = 0; i + 1 < edges.size(); i += 2)
            if (size_t(edges[i]) < vertices.size() && size_t(edges[i + 1]) < vertices.size())
                pieces.push_back(
                    geo::Piece::segment(vertices[size_t(edges[i])], vertices[size_t(edges[i + 1])]));
        return pieces;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        AcGePoint3dArray vertices;
        meshOf(entity).getVertices(vertices);
        points.insert(points.end(), vertices.begin(), vertices.end());
    }
    void snapPoints(const AcDbEntity& entity, AcDb::OsnapMode mode, const SnapQuery&,
                    AcGePoint3dArray& points) const override {
        if (mode == AcDb::kOsModeNode)
            gripPoints(entity, points);
    }
    void list(const AcDbEntity& entity) const override {
        // The counts start at 0, so one that its query leaves unset is printed as 0.
        int vertices = 0, faces = 0, edges = 0, level = 0;
        const AcDbSubDMesh& mesh = meshOf(entity);
        mesh.numOfVertices(vertices);
        mesh.numOfFaces(faces);
        mesh.numOfEdges(edges);
        mesh.subdLevel(level);
        listLine(L"    vertices " + std::to_wstring(vertices) + L"  faces " + std::to_wstring(faces) +
                 L"  edges " + std::to_wstring(edges) + L"  smoothness level " + std::to_wstring(level));
    }
};

const SubDMeshProtocol kSubDMesh;
const bool kSubDMeshRegistered = registerNative(L"AcDbSubDMesh", &kSubDMesh);

} // namespace
} // namespace cadhost::db::protocol
