// Unbounded plane, parametrised as origin + u * uAxis + v * vAxis with the axes kept as given.
#pragma once

#include "ge_entity.h"
#include "ge_linear.h"

namespace krsge {

template <class Tag> class GePlaneT : public GeSurfaceT<Tag> {
    using Base = GeSurfaceT<Tag>;

public:
    using typename Base::EntityId;
    using typename Base::Interval;
    using typename Base::Matrix;
    using typename Base::Point;
    using typename Base::Tol;
    using typename Base::Vector;

    static const GePlaneT kXYPlane;
    static const GePlaneT kYZPlane;
    static const GePlaneT kZXPlane;

    GePlaneT() = default; // the XY plane
    GePlaneT(const Point& origin, const Vector& normal) { set(origin, normal); }
    GePlaneT(const Point& origin, const Vector& uAxis, const Vector& vAxis) { set(origin, uAxis, vAxis); }
    // Through three points: origin p1, axes towards p2 and p3.
    GePlaneT(const Point& p1, const Point& p2, const Point& p3) { set(p1, p2 - p1, p3 - p1); }
    // a x + b y + c z + d = 0.
    GePlaneT(double a, double b, double c, double d) { set(a, b, c, d); }

    // Axes from the arbitrary-axis rule.
    GePlaneT& set(const Point& origin, const Vector& normal) {
        const Vector n = normal.isZeroLength() ? Vector::kZAxis : normal.normal();
        const Vector u = n.perpVector();
        return set(origin, u, n.crossProduct(u));
    }
    GePlaneT& set(const Point& origin, const Vector& uAxis, const Vector& vAxis) {
        mOrigin = origin;
        mUAxis = uAxis;
        mVAxis = vAxis;
        return *this;
    }
    // The plane a x + b y + c z + d = 0. The four coefficients are scaled together by a power of two (the
    // plane stays the same) so that the normal's squares neither overflow nor underflow.
    GePlaneT& set(double a, double b, double c, double d) {
        const Vector coefficients(a, b, c);
        const double largest = detail::largestCoordinate(coefficients);
        if (!(largest > 0.0) || !std::isfinite(largest))
            return set(Point::kOrigin, Vector::kZAxis);
        const int e = detail::binaryExponent(largest);
        const Vector n = detail::timesPowerOfTwo(coefficients, -e);
        return set(Point::kOrigin - n * (std::ldexp(d, -e) / n.lengthSqrd()), n);
    }

    Vector normal() const { return mUAxis.crossProduct(mVAxis).normal(); }
    Point pointOnPlane() const { return mOrigin; }
    void getCoordSystem(Point& origin, Vector& uAxis, Vector& vAxis) const {
        origin = mOrigin;
        uAxis = mUAxis;
        vAxis = mVAxis;
    }
    void getCoefficients(double& a, double& b, double& c, double& d) const {
        const Vector n = normal();
        a = n.x;
        b = n.y;
        c = n.z;
        d = -n.dotProduct(mOrigin.asVector());
    }
    double signedDistanceTo(const Point& p) const { return (p - mOrigin).dotProduct(normal()); }
    double distanceTo(const Point& p) const { return std::fabs(signedDistanceTo(p)); }
    Point closestPointTo(const Point& p) const { return p - normal() * signedDistanceTo(p); }
    bool isOn(const Point& p, const Tol& tol = GeContextT<Tag>::gTol) const override {
        return distanceTo(p) <= tol.equalPoint();
    }
    bool isParallelTo(const GePlaneT& other, const Tol& tol = GeContextT<Tag>::gTol) const {
        return normal().isParallelTo(other.normal(), tol);
    }
    bool isCoplanarTo(const GePlaneT& other, const Tol& tol = GeContextT<Tag>::gTol) const {
        return isParallelTo(other, tol) && isOn(other.mOrigin, tol);
    }
    // Intersection with a straight curve's carrier line; false when they are parallel.
    bool intersectWith(const GeLinearEnt3dT<Tag>& line, Point& where,
                       const Tol& tol = GeContextT<Tag>::gTol) const {
        const Vector d = line.firstDeriv(0.0);
        const double along = d.dotProduct(normal());
        if (std::fabs(along) <= tol.equalVector() * d.length())
            return false;
        const Point p = line.evalPoint(0.0);
        where = p - d * (signedDistanceTo(p) / along);
        return true;
    }
    // Plane parameters (u, v) of the foot of the perpendicular from p.
    void paramOf(const Point& p, double& u, double& v) const {
        const Vector q = closestPointTo(p) - mOrigin;
        const double uu = mUAxis.dotProduct(mUAxis), uv = mUAxis.dotProduct(mVAxis),
                     vv = mVAxis.dotProduct(mVAxis);
        const double qu = q.dotProduct(mUAxis), qv = q.dotProduct(mVAxis);
        const double det = uu * vv - uv * uv;
        u = det != 0.0 ? (qu * vv - qv * uv) / det : 0.0;
        v = det != 0.0 ? (qv * uu - qu * uv) / det : 0.0;
    }

    EntityId type() const override { return GeKinds::kPlane; }
    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kPlane || kind == GeKinds::kPlanarEnt || Base::isKindOf(kind);
    }
    GePlaneT* copy() const override { return new GePlaneT(*this); }
    // The same point set: parallel normals and the other's origin on this plane.
    bool isEqualTo(const GeEntity3dT<Tag>& other, const Tol& tol = GeContextT<Tag>::gTol) const override {
        return other.type() == type() && isCoplanarTo(static_cast<const GePlaneT&>(other), tol);
    }
    GePlaneT& transformBy(const Matrix& m) override {
        mOrigin.transformBy(m);
        mUAxis.transformBy(m);
        mVAxis.transformBy(m);
        return *this;
    }
    Point evalPoint(double u, double v) const override { return mOrigin + mUAxis * u + mVAxis * v; }
    void getEnvelope(Interval& u, Interval& v) const override {
        u.setUnbounded();
        v.setUnbounded();
    }

private:
    Point mOrigin;
    Vector mUAxis{1.0, 0.0, 0.0};
    Vector mVAxis{0.0, 1.0, 0.0};
};

template <class Tag>
inline const GePlaneT<Tag> GePlaneT<Tag>::kXYPlane{GePoint3dT<Tag>::kOrigin, GeVector3dT<Tag>::kXAxis,
                                                   GeVector3dT<Tag>::kYAxis};
template <class Tag>
inline const GePlaneT<Tag> GePlaneT<Tag>::kYZPlane{GePoint3dT<Tag>::kOrigin, GeVector3dT<Tag>::kYAxis,
                                                   GeVector3dT<Tag>::kZAxis};
template <class Tag>
inline const GePlaneT<Tag> GePlaneT<Tag>::kZXPlane{GePoint3dT<Tag>::kOrigin, GeVector3dT<Tag>::kZAxis,
                                                   GeVector3dT<Tag>::kXAxis};

// ---- members of the value types that need the plane ----

template <class Tag> GePoint3dT<Tag> GePoint3dT<Tag>::orthoProject(const GePlaneT<Tag>& plane) const {
    return plane.closestPointTo(*this);
}

template <class Tag> GeMatrix3dT<Tag>& GeMatrix3dT<Tag>::setToMirroring(const Plane& plane) {
    // Householder reflection I - 2 n n^T about the plane through its origin.
    const Vector n = plane.normal();
    const Point o = plane.pointOnPlane();
    setToIdentity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            entry[r][c] -= 2.0 * n[r] * n[c];
    const double d = 2.0 * n.dotProduct(o.asVector());
    return setTranslation(n * d);
}

template <class Tag> GeMatrix3dT<Tag>& GeMatrix3dT<Tag>::setToPlaneToWorld(const Plane& plane) {
    // The frame of the plane's normal, placed at the plane's origin.
    setToPlaneToWorld(plane.normal());
    return setTranslation(plane.pointOnPlane().asVector());
}

} // namespace krsge
