// Filled quadrilaterals (solids) and faces in space.
#include "filers/field_list.h"

using namespace cadhost::db;

// Implements two flat four-cornered entities, a solid and a face, each holding its corners in an
// array of four. Helper templates shared by both check and store a corner, gather the extents and
// describe a corner's field for filing. A triangle is stored with its third corner repeated, so
// the rest of the code always handles four. A solid adds a thickness and a normal; a face adds a
// mask of hidden edges.
CADHOST_RX_DEFINE_MEMBERS(AcDbSolid)
CADHOST_RX_DEFINE_MEMBERS(AcDbFace)

namespace {
// Taking the array by reference with its size makes the compiler insist on four corners, which is
// what the index test relies on.
template <class E>
Acad::ErrorStatus setCorner(E* entity, AcGePoint3d (&corners)[4], uint16_t i, const AcGePoint3d& p) {
    if (i > 3)
        return Acad::eOutOfRange;
    return cadhost::db::setField(entity, corners[i], p);
}
void cornerExtents(AcDbExtents& e, const AcGePoint3d (&corners)[4]) {
    // Starts from an empty box, so whatever the caller's box held is dropped. A triangle's
    // repeated corner leaves the result unchanged.
    e = AcDbExtents();
    for (const AcGePoint3d& p : corners)
        e.addPoint(p);
}
// The field of corner I, in DXF group 10 + I and DWG slot I.
template <class E> Field corner(int i, AcGePoint3d (E::*corners)[4]) {
    // Corner 2, for example, gets DXF group 12 and DWG slot 2. The lambdas capture the index and
    // member pointer by value because they outlive this call, inside the static field lists.
    return point(10 + i, i,
                 via<E>([corners, i](const E& e) { return (e.*corners)[i]; },
                        [corners, i](E& e, const AcGePoint3d& p) { (e.*corners)[i] = p; }));
}
} // namespace

// ---- solid ----------------------------------------------------------------------------------------------
AcDbSolid::AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2)
    : AcDbSolid(p0, p1, p2, p2) {}
AcDbSolid::AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
                     const AcGePoint3d& p3)
    : points_{p0, p1, p2, p3} {}
Acad::ErrorStatus AcDbSolid::getPointAt(uint16_t i, AcGePoint3d& p) const {
    if (i > 3)
        return Acad::eOutOfRange;
    p = points_[i];
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSolid::setPointAt(uint16_t i, const AcGePoint3d& p) {
    return setCorner(this, points_, i, p);
}
Acad::ErrorStatus AcDbSolid::setThickness(double t) {
    return cadhost::db::setField(this, thickness_, t);
}
Acad::ErrorStatus AcDbSolid::setNormal(const AcGeVector3d& n) {
    // A zero vector cannot be brought to unit length.
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, normal_, n.normal());
}
Acad::ErrorStatus AcDbSolid::subGetGeomExtents(AcDbExtents& e) const {
    cornerExtents(e, points_);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSolid::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    for (AcGePoint3d& p : points_)
        p.transformBy(m);
    normal_.transformBy(m);
    // A scale in the matrix also changes the length of the normal, so it is brought back to 1.
    normal_.normalize();
    return Acad::eOk;
}
template <> const FieldList& FieldsOf<AcDbSolid>::list() {
    // The subclass marker is "AcDbTrace", not the name of the class. Thickness comes first in the
    // list but has the last DWG slot, 5, after the normal in 4.
    static const FieldList fields({
        marker(L"AcDbTrace"),
        real(39, 5, &AcDbSolid::thickness_),
        corner(0, &AcDbSolid::points_),
        corner(1, &AcDbSolid::points_),
        corner(2, &AcDbSolid::points_),
        corner(3, &AcDbSolid::points_),
        vector(210, 4, &AcDbSolid::normal_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbSolid, AcDbEntity)

// ---- face -----------------------------------------------------------------------------------------------
AcDbFace::AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, bool e0, bool e1,
                   bool e2, bool e3)
    : AcDbFace(p0, p1, p2, p2, e0, e1, e2, e3) {}
// The arguments say which edges are visible, but the mask holds the hidden ones, one bit per edge.
// Visible, hidden, visible, hidden gives 2 + 8 = 10.
AcDbFace::AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                   bool e0, bool e1, bool e2, bool e3)
    : vertices_{p0, p1, p2, p3}, invisible_((e0 ? 0 : 1) | (e1 ? 0 : 2) | (e2 ? 0 : 4) | (e3 ? 0 : 8)) {}
Acad::ErrorStatus AcDbFace::getVertexAt(uint16_t i, AcGePoint3d& p) const {
    if (i > 3)
        return Acad::eOutOfRange;
    p = vertices_[i];
    return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::setVertexAt(uint16_t i, const AcGePoint3d& p) {
    return setCorner(this, vertices_, i, p);
}
Acad::ErrorStatus AcDbFace::isEdgeVisibleAt(uint16_t i, bool& visible) const {
    if (i > 3)
        return Acad::eOutOfRange;
    // With a mask of 10, edge 1 tests bit 2, finds it set and is reported hidden; edge 0 is
    // visible.
    visible = (invisible_ & (1 << i)) == 0;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::makeEdgeVisibleAt(uint16_t i) {
    if (i > 3)
        return Acad::eOutOfRange;
    // Clears one bit and leaves the other edges alone: showing edge 1 turns 10 into 8.
    return cadhost::db::setField(this, invisible_, invisible_ & ~(1 << i));
}
Acad::ErrorStatus AcDbFace::makeEdgeInvisibleAt(uint16_t i) {
    if (i > 3)
        return Acad::eOutOfRange;
    return cadhost::db::setField(this, invisible_, invisible_ | (1 << i));
}
Acad::ErrorStatus AcDbFace::subGetGeomExtents(AcDbExtents& e) const {
    cornerExtents(e, vertices_);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // A face stores no normal, so its corners are all there is to transform.
    for (AcGePoint3d& p : vertices_)
        p.transformBy(m);
    return Acad::eOk;
}
template <> const FieldList& FieldsOf<AcDbFace>::list() {
    // Group 70 holds the hidden edge mask in the same bit layout as the field. Reading keeps the
    // low four bits, one for each edge, so 23 is stored as 7.
    static const FieldList fields({
        marker(L"AcDbFace"),
        corner(0, &AcDbFace::vertices_),
        corner(1, &AcDbFace::vertices_),
        corner(2, &AcDbFace::vertices_),
        corner(3, &AcDbFace::vertices_),
        int16(70, 4,
              via<AcDbFace>([](const AcDbFace& f) { return f.invisible_; },
                            [](AcDbFace& f, int flags) { f.invisible_ = flags & 15; })),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbFace, AcDbEntity)
