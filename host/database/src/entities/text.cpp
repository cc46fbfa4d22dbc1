// Single-line and multiline text.
#include "filers/field_list.h"

#include <cmath>

using namespace cadhost::db;

// Keeps single-line and multiline text, works out their boxes, transforms them and describes how
// they are filed to DWG and DXF. Setters that can refuse a value test it first and then store it
// through setField, while the transforms ask for write access once and change several members
// together. The two field lists are tables built on first use, whose rows name a member or a pair
// of functions that convert it. Reading a file bypasses the setters, so the lists carry their own
// fallbacks. In the multiline list the embedded object must leave the record before rows with the
// same codes look for their values.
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
// The pointer looks into text_ itself, so it holds only until the string changes or the entity
// goes away. A caller that needs the text for longer takes a copy with textString.
const ACHAR* AcDbText::textStringConst() const {
    return text_.c_str();
}
// Returns a new copy that the caller owns and must release with acutDelString.
ACHAR* AcDbText::textString() const {
    return acutNewString(text_.c_str());
}
// Null is refused here, whereas the constructor takes it as empty text. An empty string is
// accepted.
Acad::ErrorStatus AcDbText::setTextString(const ACHAR* text) {
    if (!text)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, text_, text);
}
double AcDbText::height() const {
    return height_;
}
// The test is a negation so that NaN, for which h > 0 is false, is refused together with zero and
// negative heights. The constructor applies the same condition but falls back to 0.2 instead of
// failing.
Acad::ErrorStatus AcDbText::setHeight(double h) {
    if (!(h > 0))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, height_, h);
}
double AcDbText::rotation() const {
    return rotation_;
}
// The angle is in radians, as the cos and sin calls below need, and is not brought into a single
// turn: 7.0 stays 7.0 until subTransformBy computes the angle anew.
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
// Tests the class behind the id, so that the id of a layer, for example, cannot become the style.
// The constructor stores the id it is given without this test.
Acad::ErrorStatus AcDbText::setTextStyle(AcDbObjectId id) {
    if (!id.isDerivedFrom(AcDbTextStyleTableRecord::desc()))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, style_, id);
}
AcGeVector3d AcDbText::normal() const {
    return normal_;
}
// Stores the unit vector, so (0, 0, 5) becomes (0, 0, 1). The length test has to come first, since
// a zero vector has no direction to normalise.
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
// The modes are treated as one continuous range from kTextLeft to kTextFit, so a number cast to
// the enum from outside it is refused. The field list meets the same case with kTextLeft instead
// of an error.
Acad::ErrorStatus AcDbText::setHorizontalMode(AcDb::TextHorzMode mode) {
    if (mode < AcDb::kTextLeft || mode > AcDb::kTextFit)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, horizontal_, mode);
}
// Turns a plain number into a mode without a way to fail. It serves the reading of group 73, while
// setVerticalMode reports an unsuitable value to its caller.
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
    // Starts from an empty box, so nothing the caller left in e is merged into the result.
    e = AcDbExtents();
    // Two characters at height 2 and width factor 1 are 4 wide. Empty text has width 0, and the
    // box shrinks to the line from the position up by the height.
    const double width = double(text_.size()) * height_ * widthFactor_;
    const AcGeVector3d along(std::cos(rotation_), std::sin(rotation_), 0);
    const AcGeVector3d up(-std::sin(rotation_), std::cos(rotation_), 0);
    // Adds all four corners, because two opposite ones no longer bound the text once it is turned
    // by, say, 45 degrees. The 4 by 2 text above, at the origin and turned by 90 degrees, has
    // along (0, 1) and up (-1, 0), which gives a box from (-2, 0) to (0, 4).
    e.addPoint(position_);
    e.addPoint(position_ + along * width);
    e.addPoint(position_ + up * height_);
    e.addPoint(position_ + along * width + up * height_);
    return Acad::eOk;
}
// Both tests come before the first change, so a refused call leaves the text as it was. A single
// height and a single angle cannot express a different scale for each axis, hence the demand for a
// uniform matrix.
Acad::ErrorStatus AcDbText::subTransformBy(const AcGeMatrix3d& m) {
    if (!m.isUniScaledOrtho())
        return Acad::eCannotScaleNonUniformly;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // A matrix cannot be applied to an angle, so the baseline is built as a vector from the old
    // rotation, transformed, and read back below. Its length does not matter: text at 30 degrees,
    // turned by 90 and doubled in size, gives a vector of length 2 at 120 degrees.
    AcGeVector3d along(std::cos(rotation_), std::sin(rotation_), 0);
    along.transformBy(m);
    position_.transformBy(m);
    alignment_.transformBy(m);
    height_ *= m.scale();
    // atan2 gives an angle from -pi to pi, so a rotation stored outside that range comes back as
    // its equivalent inside it, even under an identity matrix.
    rotation_ = std::atan2(along.y, along.x);
    return Acad::eOk;
}
// The subclass marker comes again after the fields, with the vertical mode (texts only: attributes
// file that mode in their own subclass). Thickness, oblique angle, horizontal mode and alignment
// point (for left-aligned text, one other than the origin) go to DXF when set. Modes out of range read as
// left and base.
template <> const FieldList& FieldsOf<AcDbText>::list() {
    using T = AcDbText;
    // Compares the exact class, not the family, so an object of a class derived from AcDbText
    // fails the test and the rows that depend on it are not written for it.
    const auto plainText = [](const T& t) { return t.isA() == AcDbText::desc(); };
    // Either mode away from its default makes a text aligned. Its alignment point is then written
    // even when it lies at the origin.
    const auto aligned = [](const T& t) {
        return t.horizontal_ != AcDb::kTextLeft || t.vertical_ != AcDb::kTextBase;
    };
    // Built on the first call and reused afterwards. The rows capture the helper lambdas by value
    // because they outlive the call that made them, and captured references would dangle. Rows
    // stand in DXF order, while the second number belongs to the DWG side and follows its own
    // sequence: thickness comes first here but has 7, and the position has 0.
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
                                        // The number is compared as an int before the cast, since
                                        // the value comes straight from the record and
                                        // setHorizontalMode is not involved.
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
// Points into contents_, so the result must not be kept across a call that changes the contents.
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
// Zero is allowed, unlike for the text height. subGetGeomExtents then adds nothing along the
// direction.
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
// Stores the unit vector, so (3, 4, 0) becomes (0.6, 0.8, 0). subGetGeomExtents multiplies the
// direction by the width and would stretch the box if the caller's length were kept.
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
// There is no rotation member: the angle is derived from the x and y of the direction, and z plays
// no part in it. The result lies between -pi and pi, so setRotation with 3 pi / 2 reads back as
// -pi / 2.
double AcDbMText::rotation() const {
    return std::atan2(direction_.y, direction_.x);
}
// Replaces the whole direction with a unit vector in the XY plane, so a z component set through
// setDirection is lost.
Acad::ErrorStatus AcDbMText::setRotation(double rotation) {
    return cadhost::db::setField(this, direction_, AcGeVector3d(std::cos(rotation), std::sin(rotation), 0));
}
// Spans the box between the location and the corner one width along the direction and one text
// height down. With normal (0, 0, 1) and direction (1, 0, 0) the cross product is (0, 1, 0), so a
// text at the origin with width 10 and height 2 reaches from (0, 0) to (10, -2).
Acad::ErrorStatus AcDbMText::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    e.addPoint(location_);
    e.addPoint(location_ + direction_ * width_ - normal_.crossProduct(direction_) * height_);
    return Acad::eOk;
}
// The matrix scales the two vectors as well, so they are brought back to unit length and the
// factor goes into the height and width alone. With a factor of 2 and width 10 the width becomes
// 20; without normalize the direction would have length 2 and the box would come out 40 wide.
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
// The columns of a file of R2018 and later: an embedded object at the end of the record (101
// "Embedded Object" and the groups after it), which repeats the direction (10), the location (11) and
// the sizes. The host reads the columns from it and writes it back as read while they are unchanged.
namespace {
// The key under which takeEmbedded keeps the groups of the embedded object with the entity. The
// last row of the field list looks them up by the same key.
constexpr const wchar_t* kMTextEmbedded = L"#embedded object";

// Starts at zero and false throughout, which is what a column value keeps when the embedded object
// has no group for it.
struct MTextColumnsRead {
    int type = 0, count = 0;
    double width = 0, gutter = 0;
    bool autoHeight = false, reversed = false;
    std::vector<double> heights;
};
// Picks the column values out of the embedded groups and passes over the other codes. A repeated
// single-value group overwrites the earlier one, whereas each 46 adds a height, so their order is
// kept. Both reading and writing use this function, so unchanged values compare equal on output,
// doubles included.
MTextColumnsRead mtextColumnsOf(const DxfGroups& embedded) {
    MTextColumnsRead c;
    for (const DxfItem& g : embedded) {
        switch (g.code) {
        case 71:
            c.type = static_cast<int>(g.integer);
            break;
        case 72:
            c.count = static_cast<int>(g.integer);
            break;
        case 44:
            c.width = g.reals[0];
            break;
        case 45:
            c.gutter = g.reals[0];
            break;
        case 73:
            c.autoHeight = g.integer != 0;
            break;
        case 74:
            c.reversed = g.integer != 0;
            break;
        case 46:
            c.heights.push_back(g.reals[0]);
            break;
        default:
            break;
        }
    }
    return c;
}
} // namespace

// Attachment and flow direction out of range read as top left and left to right. Long contents go
// to DXF in pieces of 250 characters: group 3 for all but the last, group 1 last.
template <> const FieldList& FieldsOf<AcDbMText>::list() {
    using M = AcDbMText;
    // The embedded object: taken out of the record's groups first, so that its groups do not reach
    // the rows of the same codes; the columns are read from it.
    static void (*const takeEmbedded)(M&, DxfGroups&, AcDbDxfFiler*) = [](M& m, DxfGroups& groups,
                                                                          AcDbDxfFiler*) {
        // Everything from the first 101 to the end of the record counts as the embedded object.
        // The function serves two rows of the list; once the groups are out, another call finds no
        // 101 and returns, leaving the columns and the kept groups alone.
        auto at = std::find_if(groups.begin(), groups.end(), [](const DxfItem& g) { return g.code == 101; });
        if (at == groups.end())
            return;
        // The copy must be made before the erase, which destroys these groups and makes the
        // iterator unusable.
        DxfGroups embedded(at, groups.end());
        groups.erase(at, groups.end());
        const MTextColumnsRead c = mtextColumnsOf(embedded);
        // The type alone is limited to its enum range here. The count, widths and heights are
        // stored as the file gives them.
        m.columnType_ =
            c.type >= M::kNoColumns && c.type <= M::kDynamicColumns ? M::ColumnType(c.type) : M::kNoColumns;
        m.columnCount_ = c.count;
        m.columnWidth_ = c.width;
        m.gutter_ = c.gutter;
        m.autoHeight_ = c.autoHeight;
        m.flowReversed_ = c.reversed;
        m.columnHeights_ = c.heights;
        // Hands the groups over last, because the move empties the local list that the columns
        // were read from.
        keepAsRead(m, kMTextEmbedded, std::move(embedded));
    };
    // The row with takeEmbedded stands before every row that reads values. Codes such as 10, 11,
    // 41, 44, 71 and 72 occur in both places with different meanings: 71 is the attachment here
    // but the column type in the embedded object, so in a later position the wrong group could be
    // picked up.
    static const FieldList fields({
        marker(L"AcDbMText"),
        part<M>(kNotInDwg, {.dxfIn = takeEmbedded}),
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
                            // With 600 characters this writes two groups 3 of 250 and leaves 100
                            // for group 1. Exactly 250 go out as one group 1, and empty contents
                            // still give an empty one. The subtraction cannot wrap around, since
                            // the offset moves on only while more than 250 characters remain.
                            while (m.contents_.size() - at > 250) {
                                f->writeString(3, m.contents_.substr(at, 250));
                                at += 250;
                            }
                            f->writeString(1, m.contents_.substr(at));
                        },
                    .dxfIn =
                        [](M& m, DxfGroups& groups, AcDbDxfFiler*) {
                            // Joins the pieces in the order they stand in the record. The old
                            // contents are replaced even when neither code occurs, which leaves
                            // the text empty.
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
                            // Writes the direction both ways. On reading, group 11 takes
                            // precedence and carries z as well, which the angle in group 50
                            // cannot.
                            f->writeVector3d(11, m.direction_);
                            f->writeDouble(50, toDegrees(m.rotation()));
                        },
                    .dxfIn =
                        [](M& m, DxfGroups& groups, AcDbDxfFiler*) {
                            // The choice between the two forms is made after all groups are seen,
                            // so it does not matter whether 50 comes before or after 11. A
                            // zero-length 11 counts as absent. A lone 50 of 90 gives (0, 1, 0),
                            // and with neither group the rotation stays 0 and the direction
                            // becomes the x axis.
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
        carried(unlessDefault(AcDb::kAtLeast, field(73, Dxf::Int16, kNotInDwg, Dwg::None,
                                                    via<M>([](const M& m) { return int(m.spacingStyle_); },
                                                           [](M& m, int s) {
                                                               // Any number other than kExactly reads as kAtLeast,
                                                               // so the member cannot receive a value outside these
                                                               // two.
                                                               m.spacingStyle_ = s == AcDb::kExactly
                                                                                     ? AcDb::kExactly
                                                                                     : AcDb::kAtLeast;
                                                           })))),
        carried(unlessDefault(1.0, field(44, Dxf::Real, kNotInDwg, Dwg::None,
                                         via<M>([](const M& m) { return m.spacingFactor_; },
                                                [](M& m, double f) {
                                                    // A factor of zero or less, or NaN, is passed over
                                                    // and the member keeps its value.
                                                    if (f > 0)
                                                        m.spacingFactor_ = f;
                                                })))),
        carried(unlessDefault(0, field(90, Dxf::Int32, kNotInDwg, Dwg::None, &M::fill_))),
        // The fill colour: an index (63) and the RGB of a true colour (421).
        carried(part<M>(kNotInDwg,
                        {.dxfOut =
                             [](const M& m, AcDbDxfFiler* f) {
                                 // A colour set while the fill is off is written too, so it is not
                                 // lost when the drawing is saved and read again.
                                 if (m.fill_ != 0 || m.fillColor_ != AcCmColor()) {
                                     f->writeInt16(63, static_cast<int16_t>(m.fillColor_.colorIndex()));
                                     if (m.fillColor_.colorMethod() == AcCmColor::kByColor)
                                         f->writeInt32(421, static_cast<int32_t>(m.fillColor_.rgb()));
                                 }
                             },
                         .dxfIn =
                             [](M& m, DxfGroups& groups, AcDbDxfFiler*) {
                                 // -1 marks a group that did not occur. Zero would not do, because
                                 // it is a valid RGB value, black.
                                 int index = -1;
                                 int64_t rgb = -1;
                                 takeGroups(groups, [&](const DxfItem& g) {
                                     if (g.code == 63)
                                         index = static_cast<int>(g.integer);
                                     else if (g.code == 421)
                                         rgb = g.integer;
                                     return g.code == 63 || g.code == 421;
                                 });
                                 // A true colour wins over the index when both are given, and
                                 // takes index 7 when 63 is missing. An index alone sets an
                                 // indexed colour, and with neither group the member is left
                                 // untouched.
                                 if (rgb >= 0)
                                     m.fillColor_.setFiled(AcCmColor::kByColor, index < 0 ? 7 : index,
                                                           static_cast<uint32_t>(rgb));
                                 else if (index >= 0)
                                     m.fillColor_.setFiled(AcCmColor::kByACI, index, 0);
                             }})),
        carried(unlessDefault(1.5, field(45, Dxf::Real, kNotInDwg, Dwg::None, &M::fillScale_))),
        carried(unlessDefault(0, field(441, Dxf::Int32, kNotInDwg, Dwg::None,
                                       via<M>([](const M& m) { return int64_t(m.fillTransparency_); },
                                              [](M& m, int64_t t) { m.fillTransparency_ = uint32_t(t); })))),
        // The embedded object last, as read while the columns are unchanged.
        carried(writtenLast(part<M>(kNotInDwg,
                                    {.dxfOut =
                                         [](const M& m, AcDbDxfFiler* f) {
                                             // Reads the kept groups again and compares them with
                                             // the members, so no change flag has to be maintained
                                             // by whatever alters the columns.
                                             const DxfGroups* read = groupsAsRead(m, kMTextEmbedded);
                                             const MTextColumnsRead c =
                                                 read ? mtextColumnsOf(*read) : MTextColumnsRead();
                                             const bool same =
                                                 c.type == m.columnType_ && c.count == m.columnCount_ &&
                                                 c.width == m.columnWidth_ && c.gutter == m.gutter_ &&
                                                 c.autoHeight == m.autoHeight_ &&
                                                 c.reversed == m.flowReversed_ &&
                                                 c.heights == m.columnHeights_;
                                             // Writing the groups back whole preserves those that
                                             // mtextColumnsOf passes over. This comes before the
                                             // test for no columns, so an embedded object whose
                                             // type says there are none is still written.
                                             if (read && same) {
                                                 for (const DxfItem& g : *read)
                                                     f->writeItem(g);
                                                 return;
                                             }
                                             if (m.columnType_ == M::kNoColumns)
                                                 return;
                                             // Composes a new object from the members when none
                                             // was read or the columns differ from it. In here 10
                                             // is the direction and 11 the location, the reverse
                                             // of their use in the main record.
                                             f->writeString(101, L"Embedded Object");
                                             f->writeInt16(70, 1);
                                             f->writeVector3d(10, m.direction_);
                                             f->writePoint3d(11, m.location_);
                                             f->writeDouble(40, m.width_);
                                             f->writeDouble(41, 0.0);
                                             // The gutters lie between columns, so there is one
                                             // fewer than columns: three of width 5 with a gutter
                                             // of 0.5 give 15 + 1 = 16. The max keeps a count of 0
                                             // from subtracting a gutter.
                                             const double total = m.columnWidth_ * m.columnCount_ +
                                                                  m.gutter_ * std::max(0, m.columnCount_ - 1);
                                             f->writeDouble(42, total);
                                             f->writeDouble(43, 0.0);
                                             f->writeInt16(71, static_cast<int16_t>(m.columnType_));
                                             f->writeInt16(72, static_cast<int16_t>(m.columnCount_));
                                             f->writeDouble(44, m.columnWidth_);
                                             f->writeDouble(45, m.gutter_);
                                             f->writeInt16(73, m.autoHeight_ ? 1 : 0);
                                             f->writeInt16(74, m.flowReversed_ ? 1 : 0);
                                             for (double h : m.columnHeights_)
                                                 f->writeDouble(46, h);
                                         },
                                     .dxfIn = takeEmbedded}))),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbMText, AcDbEntity)
