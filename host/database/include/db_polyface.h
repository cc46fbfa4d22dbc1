// Polyface meshes (AcDbPolyFaceMesh, DXF POLYLINE flagged 64): the mesh owns its vertices
// (AcDbPolyFaceMeshVertex) and then its faces (AcDbFaceRecord: up to four vertex numbers, counted
// from 1, negative for an edge not shown, 0 for none), in order, ended by a sequence end. Polygon
// meshes (AcDbPolygonMesh, DXF POLYLINE flagged 16): a grid of M rows of N vertices
// (AcDbPolygonMeshVertex), row by row, open or closed in either direction.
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

class AcDbPolygonMeshVertex : public AcDbVertex {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbPolygonMeshVertex)
    AcDbPolygonMeshVertex() = default;
    explicit AcDbPolygonMeshVertex(const AcGePoint3d& position) { position_ = position; }
    CADHOST_FILED_FROM_LIST(AcDbPolygonMeshVertex)
};

namespace AcDb {
enum PolyMeshType : int {
    kSimpleMesh = 0,
    kQuadSurfaceMesh = 5,
    kCubicSurfaceMesh = 6,
    kBezierSurfaceMesh = 8
};
} // namespace AcDb

class AcDbPolygonMesh : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbPolygonMesh)
    AcDbPolygonMesh() = default;
    // The grid's size (each at least 2, at most 256) and how it closes.
    AcDbPolygonMesh(AcDb::PolyMeshType type, int16_t mSize, int16_t nSize, bool mClosed = false,
                    bool nClosed = false);
    int16_t mSize() const { return m_; }
    int16_t nSize() const { return n_; }
    Acad::ErrorStatus setMSize(int16_t size);
    Acad::ErrorStatus setNSize(int16_t size);
    bool isMClosed() const { return (flags_ & 1) != 0; }
    bool isNClosed() const { return (flags_ & 32) != 0; }
    Acad::ErrorStatus makeMClosed();
    Acad::ErrorStatus makeMOpen();
    Acad::ErrorStatus makeNClosed();
    Acad::ErrorStatus makeNOpen();
    AcDb::PolyMeshType polyMeshType() const { return type_; }
    Acad::ErrorStatus setPolyMeshType(AcDb::PolyMeshType type);
    // The mesh must be in a database and open for write; the vertex becomes resident, owned by the
    // mesh, and stays open for write (close it).
    Acad::ErrorStatus appendVertex(AcDbPolygonMeshVertex* vertex);
    AcDbObjectIterator* vertexIterator() const;
    // The grid's edges as pairs of points (rows, then columns; the closing ones when closed).
    void getGridEdges(AcGePoint3dArray& ends) const;
    AcDbOwnedSequence& ownedSequence() { return items_; }
    const AcDbOwnedSequence& ownedSequence() const { return items_; }
    CADHOST_ENTITY_FILING(AcDbPolygonMesh)

private:
    AcDbOwnedSequence items_;
    int flags_ = 0; // closed in M 1, closed in N 32, and the other flags read besides 16
    int16_t m_ = 2, n_ = 2, mDensity_ = 0, nDensity_ = 0;
    AcDb::PolyMeshType type_ = AcDb::kSimpleMesh;
};
