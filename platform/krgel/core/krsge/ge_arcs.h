// Circular and elliptical arcs. Both are parametrised by angle: a point is
// centre + cos(t) * first axis + sin(t) * second axis, for t from the start to the end angle; the end
// angle is kept at or above the start angle (2 pi apart for a full curve).
#pragma once

#include "ge_entity.h"

namespace krsge {

namespace detail {
// `end` moved by whole turns so that it is not below `start`; `start` itself where the turns round to
// below it (angles so large that a turn is below their precision).
inline double angleNotBelow(double start, double end) {
    if (end >= start)
        return end;
    const double turns = std::ceil((start - end) / (2.0 * kGePi));
    const double moved = end + turns * 2.0 * kGePi;
    return moved >= start ? moved : start;
}
// `angle` moved by whole turns into [start, start + 2 pi).
inline double angleFrom(double start, double angle) {
    double a = std::fmod(angle - start, 2.0 * kGePi);
    if (a < 0.0)
        a += 2.0 * kGePi;
    return start + a;
}
// Whether a vector has a direction: finite coordinates and a length that is not zero for the tolerance.
template <class Vector> bool hasDirection(const Vector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && !v.isZeroLength();
}
// The unit vector in the direction of `v`, or `fallback` when `v` has none.
template <class Vector> Vector unitOr(const Vector& v, const Vector& fallback) {
    return hasDirection(v) ? v.normal() : fallback;
}
// Whether `v` is a unit vector perpendicular to the unit vector `axis`, within rounding.
template <class Vector> bool isUnitAcross(const Vector& v, const Vector& axis) {
    return std::fabs(v.length() - 1.0) <= kUnitRounding && std::fabs(v.dotProduct(axis)) <= kUnitRounding;
}
// A unit vector in the plane normal to the unit vector `normal`, as close to `hint` as possible. A hint
// that is such a vector already is kept as it is; otherwise it is projected into the plane, once more
// when rounding left the first projection out of it, and the arbitrary-axis vector of the normal
// stands in when that fails too. So the result is always such a vector, and given as the hint again it
// is kept bit for bit.
template <class Vector> Vector inPlaneUnit(const Vector& normal, const Vector& hint) {
    Vector h = boundedForProducts(hint);
    for (int projections = 0; !isUnitAcross(h, normal); ++projections) {
        const Vector projected = h - normal * h.dotProduct(normal);
        const double length = projected.length();
        if (projections == 2 || !(length > 1e-12) || !std::isfinite(length))
            return normal.perpVector();
        h = projected.normal();
    }
    return h;
}
} // namespace detail

template <class Tag> class GeCircArc3dT : public GeCurve3dT<Tag> {
    using Base = GeCurve3dT<Tag>;

public:
    using Base::length;
    using typename Base::EntityId;
    using typename Base::Interval;
    using typename Base::Matrix;
    using typename Base::Point;
    using typename Base::Tol;
    using typename Base::Vector;

    GeCircArc3dT() = default; // unit circle about the origin in the XY plane
    GeCircArc3dT(const Point& center, const Vector& normal, double radius) { set(center, normal, radius); }
    GeCircArc3dT(const Point& center, const Vector& normal, const Vector& refVec, double radius,
                 double startAng, double endAng) {
        set(center, normal, refVec, radius, startAng, endAng);
    }

    // Full circle; the reference vector follows the arbitrary-axis rule.
    GeCircArc3dT& set(const Point& center, const Vector& normal, double radius) {
        const Vector n = detail::unitOr(normal, Vector::kZAxis);
        return set(center, n, n.perpVector(), radius, 0.0, 2.0 * kGePi);
    }
    GeCircArc3dT& set(const Point& center, const Vector& normal, const Vector& refVec, double radius,
                      double startAng, double endAng) {
        mCenter = center;
        mNormal = detail::unitOr(normal, Vector::kZAxis);
        mRefVec = detail::inPlaneUnit(mNormal, refVec);
        mRadius = std::fabs(radius);
        mStartAng = startAng;
        mEndAng = detail::angleNotBelow(startAng, endAng);
        return *this;
    }
    // The arc from p1 through p2 to p3; false (and the arc unchanged) when the points are collinear.
    // The centre is found from the two chords scaled by a power of two into the unit range (the
    // construction is homogeneous, so the scale comes back out exactly) and scaled back.
    bool set(const Point& p1, const Point& p2, const Point& p3) {
        const Vector chordA = p2 - p1, chordB = p3 - p1;
        const double largest =
            std::fmax(detail::largestCoordinate(chordA), detail::largestCoordinate(chordB));
        if (!(largest > 0.0) || !std::isfinite(largest))
            return false;
        const int e = detail::binaryExponent(largest);
        const Vector a = detail::timesPowerOfTwo(chordA, -e), b = detail::timesPowerOfTwo(chordB, -e);
        const Vector n = a.crossProduct(b);
        const double n2 = n.lengthSqrd();
        if (!(n2 > 1e-24 * a.lengthSqrd() * b.lengthSqrd()) || n2 == 0.0)
            return false;
        const Vector toCenter = detail::timesPowerOfTwo(
            (b.crossProduct(n) * a.lengthSqrd() + n.crossProduct(a) * b.lengthSqrd()) / (2.0 * n2), e);
        const Point center = p1 + toCenter;
        const Vector normal = n.normal();
        const Vector ref = (p1 - center).normal();
        const double end = ref.angleTo(p3 - center, normal);
        set(center, normal, ref, toCenter.length(), 0.0, end);
        return true;
    }

    Point center() const { return mCenter; }
    Vector normal() const { return mNormal; }
    Vector refVec() const { return mRefVec; }
    double radius() const { return mRadius; }
    double startAng() const { return mStartAng; }
    double endAng() const { return mEndAng; }
    Point startPoint() const { return evalPoint(mStartAng); }
    Point endPoint() const { return evalPoint(mEndAng); }
    GeCircArc3dT& setCenter(const Point& center) { return mCenter = center, *this; }
    GeCircArc3dT& setRadius(double radius) { return mRadius = std::fabs(radius), *this; }
    GeCircArc3dT& setAngles(double startAng, double endAng) {
        mStartAng = startAng;
        mEndAng = detail::angleNotBelow(startAng, endAng);
        return *this;
    }
    GeCircArc3dT& setAxes(const Vector& normal, const Vector& refVec) {
        mNormal = detail::unitOr(normal, Vector::kZAxis);
        mRefVec = detail::inPlaneUnit(mNormal, refVec);
        return *this;
    }

    EntityId type() const override { return GeKinds::kCircArc3d; }
    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kCircArc3d || Base::isKindOf(kind);
    }
    GeCircArc3dT* copy() const override { return new GeCircArc3dT(*this); }
    bool isEqualTo(const GeEntity3dT<Tag>& other, const Tol& tol = GeContextT<Tag>::gTol) const override {
        if (other.type() != type())
            return false;
        const auto& arc = static_cast<const GeCircArc3dT&>(other);
        return mCenter.isEqualTo(arc.mCenter, tol) && std::fabs(mRadius - arc.mRadius) <= tol.equalPoint() &&
               mNormal.isEqualTo(arc.mNormal, tol) && startPoint().isEqualTo(arc.startPoint(), tol) &&
               endPoint().isEqualTo(arc.endPoint(), tol) &&
               std::fabs((mEndAng - mStartAng) - (arc.mEndAng - arc.mStartAng)) * mRadius <= tol.equalPoint();
    }
    // Exact for conformal matrices (rotation, uniform scaling, mirroring, translation). A matrix that
    // would turn the circle into an ellipse leaves the arc as it was.
    GeCircArc3dT& transformBy(const Matrix& m) override {
        const Vector u = Vector(mRefVec * mRadius).transformBy(m);
        const Vector v = Vector(perpVec() * mRadius).transformBy(m);
        const double lu = u.length(), lv = v.length();
        const double scale = std::fmax(lu, lv);
        if (!(scale > 0.0) || !std::isfinite(scale) || std::fabs(lu - lv) > 1e-9 * scale)
            return *this;
        // The right angle is checked on the images scaled into the unit range, where the product
        // cannot overflow.
        const int e = detail::binaryExponent(scale);
        if (std::fabs(detail::timesPowerOfTwo(u, -e).dotProduct(detail::timesPowerOfTwo(v, -e))) >
            1e-9 * std::ldexp(scale, -e) * std::ldexp(scale, -e))
            return *this;
        mCenter.transformBy(m);
        mRadius = lu;
        mRefVec = u / lu;
        mNormal = mRefVec.crossProduct(v / lv).normal();
        return *this;
    }

    void getInterval(Interval& interval) const override { interval.set(mStartAng, mEndAng); }
    // Angles of the same circle or ellipse; at most a full turn.
    bool setInterval(const Interval& interval) override {
        if (!interval.isBounded() || interval.upperBound() <= interval.lowerBound() ||
            interval.upperBound() - interval.lowerBound() > 2 * kGePi + interval.tolerance())
            return false;
        mStartAng = interval.lowerBound();
        mEndAng = interval.upperBound();
        return true;
    }
    Point evalPoint(double t) const override {
        return mCenter + mRefVec * (mRadius * std::cos(t)) + perpVec() * (mRadius * std::sin(t));
    }
    Vector firstDeriv(double t) const override {
        return mRefVec * (-mRadius * std::sin(t)) + perpVec() * (mRadius * std::cos(t));
    }
    double length(double from, double to, double = 1e-10) const override {
        return mRadius * std::fabs(to - from);
    }
    // Exact: the angle of the point's projection, or the nearer end when that angle lies off the arc.
    double paramOf(const Point& p, const Tol& tol = GeContextT<Tag>::gTol) const override {
        Vector q = p - mCenter;
        q -= mNormal * q.dotProduct(mNormal);
        if (q.isZeroLength(tol))
            return mStartAng;
        const double a = detail::angleFrom(mStartAng, mRefVec.angleTo(q, mNormal));
        if (a <= mEndAng)
            return a;
        return evalPoint(mStartAng).distanceSqrd(p) <= evalPoint(mEndAng).distanceSqrd(p) ? mStartAng
                                                                                          : mEndAng;
    }
    // A full turn, within the tolerance's point distance at the radius.
    bool isClosed(const Tol& tol = GeContextT<Tag>::gTol) const override {
        return (mEndAng - mStartAng) * mRadius >= 2.0 * kGePi * mRadius - tol.equalPoint();
    }

private:
    Vector perpVec() const { return mNormal.crossProduct(mRefVec); }

    Point mCenter;
    Vector mNormal{0.0, 0.0, 1.0};
    Vector mRefVec{1.0, 0.0, 0.0};
    double mRadius = 1.0;
    double mStartAng = 0.0;
    double mEndAng = 2.0 * kGePi;
};

template <class Tag> class GeEllipArc3dT : public GeCurve3dT<Tag> {
    using Base = GeCurve3dT<Tag>;

public:
    using Base::length;
    using typename Base::EntityId;
    using typename Base::Interval;
    using typename Base::Matrix;
    using typename Base::Point;
    using typename Base::Tol;
    using typename Base::Vector;

    GeEllipArc3dT() = default; // unit circle about the origin in the XY plane
    GeEllipArc3dT(const Point& center, const Vector& majorAxis, const Vector& minorAxis, double majorRadius,
                  double minorRadius, double startAng = 0.0, double endAng = 2.0 * kGePi) {
        set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAng, endAng);
    }
    explicit GeEllipArc3dT(const GeCircArc3dT<Tag>& arc) {
        set(arc.center(), arc.refVec(), arc.normal().crossProduct(arc.refVec()), arc.radius(), arc.radius(),
            arc.startAng(), arc.endAng());
    }

    GeEllipArc3dT& set(const Point& center, const Vector& majorAxis, const Vector& minorAxis,
                       double majorRadius, double minorRadius, double startAng = 0.0,
                       double endAng = 2.0 * kGePi) {
        mCenter = center;
        mMajorAxis = detail::unitOr(majorAxis, Vector::kXAxis);
        // A minor axis that is a unit vector across the major one already is kept bit for bit.
        const Vector minor = detail::boundedForProducts(minorAxis);
        const Vector n = mMajorAxis.crossProduct(minor);
        const Vector across = detail::hasDirection(n) ? n.crossProduct(mMajorAxis).normal() : minor;
        mMinorAxis = detail::isUnitAcross(minor, mMajorAxis)    ? minor
                     : detail::isUnitAcross(across, mMajorAxis) ? across
                                                                : mMajorAxis.perpVector();
        mMajorRadius = std::fabs(majorRadius);
        mMinorRadius = std::fabs(minorRadius);
        mStartAng = startAng;
        mEndAng = detail::angleNotBelow(startAng, endAng);
        return *this;
    }
    GeEllipArc3dT& setAngles(double startAng, double endAng) {
        mStartAng = startAng;
        mEndAng = detail::angleNotBelow(startAng, endAng);
        return *this;
    }

    Point center() const { return mCenter; }
    Vector majorAxis() const { return mMajorAxis; }
    Vector minorAxis() const { return mMinorAxis; }
    double majorRadius() const { return mMajorRadius; }
    double minorRadius() const { return mMinorRadius; }
    Vector normal() const { return mMajorAxis.crossProduct(mMinorAxis).normal(); }
    double startAng() const { return mStartAng; }
    double endAng() const { return mEndAng; }
    Point startPoint() const { return evalPoint(mStartAng); }
    Point endPoint() const { return evalPoint(mEndAng); }
    bool isCircular(const Tol& tol = GeContextT<Tag>::gTol) const {
        return std::fabs(mMajorRadius - mMinorRadius) <= tol.equalPoint();
    }

    EntityId type() const override { return GeKinds::kEllipArc3d; }
    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kEllipArc3d || Base::isKindOf(kind);
    }
    GeEllipArc3dT* copy() const override { return new GeEllipArc3dT(*this); }
    bool isEqualTo(const GeEntity3dT<Tag>& other, const Tol& tol = GeContextT<Tag>::gTol) const override {
        if (other.type() != type())
            return false;
        const auto& e = static_cast<const GeEllipArc3dT&>(other);
        const bool axesMatch = isCircular(tol) || mMajorAxis.isParallelTo(e.mMajorAxis, tol);
        return mCenter.isEqualTo(e.mCenter, tol) &&
               std::fabs(mMajorRadius - e.mMajorRadius) <= tol.equalPoint() &&
               std::fabs(mMinorRadius - e.mMinorRadius) <= tol.equalPoint() &&
               normal().isEqualTo(e.normal(), tol) && axesMatch &&
               startPoint().isEqualTo(e.startPoint(), tol) && endPoint().isEqualTo(e.endPoint(), tol) &&
               std::fabs((mEndAng - mStartAng) - (e.mEndAng - e.mStartAng)) * mMajorRadius <=
                   tol.equalPoint();
    }
    // Exact for every affine matrix that keeps the ellipse flat: the images of the two semi-axes are
    // conjugate semi-diameters, turned back into principal axes (the angles shift accordingly). A
    // matrix that collapses the ellipse leaves it as it was.
    GeEllipArc3dT& transformBy(const Matrix& m) override {
        const Vector u = Vector(mMajorAxis * mMajorRadius).transformBy(m);
        const Vector v = Vector(mMinorAxis * mMinorRadius).transformBy(m);
        const double scale = std::fmax(u.length(), v.length());
        if (!(scale > 0.0) || !std::isfinite(scale))
            return *this;
        // The flatness and the turn to the principal axes are found on the images scaled into the unit
        // range, where their products cannot overflow.
        const int e = detail::binaryExponent(scale);
        const Vector us = detail::timesPowerOfTwo(u, -e), vs = detail::timesPowerOfTwo(v, -e);
        const double unit = std::ldexp(scale, -e);
        if (us.crossProduct(vs).length() <= 1e-12 * unit * unit)
            return *this;
        const double t0 = 0.5 * std::atan2(2.0 * us.dotProduct(vs), us.lengthSqrd() - vs.lengthSqrd());
        const Vector major = u * std::cos(t0) + v * std::sin(t0);
        const Vector minor = v * std::cos(t0) - u * std::sin(t0);
        mCenter.transformBy(m);
        mMajorRadius = major.length();
        mMinorRadius = minor.length();
        mMajorAxis = major / mMajorRadius;
        mMinorAxis = minor / mMinorRadius;
        mStartAng -= t0;
        mEndAng -= t0;
        return *this;
    }

    void getInterval(Interval& interval) const override { interval.set(mStartAng, mEndAng); }
    // Angles of the same circle or ellipse; at most a full turn.
    bool setInterval(const Interval& interval) override {
        if (!interval.isBounded() || interval.upperBound() <= interval.lowerBound() ||
            interval.upperBound() - interval.lowerBound() > 2 * kGePi + interval.tolerance())
            return false;
        mStartAng = interval.lowerBound();
        mEndAng = interval.upperBound();
        return true;
    }
    Point evalPoint(double t) const override {
        return mCenter + mMajorAxis * (mMajorRadius * std::cos(t)) +
               mMinorAxis * (mMinorRadius * std::sin(t));
    }
    Vector firstDeriv(double t) const override {
        return mMajorAxis * (-mMajorRadius * std::sin(t)) + mMinorAxis * (mMinorRadius * std::cos(t));
    }
    bool isClosed(const Tol& tol = GeContextT<Tag>::gTol) const override {
        return (mEndAng - mStartAng) * mMajorRadius >= 2.0 * kGePi * mMajorRadius - tol.equalPoint();
    }

private:
    Point mCenter;
    Vector mMajorAxis{1.0, 0.0, 0.0};
    Vector mMinorAxis{0.0, 1.0, 0.0};
    double mMajorRadius = 1.0;
    double mMinorRadius = 1.0;
    double mStartAng = 0.0;
    double mEndAng = 2.0 * kGePi;
};

} // namespace krsge
