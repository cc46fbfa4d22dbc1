// The dimension base: style, text and its placement, plane, block, filing, extents and transformation.
#include "dimensions/dimension_internal.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>

using namespace cadhost::db;

// Holds the state that dimensions share and ties each edit to the block that draws them. Most
// setters go through changed(), which asks for write access and marks the dimension pending;
// subClose then makes the block anew once, however many edits came before. The block's id and
// position are set without that mark. Extents come from the block's entities, or from the
// dimension's points when those give none. One field list describes the filing in both directions,
// for DWG and DXF.
CADHOST_RX_DEFINE_MEMBERS(AcDbDimension)

AcDbDimension::AcDbDimension() = default;
AcDbDimension::~AcDbDimension() = default;

// Call this before writing a field: when it fails, neither the field nor pending_ may change.
Acad::ErrorStatus AcDbDimension::changed() {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    pending_ = true;
    return Acad::eOk;
}

// The point is a reference to the caller's own member, so it is written only after changed() has
// agreed.
Acad::ErrorStatus AcDbDimension::setPoint(AcGePoint3d& point, const AcGePoint3d& value) {
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    point = value;
    return Acad::eOk;
}

namespace {
// A setter of the base: the value when the check holds, and a new block when closed.
template <class Field, class Value>
Acad::ErrorStatus setChecked(AcDbDimension* d, Field& field, const Value& value, bool valid) {
    // The caller has already worked out the check, so a bad value gives eInvalidInput even when
    // the dimension is not open for write, and does not mark it pending.
    if (!valid)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = DimensionAccess::changed(*d); s != Acad::eOk)
        return s;
    field = value;
    return Acad::eOk;
}
} // namespace

// Lets setChecked, a free function, reach the dimension's changed().
Acad::ErrorStatus DimensionAccess::changed(AcDbDimension& d) {
    return d.changed();
}

// A null style is accepted; any other id must name a dimension style record.
Acad::ErrorStatus AcDbDimension::setDimensionStyle(AcDbObjectId style) {
    return setChecked(this, style_, style,
                      style.isNull() || style.isDerivedFrom(AcDbDimStyleTableRecord::desc()));
}
// The copy comes from malloc, so the caller owns it and must release it with free, not delete. The
// result is null when there is no memory.
ACHAR* AcDbDimension::dimensionText() const {
    // One more character than the text holds, for the closing zero.
    const size_t bytes = (text_.size() + 1) * sizeof(ACHAR);
    auto* copy = static_cast<ACHAR*>(std::malloc(bytes));
    if (copy)
        std::wmemcpy(copy, text_.c_str(), text_.size() + 1);
    return copy;
}
Acad::ErrorStatus AcDbDimension::setDimensionText(const ACHAR* text) {
    return setChecked(this, text_, std::wstring(text ? text : L""), true);
}
Acad::ErrorStatus AcDbDimension::setTextPosition(const AcGePoint3d& position) {
    if (Acad::ErrorStatus s = setChecked(this, textPosition_, position, true); s != Acad::eOk)
        return s;
    // Giving a position also switches the default placement off, but only once the position has
    // been stored.
    defaultTextPosition_ = false;
    return Acad::eOk;
}
// Only the switch changes here; textPosition_ is not written by this call.
Acad::ErrorStatus AcDbDimension::useDefaultTextPosition() {
    return setChecked(this, defaultTextPosition_, true, true);
}
Acad::ErrorStatus AcDbDimension::useSetTextPosition() {
    return setChecked(this, defaultTextPosition_, false, true);
}
Acad::ErrorStatus AcDbDimension::setTextRotation(double rotation) {
    return setChecked(this, textRotation_, rotation, std::isfinite(rotation));
}
Acad::ErrorStatus AcDbDimension::setTextAttachment(AcDbMText::AttachmentPoint attachment) {
    return setChecked(this, attachment_, attachment,
                      attachment >= AcDbMText::kTopLeft && attachment <= AcDbMText::kBottomRight);
}
Acad::ErrorStatus AcDbDimension::setTextLineSpacingStyle(AcDb::LineSpacingStyle style) {
    return setChecked(this, spacingStyle_, style, style == AcDb::kAtLeast || style == AcDb::kExactly);
}
Acad::ErrorStatus AcDbDimension::setTextLineSpacingFactor(double factor) {
    // Both ends are allowed. NaN fails the comparisons, so it needs no test of its own.
    return setChecked(this, spacingFactor_, factor, factor >= 0.25 && factor <= 4);
}
Acad::ErrorStatus AcDbDimension::setHorizontalRotation(double rotation) {
    return setChecked(this, horizontalRotation_, rotation, std::isfinite(rotation));
}
Acad::ErrorStatus AcDbDimension::setNormal(const AcGeVector3d& normal) {
    // A vector of no length has no direction and can't be made a unit vector, so it is refused
    // before normal() is called.
    if (normal.isZeroLength())
        return Acad::eInvalidInput;
    // The stored normal has unit length; elevation() and setElevation() count on that to measure
    // true distances.
    return setChecked(this, normal_, normal.normal(), true);
}
// A definition point of (3, 4, 5) with the normal (0, 0, 1) gives 5. The result is negative on the
// side the normal points away from.
double AcDbDimension::elevation() const {
    // The distance of the dimension's plane (through its definition point) from the origin.
    return definitionPoint().asVector().dotProduct(normal_);
}
Acad::ErrorStatus AcDbDimension::setElevation(double elevation) {
    if (!std::isfinite(elevation))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    // The points move by the difference only: from elevation 5 to 8 they shift 3 along the normal.
    transformPoints(AcGeMatrix3d::translation(normal_ * (elevation - this->elevation())));
    return Acad::eOk;
}
AcGeMatrix3d AcDbDimension::getEcs() const {
    return AcGeMatrix3d::planeToWorld(normal_);
}
Acad::ErrorStatus AcDbDimension::setFlipArrow1(bool flip) {
    return setChecked(this, flip1_, flip, true);
}
Acad::ErrorStatus AcDbDimension::setFlipArrow2(bool flip) {
    return setChecked(this, flip2_, flip, true);
}
Acad::ErrorStatus AcDbDimension::setDimBlockId(AcDbObjectId block) {
    // Null is allowed and leaves the dimension without a block, which subClose treats as a reason
    // to make one.
    if (!block.isNull() && !block.isDerivedFrom(AcDbBlockTableRecord::desc()))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, block_, block);
}
Acad::ErrorStatus AcDbDimension::setDimBlockPosition(const AcGePoint3d& position) {
    return cadhost::db::setField(this, blockPosition_, position);
}

// Nothing is made for a dimension open only for read, for one outside a database, or while the
// database's reading count is not zero. In those cases pending_ keeps its value.
Acad::ErrorStatus AcDbDimension::subClose() {
    // A dimension changed while it was open for write shows the change: its block is made anew.
    if ((pending_ || block_.isNull()) && isWriteEnabled() && isDatabaseResident() &&
        database()->impl()->reading == 0) {
        pending_ = false;
        recomputeDimensionBlock(true);
    }
    // The base class closes last, because making the block needs the dimension still open for
    // write.
    return AcDbEntity::subClose();
}

Acad::ErrorStatus AcDbDimension::subGetGeomExtents(AcDbExtents& extents) const {
    extents = AcDbExtents();
    // The block's entities where it has them, placed at the block's position; else the points.
    if (auto* block = objectOf<AcDbBlockTableRecord>(block_)) {
        // Only a shift is applied, no turn or scale: a part from x = 0 to 2 in a block placed at
        // (10, 0, 0) counts as 10 to 12.
        const AcGeMatrix3d place = AcGeMatrix3d::translation(blockPosition_.asVector());
        for (const AcDbObjectId& id : block->entityIds()) {
            auto* part = objectOf<AcDbEntity>(id);
            AcDbExtents e;
            // A part that can't be opened, is erased or has no extents is passed over and does not
            // fail the whole.
            if (!part || id.isErased() || part->getGeomExtents(e) != Acad::eOk)
                continue;
            e.transformBy(place);
            extents.addExt(e);
        }
    }
    // Reached with nothing when there is no block, or when none of its parts gave extents.
    if (extents.isEmpty())
        addPointsTo(extents);
    return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

Acad::ErrorStatus AcDbDimension::subTransformBy(const AcGeMatrix3d& matrix) {
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    transformPoints(matrix);
    // The text point is transformed here, apart from the call above, whether or not the default
    // placement is on.
    textPosition_.transformBy(matrix);
    AcGeVector3d normal = normal_;
    normal.transformBy(matrix);
    // The matrix may stretch the normal, so it is made a unit vector again. A matrix that flattens
    // it to nothing leaves the old normal in place.
    if (!normal.isZeroLength())
        normal_ = normal.normal();
    // A mirrored or scaled dimension keeps its variables; its measurement follows its points.
    return Acad::eOk;
}

// ---- filing -----------------------------------------------------------------------------------------------
// DXF group 70 holds the kind, 32 (the block belongs to this dimension alone), 64 for an ordinate of X
// and 128 for a text placed by the user.
template <> const FieldList& FieldsOf<AcDbDimension>::list() {
    using D = AcDbDimension;
    // Built once, on first use, and shared by the dimensions filed after that.
    static const FieldList fields({
        marker(L"AcDbDimension"),
        // A copy (a clone, a copy by a command) makes a block of its own when it is closed.
        part<D>(0, {.dwgOut = [](const D& d, AcDbDwgFiler* f) { f->writeHardPointerId(d.block_); },
                    .dwgIn =
                        [](D& d, AcDbDwgFiler* f) {
                            // The id is read whatever the filer, as the writer always writes it
                            // and later fields would otherwise be read from the wrong place. Only
                            // then is it dropped for a copy.
                            f->readHardPointerId(&d.block_);
                            if (f->filerType() != AcDb::kFileFiler && f->filerType() != AcDb::kUndoFiler)
                                d.block_ = AcDbObjectId();
                        },
                    .dxfOut = [](const D& d, AcDbDxfFiler* f) { f->writeString(2, recordName(d.block_)); },
                    .dxfIn =
                        [](D& d, DxfGroups& groups, AcDbDxfFiler* f) {
                            takeGroups(groups, [&](const DxfItem& g) {
                                // Without a database there is no table to look the name up in, so
                                // block_ stays as it is, yet the group still counts as taken.
                                if (g.code == 2 && f->database())
                                    d.block_ = findRecord(f->database()->blockTableId(), g.text);
                                return g.code == 2;
                            });
                        }}),
        point(10, 1,
              via<D>([](const D& d) { return d.definitionPoint(); },
                     [](D& d, const AcGePoint3d& p) { d.setDefinitionPoint(p); })),
        point(11, 2, &D::textPosition_),
        point(12, 3, &D::blockPosition_),
        int16(70, 4,
              via<D>(
                  [](const D& d) {
                      // With no kind bits set this writes 32 for default text and 160 (32 + 128)
                      // for placed text.
                      return d.dxfKind() | d.kindFlags() | 32 | (d.defaultTextPosition_ ? 0 : 128);
                  },
                  [](D& d, int flags) {
                      // The bit has the opposite sense of the member: 128 set means the default
                      // placement is off.
                      d.defaultTextPosition_ = (flags & 128) == 0;
                      d.readKindFlags(flags);
                  })),
        int16(71, 5,
              via<D>([](const D& d) { return int(d.attachment_); },
                     [](D& d, int a) {
                         // A value outside 1 to 9 becomes middle centre, so reading goes on, where
                         // setTextAttachment would refuse it.
                         d.attachment_ =
                             a >= 1 && a <= 9 ? AcDbMText::AttachmentPoint(a) : AcDbMText::kMiddleCenter;
                     })),
        int16(72, 6,
              via<D>([](const D& d) { return int(d.spacingStyle_); },
                     [](D& d, int s) { d.spacingStyle_ = s == 2 ? AcDb::kExactly : AcDb::kAtLeast; })),
        real(41, 7, &D::spacingFactor_),
        real(42, 8, &D::measurement_),
        int16(73, 9, &D::kept73_),
        flag(74, 10, &D::flip1_),
        flag(75, 11, &D::flip2_),
        text(1, 12, &D::text_),
        angle(52, 13, &D::oblique_),
        angle(53, 14, &D::textRotation_),
        angle(51, 15, &D::horizontalRotation_),
        vector(210, 16, &D::normal_),
        name(3, 17, &D::style_, &AcDbDatabase::dimStyleTableId, L"Standard"),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbDimension, AcDbEntity)
