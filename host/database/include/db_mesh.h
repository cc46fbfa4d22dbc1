// Subdivision meshes (AcDbSubDMesh, DXF MESH): vertices, faces as lists of vertex indices, the
// edges between them with their creases, and a subdivision level. The host keeps the control mesh
// and draws its faces' outlines; it does not smooth.
#pragma once

#include "db_entities.h"

#include <vector>

class AcDbSubDMesh : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbSubDMesh)
    AcDbSubDMesh() = default;

    // The mesh from vertices and a face list (each face its vertex count, then its indices, at least
    // three each and all within the vertices): eInvalidInput otherwise. The edges are made from the
    // faces, without creases.
    Acad::ErrorStatus setSubDMesh(const AcGePoint3dArray& vertices, const std::vector<int32_t>& faces,
                                  int subDLevel);
    // A box from a corner and its sizes (positive), one face per side.
    Acad::ErrorStatus setBox(const AcGePoint3d& corner, double xLen, double yLen, double zLen);
    Acad::ErrorStatus subdLevel(int& level) const;
    Acad::ErrorStatus setSubdLevel(int level); // 0..16
    Acad::ErrorStatus numOfVertices(int& count) const;
    Acad::ErrorStatus numOfFaces(int& count) const;
    Acad::ErrorStatus numOfEdges(int& count) const;
    Acad::ErrorStatus getVertices(AcGePoint3dArray& vertices) const;
    Acad::ErrorStatus getFaceArray(std::vector<int32_t>& faces) const;
    // Each edge as its two vertex indices.
    Acad::ErrorStatus getEdgeArray(std::vector<int32_t>& edges) const;
    Acad::ErrorStatus getCrease(std::vector<double>& creases) const;
    bool blendCrease() const { return blend_; }

    CADHOST_ENTITY_FILING(AcDbSubDMesh)

private:
    int level_ = 0;
    bool blend_ = false;
    std::vector<AcGePoint3d> vertices_;
    std::vector<int32_t> faces_, edges_;
    std::vector<double> creases_;
    std::vector<AcDbDxfFiler::Item> overrides_; // the groups after the creases, kept as read
};
