// Shapes: placement, the shape file's style and its lookup, drawing (the frame), transformation and filing.
#include "filers/field_list.h"

#include <cmath>
#include <numbers>

using namespace cadhost::db;

// Keeps a shape as a position, size, width factor, rotation and plane normal, and derives a
// four-cornered frame from them. Drawing, extents and transformation work on that frame, not on
// the outline in the shape file. The setters with a limited range check their value before
// setField stores it. The style leads to the shape file by name, and the field list at the end
// files the members to DWG and DXF.
CADHOST_RX_DEFINE_MEMBERS(AcDbShape)

AcDbShape::AcDbShape(const AcGePoint3d& position, double size, double rotation, double widthFactor)
    : position_(position), size_(size > 0 ? size : 1), rotation_(rotation),
      width_(widthFactor > 0 ? widthFactor : 1) {}

AcGePoint3d AcDbShape::position() const {
    return position_;
}
Acad::ErrorStatus AcDbShape::setPosition(const AcGePoint3d& p) {
    return cadhost::db::setField(this, position_, p);
}
double AcDbShape::size() const {
    return size_;
}
Acad::ErrorStatus AcDbShape::setSize(double size) {
    // Written as !(size > 0) so that NaN, which fails every comparison, is refused too; isfinite
    // then stops infinity. A zero size would collapse the frame's upright edge.
    if (!(size > 0) || !std::isfinite(size))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, size_, size);
}
double AcDbShape::rotation() const {
    return rotation_;
}
Acad::ErrorStatus AcDbShape::setRotation(double rotation) {
    if (!std::isfinite(rotation))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, rotation_, rotation);
}
double AcDbShape::widthFactor() const {
    return width_;
}
Acad::ErrorStatus AcDbShape::setWidthFactor(double factor) {
    if (!(factor > 0) || !std::isfinite(factor))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, width_, factor);
}
double AcDbShape::oblique() const {
    return oblique_;
}
Acad::ErrorStatus AcDbShape::setOblique(double angle) {
    // The angle must lie strictly within 85 degrees either way, about 1.4835 radians; NaN fails
    // the comparison and is refused as well.
    if (!(std::fabs(angle) < 85 * std::numbers::pi / 180))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, oblique_, angle);
}
double AcDbShape::thickness() const {
    return thickness_;
}
Acad::ErrorStatus AcDbShape::setThickness(double thickness) {
    if (!std::isfinite(thickness))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, thickness_, thickness);
}
AcGeVector3d AcDbShape::normal() const {
    return normal_;
}
Acad::ErrorStatus AcDbShape::setNormal(const AcGeVector3d& normal) {
    if (normal.isZeroLength())
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, normal_, normal.normal());
}
Acad::ErrorStatus AcDbShape::setName(const ACHAR* name) {
    if (!name || !*name)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, name_, std::wstring(name));
}
Acad::ErrorStatus AcDbShape::setShapeNumber(int16_t number) {
    return cadhost::db::setField(this, number_, number);
}
Acad::ErrorStatus AcDbShape::setStyleId(AcDbObjectId style) {
    AcDbTextStyleTableRecord* record = nullptr;
    if (acdbOpenObject(record, style, AcDb::kForRead) != Acad::eOk)
        return Acad::eInvalidInput;
    // The answer is copied out so that the record can be closed before either return.
    const bool shapes = record->isShapeFile();
    record->close();
    if (!shapes)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, style_, style);
}

// The file name comes from the style's record, and the host searches for it as a compiled shape
// file. No style or an empty name gives eNotApplicable; a failed search hands on the host's status
// and leaves path untouched.
Acad::ErrorStatus AcDbShape::findShapeFile(std::wstring& path) const {
    AcDbTextStyleTableRecord* record = nullptr;
    if (style_.isNull() || acdbOpenObject(record, style_, AcDb::kForRead) != Acad::eOk)
        return Acad::eNotApplicable;
    std::wstring file;
    record->fileName(file);
    record->close();
    if (file.empty())
        return Acad::eNotApplicable;
    ACHAR found[1024];
    const Acad::ErrorStatus s = acdbHostApplicationServices()->findFile(
        found, 1024, file.c_str(), database(), AcDbHostApplicationServices::kCompiledShapeFile);
    if (s == Acad::eOk)
        path = found;
    return s;
}

void AcDbShape::getFrame(AcGePoint3d corners[4]) const {
    // The shape's own axes in its plane, turned by its rotation.
    const AcGeVector3d n = normal_.normal();
    const AcGeVector3d xAxis = n.perpVector().normal(), yAxis = n.crossProduct(xAxis);
    const AcGeVector3d along = (xAxis * std::cos(rotation_) + yAxis * std::sin(rotation_)) * (size_ * width_);
    // The direction is normalized first, so the height is size_ alone, without the width factor.
    const AcGeVector3d up = n.crossProduct(along.normal()) * size_;
    corners[0] = position_, corners[1] = position_ + along, corners[2] = position_ + along + up,
    corners[3] = position_ + up;
}

bool AcDbShape::subWorldDraw(AcGiWorldDraw* wd) {
    AcGePoint3d frame[5];
    getFrame(frame);
    frame[4] = frame[0];
    wd->geometry().polyline(5, frame);
    return true;
}

Acad::ErrorStatus AcDbShape::subGetGeomExtents(AcDbExtents& e) const {
    AcGePoint3d frame[4];
    getFrame(frame);
    e = AcDbExtents();
    for (const AcGePoint3d& p : frame)
        e.addPoint(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbShape::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // The matrix moves the corners and the placement is read back from them. Scaling size 2, width
    // factor 0.5 by 3 gives edges of 3 and 6, so the size becomes 6 and the factor stays 3 / 6 =
    // 0.5.
    AcGePoint3d frame[4];
    getFrame(frame);
    for (AcGePoint3d& p : frame)
        p.transformBy(m);
    const AcGeVector3d along = frame[1] - frame[0], up = frame[3] - frame[0];
    // A matrix that flattens an edge leaves no direction or size to read back; no member has
    // changed yet at this point.
    if (along.isZeroLength() || up.isZeroLength())
        return Acad::eInvalidInput;
    // Taken from the moved edges, so a mirroring matrix flips the normal and both lengths stay
    // positive.
    AcGeVector3d n = along.crossProduct(up);
    position_ = frame[0];
    normal_ = n.normal();
    size_ = up.length();
    width_ = along.length() / size_;
    // These must be the same axes getFrame derives from the normal, or the angle would not
    // reproduce the moved edge.
    const AcGeVector3d xAxis = normal_.perpVector().normal(), yAxis = normal_.crossProduct(xAxis);
    rotation_ = std::atan2(along.dotProduct(yAxis), along.dotProduct(xAxis));
    return Acad::eOk;
}

// DXF SHAPE, in the order DXF gives its groups; the style is DWG's only (DXF finds the shape by name).
template <> const FieldList& FieldsOf<AcDbShape>::list() {
    using S = AcDbShape;
    static const FieldList fields({
        marker(L"AcDbShape"),
        real(39, 0, &S::thickness_),
        point(10, 1, &S::position_),
        real(40, 2, &S::size_),
        text(2, 3, &S::name_),
        angle(50, 4, &S::rotation_),
        real(41, 5, &S::width_),
        angle(51, 6, &S::oblique_),
        vector(210, 7, &S::normal_),
        field(kNotInDxf, Dxf::None, 8, Dwg::Int32,
              via<S>([](const S& s) { return int(s.number_); }, [](S& s, int n) { s.number_ = int16_t(n); })),
        field(kNotInDxf, Dxf::None, 9, Dwg::HardPointer, &S::style_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbShape, AcDbEntity)
