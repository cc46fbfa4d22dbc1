// Block references and points.
#include "db_internal.h"

#include <cmath>

using namespace cadhost::db;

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

AcGeMatrix3d AcDbBlockReference::blockTransform() const {
    AcGeMatrix3d m;
    const double c = std::cos(rotation_), s = std::sin(rotation_);
    m(0, 0) = c * scale_.x, m(0, 1) = -s * scale_.y;
    m(1, 0) = s * scale_.x, m(1, 1) = c * scale_.y;
    m(2, 2) = scale_.z;
    m(0, 3) = position_.x, m(1, 3) = position_.y, m(2, 3) = position_.z;
    return m;
}

Acad::ErrorStatus AcDbBlockReference::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    auto* block = objectOf<AcDbBlockTableRecord>(block_);
    if (block)
        for (const AcDbObjectId& id : block->entityIds()) {
            auto* entity = objectOf<AcDbEntity>(id);
            AcDbExtents part;
            if (entity && !id.isErased() && entity != this && entity->getGeomExtents(part) == Acad::eOk)
                e.addExt(part);
        }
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
    AcGeVector3d along(std::cos(rotation_), std::sin(rotation_), 0);
    along.transformBy(m);
    position_.transformBy(m);
    rotation_ = std::atan2(along.y, along.x);
    const double k = m.scale();
    scale_ = scale_ * k;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::dwgOutFields(AcDbDwgFiler* f) const {
    AcDbEntity::dwgOutFields(f);
    f->writeHardPointerId(block_);
    f->writePoint3d(position_);
    f->writeScale3d(scale_);
    f->writeDouble(rotation_);
    f->writeVector3d(normal_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbBlockReference::dwgInFields(AcDbDwgFiler* f) {
    if (AcDbEntity::dwgInFields(f) != Acad::eOk)
        return f->filerStatus();
    f->readHardPointerId(&block_);
    f->readPoint3d(&position_);
    f->readScale3d(&scale_);
    f->readDouble(&rotation_);
    f->readVector3d(&normal_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbBlockReference::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbEntity::dxfOutFields(f);
    f->writeSubclass(L"AcDbBlockReference");
    f->writeString(2, recordName(block_));
    f->writePoint3d(10, position_);
    f->writeDouble(41, scale_.x);
    f->writeDouble(42, scale_.y);
    f->writeDouble(43, scale_.z);
    f->writeDouble(50, toDegrees(rotation_));
    f->writeVector3d(210, normal_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbBlockReference::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbEntity::dxfInFields(f); s != Acad::eOk)
        return s;
    return readSubclass(f, L"AcDbBlockReference", [&](const AcDbDxfFiler::Item& i) {
        switch (i.code) {
        case 2:
            block_ = f->database() ? findRecord(f->database()->blockTableId(), i.text) : AcDbObjectId();
            break;
        case 10:
            position_ = pointOf(i);
            break;
        case 41:
            scale_.x = i.reals[0];
            break;
        case 42:
            scale_.y = i.reals[0];
            break;
        case 43:
            scale_.z = i.reals[0];
            break;
        case 50:
            rotation_ = toRadians(i.reals[0]);
            break;
        case 210:
            normal_ = vectorOf(i);
            break;
        default:
            break;
        }
    });
}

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
Acad::ErrorStatus AcDbPoint::dwgOutFields(AcDbDwgFiler* f) const {
    AcDbEntity::dwgOutFields(f);
    f->writePoint3d(position_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbPoint::dwgInFields(AcDbDwgFiler* f) {
    if (AcDbEntity::dwgInFields(f) != Acad::eOk)
        return f->filerStatus();
    f->readPoint3d(&position_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbPoint::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbEntity::dxfOutFields(f);
    f->writeSubclass(L"AcDbPoint");
    f->writePoint3d(10, position_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbPoint::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbEntity::dxfInFields(f); s != Acad::eOk)
        return s;
    return readSubclass(f, L"AcDbPoint", [&](const AcDbDxfFiler::Item& i) {
        if (i.code == 10)
            position_ = pointOf(i);
    });
}
