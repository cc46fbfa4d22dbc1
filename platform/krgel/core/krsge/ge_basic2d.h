// Two-dimensional point and vector (two doubles each), shared in layout by both libraries.
#pragma once

#include "ge_kinds.h"
#include "ge_tol.h"

#include <cmath>

namespace krsge {

// Planar coordinate arithmetic on two small records that feed each other: the difference of two
// points is a vector, and a point moved by a vector is a point again. Arithmetic operators return
// new values, while the changing calls write through set and return the object itself, so they
// chain. Comparisons use the context's global tolerance unless the caller passes one, with its
// point limit for positions and its vector limit for directions.
template <class Tag> class GeVector2dT;

template <class Tag> class KRSGE_VALUE_TYPE GePoint2dT {
public:
    using Vector = GeVector2dT<Tag>;
    using Tol = GeTolT<Tag>;

    double x = 0.0;
    double y = 0.0;

    GePoint2dT() = default;
    GePoint2dT(double px, double py) : x(px), y(py) {}

    static const GePoint2dT kOrigin;

    GePoint2dT& set(double px, double py) {
        x = px;
        y = py;
        return *this;
    }
    // Index 0 reads x and every other index reads y; the index is not range-checked.
    double operator[](int i) const { return i == 0 ? x : y; }
    double& operator[](int i) { return i == 0 ? x : y; }

    GePoint2dT operator+(const Vector& v) const { return {x + v.x, y + v.y}; }
    GePoint2dT operator-(const Vector& v) const { return {x - v.x, y - v.y}; }
    Vector operator-(const GePoint2dT& p) const { return {x - p.x, y - p.y}; }
    GePoint2dT& operator+=(const Vector& v) { return set(x + v.x, y + v.y); }
    GePoint2dT& operator-=(const Vector& v) { return set(x - v.x, y - v.y); }

    Vector asVector() const { return {x, y}; }
    double distanceTo(const GePoint2dT& p) const { return std::hypot(x - p.x, y - p.y); }
    bool isEqualTo(const GePoint2dT& p, const Tol& tol = GeContextT<Tag>::gTol) const {
        return distanceTo(p) <= tol.equalPoint();
    }
    // Equality within the global tolerance, so it is not transitive: a may equal b and b equal c
    // while a and c differ. Don't use it as the equality of a hash key.
    bool operator==(const GePoint2dT& p) const { return isEqualTo(p); }
    bool operator!=(const GePoint2dT& p) const { return !isEqualTo(p); }
    GePoint2dT& rotateBy(double angle, const GePoint2dT& center = kOrigin) {
        const double c = std::cos(angle), s = std::sin(angle);
        // The offset from the centre is rotated and the centre added back. For (2, 0) about (1, 0)
        // by pi/2 the offset (1, 0) turns into (0, 1), giving (1, 1).
        const double dx = x - center.x, dy = y - center.y;
        return set(center.x + c * dx - s * dy, center.y + s * dx + c * dy);
    }
};

template <class Tag> class KRSGE_VALUE_TYPE GeVector2dT {
public:
    using Point = GePoint2dT<Tag>;
    using Tol = GeTolT<Tag>;

    double x = 0.0;
    double y = 0.0;

    GeVector2dT() = default;
    GeVector2dT(double vx, double vy) : x(vx), y(vy) {}

    // The identity of addition, that is the zero vector.
    static const GeVector2dT kIdentity;
    static const GeVector2dT kXAxis;
    static const GeVector2dT kYAxis;

    GeVector2dT& set(double vx, double vy) {
        x = vx;
        y = vy;
        return *this;
    }
    double operator[](int i) const { return i == 0 ? x : y; }
    double& operator[](int i) { return i == 0 ? x : y; }

    GeVector2dT operator+(const GeVector2dT& v) const { return {x + v.x, y + v.y}; }
    GeVector2dT operator-(const GeVector2dT& v) const { return {x - v.x, y - v.y}; }
    GeVector2dT operator-() const { return {-x, -y}; }
    GeVector2dT operator*(double s) const { return {x * s, y * s}; }
    GeVector2dT operator/(double s) const { return {x / s, y / s}; }
    GeVector2dT& operator+=(const GeVector2dT& v) { return set(x + v.x, y + v.y); }
    GeVector2dT& operator-=(const GeVector2dT& v) { return set(x - v.x, y - v.y); }
    GeVector2dT& operator*=(double s) { return set(x * s, y * s); }

    double dotProduct(const GeVector2dT& v) const { return x * v.x + y * v.y; }
    double length() const { return std::hypot(x, y); }
    double lengthSqrd() const { return x * x + y * y; }
    // Angle from the X axis in [0, 2 pi).
    double angle() const {
        const double a = std::atan2(y, x);
        // atan2 answers in [-pi, pi], so the lower half plane is lifted by a turn: (0, -1) gives
        // -pi/2 and becomes 3 pi/2.
        return a < 0.0 ? a + 2.0 * kGePi : a;
    }
    bool isZeroLength(const Tol& tol = GeContextT<Tag>::gTol) const { return length() <= tol.equalVector(); }
    GeVector2dT normal(const Tol& tol = GeContextT<Tag>::gTol) const {
        const double len = length();
        // A vector no longer than the tolerance comes back unchanged, which avoids dividing by
        // zero; callers can't assume that the result has unit length.
        return len <= tol.equalVector() ? *this : *this / len;
    }
    GeVector2dT& normalize(const Tol& tol = GeContextT<Tag>::gTol) { return *this = normal(tol); }
    bool isEqualTo(const GeVector2dT& v, const Tol& tol = GeContextT<Tag>::gTol) const {
        return (*this - v).length() <= tol.equalVector();
    }
    bool operator==(const GeVector2dT& v) const { return isEqualTo(v); }
    bool operator!=(const GeVector2dT& v) const { return !isEqualTo(v); }
    GeVector2dT& rotateBy(double angle) {
        const double c = std::cos(angle), s = std::sin(angle);
        // Both arguments are computed from the old x and y before set stores either of them.
        return set(c * x - s * y, s * x + c * y);
    }
};

// Defined after the classes because a class is incomplete inside its own body; inline lets several
// translation units include these definitions.
template <class Tag> inline const GePoint2dT<Tag> GePoint2dT<Tag>::kOrigin{0.0, 0.0};
template <class Tag> inline const GeVector2dT<Tag> GeVector2dT<Tag>::kIdentity{0.0, 0.0};
template <class Tag> inline const GeVector2dT<Tag> GeVector2dT<Tag>::kXAxis{1.0, 0.0};
template <class Tag> inline const GeVector2dT<Tag> GeVector2dT<Tag>::kYAxis{0.0, 1.0};

} // namespace krsge
