// Abstract bases of the geometric entities: entity, curve and surface.
#pragma once

#include "ge_basic3d.h"
#include "ge_interval.h"
#include "ge_kinds.h"

#include <vector>

namespace krsge {

// Point and number lists of the geometry interfaces. The platform's own arrays come later; until then
// the libraries use std::vector.
template <class Tag> using GePoint3dArrayT = std::vector<GePoint3dT<Tag>>;
using GeDoubleArray = std::vector<double>;

// Every entity is a plain value: copyable, cloned through copy(), and it stays valid when its bytes are
// moved elsewhere (no member points into the object itself; list data lives on the heap).
template <class Tag> class GeEntity3dT {
public:
    using Point = GePoint3dT<Tag>;
    using Vector = GeVector3dT<Tag>;
    using Matrix = GeMatrix3dT<Tag>;
    using Tol = GeTolT<Tag>;
    using EntityId = GeKinds::EntityId;

    virtual ~GeEntity3dT() = default;

    virtual EntityId type() const = 0;
    virtual bool isKindOf(EntityId kind) const { return kind == GeKinds::kEntity3d; }
    // A new heap copy of the same class; the caller deletes it.
    virtual GeEntity3dT* copy() const = 0;
    // Same class and the same geometry within the tolerance.
    virtual bool isEqualTo(const GeEntity3dT& other, const Tol& tol = GeContextT<Tag>::gTol) const = 0;
    virtual GeEntity3dT& transformBy(const Matrix& m) = 0;
    virtual bool isOn(const Point& p, const Tol& tol = GeContextT<Tag>::gTol) const = 0;

    bool operator==(const GeEntity3dT& other) const { return isEqualTo(other); }
    bool operator!=(const GeEntity3dT& other) const { return !isEqualTo(other); }

protected:
    GeEntity3dT() = default;
    GeEntity3dT(const GeEntity3dT&) = default;
    GeEntity3dT& operator=(const GeEntity3dT&) = default;
};

template <class Tag> class GeCurve3dT : public GeEntity3dT<Tag> {
public:
    using typename GeEntity3dT<Tag>::Point;
    using typename GeEntity3dT<Tag>::Vector;
    using typename GeEntity3dT<Tag>::Tol;
    using typename GeEntity3dT<Tag>::EntityId;
    using Interval = GeIntervalT<Tag>;
    using PointArray = GePoint3dArrayT<Tag>;

    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kCurve3d || GeEntity3dT<Tag>::isKindOf(kind);
    }

    virtual void getInterval(Interval& interval) const = 0;
    Interval interval() const {
        Interval i;
        getInterval(i);
        return i;
    }
    virtual Point evalPoint(double param) const = 0;
    virtual Vector firstDeriv(double param) const = 0;
    // Parameter of the curve point closest to `p` (for a point on the curve: its own parameter).
    virtual double paramOf(const Point& p, const Tol& tol = GeContextT<Tag>::gTol) const;
    virtual Point closestPointTo(const Point& p, const Tol& tol = GeContextT<Tag>::gTol) const {
        return evalPoint(paramOf(p, tol));
    }
    double distanceTo(const Point& p, const Tol& tol = GeContextT<Tag>::gTol) const {
        return closestPointTo(p, tol).distanceTo(p);
    }
    bool isOn(const Point& p, const Tol& tol = GeContextT<Tag>::gTol) const override {
        return distanceTo(p, tol) <= tol.equalPoint();
    }
    // Arc length between two parameters (order does not matter); numeric unless a class knows better.
    virtual double length(double fromParam, double toParam, double tol = 1e-10) const;
    // Length over the whole interval; 0 for an unbounded curve.
    double length() const {
        const Interval i = interval();
        return i.isBounded() ? length(i.lowerBound(), i.upperBound()) : 0.0;
    }
    virtual bool hasStartPoint(Point& p) const;
    virtual bool hasEndPoint(Point& p) const;
    // Start and end points coincide within the tolerance.
    virtual bool isClosed(const Tol& tol = GeContextT<Tag>::gTol) const;
    // `count` points evenly spread over the parameter interval (ends included); nothing for an
    // unbounded curve or a count below 2.
    void getSamplePoints(int count, PointArray& points) const;
    // Restricts (or, where the class can, extends) the curve to the interval; false and the curve
    // unchanged when it cannot.
    virtual bool setInterval(const Interval& /*interval*/) { return false; }
    // The two parts of the curve on either side of the parameter, new heap copies the caller deletes;
    // a part is null when the parameter leaves it empty or the curve cannot be cut there.
    void getSplitCurves(double param, GeCurve3dT*& first, GeCurve3dT*& second) const;

protected:
    GeCurve3dT() = default;
    GeCurve3dT(const GeCurve3dT&) = default;
    GeCurve3dT& operator=(const GeCurve3dT&) = default;

    // The nearest of `samples` + 1 evenly spread points, refined by Gauss-Newton steps.
    double paramOfSampled(const Point& p, int samples) const;
};

template <class Tag> class GeSurfaceT : public GeEntity3dT<Tag> {
public:
    using typename GeEntity3dT<Tag>::Point;
    using typename GeEntity3dT<Tag>::EntityId;
    using Interval = GeIntervalT<Tag>;

    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kSurface || GeEntity3dT<Tag>::isKindOf(kind);
    }
    virtual Point evalPoint(double u, double v) const = 0;
    virtual void getEnvelope(Interval& u, Interval& v) const = 0;

protected:
    GeSurfaceT() = default;
    GeSurfaceT(const GeSurfaceT&) = default;
    GeSurfaceT& operator=(const GeSurfaceT&) = default;
};

} // namespace krsge

// ---- curve defaults (instantiated in each library) ----
#include "ge_numeric.h"

namespace krsge {

template <class Tag> double GeCurve3dT<Tag>::paramOf(const Point& p, const Tol&) const {
    return paramOfSampled(p, 128);
}

template <class Tag> double GeCurve3dT<Tag>::paramOfSampled(const Point& p, int samples) const {
    // Bounded curves only; unbounded ones answer exactly in their own classes.
    const Interval range = interval();
    if (!range.isBounded())
        return 0.0;
    const double lo = range.lowerBound(), hi = range.upperBound();
    double best = lo, bestDist = evalPoint(lo).distanceSqrd(p);
    for (int i = 1; i <= samples; ++i) {
        const double t = lo + (hi - lo) * i / samples;
        const double d = evalPoint(t).distanceSqrd(p);
        if (d < bestDist) {
            bestDist = d;
            best = t;
        }
    }
    // Gauss-Newton on (C(t) - p) . C'(t) = 0, kept inside the interval; exact in the limit for points
    // on the curve.
    double t = best;
    for (int iteration = 0; iteration < 50; ++iteration) {
        const Vector d1 = firstDeriv(t);
        const double speed = d1.lengthSqrd();
        if (!(speed > 0.0))
            break;
        double next = t - (evalPoint(t) - p).dotProduct(d1) / speed;
        next = std::fmin(hi, std::fmax(lo, next));
        if (evalPoint(next).distanceSqrd(p) > evalPoint(t).distanceSqrd(p))
            break;
        const bool done = std::fabs(next - t) <= 1e-15 * (1.0 + std::fabs(t));
        t = next;
        if (done)
            break;
    }
    return t;
}

template <class Tag> double GeCurve3dT<Tag>::length(double fromParam, double toParam, double tol) const {
    const double a = std::fmin(fromParam, toParam), b = std::fmax(fromParam, toParam);
    return numeric::integrate([this](double t) { return firstDeriv(t).length(); }, a, b, tol);
}

template <class Tag> bool GeCurve3dT<Tag>::hasStartPoint(Point& p) const {
    const Interval range = interval();
    if (!range.isBoundedBelow())
        return false;
    p = evalPoint(range.lowerBound());
    return true;
}

template <class Tag> bool GeCurve3dT<Tag>::hasEndPoint(Point& p) const {
    const Interval range = interval();
    if (!range.isBoundedAbove())
        return false;
    p = evalPoint(range.upperBound());
    return true;
}

template <class Tag> bool GeCurve3dT<Tag>::isClosed(const Tol& tol) const {
    Point start, end;
    return hasStartPoint(start) && hasEndPoint(end) && start.isEqualTo(end, tol);
}

template <class Tag>
void GeCurve3dT<Tag>::getSplitCurves(double param, GeCurve3dT*& first, GeCurve3dT*& second) const {
    first = second = nullptr;
    const Interval range = interval();
    const double tol = range.tolerance();
    if (!range.isBounded() || param <= range.lowerBound() + tol || param >= range.upperBound() - tol)
        return;
    auto part = [this](double from, double to) {
        auto* piece = static_cast<GeCurve3dT*>(this->copy());
        if (!piece->setInterval(Interval(from, to))) {
            delete piece;
            return static_cast<GeCurve3dT*>(nullptr);
        }
        return piece;
    };
    first = part(range.lowerBound(), param);
    second = part(param, range.upperBound());
}

template <class Tag> void GeCurve3dT<Tag>::getSamplePoints(int count, PointArray& points) const {
    points.clear();
    const Interval range = interval();
    if (!range.isBounded() || count < 2)
        return;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points.push_back(evalPoint(range.lowerBound() + range.length() * i / (count - 1)));
}

} // namespace krsge
