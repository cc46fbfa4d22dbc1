// Block references and points.
#include "owned.h"

#include <cmath>

using namespace cadhost::db;

// Places the contents of a block table record in a drawing through a position, per-axis scale and
// rotation, and files plain points as well. Setters check their input and pass the value to
// setField. blockTransform turns the stored placement into one matrix, which the extents code
// applies to the box gathered from the block's entities. Moving a reference rewrites position,
// rotation and scale and then moves its attributes. The field lists at the end of each class tie
// the same members to their DXF group codes and DWG places.
CADHOST_RX_DEFINE_MEMBERS(AcDbBlockReference)
CADHOST_RX_DEFINE_MEMBERS(AcDbPoint)

AcDbObjectId AcDbBlockReference::blockTableRecord() const {
    return block_;
}
Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId id) {
    if (!id.isDerivedFrom(AcDbBlockTableRecord::desc()))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, block_, id);
}
AcGePoint3d AcDbBlockReference::position() const {
    return position_;
}
Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& p) {
    return cadhost::db::setField(this, position_, p);
}
AcGeVector3d AcDbBlockReference::scaleFactors() const {
    return scale_;
}
Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeVector3d& s) {
    // A zero factor would flatten the block and leave blockTransform without an inverse. Negative
    // factors pass the test and mirror the block along that axis.
    if (s.x == 0 || s.y == 0 || s.z == 0)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, scale_, s);
}
double AcDbBlockReference::rotation() const {
    return rotation_;
}
Acad::ErrorStatus AcDbBlockReference::setRotation(double r) {
    return cadhost::db::setField(this, rotation_, r);
}
AcGeVector3d AcDbBlockReference::normal() const {
    return normal_;
}
Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& n) {
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, normal_, n.normal());
}

// Builds position * rotation about Z * scale, then applies the shift of the block's origin first.
// With origin (1, 0, 0), scale 2 on each axis, rotation 90 degrees and position (10, 0, 0), the
// block point (2, 0, 0) becomes (1, 0, 0), then (2, 0, 0), then (0, 2, 0), and lands at (10, 2,
// 0).
AcGeMatrix3d AcDbBlockReference::blockTransform() const {
    AcGeMatrix3d m;
    const double c = std::cos(rotation_), s = std::sin(rotation_);
    m(0, 0) = c * scale_.x, m(0, 1) = -s * scale_.y;
    m(1, 0) = s * scale_.x, m(1, 1) = c * scale_.y;
    m(2, 2) = scale_.z;
    m(0, 3) = position_.x, m(1, 3) = position_.y, m(2, 3) = position_.z;
    // The block's base point (its origin: a drawing file's INSBASE when inserted) goes to the position.
    if (auto* block = objectOf<AcDbBlockTableRecord>(block_);
        block && block->origin() != AcGePoint3d::kOrigin)
        m = m * AcGeMatrix3d::translation(AcGePoint3d::kOrigin - block->origin());
    return m;
}

Acad::ErrorStatus AcDbBlockReference::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    auto* block = objectOf<AcDbBlockTableRecord>(block_);
    if (block)
        for (const AcDbObjectId& id : block->entityIds()) {
            auto* entity = objectOf<AcDbEntity>(id);
            AcDbExtents part;
            // Erased or unreadable entities add nothing. The test against this stops a block that
            // directly holds this reference from asking for the same extents again without end.
            if (entity && !id.isErased() && entity != this && entity->getGeomExtents(part) == Acad::eOk)
                e.addExt(part);
        }
    // Without any usable entity the box is the position alone. It is already in drawing
    // coordinates, so it must return before the transform below.
    if (e.isEmpty()) {
        e.addPoint(position_);
        return Acad::eOk;
    }
    e.transformBy(blockTransform());
    return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // The old rotation is turned into a direction before rotation_ is overwritten, and the new
    // angle is read back from the moved direction. A quarter turn takes (1, 0, 0) to (0, 1, 0),
    // and atan2(1, 0) gives pi/2. Whole turns are lost, since atan2 stays within -pi to pi.
    AcGeVector3d along(std::cos(rotation_), std::sin(rotation_), 0);
    along.transformBy(m);
    position_.transformBy(m);
    rotation_ = std::atan2(along.y, along.x);
    const double k = m.scale();
    scale_ = scale_ * k;
    // The attributes go with the reference.
    for (const AcDbObjectId& id : attributes_.items) {
        AcDbAttribute* attribute = nullptr;
        // An attribute that is erased or can't be opened is skipped, so it doesn't keep the others
        // from moving.
        if (id.isErased() || acdbOpenObject(attribute, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        attribute->transformBy(m);
        // An attribute left open for write would block later opens of the same object.
        attribute->close();
    }
    return Acad::eOk;
}
// A reference with attributes says so (66), and they follow it in DXF, ended by a SEQEND.
template <> const FieldList& FieldsOf<AcDbBlockReference>::list() {
    using B = AcDbBlockReference;
    // Built once, on first use. The order of the entries is their DXF order, while the number
    // after a group code is the field's place in DWG.
    static const FieldList fields({
        marker(L"AcDbBlockReference"),
        writtenWhen<B>([](const B& b) { return !b.attributes_.items.empty(); }, constant(66, 1)),
        name(2, 0, &B::block_, &AcDbDatabase::blockTableId, L""),
        point(10, 1, &B::position_),
        field(41, Dxf::Scale, 2, Dwg::Scale3d, &B::scale_),
        angle(50, 3, &B::rotation_),
        vector(210, 4, &B::normal_),
        sequencePart<B>(5),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbBlockReference, AcDbEntity)

// ---- points ------------------------------------------------------------------------------------------
AcGePoint3d AcDbPoint::position() const {
    return position_;
}
Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& p) {
    return cadhost::db::setField(this, position_, p);
}
Acad::ErrorStatus AcDbPoint::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    e.addPoint(position_);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPoint::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    position_.transformBy(m);
    return Acad::eOk;
}
template <> const FieldList& FieldsOf<AcDbPoint>::list() {
    static const FieldList fields({marker(L"AcDbPoint"), point(10, 0, &AcDbPoint::position_)});
    return fields;
}
CADHOST_DEFINE_FILING(AcDbPoint, AcDbEntity)
