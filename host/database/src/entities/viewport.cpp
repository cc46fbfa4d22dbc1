// Viewports of paper-space layouts.
#include "db_internal.h"
#include "db_viewport.h"

#include <cmath>

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbViewport)

AcGeMatrix3d acdbViewToWorld(const AcGePoint3d& target, const AcGeVector3d& direction, double twist) {
    const AcGeVector3d z = direction.isZeroLength() ? AcGeVector3d::kZAxis : direction.normal();
    AcGePoint3d origin;
    AcGeVector3d x, y, normal;
    AcGeMatrix3d::planeToWorld(z).getCoordSystem(origin, x, y, normal);
    // A twist turns the view clockwise on the screen, so the view's axes turn back by it.
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(-twist, z);
    x.transformBy(turn);
    y.transformBy(turn);
    return AcGeMatrix3d().setCoordSystem(target, x, y, z);
}

Acad::ErrorStatus AcDbViewport::setCenterPoint(const AcGePoint3d& center) {
    return setField(this, center_, center);
}
Acad::ErrorStatus AcDbViewport::setWidth(double width) {
    return width < 0 || !std::isfinite(width) ? Acad::eInvalidInput : setField(this, width_, width);
}
Acad::ErrorStatus AcDbViewport::setHeight(double height) {
    return height < 0 || !std::isfinite(height) ? Acad::eInvalidInput : setField(this, height_, height);
}
Acad::ErrorStatus AcDbViewport::setViewCenter(const AcGePoint2d& center) {
    return setField(this, viewCenter_, center);
}
Acad::ErrorStatus AcDbViewport::setViewHeight(double height) {
    return height <= 0 || !std::isfinite(height) ? Acad::eInvalidInput : setField(this, viewHeight_, height);
}
Acad::ErrorStatus AcDbViewport::setViewTarget(const AcGePoint3d& target) {
    return setField(this, target_, target);
}
Acad::ErrorStatus AcDbViewport::setViewDirection(const AcGeVector3d& direction) {
    return direction.isZeroLength() ? Acad::eInvalidInput : setField(this, direction_, direction);
}
Acad::ErrorStatus AcDbViewport::setTwistAngle(double angle) {
    return setField(this, twist_, angle);
}
Acad::ErrorStatus AcDbViewport::setPerspectiveOn() {
    return setField(this, perspective_, true);
}
Acad::ErrorStatus AcDbViewport::setPerspectiveOff() {
    return setField(this, perspective_, false);
}
Acad::ErrorStatus AcDbViewport::setLensLength(double length) {
    return length <= 0 || !std::isfinite(length) ? Acad::eInvalidInput : setField(this, lens_, length);
}

double AcDbViewport::customScale() const {
    return viewHeight_ > 0 ? height_ / viewHeight_ : 1.0;
}

Acad::ErrorStatus AcDbViewport::setCustomScale(double scale) {
    if (scale <= 0 || !std::isfinite(scale))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    if (height_ > 0)
        viewHeight_ = height_ / scale;
    standardScale_ = kCustomScale;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setStandardScale(StandardScaleType scale) {
    if (scale != kScaleToFit && scale != kCustomScale && scale != k1_1)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    standardScale_ = scale;
    if (scale == k1_1 && height_ > 0) {
        viewHeight_ = height_;
    } else if (scale == kScaleToFit) {
        // The extents of the model, in this view's coordinates, fill the viewport.
        AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
        auto* model = db ? objectOf<AcDbBlockTableRecord>(db->modelSpaceId()) : nullptr;
        AcDbExtents all;
        const AcGeMatrix3d toView = acdbViewToWorld(target_, direction_, twist_).inverse();
        for (const AcDbObjectId& id : model ? model->entityIds() : AcDbObjectIdArray())
            if (auto* e = objectOf<AcDbEntity>(id); e && !id.isErased()) {
                AcDbExtents extents;
                if (e->getGeomExtents(extents) == Acad::eOk && !extents.isEmpty()) {
                    extents.transformBy(toView);
                    all.addExt(extents);
                }
            }
        if (!all.isEmpty()) {
            const double w = all.maxPoint().x - all.minPoint().x;
            const double h = all.maxPoint().y - all.minPoint().y;
            viewCenter_.set((all.minPoint().x + all.maxPoint().x) / 2,
                            (all.minPoint().y + all.maxPoint().y) / 2);
            const double fitted = width_ > 0 && height_ > 0 ? std::max(h, w * height_ / width_) : h;
            if (fitted > 0)
                viewHeight_ = fitted;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setOn() {
    return setField(this, on_, true);
}
Acad::ErrorStatus AcDbViewport::setOff() {
    return setField(this, on_, false);
}
Acad::ErrorStatus AcDbViewport::setLocked() {
    return setField(this, locked_, true);
}
Acad::ErrorStatus AcDbViewport::setUnlocked() {
    return setField(this, locked_, false);
}
Acad::ErrorStatus AcDbViewport::setNonRectClipOn() {
    return setField(this, clipOn_, true);
}
Acad::ErrorStatus AcDbViewport::setNonRectClipOff() {
    return setField(this, clipOn_, false);
}
Acad::ErrorStatus AcDbViewport::setNonRectClipEntityId(AcDbObjectId entity) {
    if (!entity.isNull() && database() && entity.database() != database())
        return Acad::eWrongDatabase;
    return setField(this, clipEntity_, entity);
}

int AcDbViewport::number() const {
    auto* block = objectOf<AcDbBlockTableRecord>(ownerId());
    if (!on_ || objectId().isErased() || !block || !block->isLayout())
        return -1;
    int n = 2;
    for (const AcDbObjectId& id : block->entityIds()) {
        if (id == objectId())
            return n;
        if (auto* other = objectOf<AcDbViewport>(id); other && other->on_ && !id.isErased())
            ++n;
    }
    return -1;
}

AcGeMatrix3d AcDbViewport::paperToModel() const {
    // Paper point -> view coordinates (about the view centre, scaled) -> the model.
    const double scale = customScale() > 0 ? 1.0 / customScale() : 1.0;
    const AcGeMatrix3d toViewCentre =
        AcGeMatrix3d::translation(AcGeVector3d(-center_.x, -center_.y, -center_.z));
    const AcGeMatrix3d scaled = AcGeMatrix3d::scaling(scale);
    const AcGeMatrix3d atCentre = AcGeMatrix3d::translation(AcGeVector3d(viewCenter_.x, viewCenter_.y, 0));
    return acdbViewToWorld(target_, direction_, twist_) * atCentre * scaled * toViewCentre;
}

Acad::ErrorStatus AcDbViewport::subGetGeomExtents(AcDbExtents& extents) const {
    extents = AcDbExtents();
    extents.addPoint(center_ - AcGeVector3d(width_ / 2, height_ / 2, 0));
    extents.addPoint(center_ + AcGeVector3d(width_ / 2, height_ / 2, 0));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::subTransformBy(const AcGeMatrix3d& matrix) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    if (!matrix.isUniScaledOrtho())
        return Acad::eCannotScaleNonUniformly;
    const double factor = matrix.scale();
    center_.transformBy(matrix);
    width_ *= factor;
    height_ *= factor;
    return Acad::eOk;
}

// ---- filing ----------------------------------------------------------------------------------------------
namespace {
constexpr int32_t kPerspective = 0x1, kLocked = 0x4000, kAlways = 0x8000, kClip = 0x10000, kOff = 0x20000;
}

Acad::ErrorStatus AcDbViewport::dwgOutFields(AcDbDwgFiler* f) const {
    AcDbEntity::dwgOutFields(f);
    f->writePoint3d(center_);
    f->writeDouble(width_);
    f->writeDouble(height_);
    f->writePoint2d(viewCenter_);
    f->writeDouble(viewHeight_);
    f->writePoint3d(target_);
    f->writeVector3d(direction_);
    f->writeDouble(twist_);
    f->writeDouble(lens_);
    f->writeBool(perspective_);
    f->writeBool(on_);
    f->writeBool(locked_);
    f->writeBool(clipOn_);
    f->writeInt32(standardScale_);
    f->writeHardPointerId(clipEntity_);
    return f->filerStatus();
}

Acad::ErrorStatus AcDbViewport::dwgInFields(AcDbDwgFiler* f) {
    if (AcDbEntity::dwgInFields(f) != Acad::eOk)
        return f->filerStatus();
    int32_t scale = 0;
    f->readPoint3d(&center_);
    f->readDouble(&width_);
    f->readDouble(&height_);
    f->readPoint2d(&viewCenter_);
    f->readDouble(&viewHeight_);
    f->readPoint3d(&target_);
    f->readVector3d(&direction_);
    f->readDouble(&twist_);
    f->readDouble(&lens_);
    f->readBool(&perspective_);
    f->readBool(&on_);
    f->readBool(&locked_);
    f->readBool(&clipOn_);
    f->readInt32(&scale);
    f->readHardPointerId(&clipEntity_);
    if (f->filerStatus() == Acad::eOk && (scale < kScaleToFit || scale > k1_1))
        return f->setFilerStatus(Acad::eDwgCorrupt), Acad::eDwgCorrupt;
    standardScale_ = static_cast<StandardScaleType>(scale);
    return f->filerStatus();
}

Acad::ErrorStatus AcDbViewport::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbEntity::dxfOutFields(f);
    f->writeSubclass(L"AcDbViewport");
    f->writePoint3d(10, center_);
    f->writeDouble(40, width_);
    f->writeDouble(41, height_);
    f->writeInt16(68, on_ ? 1 : 0);
    f->writeInt16(69, static_cast<int16_t>(number() > 0 ? number() : 2));
    f->writePoint2d(12, viewCenter_);
    f->writeVector3d(16, direction_);
    f->writePoint3d(17, target_);
    f->writeDouble(42, lens_);
    f->writeDouble(45, viewHeight_);
    f->writeDouble(51, toDegrees(twist_));
    f->writeInt32(90, (perspective_ ? kPerspective : 0) | (locked_ ? kLocked : 0) | kAlways |
                          (clipOn_ ? kClip : 0) | (on_ ? 0 : kOff));
    f->writeObjectId(340, clipEntity_);
    return f->filerStatus();
}

Acad::ErrorStatus AcDbViewport::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbEntity::dxfInFields(f); s != Acad::eOk)
        return s;
    bool haveFlags = false;
    int64_t flags = 0, status = 0;
    Acad::ErrorStatus s = readSubclass(f, L"AcDbViewport", [&](const AcDbDxfFiler::Item& i) {
        switch (i.code) {
        case 10:
            center_ = pointOf(i);
            break;
        case 40:
            width_ = std::max(0.0, i.reals[0]);
            break;
        case 41:
            height_ = std::max(0.0, i.reals[0]);
            break;
        case 68:
            status = i.integer;
            break;
        case 12:
            viewCenter_.set(i.reals[0], i.reals[1]);
            break;
        case 16:
            if (!vectorOf(i).isZeroLength())
                direction_ = vectorOf(i);
            break;
        case 17:
            target_ = pointOf(i);
            break;
        case 42:
            if (i.reals[0] > 0)
                lens_ = i.reals[0];
            break;
        case 45:
            if (i.reals[0] > 0)
                viewHeight_ = i.reals[0];
            break;
        case 51:
            twist_ = toRadians(i.reals[0]);
            break;
        case 90:
            flags = i.integer;
            haveFlags = true;
            break;
        case 340:
            clipEntity_ = f->idOf(i);
            break;
        default:
            break;
        }
    });
    perspective_ = (flags & kPerspective) != 0;
    locked_ = (flags & kLocked) != 0;
    clipOn_ = (flags & kClip) != 0;
    on_ = haveFlags ? !(flags & kOff) && status != 0 : status != 0;
    standardScale_ = kCustomScale;
    return s;
}
