// Lines, circles, arcs and ellipses.
#include "filers/field_list.h"

#include <cmath>

using namespace cadhost::db;

// Holds the geometry and filing of lines, circles, arcs and ellipses. Setters refuse unusable
// input and keep normals at unit length, which the extents, end point and minor axis formulas
// build on. Arcs store angles measured from an x axis derived from the normal, while ellipses
// store parameters and convert to angles on request. Transforms test the matrix where the shape
// demands it, then ask for write access, and only then change members. Each class ends with a
// field list that maps its members to DXF codes and DWG places.
CADHOST_RX_DEFINE_MEMBERS(AcDbCurve)
CADHOST_RX_DEFINE_MEMBERS(AcDbLine)
CADHOST_RX_DEFINE_MEMBERS(AcDbCircle)
CADHOST_RX_DEFINE_MEMBERS(AcDbArc)
CADHOST_RX_DEFINE_MEMBERS(AcDbEllipse)

namespace {
// True for any vector that has a direction and can be normalized; the length itself need not be 1.
bool unit(const AcGeVector3d& v) {
    return !v.isZeroLength();
}
// A point on a circle of `radius` about `center` in the plane of `normal`, at `angle` from the
// plane's x axis (the arbitrary-axis rule of drawings).
AcGeVector3d curvePlaneXAxis(const AcGeVector3d& normal) {
    const AcGeVector3d n = normal.normal();
    // Z serves as the helper axis unless the normal is almost parallel to it, where the cross
    // product would shrink towards zero; then Y is used. Normal (0, 0, 1) gives Y x Z = (1, 0, 0),
    // and normal (1, 0, 0) gives Z x X = (0, 1, 0).
    const AcGeVector3d world = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64)
                                   ? AcGeVector3d::kYAxis
                                   : AcGeVector3d::kZAxis;
    return world.crossProduct(n).normal();
}
// The y axis is normal x x, which makes angles grow counterclockwise as seen from the tip of the
// normal. With normal (0, 0, 1), radius 2 and angle pi/2 the point is center + (0, 2, 0).
AcGePoint3d onCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double angle) {
    const AcGeVector3d x = curvePlaneXAxis(normal);
    const AcGeVector3d y = normal.normal().crossProduct(x);
    return center + x * (radius * std::cos(angle)) + y * (radius * std::sin(angle));
}
// The half width of a tilted circle along an axis is r * sqrt(1 - n^2), with n the unit normal's
// component on that axis. For r = 5 and normal (0.6, 0, 0.8) the half widths are 4, 5 and 3. The
// max keeps a component rounded slightly above 1 from giving the root of a negative number.
void circleExtents(AcDbExtents& e, const AcGePoint3d& c, const AcGeVector3d& n, double r) {
    const AcGeVector3d nn = n.normal();
    const AcGeVector3d d(r * std::sqrt(std::max(0.0, 1 - nn.x * nn.x)),
                         r * std::sqrt(std::max(0.0, 1 - nn.y * nn.y)),
                         r * std::sqrt(std::max(0.0, 1 - nn.z * nn.z)));
    e.addPoint(c - d);
    e.addPoint(c + d);
}
double scaleOf(const AcGeMatrix3d& m) {
    return m.scale();
}
} // namespace

// ---- line ---------------------------------------------------------------------------------------------
AcGePoint3d AcDbLine::startPoint() const {
    return start_;
}
AcGePoint3d AcDbLine::endPoint() const {
    return end_;
}
Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& p) {
    return cadhost::db::setField(this, start_, p);
}
Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& p) {
    return cadhost::db::setField(this, end_, p);
}
AcGeVector3d AcDbLine::normal() const {
    return normal_;
}
Acad::ErrorStatus AcDbLine::setNormal(const AcGeVector3d& n) {
    if (!unit(n))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, normal_, n.normal());
}
double AcDbLine::thickness() const {
    return thickness_;
}
Acad::ErrorStatus AcDbLine::setThickness(double t) {
    return cadhost::db::setField(this, thickness_, t);
}
Acad::ErrorStatus AcDbLine::getStartPoint(AcGePoint3d& p) const {
    p = start_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getEndPoint(AcGePoint3d& p) const {
    p = end_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    e.addPoint(start_);
    e.addPoint(end_);
    return Acad::eOk;
}
// Takes any matrix without a test for uniform scale, because a straight segment stays one when its
// ends are moved.
Acad::ErrorStatus AcDbLine::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    start_.transformBy(m);
    end_.transformBy(m);
    normal_.transformBy(m);
    // A scale in the matrix also stretches the normal, so its unit length is restored.
    normal_.normalize();
    return Acad::eOk;
}
// Thickness leads in DXF but takes the last place, 3, in DWG; the two orders are independent.
template <> const FieldList& FieldsOf<AcDbLine>::list() {
    static const FieldList fields({
        marker(L"AcDbLine"),
        real(39, 3, &AcDbLine::thickness_),
        point(10, 0, &AcDbLine::start_),
        point(11, 1, &AcDbLine::end_),
        vector(210, 2, &AcDbLine::normal_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbLine, AcDbCurve)

// ---- circle ---------------------------------------------------------------------------------------------
AcGePoint3d AcDbCircle::center() const {
    return center_;
}
Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& p) {
    return cadhost::db::setField(this, center_, p);
}
double AcDbCircle::radius() const {
    return radius_;
}
Acad::ErrorStatus AcDbCircle::setRadius(double r) {
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // radii.
    if (!(r > 0))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, radius_, r);
}
AcGeVector3d AcDbCircle::normal() const {
    return normal_;
}
Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& n) {
    if (!unit(n))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, normal_, n.normal());
}
Acad::ErrorStatus AcDbCircle::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    circleExtents(e, center_, normal_, radius_);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::subTransformBy(const AcGeMatrix3d& m) {
    // Uneven scaling would make an ellipse of the circle, which a center and one radius can't
    // hold. The test precedes any change, so a refused circle stays as it was.
    if (!m.isUniScaledOrtho())
        return Acad::eCannotScaleNonUniformly;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    center_.transformBy(m);
    normal_.transformBy(m);
    normal_.normalize();
    radius_ *= scaleOf(m);
    return Acad::eOk;
}
// The thickness entry is left out of the file while the value is zero.
template <> const FieldList& FieldsOf<AcDbCircle>::list() {
    static const FieldList fields({
        marker(L"AcDbCircle"),
        point(10, 0, &AcDbCircle::center_),
        real(40, 2, &AcDbCircle::radius_),
        vector(210, 1, &AcDbCircle::normal_),
        writtenWhen<AcDbCircle>([](const AcDbCircle& c) { return c.thickness_ != 0; },
                                real(39, 3, &AcDbCircle::thickness_)),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbCircle, AcDbCurve)

Acad::ErrorStatus AcDbCircle::setThickness(double thickness) {
    return cadhost::db::setField(this, thickness_, thickness);
}
Acad::ErrorStatus AcDbArc::setThickness(double thickness) {
    return cadhost::db::setField(this, thickness_, thickness);
}

// ---- arc ------------------------------------------------------------------------------------------------
AcGePoint3d AcDbArc::center() const {
    return center_;
}
Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& p) {
    return cadhost::db::setField(this, center_, p);
}
double AcDbArc::radius() const {
    return radius_;
}
Acad::ErrorStatus AcDbArc::setRadius(double r) {
    if (!(r > 0))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, radius_, r);
}
double AcDbArc::startAngle() const {
    return start_;
}
double AcDbArc::endAngle() const {
    return end_;
}
// The angle is stored as given, in radians and without wrapping; subGetGeomExtents brings the
// sweep into range when it needs one.
Acad::ErrorStatus AcDbArc::setStartAngle(double a) {
    return cadhost::db::setField(this, start_, a);
}
Acad::ErrorStatus AcDbArc::setEndAngle(double a) {
    return cadhost::db::setField(this, end_, a);
}
AcGeVector3d AcDbArc::normal() const {
    return normal_;
}
Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& n) {
    if (!unit(n))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, normal_, n.normal());
}
Acad::ErrorStatus AcDbArc::getStartPoint(AcGePoint3d& p) const {
    p = onCircle(center_, normal_, radius_, start_);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getEndPoint(AcGePoint3d& p) const {
    p = onCircle(center_, normal_, radius_, end_);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    // The sweep runs counterclockwise from start to end and is brought into the range above 0 up
    // to one turn. From 350 to 10 degrees fmod leaves -340, which becomes 20. Equal angles leave
    // 0, which becomes a full turn.
    double sweep = std::fmod(end_ - start_, 2 * kPi);
    if (sweep <= 0)
        sweep += 2 * kPi;
    // The box encloses 65 evenly spaced points; i = 0 and i = 64 are the two ends of the arc.
    for (int i = 0; i <= 64; ++i)
        e.addPoint(onCircle(center_, normal_, radius_, start_ + sweep * i / 64));
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::subTransformBy(const AcGeMatrix3d& m) {
    if (!m.isUniScaledOrtho())
        return Acad::eCannotScaleNonUniformly;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // The ends are taken while center, normal, radius and angles still hold their old values.
    // Computing them after the updates below would mix old angles with the new plane.
    AcGePoint3d a, b;
    getStartPoint(a);
    getEndPoint(b);
    a.transformBy(m);
    b.transformBy(m);
    center_.transformBy(m);
    normal_.transformBy(m);
    normal_.normalize();
    radius_ *= scaleOf(m);
    // The x axis depends on the normal alone and does not turn with the matrix, so the old angles
    // can't be kept. Measuring the moved ends again gives the new ones: a quarter turn about Z
    // takes a start angle of 0 to pi/2.
    const AcGeVector3d x = curvePlaneXAxis(normal_);
    start_ = x.angleTo(a - center_, normal_);
    end_ = x.angleTo(b - center_, normal_);
    return Acad::eOk;
}
// Files as a circle with its angles.
template <> const FieldList& FieldsOf<AcDbArc>::list() {
    // The two markers split the entries: center, radius, normal and thickness belong to the circle
    // part, the angles to the arc part. An entry moved across a marker would be filed under the
    // other class. Thickness has DWG place 5, after the angles at 3 and 4.
    static const FieldList fields({
        marker(L"AcDbCircle"),
        point(10, 0, &AcDbArc::center_),
        real(40, 2, &AcDbArc::radius_),
        vector(210, 1, &AcDbArc::normal_),
        writtenWhen<AcDbArc>([](const AcDbArc& a) { return a.thickness_ != 0; },
                             real(39, 5, &AcDbArc::thickness_)),
        marker(L"AcDbArc"),
        angle(50, 3, &AcDbArc::start_),
        angle(51, 4, &AcDbArc::end_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbArc, AcDbCurve)

// ---- ellipse ----------------------------------------------------------------------------------------------
Acad::ErrorStatus AcDbEllipse::set(const AcGePoint3d& center, const AcGeVector3d& normal,
                                   const AcGeVector3d& major, double ratio, double startParam,
                                   double endParam) {
    // The ratio must lie above 0 and not exceed 1, so the major axis is never the shorter one. The
    // normal is normalized below, but the major axis keeps its length because that length is the
    // major radius. All checks come before the write request, and the members change together.
    if (!unit(normal) || major.isZeroLength() || !(ratio > 0 && ratio <= 1) ||
        !normal.isPerpendicularTo(major))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    center_ = center, normal_ = normal.normal(), major_ = major, ratio_ = ratio, start_ = startParam,
    end_ = endParam;
    return Acad::eOk;
}
namespace {
// Angle and parameter of one point of an ellipse of minor/major `ratio`, keeping the whole turns.
double sameTurn(double value, double reference) {
    constexpr double kTurn = 6.283185307179586;
    // atan2 answers within one turn, so the multiple of a turn that brings the value closest to
    // the reference is added back. For a parameter of 2 pi atan2 gives about 0, round(1) adds one
    // turn, and a full ellipse keeps its sweep instead of shrinking to nothing.
    return value + kTurn * std::round((reference - value) / kTurn);
}
// In units of the major radius the point at a parameter t is (cos t, ratio * sin t), and its
// direction is the angle. With ratio 0.5 and t = pi/4 the angle is atan2(0.354, 0.707), about
// 26.57 degrees.
double angleOfParam(double param, double ratio) {
    return sameTurn(std::atan2(ratio * std::sin(param), std::cos(param)), param);
}
// The inverse of angleOfParam: with ratio 0.5, 26.57 degrees gives atan2(0.447, 0.447) = pi/4
// again.
double paramOfAngle(double angle, double ratio) {
    return sameTurn(std::atan2(std::sin(angle), ratio * std::cos(angle)), angle);
}
} // namespace
double AcDbEllipse::startAngle() const {
    return angleOfParam(start_, ratio_);
}
double AcDbEllipse::endAngle() const {
    return angleOfParam(end_, ratio_);
}
// start_ holds a parameter, so the angle is converted with the ratio in force now. A later change
// of ratio through set would need the angle converted anew.
Acad::ErrorStatus AcDbEllipse::setStartAngle(double angle) {
    return cadhost::db::setField(this, start_, paramOfAngle(angle, ratio_));
}
Acad::ErrorStatus AcDbEllipse::setEndAngle(double angle) {
    return cadhost::db::setField(this, end_, paramOfAngle(angle, ratio_));
}
AcGePoint3d AcDbEllipse::center() const {
    return center_;
}
AcGeVector3d AcDbEllipse::normal() const {
    return normal_;
}
AcGeVector3d AcDbEllipse::majorAxis() const {
    return major_;
}
// Derived on each call and not stored. The normal has unit length and is perpendicular to the
// major axis, so normal (0, 0, 1), major (4, 0, 0) and ratio 0.5 give (0, 2, 0).
AcGeVector3d AcDbEllipse::minorAxis() const {
    return normal_.crossProduct(major_) * ratio_;
}
double AcDbEllipse::radiusRatio() const {
    return ratio_;
}
double AcDbEllipse::startParam() const {
    return start_;
}
double AcDbEllipse::endParam() const {
    return end_;
}
// Accepts a full turn in either direction within a small tolerance. Equal parameters mean a sweep
// of zero and do not count as closed.
bool AcDbEllipse::isClosed() const {
    return std::fabs(std::fabs(end_ - start_) - 2 * kPi) < 1e-12;
}
Acad::ErrorStatus AcDbEllipse::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    const AcGeVector3d minor = minorAxis();
    for (int i = 0; i <= 64; ++i) {
        // Steps are equal in parameter, which is what the cosine and sine formula takes; angles
        // would have to go through paramOfAngle first.
        const double t = start_ + (end_ - start_) * i / 64;
        e.addPoint(center_ + major_ * std::cos(t) + minor * std::sin(t));
    }
    return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::subTransformBy(const AcGeMatrix3d& m) {
    if (!m.isUniScaledOrtho())
        return Acad::eCannotScaleNonUniformly;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    center_.transformBy(m);
    // The major axis is not normalized, so it takes on the scale as the new major radius. The
    // ratio is the same after a uniform scale and stays untouched.
    major_.transformBy(m);
    normal_.transformBy(m);
    normal_.normalize();
    return Acad::eOk;
}
template <> const FieldList& FieldsOf<AcDbEllipse>::list() {
    // Start and end are filed as plain reals because they are parameters, whereas the arc files
    // its values through angle.
    static const FieldList fields({
        marker(L"AcDbEllipse"),
        point(10, 0, &AcDbEllipse::center_),
        vector(11, 2, &AcDbEllipse::major_),
        vector(210, 1, &AcDbEllipse::normal_),
        real(40, 3, &AcDbEllipse::ratio_),
        real(41, 4, &AcDbEllipse::start_),
        real(42, 5, &AcDbEllipse::end_),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbEllipse, AcDbCurve)
