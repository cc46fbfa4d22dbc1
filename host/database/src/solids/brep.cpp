// The brep classes and their traversers over a region's or solid's topology.
#include "solids/brep_topology.h"

using cadhost::db::solids::Topology;

// Answers questions about the faces, loops, edges and vertices of a region or solid from one
// shared, constant topology. AcBrBrep::set builds it; every other object here holds a pointer to
// it and an index into it. A traverser is first given its owner, which fixes the count, and then
// hands out items at its current position until done. Queries without a topology answer
// eNullObjectPointer, and reads past the end eOutOfRange.
AcGePlane AcBrSurface::plane() const {
    return AcGePlane(origin, refAxis, axis.crossProduct(refAxis));
}

// Computes the topology from the shape as it is now, so a later change to the entity shows only
// after another call. An entity that is neither a region nor a solid with a shape leaves the brep
// empty.
Acad::ErrorStatus AcBrBrep::set(const AcDbEntity& entity) {
    if (auto* region = AcDbRegion::cast(&entity); region && region->shape()) {
        topology_ = std::make_shared<const Topology>(cadhost::db::solids::topologyOf(*region->shape()));
    } else if (auto* solid = AcDb3dSolid::cast(&entity); solid && solid->shape()) {
        topology_ = std::make_shared<const Topology>(cadhost::db::solids::topologyOf(*solid->shape()));
    } else {
        topology_.reset();
        return Acad::eNotApplicable;
    }
    index_ = 0;
    return Acad::eOk;
}
// The three counts answer 0 for an empty brep instead of reporting an error.
int AcBrBrep::faceCount() const {
    return topology_ ? int(topology_->faces.size()) : 0;
}
int AcBrBrep::edgeCount() const {
    return topology_ ? int(topology_->edges.size()) : 0;
}
int AcBrBrep::vertexCount() const {
    return topology_ ? int(topology_->vertices.size()) : 0;
}

Acad::ErrorStatus AcBrFace::getSurfaceType(AcBrSurface::Type& type) const {
    AcBrSurface surface;
    const Acad::ErrorStatus s = getSurface(surface);
    // The type is assigned even on failure, when it is that of a default AcBrSurface, so callers
    // must check the status.
    type = surface.type;
    return s;
}
Acad::ErrorStatus AcBrFace::getSurface(AcBrSurface& out) const {
    if (!topology_)
        return Acad::eNullObjectPointer;
    const cadhost::db::solids::Surface& s = topology_->faces[size_t(index_)].surface;
    // The kind is carried over by its number, so SurfaceKind and AcBrSurface::Type must keep the
    // same values.
    out.type = AcBrSurface::Type(int(s.kind));
    out.origin = s.origin, out.axis = s.axis, out.refAxis = s.ref;
    out.radius = s.r1, out.secondRadius = s.r2, out.lowerHeight = s.h1, out.upperHeight = s.h2;
    out.startAngle = s.a1, out.endAngle = s.a2, out.reversed = s.reversed;
    return Acad::eOk;
}
Acad::ErrorStatus AcBrFace::getArea(double& area) const {
    if (!topology_)
        return Acad::eNullObjectPointer;
    // The area was summed while the topology was built, from signed loops for a region and from
    // facets for a solid.
    area = topology_->faces[size_t(index_)].area;
    return Acad::eOk;
}

Acad::ErrorStatus AcBrLoop::isOuter(bool& outer) const {
    if (!topology_)
        return Acad::eNullObjectPointer;
    // Undoes the packing of AcBrFaceLoopTraverser::getLoop: index 196610 is 3 * 65536 + 2, which
    // gives face 3, loop 2.
    const int face = index_ >> 16, loop = index_ & 0xFFFF;
    outer = topology_->faces[size_t(face)].loops[size_t(loop)].outer;
    return Acad::eOk;
}

Acad::ErrorStatus AcBrEdge::getPoints(AcGePoint3dArray& points) const {
    if (!topology_)
        return Acad::eNullObjectPointer;
    const auto& p = topology_->edges[size_t(index_)].points;
    points.assign(p.begin(), p.end());
    return Acad::eOk;
}
Acad::ErrorStatus AcBrEdge::getCurveType(CurveType& type) const {
    if (!topology_)
        return Acad::eNullObjectPointer;
    type = topology_->edges[size_t(index_)].curve;
    return Acad::eOk;
}
// Adds up the chords between the stored points, so a curved edge measures slightly short of its
// true arc. A closed edge of a solid repeats its first point at the end, which brings the closing
// chord into the sum.
Acad::ErrorStatus AcBrEdge::getLength(double& length) const {
    if (!topology_)
        return Acad::eNullObjectPointer;
    const auto& p = topology_->edges[size_t(index_)].points;
    length = 0;
    for (size_t i = 1; i < p.size(); ++i)
        length += p[i - 1].distanceTo(p[i]);
    return Acad::eOk;
}

Acad::ErrorStatus AcBrVertex::getPoint(AcGePoint3d& point) const {
    if (!topology_)
        return Acad::eNullObjectPointer;
    point = topology_->vertices[size_t(index_)];
    return Acad::eOk;
}

// Traversers. A loop's index holds its face (high bits) and its place in the face (low bits).
void AcBrTraverser::start(const AcBrEntity& owner, int count) {
    // Sharing the pointer keeps this topology alive for the traverser even when the brep is set to
    // another entity.
    topology_ = owner.topology_;
    owner_ = owner.index_;
    at_ = 0;
    count_ = count;
}
void AcBrTraverser::fill(AcBrEntity& item, int index) const {
    item.topology_ = topology_;
    item.index_ = index;
}
Acad::ErrorStatus AcBrTraverser::next() {
    if (done())
        return Acad::eOutOfRange;
    ++at_;
    return Acad::eOk;
}
// Goes back to the first item but keeps the owner and the count.
Acad::ErrorStatus AcBrTraverser::restart() {
    at_ = 0;
    return topology_ ? Acad::eOk : Acad::eNullObjectPointer;
}

Acad::ErrorStatus AcBrBrepFaceTraverser::setBrep(const AcBrBrep& brep) {
    if (brep.isNull())
        return Acad::eNullObjectPointer;
    start(brep, brep.faceCount());
    return Acad::eOk;
}
Acad::ErrorStatus AcBrBrepFaceTraverser::getFace(AcBrFace& face) const {
    if (done())
        return Acad::eOutOfRange;
    fill(face, at_);
    return Acad::eOk;
}

Acad::ErrorStatus AcBrFaceLoopTraverser::setFace(const AcBrFace& face) {
    if (face.isNull())
        return Acad::eNullObjectPointer;
    // start() has to come first because the next line reads the topology and owner it stores; the
    // count of 0 is only a placeholder until then.
    start(face, 0);
    count_ = int(topology_->faces[size_t(owner_)].loops.size());
    return Acad::eOk;
}
Acad::ErrorStatus AcBrFaceLoopTraverser::getLoop(AcBrLoop& loop) const {
    if (done())
        return Acad::eOutOfRange;
    // The low 16 bits leave room for 65536 loops in a face, and the face index must stay below
    // 32768 to fit a positive int.
    fill(loop, (owner_ << 16) | at_);
    return Acad::eOk;
}

Acad::ErrorStatus AcBrLoopEdgeTraverser::setLoop(const AcBrLoop& loop) {
    if (loop.isNull())
        return Acad::eNullObjectPointer;
    start(loop, 0);
    count_ = int(topology_->faces[size_t(owner_ >> 16)].loops[size_t(owner_ & 0xFFFF)].edges.size());
    return Acad::eOk;
}
Acad::ErrorStatus AcBrLoopEdgeTraverser::getEdge(AcBrEdge& edge) const {
    if (done())
        return Acad::eOutOfRange;
    // The position counts within the loop, but the item gets the edge's index in the whole
    // topology, so two faces meeting at an edge hand out the same index.
    fill(edge, topology_->faces[size_t(owner_ >> 16)].loops[size_t(owner_ & 0xFFFF)].edges[size_t(at_)].edge);
    return Acad::eOk;
}
Acad::ErrorStatus AcBrLoopEdgeTraverser::getEdgeOrientToLoop(bool& sameDirection) const {
    if (done())
        return Acad::eOutOfRange;
    // True when the loop runs along the edge's points in their stored order.
    sameDirection =
        topology_->faces[size_t(owner_ >> 16)].loops[size_t(owner_ & 0xFFFF)].edges[size_t(at_)].forward;
    return Acad::eOk;
}

Acad::ErrorStatus AcBrBrepEdgeTraverser::setBrep(const AcBrBrep& brep) {
    if (brep.isNull())
        return Acad::eNullObjectPointer;
    start(brep, brep.edgeCount());
    return Acad::eOk;
}
Acad::ErrorStatus AcBrBrepEdgeTraverser::getEdge(AcBrEdge& edge) const {
    if (done())
        return Acad::eOutOfRange;
    fill(edge, at_);
    return Acad::eOk;
}

Acad::ErrorStatus AcBrBrepVertexTraverser::setBrep(const AcBrBrep& brep) {
    if (brep.isNull())
        return Acad::eNullObjectPointer;
    start(brep, brep.vertexCount());
    return Acad::eOk;
}
Acad::ErrorStatus AcBrBrepVertexTraverser::getVertex(AcBrVertex& vertex) const {
    if (done())
        return Acad::eOutOfRange;
    fill(vertex, at_);
    return Acad::eOk;
}
