// Straight curves: infinite line, ray and line segment. All three store a point and a direction
// vector; the parameter runs along the direction vector as given (point + t * direction).
#pragma once

#include "ge_entity.h"

namespace krsge {

// Keeps the direction vector at its given length, so one unit of parameter covers one length of
// that vector. Evaluation, derivative, length and projection are written once in the base on the
// infinite carrier line; the derived classes add the limits of their parameter range. A projection
// goes through footParam, whose result the line returns as it is, the ray cuts off below 0 and the
// segment confines to 0..1. Code that normalised the stored vector would change the meaning of
// existing parameters and move the end of a segment.
template <class Tag> class GeLinearEnt3dT : public GeCurve3dT<Tag> {
public:
    using typename GeCurve3dT<Tag>::Point;
    using typename GeCurve3dT<Tag>::Vector;
    using typename GeCurve3dT<Tag>::Tol;
    using typename GeCurve3dT<Tag>::Matrix;
    using typename GeCurve3dT<Tag>::EntityId;

    using GeCurve3dT<Tag>::length;

    // Each class tests its own code and then asks its base, so a segment answers true for
    // kLineSeg3d and for kLinearEnt3d alike.
    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kLinearEnt3d || GeCurve3dT<Tag>::isKindOf(kind);
    }
    Point pointOnLine() const { return mPoint; }
    // Unit direction.
    Vector direction() const { return mDirection.normal(); }
    bool isParallelTo(const GeLinearEnt3dT& other, const Tol& tol = GeContextT<Tag>::gTol) const {
        return mDirection.isParallelTo(other.mDirection, tol);
    }
    // Once the directions are parallel, one point of the other line is enough to test. Both tests
    // work on the infinite carriers, so two separate segments on one line count as colinear.
    bool isColinearTo(const GeLinearEnt3dT& other, const Tol& tol = GeContextT<Tag>::gTol) const {
        return isParallelTo(other, tol) && distanceToLine(other.mPoint) <= tol.equalPoint();
    }

    Point evalPoint(double t) const override { return mPoint + mDirection * t; }
    Vector firstDeriv(double) const override { return mDirection; }
    // The speed is constant, so no quadrature is needed and the tolerance argument is ignored.
    // With direction (3, 4, 0), going from 2 to 0 gives 2 * 5 = 10; the order of the limits does
    // not matter.
    double length(double from, double to, double = 1e-10) const override {
        return std::fabs(to - from) * mDirection.length();
    }
    // The transformed direction is not normalised again, so a scaling carries over to the
    // parameterisation and a segment still ends at parameter 1.
    GeLinearEnt3dT& transformBy(const Matrix& m) override {
        mPoint.transformBy(m);
        mDirection.transformBy(m);
        return *this;
    }

protected:
    GeLinearEnt3dT() = default;
    GeLinearEnt3dT(const Point& p, const Vector& d) : mPoint(p), mDirection(d) {}
    // Copying is protected so that outside code cannot slice a ray or segment through a base
    // reference; copy() keeps the concrete type.
    GeLinearEnt3dT(const GeLinearEnt3dT&) = default;
    GeLinearEnt3dT& operator=(const GeLinearEnt3dT&) = default;

    // Parameter of the foot of the perpendicular on the infinite carrier line. The direction is scaled
    // by a power of two into the unit range first (and the parameter by the same power after), so its
    // square neither overflows nor underflows.
    double footParam(const Point& p) const {
        const double largest = detail::largestCoordinate(mDirection);
        // A zero direction has no perpendicular foot, and the division below would be 0 / 0.
        // Parameter 0 stands for the stored point instead, so distanceToLine then measures to that
        // point. The negated test also catches a NaN.
        if (!(largest > 0.0) || !std::isfinite(largest))
            return 0.0;
        const int e = detail::binaryExponent(largest);
        const Vector d = detail::timesPowerOfTwo(mDirection, -e);
        // Dividing by the square of the scaled vector gives the parameter times 2^e, which ldexp
        // takes back out. For direction (8, 0, 0), p - mPoint = (4, 0, 0) and e = 3, d is (1, 0,
        // 0), the quotient is 4, and 4 * 2^-3 = 0.5, as 4 / 8 should be.
        return std::ldexp((p - mPoint).dotProduct(d) / d.lengthSqrd(), -e);
    }
    // Uses the unclamped foot, so for a ray or segment this is the distance to the carrier line,
    // not to the nearest point of the curve itself.
    double distanceToLine(const Point& p) const { return evalPoint(footParam(p)).distanceTo(p); }

    Point mPoint;
    Vector mDirection{1.0, 0.0, 0.0};
};

template <class Tag> class GeLine3dT : public GeLinearEnt3dT<Tag> {
    using Base = GeLinearEnt3dT<Tag>;

public:
    using typename Base::EntityId;
    using typename Base::Point;
    using typename Base::Tol;
    using typename Base::Vector;
    using Interval = GeIntervalT<Tag>;

    GeLine3dT() = default; // the X axis
    GeLine3dT(const Point& point, const Vector& direction) : Base(point, direction) {}
    // Parameter 0 falls on p1 and 1 on p2. Equal points leave a zero direction.
    GeLine3dT(const Point& p1, const Point& p2) : Base(p1, p2 - p1) {}

    GeLine3dT& set(const Point& point, const Vector& direction) {
        this->mPoint = point;
        this->mDirection = direction;
        return *this;
    }
    GeLine3dT& set(const Point& p1, const Point& p2) { return set(p1, p2 - p1); }

    EntityId type() const override { return GeKinds::kLine3d; }
    bool isKindOf(EntityId kind) const override { return kind == GeKinds::kLine3d || Base::isKindOf(kind); }
    GeLine3dT* copy() const override { return new GeLine3dT(*this); }
    bool isEqualTo(const GeEntity3dT<Tag>& other, const Tol& tol = GeContextT<Tag>::gTol) const override {
        // The type test must come first, since it makes the cast valid. Equal lines may still have
        // different stored points and parameterisations.
        return other.type() == type() && this->isColinearTo(static_cast<const GeLine3dT&>(other), tol);
    }
    void getInterval(Interval& interval) const override { interval.setUnbounded(); }
    double paramOf(const Point& p, const Tol& = GeContextT<Tag>::gTol) const override {
        return this->footParam(p);
    }
    bool isClosed(const Tol& = GeContextT<Tag>::gTol) const override { return false; }
};

template <class Tag> class GeRay3dT : public GeLinearEnt3dT<Tag> {
    using Base = GeLinearEnt3dT<Tag>;

public:
    using typename Base::EntityId;
    using typename Base::Point;
    using typename Base::Tol;
    using typename Base::Vector;
    using Interval = GeIntervalT<Tag>;

    GeRay3dT() = default; // the positive X axis
    GeRay3dT(const Point& base, const Vector& direction) : Base(base, direction) {}
    GeRay3dT(const Point& base, const Point& through) : Base(base, through - base) {}

    GeRay3dT& set(const Point& base, const Vector& direction) {
        this->mPoint = base;
        this->mDirection = direction;
        return *this;
    }
    GeRay3dT& set(const Point& base, const Point& through) { return set(base, through - base); }
    Point basePoint() const { return this->mPoint; }

    EntityId type() const override { return GeKinds::kRay3d; }
    bool isKindOf(EntityId kind) const override { return kind == GeKinds::kRay3d || Base::isKindOf(kind); }
    GeRay3dT* copy() const override { return new GeRay3dT(*this); }
    bool isEqualTo(const GeEntity3dT<Tag>& other, const Tol& tol = GeContextT<Tag>::gTol) const override {
        if (other.type() != type())
            return false;
        const auto& ray = static_cast<const GeRay3dT&>(other);
        // Colinearity is not enough here: a ray also depends on where it starts and which way it
        // points.
        return this->mPoint.isEqualTo(ray.mPoint, tol) &&
               this->mDirection.isCodirectionalTo(ray.mDirection, tol);
    }
    // The bool argument selects the one-sided overload: bounded below at 0, open above.
    void getInterval(Interval& interval) const override { interval.set(true, 0.0); }
    double paramOf(const Point& p, const Tol& = GeContextT<Tag>::gTol) const override {
        // A point behind the base projects to the base: a foot at -2 gives 0.
        return std::fmax(0.0, this->footParam(p));
    }
    bool isClosed(const Tol& = GeContextT<Tag>::gTol) const override { return false; }
};

template <class Tag> class GeLineSeg3dT : public GeLinearEnt3dT<Tag> {
    using Base = GeLinearEnt3dT<Tag>;

public:
    using typename Base::EntityId;
    using typename Base::Point;
    using typename Base::Tol;
    using typename Base::Vector;
    using Interval = GeIntervalT<Tag>;

    // The parameter runs from 0 at the start point to 1 at the end point.
    GeLineSeg3dT() = default; // from the origin to (1, 0, 0)
    GeLineSeg3dT(const Point& start, const Point& end) : Base(start, end - start) {}
    GeLineSeg3dT(const Point& start, const Vector& span) : Base(start, span) {}

    GeLineSeg3dT& set(const Point& start, const Point& end) {
        this->mPoint = start;
        this->mDirection = end - start;
        return *this;
    }
    Point startPoint() const { return this->mPoint; }
    // The end is recomputed from the span, so rounding can make it differ from the point passed
    // in. With start x = 1e20 and end x = 1, the span rounds to -1e20 and the end comes back as 0.
    Point endPoint() const { return this->mPoint + this->mDirection; }
    Point midPoint() const { return this->mPoint + this->mDirection * 0.5; }
    // This declaration would hide the inherited overloads; the using line after it keeps
    // length(from, to) callable on a segment.
    double length() const { return this->mDirection.length(); }
    using Base::length;

    EntityId type() const override { return GeKinds::kLineSeg3d; }
    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kLineSeg3d || Base::isKindOf(kind);
    }
    GeLineSeg3dT* copy() const override { return new GeLineSeg3dT(*this); }
    bool isEqualTo(const GeEntity3dT<Tag>& other, const Tol& tol = GeContextT<Tag>::gTol) const override {
        if (other.type() != type())
            return false;
        const auto& seg = static_cast<const GeLineSeg3dT&>(other);
        // Ends are compared in order, so a segment and its reverse are not equal.
        return startPoint().isEqualTo(seg.startPoint(), tol) && endPoint().isEqualTo(seg.endPoint(), tol);
    }
    void getInterval(Interval& interval) const override { interval.set(0.0, 1.0); }
    // The segment between the points at the interval's bounds (on the line beyond the ends too).
    bool setInterval(const Interval& interval) override {
        if (!interval.isBounded() || interval.upperBound() <= interval.lowerBound())
            return false;
        // Both points are evaluated before set() overwrites the point and direction they depend
        // on. For a segment from x = 0 to x = 10, the interval [0.5, 2] gives x = 5 to x = 20, and
        // the parameter then runs from 0 to 1 over the new piece.
        const Point start = this->evalPoint(interval.lowerBound()),
                    end = this->evalPoint(interval.upperBound());
        set(start, end);
        return true;
    }
    double paramOf(const Point& p, const Tol& = GeContextT<Tag>::gTol) const override {
        // Points projecting beyond an end get that end's parameter, and a zero-length segment
        // answers 0.
        return std::fmin(1.0, std::fmax(0.0, this->footParam(p)));
    }
};

} // namespace krsge
