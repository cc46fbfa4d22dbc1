// The kinds of dimension: their points, the definition point DXF keeps in group 10, and their filing.
// DXF names them by their subclasses (DIMENSION with AcDbAlignedDimension and AcDbRotatedDimension,
// ...), the arc dimension and the large radius by types of their own.
#include "dimensions/dimension_internal.h"

#include <cmath>

using namespace cadhost::db;

// Builds the concrete dimension kinds: constructors, checked setters, the handling of their points
// and the lists that file them. A constructor stores its geometry and hands text and style to
// initialise. Most setters check the value, announce the change, and write only then, so a refused
// call leaves the field as it was. The point that definitionPoint returns is left out of the
// kind's own field list, since the base files it, but it must stay in transformPoints or it would
// be left behind when the dimension moves. The kinds with one fixed number and one point list get
// these members from a macro; the large radius and the arc length spell them out.
CADHOST_RX_DEFINE_MEMBERS(AcDbRotatedDimension)
CADHOST_RX_DEFINE_MEMBERS(AcDbAlignedDimension)
CADHOST_RX_DEFINE_MEMBERS(AcDbRadialDimension)
CADHOST_RX_DEFINE_MEMBERS(AcDbRadialDimensionLarge)
CADHOST_RX_DEFINE_MEMBERS(AcDbDiametricDimension)
CADHOST_RX_DEFINE_MEMBERS(AcDb2LineAngularDimension)
CADHOST_RX_DEFINE_MEMBERS(AcDb3PointAngularDimension)
CADHOST_RX_DEFINE_MEMBERS(AcDbOrdinateDimension)
CADHOST_RX_DEFINE_MEMBERS(AcDbArcDimension)

namespace {

// Takes addresses because the points are changed in place; a list of values would transform copies
// and leave the dimension where it was.
void transform(const AcGeMatrix3d& m, std::initializer_list<AcGePoint3d*> points) {
    for (AcGePoint3d* p : points)
        p->transformBy(m);
}
// Takes the points by value, which is enough for reading them. It serves the two kinds that write
// addPointsTo by hand; the macro loops over its pointers itself.
void extend(AcDbExtents& e, std::initializer_list<AcGePoint3d> points) {
    for (const AcGePoint3d& p : points)
        e.addPoint(p);
}
// A dimension made by a constructor: its text and style.
void initialise(AcDbDimension* d, const ACHAR* text, AcDbObjectId style) {
    // A null text leaves the dimension's text as its members were initialised, while an empty
    // string is not null and is passed on.
    if (text)
        d->setDimensionText(text);
    // A null style is not an error: the field stays unset, and recomputeDimensionBlock puts the
    // drawing's current style there when the picture is first made.
    if (!style.isNull())
        d->setDimensionStyle(style);
}
// Refuses NaN and the infinities only. The angle is not brought into one turn, so 7.0 radians or a
// negative value is stored as given.
bool finiteAngle(double a) {
    return std::isfinite(a);
}
// Sets a field of a kind when `valid`; the dimension makes its block anew when it is closed.
template <class Field, class Value>
Acad::ErrorStatus setKindField(AcDbDimension* d, Field& field, const Value& value, bool valid = true) {
    // Validity comes before the change notice, so bad input returns without marking the dimension
    // as changed.
    if (!valid)
        return Acad::eInvalidInput;
    // The change must be accepted before the field is written; when it is refused, its status goes
    // back to the caller and the old value stays. There is no comparison with the old value, so
    // setting an equal one also counts as a change.
    if (Acad::ErrorStatus s = DimensionAccess::changed(*d); s != Acad::eOk)
        return s;
    field = value;
    return Acad::eOk;
}

} // namespace

// The members every kind answers the same way, from the list of its points and the one in group 10.
#define CADHOST_KIND_POINTS(CLASS, KIND, DEFINITION, ...)                                                    \
    int CLASS::dxfKind() const {                                                                             \
        return KIND;                                                                                         \
    }                                                                                                        \
    AcGePoint3d CLASS::definitionPoint() const {                                                             \
        return DEFINITION;                                                                                   \
    }                                                                                                        \
    void CLASS::setDefinitionPoint(const AcGePoint3d& point) {                                               \
        DEFINITION = point;                                                                                  \
    }                                                                                                        \
    void CLASS::transformPoints(const AcGeMatrix3d& m) {                                                     \
        transform(m, {__VA_ARGS__});                                                                         \
    }                                                                                                        \
    void CLASS::addPointsTo(AcDbExtents& e) const {                                                          \
        for (const AcGePoint3d* p : {__VA_ARGS__})                                                           \
            e.addPoint(*p);                                                                                  \
    }

// ---- rotated and aligned ---------------------------------------------------------------------------------
AcDbRotatedDimension::AcDbRotatedDimension(double rotation, const AcGePoint3d& xLine1Point,
                                           const AcGePoint3d& xLine2Point, const AcGePoint3d& dimLinePoint,
                                           const ACHAR* dimText, AcDbObjectId dimStyle)
    : xLine1_(xLine1Point), xLine2_(xLine2Point), dimLine_(dimLinePoint), rotation_(rotation) {
    initialise(this, dimText, dimStyle);
}
// Kind 0, with the point on the dimension line as definition point. The third argument must be a
// plain member, as setDefinitionPoint assigns to it, and does so directly, without the change
// notice that setKindField gives. The addresses after it serve both transformPoints and
// addPointsTo, so a point added there both moves with the dimension and widens its extents.
CADHOST_KIND_POINTS(AcDbRotatedDimension, 0, dimLine_, &xLine1_, &xLine2_, &dimLine_)
Acad::ErrorStatus AcDbRotatedDimension::setRotation(double rotation) {
    // The picture uses the rotation only as a direction through polar(), so 0.5 and 0.5 plus a
    // full turn draw the dimension line in the same direction.
    return setKindField(this, rotation_, rotation, finiteAngle(rotation));
}
Acad::ErrorStatus AcDbRotatedDimension::setOblique(double oblique) {
    return setKindField(this, oblique_, oblique, finiteAngle(oblique));
}
// The rotated kind is filed under two subclass names, with its values beneath the aligned one. The
// second marker is optional because some drawings leave it out; dimensionClassOf then still picks
// this class when the kind in group 70 is 0. For example, a 70 of 32 gives 32 & 15 = 0, so
// rotated.
template <> const FieldList& FieldsOf<AcDbRotatedDimension>::list() {
    using D = AcDbRotatedDimension;
    // Built once, on the first call, and shared by all dimensions of the kind. The rows hold
    // member pointers and no values, so the list does not depend on any one object.
    static const FieldList fields({
        marker(L"AcDbAlignedDimension"),
        point(13, 0, &D::xLine1_),
        point(14, 1, &D::xLine2_),
        angle(50, 2, &D::rotation_),
        optionalMarker(L"AcDbRotatedDimension"),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbRotatedDimension, AcDbDimension)

AcDbAlignedDimension::AcDbAlignedDimension(const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                                           const AcGePoint3d& dimLinePoint, const ACHAR* dimText,
                                           AcDbObjectId dimStyle)
    : xLine1_(xLine1Point), xLine2_(xLine2Point), dimLine_(dimLinePoint) {
    initialise(this, dimText, dimStyle);
}
// Kind 1. The number matters on reading too: with only the aligned subclass present,
// dimensionClassOf takes 0 as rotated and anything else as aligned.
CADHOST_KIND_POINTS(AcDbAlignedDimension, 1, dimLine_, &xLine1_, &xLine2_, &dimLine_)
Acad::ErrorStatus AcDbAlignedDimension::setOblique(double oblique) {
    return setKindField(this, oblique_, oblique, finiteAngle(oblique));
}
// The direction of an aligned dimension comes from its two extension line points, as drawPicture
// works it out, so the angle in group 50 does not turn the picture. It is held in keptRotation_
// for filing alone.
template <> const FieldList& FieldsOf<AcDbAlignedDimension>::list() {
    using D = AcDbAlignedDimension;
    static const FieldList fields({
        marker(L"AcDbAlignedDimension"),
        point(13, 0, &D::xLine1_),
        point(14, 1, &D::xLine2_),
        angle(50, 2, &D::keptRotation_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbAlignedDimension, AcDbDimension)

// ---- radius and diameter ---------------------------------------------------------------------------------
// The extension arc's angles are written only when set (drawings of other writers do not have them).
#define CADHOST_EXTENSION_ARC(CLASS)                                                                         \
    Acad::ErrorStatus CLASS::setExtArcStartAngle(double angle) {                                             \
        if (!finiteAngle(angle))                                                                             \
            return Acad::eInvalidInput;                                                                      \
        if (Acad::ErrorStatus s = changed(); s != Acad::eOk)                                                 \
            return s;                                                                                        \
        extStart_ = angle;                                                                                   \
        return Acad::eOk;                                                                                    \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::setExtArcEndAngle(double angle) {                                               \
        if (!finiteAngle(angle))                                                                             \
            return Acad::eInvalidInput;                                                                      \
        if (Acad::ErrorStatus s = changed(); s != Acad::eOk)                                                 \
            return s;                                                                                        \
        extEnd_ = angle;                                                                                     \
        return Acad::eOk;                                                                                    \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::setLeaderLength(double length) {                                                \
        if (!std::isfinite(length))                                                                          \
            return Acad::eInvalidInput;                                                                      \
        if (Acad::ErrorStatus s = changed(); s != Acad::eOk)                                                 \
            return s;                                                                                        \
        leader_ = length;                                                                                    \
        return Acad::eOk;                                                                                    \
    }
#define CADHOST_EXTENSION_ARC_ROWS(CLASS, MARKER)                                                            \
    marker(MARKER), point(15, 0, &CLASS::chord_), real(40, 1, &CLASS::leader_),                              \
        writtenWhen<CLASS>([](const CLASS& d) { return d.extStart_ != 0 || d.extEnd_ != 0; },                \
                           angle(50, 2, &CLASS::extStart_)),                                                 \
        writtenWhen<CLASS>([](const CLASS& d) { return d.extStart_ != 0 || d.extEnd_ != 0; },                \
                           angle(51, 3, &CLASS::extEnd_))

AcDbRadialDimension::AcDbRadialDimension(const AcGePoint3d& center, const AcGePoint3d& chordPoint,
                                         double leaderLength, const ACHAR* dimText, AcDbObjectId dimStyle)
    : center_(center), chord_(chordPoint), leader_(leaderLength) {
    initialise(this, dimText, dimStyle);
}
// Kind 4, with the center as definition point, so only the chord point needs a group of its own
// (15). In the diametric kind below, the definition point is the far chord point instead.
CADHOST_KIND_POINTS(AcDbRadialDimension, 4, center_, &center_, &chord_)
CADHOST_EXTENSION_ARC(AcDbRadialDimension)
template <> const FieldList& FieldsOf<AcDbRadialDimension>::list() {
    // Both extension arc angles hang on the same condition, so they are written together or not at
    // all. With a start of 0 and an end of 1.5, groups 50 and 51 both go out and the zero start is
    // not lost; with both at 0 neither is written.
    static const FieldList fields({CADHOST_EXTENSION_ARC_ROWS(AcDbRadialDimension, L"AcDbRadialDimension")});
    return fields;
}
CADHOST_DEFINE_FILING(AcDbRadialDimension, AcDbDimension)

AcDbDiametricDimension::AcDbDiametricDimension(const AcGePoint3d& chordPoint,
                                               const AcGePoint3d& farChordPoint, double leaderLength,
                                               const ACHAR* dimText, AcDbObjectId dimStyle)
    : chord_(chordPoint), farChord_(farChordPoint), leader_(leaderLength) {
    initialise(this, dimText, dimStyle);
}
// Kind 3. Of the two ends of the diameter, the far one is the definition point and the near one is
// filed in group 15; swapping them would exchange the ends of every diameter read from a drawing.
CADHOST_KIND_POINTS(AcDbDiametricDimension, 3, farChord_, &chord_, &farChord_)
CADHOST_EXTENSION_ARC(AcDbDiametricDimension)
template <> const FieldList& FieldsOf<AcDbDiametricDimension>::list() {
    static const FieldList fields(
        {CADHOST_EXTENSION_ARC_ROWS(AcDbDiametricDimension, L"AcDbDiametricDimension")});
    return fields;
}
CADHOST_DEFINE_FILING(AcDbDiametricDimension, AcDbDimension)
#undef CADHOST_EXTENSION_ARC
#undef CADHOST_EXTENSION_ARC_ROWS

AcDbRadialDimensionLarge::AcDbRadialDimensionLarge(const AcGePoint3d& center, const AcGePoint3d& chordPoint,
                                                   const AcGePoint3d& overrideCenter,
                                                   const AcGePoint3d& jogPoint, double jogAngle,
                                                   const ACHAR* dimText, AcDbObjectId dimStyle)
    : center_(center), chord_(chordPoint), override_(overrideCenter), jog_(jogPoint), jogAngle_(jogAngle) {
    initialise(this, dimText, dimStyle);
}
// The number is a field here, not a constant, because readKindFlags keeps the one that was read.
int AcDbRadialDimensionLarge::dxfKind() const {
    return kind_;
}
AcGePoint3d AcDbRadialDimensionLarge::definitionPoint() const {
    return center_;
}
// Used for the point that the field list lacks; it assigns directly and gives no change notice.
void AcDbRadialDimensionLarge::setDefinitionPoint(const AcGePoint3d& point) {
    center_ = point;
}
void AcDbRadialDimensionLarge::transformPoints(const AcGeMatrix3d& m) {
    // All four points have to move together, since the picture runs from the override center over
    // the jog to the chord point and takes its final direction from the true center.
    transform(m, {&center_, &chord_, &override_, &jog_});
}
void AcDbRadialDimensionLarge::addPointsTo(AcDbExtents& e) const {
    // The true center counts as well, so the extents can reach far beyond the drawn line when the
    // radius is large.
    extend(e, {center_, chord_, override_, jog_});
}
void AcDbRadialDimensionLarge::readKindFlags(int flags) {
    // The low four bits are the kind and the higher ones are separate flags, which are dropped
    // here: 41 is 32 + 9 and gives 9.
    kind_ = flags & 15;
}
Acad::ErrorStatus AcDbRadialDimensionLarge::setJogAngle(double angle) {
    // The range is open at both ends, so 0 and pi themselves are refused. The test is written as a
    // negation so that NaN, for which both comparisons are false, is refused too; angle <= 0 ||
    // angle >= pi would let it through.
    if (!(angle > 0 && angle < 3.14159265358979323846))
        return Acad::eInvalidInput;
    return setKindField(this, jogAngle_, angle);
}
template <> const FieldList& FieldsOf<AcDbRadialDimensionLarge>::list() {
    using D = AcDbRadialDimensionLarge;
    // The center has no row because it is the definition point. Group 15 is the jog point here but
    // the chord point in the plain radius, so rows cannot be carried over from one kind to the
    // other.
    static const FieldList fields({
        marker(L"AcDbRadialDimensionLarge"),
        point(13, 0, &D::chord_),
        point(14, 1, &D::override_),
        point(15, 2, &D::jog_),
        real(40, 3, &D::jogAngle_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbRadialDimensionLarge, AcDbDimension)

// ---- angles ----------------------------------------------------------------------------------------------
AcDb2LineAngularDimension::AcDb2LineAngularDimension(
    const AcGePoint3d& xLine1Start, const AcGePoint3d& xLine1End, const AcGePoint3d& xLine2Start,
    const AcGePoint3d& xLine2End, const AcGePoint3d& arcPoint, const ACHAR* dimText, AcDbObjectId dimStyle)
    : line1Start_(xLine1Start), line1End_(xLine1End), line2Start_(xLine2Start), line2End_(xLine2End),
      arc_(arcPoint) {
    initialise(this, dimText, dimStyle);
}
// Kind 2. The definition point is the end of the second line and not the arc point, unlike the
// three-point kind.
CADHOST_KIND_POINTS(AcDb2LineAngularDimension, 2, line2End_, &line1Start_, &line1End_, &line2Start_,
                    &line2End_, &arc_)
template <> const FieldList& FieldsOf<AcDb2LineAngularDimension>::list() {
    using D = AcDb2LineAngularDimension;
    // Four rows for five points: line2End_ is missing since it travels as the definition point,
    // and the arc point takes group 16.
    static const FieldList fields({
        marker(L"AcDb2LineAngularDimension"),
        point(13, 0, &D::line1Start_),
        point(14, 1, &D::line1End_),
        point(15, 2, &D::line2Start_),
        point(16, 3, &D::arc_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDb2LineAngularDimension, AcDbDimension)

AcDb3PointAngularDimension::AcDb3PointAngularDimension(const AcGePoint3d& centerPoint,
                                                       const AcGePoint3d& xLine1Point,
                                                       const AcGePoint3d& xLine2Point,
                                                       const AcGePoint3d& arcPoint, const ACHAR* dimText,
                                                       AcDbObjectId dimStyle)
    : center_(centerPoint), xLine1_(xLine1Point), xLine2_(xLine2Point), arc_(arcPoint) {
    initialise(this, dimText, dimStyle);
}
// Kind 5, with the arc point as definition point. The center is an ordinary point of the list and
// is filed in group 15.
CADHOST_KIND_POINTS(AcDb3PointAngularDimension, 5, arc_, &center_, &xLine1_, &xLine2_, &arc_)
template <> const FieldList& FieldsOf<AcDb3PointAngularDimension>::list() {
    using D = AcDb3PointAngularDimension;
    // Group 16 is kept in a field of its own, apart from arc_, so that reading it does not
    // overwrite the arc point. kept16_ is not in the point list above, so it neither moves with
    // the dimension nor widens its extents.
    static const FieldList fields({
        marker(L"AcDb3PointAngularDimension"),
        point(13, 0, &D::xLine1_),
        point(14, 1, &D::xLine2_),
        point(15, 2, &D::center_),
        point(16, 3, &D::kept16_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDb3PointAngularDimension, AcDbDimension)

// ---- ordinate
// -----------------------------------------------------------------------------------------------
AcDbOrdinateDimension::AcDbOrdinateDimension(bool useXAxis, const AcGePoint3d& definingPoint,
                                             const AcGePoint3d& leaderEndPoint, const ACHAR* dimText,
                                             AcDbObjectId dimStyle)
    : defining_(definingPoint), leaderEnd_(leaderEndPoint), xAxis_(useXAxis) {
    initialise(this, dimText, dimStyle);
}
// Kind 6. The definition point is the origin, which the constructor does not take; it is set
// through setDefinitionPoint. It is in the point list, so it is transformed and counted in the
// extents with the feature and the leader's end.
CADHOST_KIND_POINTS(AcDbOrdinateDimension, 6, origin_, &origin_, &defining_, &leaderEnd_)
Acad::ErrorStatus AcDbOrdinateDimension::useXAxis() {
    // With the X axis in use the leader runs along the plane's Y direction. For a feature at (2,
    // 3) and a leader end at (2, 8), drawPicture gets 5 along that axis, keeps the direction
    // upwards and puts the default text beyond the end.
    return setKindField(this, xAxis_, true);
}
// The counterpart of useXAxis: one flag holds the choice, so setting either axis clears the other,
// and the leader runs along X.
Acad::ErrorStatus AcDbOrdinateDimension::useYAxis() {
    return setKindField(this, xAxis_, false);
}
template <> const FieldList& FieldsOf<AcDbOrdinateDimension>::list() {
    using D = AcDbOrdinateDimension;
    // The axis flag has no DXF group in this list and is filed on the DWG side only, yet it takes
    // the next number, 2, in the sequence.
    static const FieldList fields({
        marker(L"AcDbOrdinateDimension"),
        point(13, 0, &D::defining_),
        point(14, 1, &D::leaderEnd_),
        field(kNotInDxf, Dxf::None, 2, Dwg::Bool, &D::xAxis_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbOrdinateDimension, AcDbDimension)

// ---- arc length
// ---------------------------------------------------------------------------------------------
AcDbArcDimension::AcDbArcDimension(const AcGePoint3d& centerPoint, const AcGePoint3d& xLine1Point,
                                   const AcGePoint3d& xLine2Point, const AcGePoint3d& arcPoint,
                                   const ACHAR* dimText, AcDbObjectId dimStyle)
    : center_(centerPoint), xLine1_(xLine1Point), xLine2_(xLine2Point), arc_(arcPoint) {
    initialise(this, dimText, dimStyle);
}
// Either 5 or 8 once readKindFlags has run.
int AcDbArcDimension::dxfKind() const {
    return kind_;
}
AcGePoint3d AcDbArcDimension::definitionPoint() const {
    return arc_;
}
void AcDbArcDimension::setDefinitionPoint(const AcGePoint3d& point) {
    arc_ = point;
}
void AcDbArcDimension::transformPoints(const AcGeMatrix3d& m) {
    // The two leader points move with the rest, whether or not hasLeader_ is set, so they stay in
    // place relative to the arc if a leader is turned on later.
    transform(m, {&center_, &xLine1_, &xLine2_, &arc_, &leader1_, &leader2_});
}
void AcDbArcDimension::addPointsTo(AcDbExtents& e) const {
    // Leaves out the leader points that transformPoints moves, so they cannot stretch the extents.
    // This difference between the two lists is why the class does not use the macro, which has a
    // single list for both.
    extend(e, {center_, xLine1_, xLine2_, arc_});
}
void AcDbArcDimension::readKindFlags(int flags) {
    // Only 8 is kept as it is and every other number becomes 5. So 40, which is 32 + 8, gives 8,
    // while 37 and 36 both give 5.
    kind_ = (flags & 15) == 8 ? 8 : 5;
}
Acad::ErrorStatus AcDbArcDimension::setIsPartial(bool partial) {
    // Both values of the flag are valid, so the only failure is a refused change; the same goes
    // for setHasLeader.
    return setKindField(this, partial_, partial);
}
Acad::ErrorStatus AcDbArcDimension::setHasLeader(bool leader) {
    return setKindField(this, hasLeader_, leader);
}
Acad::ErrorStatus AcDbArcDimension::setArcStartParam(double param) {
    // Only finiteness is checked. The start is not compared with the end, so the two can be set in
    // either order.
    return setKindField(this, startParam_, param, std::isfinite(param));
}
Acad::ErrorStatus AcDbArcDimension::setArcEndParam(double param) {
    return setKindField(this, endParam_, param, std::isfinite(param));
}
Acad::ErrorStatus AcDbArcDimension::setArcSymbolType(int type) {
    // The symbol type is not a field of this class but the dimension variable DIMARCSYM, so it is
    // absent from the list below and the status returned is that of setDimarcsym.
    if (type < 0 || type > 2)
        return Acad::eInvalidInput;
    return setDimarcsym(type);
}
template <> const FieldList& FieldsOf<AcDbArcDimension>::list() {
    using D = AcDbArcDimension;
    // Group 70 under this marker is the partial flag, while under AcDbDimension it carries the
    // kind; a group's meaning depends on the subclass before it, so the marker has to stay first.
    // The arc point has no row, being the definition point.
    static const FieldList fields({
        marker(L"AcDbArcDimension"),
        point(13, 0, &D::xLine1_),
        point(14, 1, &D::xLine2_),
        point(15, 2, &D::center_),
        real(40, 3, &D::startParam_),
        real(41, 4, &D::endParam_),
        flag(70, 5, &D::partial_),
        flag(71, 6, &D::hasLeader_),
        point(16, 7, &D::leader1_),
        point(17, 8, &D::leader2_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbArcDimension, AcDbDimension)
#undef CADHOST_KIND_POINTS
