// Lines, circles, arcs and ellipses.
#include "db_internal.h"

#include <cmath>

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbCurve)
CADHOST_RX_DEFINE_MEMBERS(AcDbLine)
CADHOST_RX_DEFINE_MEMBERS(AcDbCircle)
CADHOST_RX_DEFINE_MEMBERS(AcDbArc)
CADHOST_RX_DEFINE_MEMBERS(AcDbEllipse)

Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d&) const {
    return Acad::eNotApplicable;
}
Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d&) const {
    return Acad::eNotApplicable;
}

namespace {
bool unit(const AcGeVector3d& v) {
    return !v.isZeroLength();
}
// A point on a circle of `radius` about `center` in the plane of `normal`, at `angle` from the
// plane's x axis (the arbitrary-axis rule of drawings).
AcGeVector3d planeXAxis(const AcGeVector3d& normal) {
    const AcGeVector3d n = normal.normal();
    const AcGeVector3d world = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64)
                                   ? AcGeVector3d::kYAxis
                                   : AcGeVector3d::kZAxis;
    return world.crossProduct(n).normal();
}
AcGePoint3d onCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double angle) {
    const AcGeVector3d x = planeXAxis(normal);
    const AcGeVector3d y = normal.normal().crossProduct(x);
    return center + x * (radius * std::cos(angle)) + y * (radius * std::sin(angle));
}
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
Acad::ErrorStatus AcDbLine::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    start_.transformBy(m);
    end_.transformBy(m);
    normal_.transformBy(m);
    normal_.normalize();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::dwgOutFields(AcDbDwgFiler* f) const {
    AcDbCurve::dwgOutFields(f);
    f->writePoint3d(start_);
    f->writePoint3d(end_);
    f->writeVector3d(normal_);
    f->writeDouble(thickness_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbLine::dwgInFields(AcDbDwgFiler* f) {
    if (AcDbCurve::dwgInFields(f) != Acad::eOk)
        return f->filerStatus();
    f->readPoint3d(&start_);
    f->readPoint3d(&end_);
    f->readVector3d(&normal_);
    f->readDouble(&thickness_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbLine::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbCurve::dxfOutFields(f);
    f->writeSubclass(L"AcDbLine");
    f->writeDouble(39, thickness_);
    f->writePoint3d(10, start_);
    f->writePoint3d(11, end_);
    f->writeVector3d(210, normal_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbLine::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbCurve::dxfInFields(f); s != Acad::eOk)
        return s;
    return readSubclass(f, L"AcDbLine", [&](const AcDbDxfFiler::Item& i) {
        switch (i.code) {
        case 39:
            thickness_ = i.reals[0];
            break;
        case 10:
            start_ = pointOf(i);
            break;
        case 11:
            end_ = pointOf(i);
            break;
        case 210:
            normal_ = vectorOf(i);
            break;
        default:
            break;
        }
    });
}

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
Acad::ErrorStatus AcDbCircle::dwgOutFields(AcDbDwgFiler* f) const {
    AcDbCurve::dwgOutFields(f);
    f->writePoint3d(center_);
    f->writeVector3d(normal_);
    f->writeDouble(radius_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbCircle::dwgInFields(AcDbDwgFiler* f) {
    if (AcDbCurve::dwgInFields(f) != Acad::eOk)
        return f->filerStatus();
    f->readPoint3d(&center_);
    f->readVector3d(&normal_);
    f->readDouble(&radius_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbCircle::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbCurve::dxfOutFields(f);
    f->writeSubclass(L"AcDbCircle");
    f->writePoint3d(10, center_);
    f->writeDouble(40, radius_);
    f->writeVector3d(210, normal_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbCircle::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbCurve::dxfInFields(f); s != Acad::eOk)
        return s;
    return readSubclass(f, L"AcDbCircle", [&](const AcDbDxfFiler::Item& i) {
        switch (i.code) {
        case 10:
            center_ = pointOf(i);
            break;
        case 40:
            radius_ = i.reals[0];
            break;
        case 210:
            normal_ = vectorOf(i);
            break;
        default:
            break;
        }
    });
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
    double sweep = std::fmod(end_ - start_, 2 * kPi);
    if (sweep <= 0)
        sweep += 2 * kPi;
    for (int i = 0; i <= 64; ++i)
        e.addPoint(onCircle(center_, normal_, radius_, start_ + sweep * i / 64));
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::subTransformBy(const AcGeMatrix3d& m) {
    if (!m.isUniScaledOrtho())
        return Acad::eCannotScaleNonUniformly;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    AcGePoint3d a, b;
    getStartPoint(a);
    getEndPoint(b);
    a.transformBy(m);
    b.transformBy(m);
    center_.transformBy(m);
    normal_.transformBy(m);
    normal_.normalize();
    radius_ *= scaleOf(m);
    const AcGeVector3d x = planeXAxis(normal_);
    start_ = x.angleTo(a - center_, normal_);
    end_ = x.angleTo(b - center_, normal_);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::dwgOutFields(AcDbDwgFiler* f) const {
    AcDbCurve::dwgOutFields(f);
    f->writePoint3d(center_);
    f->writeVector3d(normal_);
    f->writeDouble(radius_);
    f->writeDouble(start_);
    f->writeDouble(end_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbArc::dwgInFields(AcDbDwgFiler* f) {
    if (AcDbCurve::dwgInFields(f) != Acad::eOk)
        return f->filerStatus();
    f->readPoint3d(&center_);
    f->readVector3d(&normal_);
    f->readDouble(&radius_);
    f->readDouble(&start_);
    f->readDouble(&end_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbArc::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbCurve::dxfOutFields(f);
    f->writeSubclass(L"AcDbCircle");
    f->writePoint3d(10, center_);
    f->writeDouble(40, radius_);
    f->writeVector3d(210, normal_);
    f->writeSubclass(L"AcDbArc");
    f->writeDouble(50, toDegrees(start_));
    f->writeDouble(51, toDegrees(end_));
    return f->filerStatus();
}
Acad::ErrorStatus AcDbArc::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbCurve::dxfInFields(f); s != Acad::eOk)
        return s;
    Acad::ErrorStatus s = readSubclass(f, L"AcDbCircle", [&](const AcDbDxfFiler::Item& i) {
        switch (i.code) {
        case 10:
            center_ = pointOf(i);
            break;
        case 40:
            radius_ = i.reals[0];
            break;
        case 210:
            normal_ = vectorOf(i);
            break;
        default:
            break;
        }
    });
    if (s != Acad::eOk)
        return s;
    return readSubclass(f, L"AcDbArc", [&](const AcDbDxfFiler::Item& i) {
        if (i.code == 50)
            start_ = toRadians(i.reals[0]);
        else if (i.code == 51)
            end_ = toRadians(i.reals[0]);
    });
}

// ---- ellipse ----------------------------------------------------------------------------------------------
Acad::ErrorStatus AcDbEllipse::set(const AcGePoint3d& center, const AcGeVector3d& normal,
                                   const AcGeVector3d& major, double ratio, double startParam,
                                   double endParam) {
    if (!unit(normal) || major.isZeroLength() || !(ratio > 0 && ratio <= 1) ||
        !normal.isPerpendicularTo(major))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    center_ = center, normal_ = normal.normal(), major_ = major, ratio_ = ratio, start_ = startParam,
    end_ = endParam;
    return Acad::eOk;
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
bool AcDbEllipse::isClosed() const {
    return std::fabs(std::fabs(end_ - start_) - 2 * kPi) < 1e-12;
}
Acad::ErrorStatus AcDbEllipse::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    const AcGeVector3d minor = minorAxis();
    for (int i = 0; i <= 64; ++i) {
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
    major_.transformBy(m);
    normal_.transformBy(m);
    normal_.normalize();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::dwgOutFields(AcDbDwgFiler* f) const {
    AcDbCurve::dwgOutFields(f);
    f->writePoint3d(center_);
    f->writeVector3d(normal_);
    f->writeVector3d(major_);
    f->writeDouble(ratio_);
    f->writeDouble(start_);
    f->writeDouble(end_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbEllipse::dwgInFields(AcDbDwgFiler* f) {
    if (AcDbCurve::dwgInFields(f) != Acad::eOk)
        return f->filerStatus();
    f->readPoint3d(&center_);
    f->readVector3d(&normal_);
    f->readVector3d(&major_);
    f->readDouble(&ratio_);
    f->readDouble(&start_);
    f->readDouble(&end_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbEllipse::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbCurve::dxfOutFields(f);
    f->writeSubclass(L"AcDbEllipse");
    f->writePoint3d(10, center_);
    f->writeVector3d(11, major_);
    f->writeVector3d(210, normal_);
    f->writeDouble(40, ratio_);
    f->writeDouble(41, start_);
    f->writeDouble(42, end_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbEllipse::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbCurve::dxfInFields(f); s != Acad::eOk)
        return s;
    return readSubclass(f, L"AcDbEllipse", [&](const AcDbDxfFiler::Item& i) {
        switch (i.code) {
        case 10:
            center_ = pointOf(i);
            break;
        case 11:
            major_ = vectorOf(i);
            break;
        case 210:
            normal_ = vectorOf(i);
            break;
        case 40:
            ratio_ = i.reals[0];
            break;
        case 41:
            start_ = i.reals[0];
            break;
        case 42:
            end_ = i.reals[0];
            break;
        default:
            break;
        }
    });
}
