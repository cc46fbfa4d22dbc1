// The entity protocol of polyface meshes: the shown edges of the faces (ends, midpoints, nearest
// snaps come from them), the vertices as grips and node snaps, LIST with the counts.
#include "protocol/native.h"

#include "db_polyface.h"

namespace cadhost::db::protocol {
namespace {

class PolyFaceMeshProtocol : public Native {
public:
    static const AcDbPolyFaceMesh& polyfaceOf(const AcDbEntity& entity) {
        return static_cast<const AcDbPolyFaceMesh&>(entity);
    }
    geo::Pieces edges(const AcDbEntity& entity) const override {
        AcGePoint3dArray ends;
        polyfaceOf(entity).getVisibleEdges(ends);
        geo::Pieces pieces;
        for (size_t i = 0; i + 1 < ends.size(); i += 2)
            pieces.push_back(geo::Piece::segment(ends[i], ends[i + 1]));
        return pieces;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        for (const AcDbObjectId& id : polyfaceOf(entity).ownedSequence().items)
            if (auto* vertex = objectOf<AcDbPolyFaceMeshVertex>(id); vertex && !id.isErased())
                points.push_back(vertex->position());
    }
    void snapPoints(const AcDbEntity& entity, AcDb::OsnapMode mode, const SnapQuery&,
                    AcGePoint3dArray& points) const override {
        if (mode == AcDb::kOsModeNode)
            gripPoints(entity, points);
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbPolyFaceMesh& mesh = polyfaceOf(entity);
        listLine(L"    vertices " + std::to_wstring(mesh.numVertices()) + L"  faces " +
                 std::to_wstring(mesh.numFaces()));
    }
};

const PolyFaceMeshProtocol kPolyFaceMesh;
const bool kPolyFaceMeshRegistered = registerNative(L"AcDbPolyFaceMesh", &kPolyFaceMesh);

} // namespace
} // namespace cadhost::db::protocol
