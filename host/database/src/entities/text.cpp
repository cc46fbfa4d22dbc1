// Single-line and multiline text.
#include "filers/field_list.h"

#include <cmath>

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbText)
CADHOST_RX_DEFINE_MEMBERS(AcDbMText)

AcDbText::AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style, double height,
                   double rotation)
    : position_(position), text_(text ? text : L""), height_(height > 0 ? height : 0.2), rotation_(rotation),
      style_(style) {}
AcGePoint3d AcDbText::position() const {
    return position_;
}
Acad::ErrorStatus AcDbText::setPosition(const AcGePoint3d& p) {
    return cadhost::db::setField(this, position_, p);
}
const ACHAR* AcDbText::textStringConst() const {
    return text_.c_str();
}
ACHAR* AcDbText::textString() const {
    return acutNewString(text_.c_str());
}
Acad::ErrorStatus AcDbText::setTextString(const ACHAR* text) {
    if (!text)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, text_, text);
}
double AcDbText::height() const {
    return height_;
}
Acad::ErrorStatus AcDbText::setHeight(double h) {
    if (!(h > 0))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, height_, h);
}
double AcDbText::rotation() const {
    return rotation_;
}
Acad::ErrorStatus AcDbText::setRotation(double r) {
    return cadhost::db::setField(this, rotation_, r);
}
double AcDbText::widthFactor() const {
    return widthFactor_;
}
Acad::ErrorStatus AcDbText::setWidthFactor(double w) {
    if (!(w > 0))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, widthFactor_, w);
}
AcDbObjectId AcDbText::textStyle() const {
    return style_;
}
Acad::ErrorStatus AcDbText::setTextStyle(AcDbObjectId id) {
    if (!id.isDerivedFrom(AcDbTextStyleTableRecord::desc()))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, style_, id);
}
AcGeVector3d AcDbText::normal() const {
    return normal_;
}
Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& n) {
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, normal_, n.normal());
}
AcGePoint3d AcDbText::alignmentPoint() const {
    return alignment_;
}
Acad::ErrorStatus AcDbText::setAlignmentPoint(const AcGePoint3d& p) {
    return cadhost::db::setField(this, alignment_, p);
}
AcDb::TextHorzMode AcDbText::horizontalMode() const {
    return horizontal_;
}
Acad::ErrorStatus AcDbText::setHorizontalMode(AcDb::TextHorzMode mode) {
    if (mode < AcDb::kTextLeft || mode > AcDb::kTextFit)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, horizontal_, mode);
}
AcDb::TextVertMode AcDbText::verticalModeOf(int mode) {
    return mode >= AcDb::kTextBase && mode <= AcDb::kTextTop ? AcDb::TextVertMode(mode) : AcDb::kTextBase;
}
AcDb::TextVertMode AcDbText::verticalMode() const {
    return vertical_;
}
Acad::ErrorStatus AcDbText::setVerticalMode(AcDb::TextVertMode mode) {
    if (mode < AcDb::kTextBase || mode > AcDb::kTextTop)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, vertical_, mode);
}
double AcDbText::oblique() const {
    return oblique_;
}
Acad::ErrorStatus AcDbText::setOblique(double angle) {
    return cadhost::db::setField(this, oblique_, angle);
}
double AcDbText::thickness() const {
    return thickness_;
}
Acad::ErrorStatus AcDbText::setThickness(double thickness) {
    return cadhost::db::setField(this, thickness_, thickness);
}
// The host's text metric: each character is as wide as the height times the width factor.
Acad::ErrorStatus AcDbText::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    const double width = double(text_.size()) * height_ * widthFactor_;
    const AcGeVector3d along(std::cos(rotation_), std::sin(rotation_), 0);
    const AcGeVector3d up(-std::sin(rotation_), std::cos(rotation_), 0);
    e.addPoint(position_);
    e.addPoint(position_ + along * width);
    e.addPoint(position_ + up * height_);
    e.addPoint(position_ + along * width + up * height_);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbText::subTransformBy(const AcGeMatrix3d& m) {
    if (!m.isUniScaledOrtho())
        return Acad::eCannotScaleNonUniformly;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    AcGeVector3d along(std::cos(rotation_), std::sin(rotation_), 0);
    along.transformBy(m);
    position_.transformBy(m);
    alignment_.transformBy(m);
    height_ *= m.scale();
    rotation_ = std::atan2(along.y, along.x);
    return Acad::eOk;
}
// The subclass marker comes again after the fields, with the vertical mode (texts only: attributes
// file that mode in their own subclass). Thickness, oblique angle, horizontal mode and alignment
// point (for left-aligned text, one other than the origin) go to DXF when set. Modes out of range read as
// left and base.
template <> const FieldList& FieldsOf<AcDbText>::list() {
    using T = AcDbText;
    const auto plainText = [](const T& t) { return t.isA() == AcDbText::desc(); };
    const auto aligned = [](const T& t) {
        return t.horizontal_ != AcDb::kTextLeft || t.vertical_ != AcDb::kTextBase;
    };
    static const FieldList fields({
        marker(L"AcDbText"),
        writtenWhen<T>([](const T& t) { return t.thickness_ != 0; }, real(39, 7, &T::thickness_)),
        point(10, 0, &T::position_),
        real(40, 2, &T::height_),
        text(1, 1, &T::text_),
        angle(50, 3, &T::rotation_),
        real(41, 4, &T::widthFactor_),
        writtenWhen<T>([](const T& t) { return t.oblique_ != 0; }, angle(51, 11, &T::oblique_)),
        name(7, 5, &T::style_, &AcDbDatabase::textStyleTableId, L"Standard"),
        writtenWhen<T>([](const T& t) { return t.horizontal_ != AcDb::kTextLeft; },
                       int16(72, 9,
                             via<T>([](const T& t) { return int(t.horizontal_); },
                                    [](T& t, int m) {
                                        t.horizontal_ = m >= AcDb::kTextLeft && m <= AcDb::kTextFit
                                                            ? AcDb::TextHorzMode(m)
                                                            : AcDb::kTextLeft;
                                    }))),
        // A left-aligned text keeps the alignment point its file gave it (CAD programs write one).
        writtenWhen<T>([=](const T& t) { return aligned(t) || t.alignment_ != AcGePoint3d::kOrigin; },
                       point(11, 8, &T::alignment_)),
        vector(210, 6, &T::normal_),
        writtenWhen<T>(plainText, optionalMarker(L"AcDbText")),
        writtenWhen<T>([=](const T& t) { return plainText(t) && t.vertical_ != AcDb::kTextBase; },
                       int16(73, 10,
                             via<T>([](const T& t) { return int(t.vertical_); },
                                    [](T& t, int m) { t.vertical_ = T::verticalModeOf(m); }))),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbText, AcDbEntity)

// ---- multiline text -------------------------------------------------------------------------------------
AcGePoint3d AcDbMText::location() const {
    return location_;
}
Acad::ErrorStatus AcDbMText::setLocation(const AcGePoint3d& p) {
    return cadhost::db::setField(this, location_, p);
}
const ACHAR* AcDbMText::contents() const {
    return contents_.c_str();
}
Acad::ErrorStatus AcDbMText::setContents(const ACHAR* text) {
    if (!text)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, contents_, text);
}
double AcDbMText::textHeight() const {
    return height_;
}
Acad::ErrorStatus AcDbMText::setTextHeight(double h) {
    if (!(h > 0))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, height_, h);
}
double AcDbMText::width() const {
    return width_;
}
Acad::ErrorStatus AcDbMText::setWidth(double w) {
    if (w < 0)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, width_, w);
}
AcDbMText::AttachmentPoint AcDbMText::attachment() const {
    return attachment_;
}
Acad::ErrorStatus AcDbMText::setAttachment(AttachmentPoint a) {
    if (a < kTopLeft || a > kBottomRight)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, attachment_, a);
}
AcDbMText::FlowDirection AcDbMText::flowDirection() const {
    return flow_;
}
Acad::ErrorStatus AcDbMText::setFlowDirection(FlowDirection d) {
    if (d < kLtoR || d > kByStyle)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, flow_, d);
}
AcGeVector3d AcDbMText::direction() const {
    return direction_;
}
Acad::ErrorStatus AcDbMText::setDirection(const AcGeVector3d& d) {
    if (d.isZeroLength())
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, direction_, d.normal());
}
AcGeVector3d AcDbMText::normal() const {
    return normal_;
}
Acad::ErrorStatus AcDbMText::setNormal(const AcGeVector3d& n) {
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, normal_, n.normal());
}
AcDbObjectId AcDbMText::textStyle() const {
    return style_;
}
Acad::ErrorStatus AcDbMText::setTextStyle(AcDbObjectId id) {
    if (!id.isDerivedFrom(AcDbTextStyleTableRecord::desc()))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, style_, id);
}
double AcDbMText::rotation() const {
    return std::atan2(direction_.y, direction_.x);
}
Acad::ErrorStatus AcDbMText::setRotation(double rotation) {
    return cadhost::db::setField(this, direction_, AcGeVector3d(std::cos(rotation), std::sin(rotation), 0));
}
Acad::ErrorStatus AcDbMText::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    e.addPoint(location_);
    e.addPoint(location_ + direction_ * width_ - normal_.crossProduct(direction_) * height_);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::subTransformBy(const AcGeMatrix3d& m) {
    if (!m.isUniScaledOrtho())
        return Acad::eCannotScaleNonUniformly;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    location_.transformBy(m);
    direction_.transformBy(m);
    direction_.normalize();
    normal_.transformBy(m);
    normal_.normalize();
    height_ *= m.scale();
    width_ *= m.scale();
    return Acad::eOk;
}
// Attachment and flow direction out of range read as top left and left to right. Long contents go
// to DXF in pieces of 250 characters: group 3 for all but the last, group 1 last.
template <> const FieldList& FieldsOf<AcDbMText>::list() {
    using M = AcDbMText;
    static const FieldList fields({
        marker(L"AcDbMText"),
        point(10, 0, &M::location_),
        real(40, 2, &M::height_),
        real(41, 3, &M::width_),
        int16(71, 4,
              via<M>([](const M& m) { return int(m.attachment_); },
                     [](M& m, int a) {
                         m.attachment_ =
                             a >= M::kTopLeft && a <= M::kBottomRight ? M::AttachmentPoint(a) : M::kTopLeft;
                     })),
        int16(72, 5,
              via<M>([](const M& m) { return int(m.flow_); },
                     [](M& m, int d) {
                         m.flow_ = d >= M::kLtoR && d <= M::kByStyle ? M::FlowDirection(d) : M::kLtoR;
                     })),
        part<M>(1, {.dwgOut = [](const M& m, AcDbDwgFiler* f) { f->writeString(m.contents_); },
                    .dwgIn = [](M& m, AcDbDwgFiler* f) { f->readString(m.contents_); },
                    .dxfOut =
                        [](const M& m, AcDbDxfFiler* f) {
                            size_t at = 0;
                            while (m.contents_.size() - at > 250) {
                                f->writeString(3, m.contents_.substr(at, 250));
                                at += 250;
                            }
                            f->writeString(1, m.contents_.substr(at));
                        },
                    .dxfIn =
                        [](M& m, DxfGroups& groups, AcDbDxfFiler*) {
                            std::wstring contents;
                            takeGroups(groups, [&](const DxfItem& g) {
                                if (g.code == 3 || g.code == 1)
                                    contents += g.text;
                                return g.code == 3 || g.code == 1;
                            });
                            m.contents_ = contents;
                        }}),
        name(7, 8, &M::style_, &AcDbDatabase::textStyleTableId, L"Standard"),
        vector(210, 7, &M::normal_),
        // The direction (11), or a rotation (50, degrees) when a file gives no direction.
        part<M>(6, {.dwgOut = [](const M& m, AcDbDwgFiler* f) { f->writeVector3d(m.direction_); },
                    .dwgIn = [](M& m, AcDbDwgFiler* f) { f->readVector3d(&m.direction_); },
                    .dxfOut =
                        [](const M& m, AcDbDxfFiler* f) {
                            f->writeVector3d(11, m.direction_);
                            f->writeDouble(50, toDegrees(m.rotation()));
                        },
                    .dxfIn =
                        [](M& m, DxfGroups& groups, AcDbDxfFiler*) {
                            bool direction = false;
                            double rotation = 0;
                            takeGroups(groups, [&](const DxfItem& g) {
                                if (g.code == 11 &&
                                    !AcGeVector3d(g.reals[0], g.reals[1], g.reals[2]).isZeroLength())
                                    m.direction_.set(g.reals[0], g.reals[1], g.reals[2]), direction = true;
                                else if (g.code == 50)
                                    rotation = toRadians(g.reals[0]);
                                return g.code == 11 || g.code == 50;
                            });
                            if (!direction)
                                m.direction_.set(std::cos(rotation), std::sin(rotation), 0);
                        }}),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbMText, AcDbEntity)
