// Polyface meshes (AcDbPolyFaceMesh, DXF POLYLINE flagged 64): the mesh owns its vertices
// (AcDbPolyFaceMeshVertex) and then its faces (AcDbFaceRecord: up to four vertex numbers, counted
// from 1, negative for an edge not shown, 0 for none), in order, ended by a sequence end.
#pragma once

#include "db_entities.h"

class AcDbPolyFaceMeshVertex : public AcDbVertex {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbPolyFaceMeshVertex)
    AcDbPolyFaceMeshVertex() = default;
    explicit AcDbPolyFaceMeshVertex(const AcGePoint3d& position) { position_ = position; }
    CADHOST_FILED_FROM_LIST(AcDbPolyFaceMeshVertex)
};

class AcDbFaceRecord : public AcDbVertex {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbFaceRecord)
    AcDbFaceRecord() = default;
    AcDbFaceRecord(int16_t vtx0, int16_t vtx1, int16_t vtx2, int16_t vtx3 = 0);
    // The vertex number of a corner (0..3), without the sign of its edge.
    Acad::ErrorStatus getVertexAt(int corner, int16_t& vertex) const;
    Acad::ErrorStatus setVertexAt(int corner, int16_t vertex); // 0..32767
    Acad::ErrorStatus isEdgeVisibleAt(int corner, bool& visible) const;
    Acad::ErrorStatus makeEdgeVisibleAt(int corner);
    Acad::ErrorStatus makeEdgeInvisibleAt(int corner);
    CADHOST_FILED_FROM_LIST(AcDbFaceRecord)

private:
    int16_t corners_[4] = {0, 0, 0, 0};
};

class AcDbPolyFaceMesh : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbPolyFaceMesh)
    AcDbPolyFaceMesh() = default;
    int16_t numVertices() const;
    int16_t numFaces() const;
    // The mesh must be in a database and open for write; vertices come before faces. The item
    // becomes resident, owned by the mesh, and stays open for write (close it).
    Acad::ErrorStatus appendVertex(AcDbPolyFaceMeshVertex* vertex);
    Acad::ErrorStatus appendFaceRecord(AcDbFaceRecord* face);
    AcDbObjectIterator* vertexIterator() const;
    // The shown edges as pairs of points.
    void getVisibleEdges(AcGePoint3dArray& ends) const;
    AcDbOwnedSequence& ownedSequence() { return items_; }
    const AcDbOwnedSequence& ownedSequence() const { return items_; }
    CADHOST_ENTITY_FILING(AcDbPolyFaceMesh)

private:
    AcDbOwnedSequence items_;
};
