// Single-line and multiline text.
#include "db_internal.h"

#include <cmath>

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbText)
CADHOST_RX_DEFINE_MEMBERS(AcDbMText)

namespace {
AcDbObjectId styleNamed(AcDbDxfFiler* f, const std::wstring& name) {
    return f->database() ? findRecord(f->database()->textStyleTableId(), name) : AcDbObjectId();
}
} // namespace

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
    height_ *= m.scale();
    rotation_ = std::atan2(along.y, along.x);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbText::dwgOutFields(AcDbDwgFiler* f) const {
    AcDbEntity::dwgOutFields(f);
    f->writePoint3d(position_);
    f->writeString(text_);
    f->writeDouble(height_);
    f->writeDouble(rotation_);
    f->writeDouble(widthFactor_);
    f->writeHardPointerId(style_);
    f->writeVector3d(normal_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbText::dwgInFields(AcDbDwgFiler* f) {
    if (AcDbEntity::dwgInFields(f) != Acad::eOk)
        return f->filerStatus();
    f->readPoint3d(&position_);
    f->readString(text_);
    f->readDouble(&height_);
    f->readDouble(&rotation_);
    f->readDouble(&widthFactor_);
    f->readHardPointerId(&style_);
    f->readVector3d(&normal_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbText::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbEntity::dxfOutFields(f);
    f->writeSubclass(L"AcDbText");
    f->writePoint3d(10, position_);
    f->writeDouble(40, height_);
    f->writeString(1, text_);
    f->writeDouble(50, toDegrees(rotation_));
    f->writeDouble(41, widthFactor_);
    f->writeString(7, recordName(style_).empty() ? L"Standard" : recordName(style_));
    f->writeVector3d(210, normal_);
    f->writeSubclass(L"AcDbText");
    return f->filerStatus();
}
Acad::ErrorStatus AcDbText::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbEntity::dxfInFields(f); s != Acad::eOk)
        return s;
    Acad::ErrorStatus s = readSubclass(f, L"AcDbText", [&](const AcDbDxfFiler::Item& i) {
        switch (i.code) {
        case 10:
            position_ = pointOf(i);
            break;
        case 40:
            height_ = i.reals[0];
            break;
        case 1:
            text_ = i.text;
            break;
        case 50:
            rotation_ = toRadians(i.reals[0]);
            break;
        case 41:
            widthFactor_ = i.reals[0];
            break;
        case 7:
            style_ = styleNamed(f, i.text);
            break;
        case 210:
            normal_ = vectorOf(i);
            break;
        default:
            break;
        }
    });
    if (s == Acad::eOk && f->peekItem())
        readSubclass(f, L"AcDbText", [](const AcDbDxfFiler::Item&) {});
    return s;
}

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
Acad::ErrorStatus AcDbMText::dwgOutFields(AcDbDwgFiler* f) const {
    AcDbEntity::dwgOutFields(f);
    f->writePoint3d(location_);
    f->writeString(contents_);
    f->writeDouble(height_);
    f->writeDouble(width_);
    f->writeInt32(attachment_);
    f->writeInt32(flow_);
    f->writeVector3d(direction_);
    f->writeVector3d(normal_);
    f->writeHardPointerId(style_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbMText::dwgInFields(AcDbDwgFiler* f) {
    if (AcDbEntity::dwgInFields(f) != Acad::eOk)
        return f->filerStatus();
    int32_t attachment = 1, flow = 1;
    f->readPoint3d(&location_);
    f->readString(contents_);
    f->readDouble(&height_);
    f->readDouble(&width_);
    f->readInt32(&attachment);
    f->readInt32(&flow);
    f->readVector3d(&direction_);
    f->readVector3d(&normal_);
    f->readHardPointerId(&style_);
    attachment_ =
        attachment >= kTopLeft && attachment <= kBottomRight ? AttachmentPoint(attachment) : kTopLeft;
    flow_ = flow >= kLtoR && flow <= kByStyle ? FlowDirection(flow) : kLtoR;
    return f->filerStatus();
}
Acad::ErrorStatus AcDbMText::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbEntity::dxfOutFields(f);
    f->writeSubclass(L"AcDbMText");
    f->writePoint3d(10, location_);
    f->writeDouble(40, height_);
    f->writeDouble(41, width_);
    f->writeInt16(71, static_cast<int16_t>(attachment_));
    f->writeInt16(72, static_cast<int16_t>(flow_));
    // Long contents go in pieces of 250 characters: group 3 for all but the last, group 1 last.
    size_t at = 0;
    while (contents_.size() - at > 250) {
        f->writeString(3, contents_.substr(at, 250));
        at += 250;
    }
    f->writeString(1, contents_.substr(at));
    f->writeString(7, recordName(style_).empty() ? L"Standard" : recordName(style_));
    f->writeVector3d(210, normal_);
    f->writeVector3d(11, direction_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbMText::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbEntity::dxfInFields(f); s != Acad::eOk)
        return s;
    std::wstring text;
    Acad::ErrorStatus s = readSubclass(f, L"AcDbMText", [&](const AcDbDxfFiler::Item& i) {
        switch (i.code) {
        case 10:
            location_ = pointOf(i);
            break;
        case 40:
            height_ = i.reals[0];
            break;
        case 41:
            width_ = i.reals[0];
            break;
        case 71:
            attachment_ = i.integer >= 1 && i.integer <= 9 ? AttachmentPoint(i.integer) : kTopLeft;
            break;
        case 72:
            flow_ = i.integer >= 1 && i.integer <= 5 ? FlowDirection(i.integer) : kLtoR;
            break;
        case 3:
            text += i.text;
            break;
        case 1:
            text += i.text;
            break;
        case 7:
            style_ = styleNamed(f, i.text);
            break;
        case 210:
            normal_ = vectorOf(i);
            break;
        case 11:
            direction_ = vectorOf(i);
            break;
        default:
            break;
        }
    });
    contents_ = text;
    return s;
}
