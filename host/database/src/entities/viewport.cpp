// Viewports of paper-space layouts.
#include "db_viewport.h"
#include "filers/field_list.h"

#include <cmath>

using namespace cadhost::db;

// Holds a paper-space viewport: a frame on the sheet, the view of the model shown in it, and the
// matrices that link the two. The scale is not a stored number but the ratio of the frame's height
// to the view's height, so the scale setters work by changing the view height. The view's target,
// direction and twist meet in acdbViewToWorld, which both the fit to the model and paperToModel
// use. The field list at the end files these members, and several of its rows skip values that the
// members cannot take.
CADHOST_RX_DEFINE_MEMBERS(AcDbViewport)

AcGeMatrix3d acdbViewToWorld(const AcGePoint3d& target, const AcGeVector3d& direction, double twist) {
    // A zero direction falls back to the world z axis, a plan view, because it cannot be
    // normalised.
    const AcGeVector3d z = direction.isZeroLength() ? AcGeVector3d::kZAxis : direction.normal();
    AcGePoint3d origin;
    AcGeVector3d x, y, normal;
    AcGeMatrix3d::planeToWorld(z).getCoordSystem(origin, x, y, normal);
    // A twist turns the view clockwise on the screen, so the view's axes turn back by it.
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(-twist, z);
    x.transformBy(turn);
    y.transformBy(turn);
    // The matrix takes view coordinates to the world, with the view's origin at the target.
    // Looking along z with target (5, 5, 0) and no twist, the view point (1, 2, 0) lands on (6, 7,
    // 0). Its inverse takes the world into the view.
    return AcGeMatrix3d().setCoordSystem(target, x, y, z);
}

Acad::ErrorStatus AcDbViewport::setCenterPoint(const AcGePoint3d& center) {
    return cadhost::db::setField(this, center_, center);
}
// A width of zero is allowed. The isfinite test is needed besides the comparison because NaN < 0
// is false and would pass.
Acad::ErrorStatus AcDbViewport::setWidth(double width) {
    return width < 0 || !std::isfinite(width) ? Acad::eInvalidInput
                                              : cadhost::db::setField(this, width_, width);
}
Acad::ErrorStatus AcDbViewport::setHeight(double height) {
    return height < 0 || !std::isfinite(height) ? Acad::eInvalidInput
                                                : cadhost::db::setField(this, height_, height);
}
Acad::ErrorStatus AcDbViewport::setViewCenter(const AcGePoint2d& center) {
    return cadhost::db::setField(this, viewCenter_, center);
}
// Unlike the frame's height, the view height must be above zero, since customScale divides by it.
Acad::ErrorStatus AcDbViewport::setViewHeight(double height) {
    return height <= 0 || !std::isfinite(height) ? Acad::eInvalidInput
                                                 : cadhost::db::setField(this, viewHeight_, height);
}
Acad::ErrorStatus AcDbViewport::setViewTarget(const AcGePoint3d& target) {
    return cadhost::db::setField(this, target_, target);
}
// The direction is kept at the length the caller gives. acdbViewToWorld normalises it where a unit
// vector is needed.
Acad::ErrorStatus AcDbViewport::setViewDirection(const AcGeVector3d& direction) {
    return direction.isZeroLength() ? Acad::eInvalidInput
                                    : cadhost::db::setField(this, direction_, direction);
}
Acad::ErrorStatus AcDbViewport::setTwistAngle(double angle) {
    return cadhost::db::setField(this, twist_, angle);
}
Acad::ErrorStatus AcDbViewport::setPerspectiveOn() {
    return cadhost::db::setField(this, perspective_, true);
}
Acad::ErrorStatus AcDbViewport::setPerspectiveOff() {
    return cadhost::db::setField(this, perspective_, false);
}
Acad::ErrorStatus AcDbViewport::setLensLength(double length) {
    return length <= 0 || !std::isfinite(length) ? Acad::eInvalidInput
                                                 : cadhost::db::setField(this, lens_, length);
}

// Gives paper units per model unit: a frame 10 high showing 200 units of the model has scale 0.05.
// Because it is derived on each call, setHeight changes the scale while the view height stays.
double AcDbViewport::customScale() const {
    return viewHeight_ > 0 ? height_ / viewHeight_ : 1.0;
}

// Sets the view height that yields the scale: with a frame 10 high, scale 0.5 gives 20. The view
// centre stays where it is. With a frame height of 0 the view height is left alone, though the
// standard scale still becomes custom.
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

// Accepts three of the scale types and refuses the rest before anything changes. Choosing
// kCustomScale records the type and leaves the view as it is. The fit is worked out once, at the
// time of the call, and does not follow later changes to the model or the frame.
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
        // The boxes have to be measured along the view's own axes, so the inverse takes them from
        // the world into view coordinates before they are joined.
        const AcGeMatrix3d toView = acdbViewToWorld(target_, direction_, twist_).inverse();
        for (const AcDbObjectId& id : model ? model->entityIds() : AcDbObjectIdArray())
            if (auto* e = objectOf<AcDbEntity>(id); e && !id.isErased()) {
                AcDbExtents extents;
                // Entities that report no extents, or empty ones, are left out of the fit instead
                // of making it fail.
                if (e->getGeomExtents(extents) == Acad::eOk && !extents.isEmpty()) {
                    extents.transformBy(toView);
                    all.addExt(extents);
                }
            }
        // With nothing to measure, the scale type is still recorded and the view stays where it
        // was.
        if (!all.isEmpty()) {
            const double w = all.maxPoint().x - all.minPoint().x;
            const double h = all.maxPoint().y - all.minPoint().y;
            viewCenter_.set((all.minPoint().x + all.maxPoint().x) / 2,
                            (all.minPoint().y + all.maxPoint().y) / 2);
            // The view must be tall enough for the model's height and also for its width at the
            // frame's proportions. A model 100 by 20 in a frame 10 by 5 needs max(20, 100 * 5 /
            // 10) = 50, and at that height the view is exactly 100 wide.
            const double fitted = width_ > 0 && height_ > 0 ? std::max(h, w * height_ / width_) : h;
            // A model that is a single point in the view gives 0. The view is then centred on it,
            // but its height is kept so that it stays above zero.
            if (fitted > 0)
                viewHeight_ = fitted;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setOn() {
    return cadhost::db::setField(this, on_, true);
}
Acad::ErrorStatus AcDbViewport::setOff() {
    return cadhost::db::setField(this, on_, false);
}
Acad::ErrorStatus AcDbViewport::setLocked() {
    return cadhost::db::setField(this, locked_, true);
}
Acad::ErrorStatus AcDbViewport::setUnlocked() {
    return cadhost::db::setField(this, locked_, false);
}
// Switches the clip flag alone. The clipping entity is set separately, so clipping can be turned
// off and on again without losing it.
Acad::ErrorStatus AcDbViewport::setNonRectClipOn() {
    return cadhost::db::setField(this, clipOn_, true);
}
Acad::ErrorStatus AcDbViewport::setNonRectClipOff() {
    return cadhost::db::setField(this, clipOn_, false);
}
// A null id is accepted and removes the clipping entity. The database test applies once the
// viewport itself is in a database.
Acad::ErrorStatus AcDbViewport::setNonRectClipEntityId(AcDbObjectId entity) {
    if (!entity.isNull() && database() && entity.database() != database())
        return Acad::eWrongDatabase;
    return cadhost::db::setField(this, clipEntity_, entity);
}

// Counts from 2 in the order of the layout's entities, adding one for each earlier viewport that
// is on and not erased. With viewports on, off, on, the third gets 3. The number is derived on
// each call, so turning an earlier viewport off lowers it. -1 means the viewport is off, erased or
// not in a layout.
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

// With the frame centred at (5, 5) and 10 high, a view height of 20, a plan view and both target
// and view centre at the origin, paper point (6, 5) becomes (1, 0), is scaled by 2 to (2, 0) and
// ends there in the model.
AcGeMatrix3d AcDbViewport::paperToModel() const {
    // Paper point -> view coordinates (about the view centre, scaled) -> the model.
    const double scale = customScale() > 0 ? 1.0 / customScale() : 1.0;
    const AcGeMatrix3d toViewCentre =
        AcGeMatrix3d::translation(AcGeVector3d(-center_.x, -center_.y, -center_.z));
    const AcGeMatrix3d scaled = AcGeMatrix3d::scaling(scale);
    const AcGeMatrix3d atCentre = AcGeMatrix3d::translation(AcGeVector3d(viewCenter_.x, viewCenter_.y, 0));
    // The product acts from right to left: the frame's centre must reach the origin before the
    // scaling, which works about the origin, and the view centre is added after it, already in
    // view units.
    return acdbViewToWorld(target_, direction_, twist_) * atCentre * scaled * toViewCentre;
}

// A flat box around the centre in the plane of the sheet: centre (5, 5) with a frame 4 by 2 gives
// (3, 4) to (7, 6).
Acad::ErrorStatus AcDbViewport::subGetGeomExtents(AcDbExtents& extents) const {
    extents = AcDbExtents();
    extents.addPoint(center_ - AcGeVector3d(width_ / 2, height_ / 2, 0));
    extents.addPoint(center_ + AcGeVector3d(width_ / 2, height_ / 2, 0));
    return Acad::eOk;
}

// Only the frame is transformed, not the view of the model. As the view height stays, scaling by 2
// also doubles customScale: 10 / 20 becomes 20 / 20. Both tests come before the first change.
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
// Bits of group 90 that have members of their own. kOff works in reverse: when set, the viewport
// is off.
constexpr int kPerspective = 0x1, kLocked = 0x4000, kClip = 0x10000, kOff = 0x20000;
constexpr const wchar_t* kNumberAsRead = L"#number";

// A value read kept with the viewport (an integer group), and the value kept (`otherwise` when none).
void keepViewportValue(AcDbViewport& v, const wchar_t* name, int code, int value) {
    cadhost::db::DxfItem item;
    item.code = code;
    item.integer = value;
    cadhost::db::keepAsRead(v, name, {item});
}
int viewportValue(const AcDbViewport& v, const wchar_t* name, int otherwise) {
    const cadhost::db::DxfGroups* read = cadhost::db::groupsAsRead(v, name);
    return read && !read->empty() ? static_cast<int>(read->front().integer) : otherwise;
}

// Values from a file that the viewport cannot take keep what it had.
template <class V> void ifValid(bool valid, V& field, const V& value) {
    if (valid)
        field = value;
}
} // namespace

namespace cadhost::db {

template <> const FieldList& FieldsOf<AcDbViewport>::list() {
    using T = AcDbViewport;
    static const FieldList fields({
        marker(L"AcDbViewport"),
        point(10, 0, &T::center_),
        real(40, 1,
             via<T>([](const T& v) { return v.width_; },
                    [](T& v, double w) { ifValid(w >= 0, v.width_, w); })),
        real(41, 2,
             via<T>([](const T& v) { return v.height_; },
                    [](T& v, double h) { ifValid(h >= 0, v.height_, h); })),
        // The status (1 on, 0 off) and the number: written for readers, the flags (90) say on or off.
        field(68, Dxf::Int16, kNotInDwg, Dwg::None, computed<T>([](const T& v) { return v.on_ ? 1 : 0; })),
        // The number a file gave is written back as read.
        field(69, Dxf::Int16, kNotInDwg, Dwg::None,
              via<T>(
                  [](const T& v) {
                      // Zero stands for no number from a file, so a file that gives 0 is treated
                      // like one that gives none. Then the computed number is used, or 2 where
                      // number() returns -1, as it does for a viewport that is off.
                      const int read = viewportValue(v, kNumberAsRead, 0);
                      return read ? read : v.number() > 0 ? v.number() : 2;
                  },
                  [](T& v, int number) { keepViewportValue(v, kNumberAsRead, 69, number); })),
        field(12, Dxf::Point2d, 3, Dwg::Point3d,
              via<T>([](const T& v) { return AcGePoint3d(v.viewCenter_.x, v.viewCenter_.y, 0); },
                     [](T& v, const AcGePoint3d& p) { v.viewCenter_.set(p.x, p.y); })),
        vector(16, 4,
               via<T>([](const T& v) { return v.direction_; },
                      [](T& v, const AcGeVector3d& d) { ifValid(!d.isZeroLength(), v.direction_, d); })),
        point(17, 5, &T::target_),
        real(42, 6,
             via<T>([](const T& v) { return v.lens_; }, [](T& v, double l) { ifValid(l > 0, v.lens_, l); })),
        real(45, 7,
             via<T>([](const T& v) { return v.viewHeight_; },
                    [](T& v, double h) { ifValid(h > 0, v.viewHeight_, h); })),
        angle(51, 8, &T::twist_),
        field(90, Dxf::Int32, 9, Dwg::Int32,
              via<T>(
                  // The bits without members of their own are the status member's.
                  [](const T& v) { return v.statusFlags(); },
                  [](T& v, int flags) {
                      // Splits the flags between the members and status_. 0x24021 holds kOff,
                      // kLocked and kPerspective and leaves 0x20 in status_. The known bits must
                      // be masked out there, so that a stale copy does not compete with the
                      // members.
                      const int modelled = kPerspective | kLocked | kClip | kOff;
                      v.status_ = flags & ~modelled;
                      v.perspective_ = flags & kPerspective;
                      v.locked_ = flags & kLocked;
                      v.clipOn_ = flags & kClip;
                      v.on_ = !(flags & kOff);
                  })),
        field(340, Dxf::Reference, 10, Dwg::HardPointer, &T::clipEntity_),
        // The standard scale lives in the host's own drawing form only (DXF reads it as custom).
        field(kNotInDxf, Dxf::None, 11, Dwg::Int32,
              via<T>([](const T& v) { return static_cast<int>(v.standardScale_); },
                     [](T& v, int scale) {
                         // A number outside the range from kScaleToFit to k1_1 becomes custom. The
                         // view height is filed in a row of its own, so setting the type here does
                         // not rescale the view.
                         v.standardScale_ = scale >= T::kScaleToFit && scale <= T::k1_1
                                                ? static_cast<T::StandardScaleType>(scale)
                                                : T::kCustomScale;
                     })),
        // The layers frozen in this viewport (341 each).
        carried(part<T>(kNotInDwg, {.dxfOut =
                                        [](const T& v, AcDbDxfFiler* f) {
                                            for (const AcDbObjectId& layer : v.frozenLayers_)
                                                f->writeObjectId(341, layer);
                                        },
                                    .dxfIn =
                                        [](T& v, DxfGroups& groups, AcDbDxfFiler* f) {
                                            // Clears the list first, so that reading replaces the
                                            // frozen layers and does not add to those already
                                            // there.
                                            v.frozenLayers_.clear();
                                            takeGroups(groups, [&](const DxfItem& g) {
                                                if (g.code != 341)
                                                    return false;
                                                const AcDbObjectId layer = f->idOf(g);
                                                // A reference that yields no layer is dropped from
                                                // the list, but its group still counts as taken.
                                                if (!layer.isNull())
                                                    v.frozenLayers_.append(layer);
                                                return true;
                                            });
                                        }})),
        carried(unlessDefault(0, field(281, Dxf::Int16, kNotInDwg, Dwg::None,
                                       via<T>([](const T& v) { return int(v.renderMode_); },
                                              [](T& v, int mode) {
                                                  // A mode outside the range leaves the render mode as
                                                  // it was, without failing the read.
                                                  ifValid(mode >= T::k2DOptimized &&
                                                              mode <= T::kGouraudShadedWithWireframe,
                                                          v.renderMode_, T::RenderMode(mode));
                                              })))),
    });
    return fields;
}

} // namespace cadhost::db

CADHOST_DEFINE_FILING(AcDbViewport, AcDbEntity)
