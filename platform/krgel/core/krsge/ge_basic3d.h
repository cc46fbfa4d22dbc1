// Three-dimensional value types: point, vector and 4x4 matrix. Plain records (3, 3 and 16 doubles,
// the matrix row-major with the translation in the last column) so the platform's and the host's
// types share their layout and may be reinterpreted as one another.
#pragma once

#include "ge_kinds.h"
#include "ge_scale.h"
#include "ge_tol.h"

#include <cmath>
#include <utility>

namespace krsge {

// Carries out the spatial arithmetic that the arc classes build on. A matrix is filled by a setTo
// call or its static counterpart, chained by multiplication and applied through transformBy, which
// translates points but not vectors. Frames enter and leave a matrix as columns, through
// setCoordSystem and getCoordSystem. Directions are taken with normal, which hands back its input
// when there is no direction to find, so callers that need a unit vector must rule that case out
// first. Comparisons fall back on the context's global tolerance.
template <class Tag> class GeVector3dT;
template <class Tag> class GeMatrix3dT;
// Used in this header only by reference and through an alias, so the declaration is enough here.
template <class Tag> class GePlaneT;

// A position: transformBy applies the matrix translation and, for a projective matrix, the
// division by w. Use the vector type for anything that must ignore translation.
template <class Tag> class KRSGE_VALUE_TYPE GePoint3dT {
public:
    using Vector = GeVector3dT<Tag>;
    using Matrix = GeMatrix3dT<Tag>;
    using Tol = GeTolT<Tag>;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    GePoint3dT() = default;
    GePoint3dT(double px, double py, double pz) : x(px), y(py), z(pz) {}

    static const GePoint3dT kOrigin;

    GePoint3dT& set(double px, double py, double pz) {
        x = px;
        y = py;
        z = pz;
        return *this;
    }
    // Index 0 is x, 1 is y and every other index is z, without a range check. setCoordSystem
    // relies on this order when it fills rows 0 to 2.
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    GePoint3dT operator+(const Vector& v) const { return {x + v.x, y + v.y, z + v.z}; }
    GePoint3dT operator-(const Vector& v) const { return {x - v.x, y - v.y, z - v.z}; }
    Vector operator-(const GePoint3dT& p) const { return {x - p.x, y - p.y, z - p.z}; }
    GePoint3dT& operator+=(const Vector& v) { return set(x + v.x, y + v.y, z + v.z); }
    GePoint3dT& operator-=(const Vector& v) { return set(x - v.x, y - v.y, z - v.z); }
    GePoint3dT operator*(double s) const { return {x * s, y * s, z * s}; }
    // Scales the offset from the base, which stays fixed: x = 3 with base 1 and factor 2 gives 1 +
    // 2 * 2 = 5.
    GePoint3dT& scaleBy(double s, const GePoint3dT& base = kOrigin) {
        return set(base.x + (x - base.x) * s, base.y + (y - base.y) * s, base.z + (z - base.z) * s);
    }

    Vector asVector() const { return {x, y, z}; }
    double distanceTo(const GePoint3dT& p) const { return detail::length3(x - p.x, y - p.y, z - p.z); }
    // Spares the square root when distances are only ranked, as the circular arc does to pick its
    // nearer end. It squares the differences directly, so one above about 1.3e154 gives infinity
    // where distanceTo still has a finite answer.
    double distanceSqrd(const GePoint3dT& p) const {
        return (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y) + (z - p.z) * (z - p.z);
    }
    bool isEqualTo(const GePoint3dT& p, const Tol& tol = GeContextT<Tag>::gTol) const {
        return distanceTo(p) <= tol.equalPoint();
    }
    // Tolerant and therefore not transitive; unsuitable as key equality in hashed or sorted
    // containers.
    bool operator==(const GePoint3dT& p) const { return isEqualTo(p); }
    bool operator!=(const GePoint3dT& p) const { return !isEqualTo(p); }

    GePoint3dT& transformBy(const Matrix& m);
    // The source is copied in before the transform, so p may be this very point.
    GePoint3dT& setToProduct(const Matrix& m, const GePoint3dT& p) { return *this = p, transformBy(m); }
    GePoint3dT& rotateBy(double angle, const Vector& axis, const GePoint3dT& center = kOrigin);
    // Orthogonal projection onto a plane.
    GePoint3dT orthoProject(const GePlaneT<Tag>& plane) const;
};

// A direction or displacement. Its methods differ in how they treat a zero vector: normal returns
// it unchanged, while the parallel and perpendicular tests answer false.
template <class Tag> class KRSGE_VALUE_TYPE GeVector3dT {
public:
    using Point = GePoint3dT<Tag>;
    using Matrix = GeMatrix3dT<Tag>;
    using Tol = GeTolT<Tag>;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    GeVector3dT() = default;
    GeVector3dT(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}

    // The identity of addition, that is the zero vector.
    static const GeVector3dT kIdentity;
    static const GeVector3dT kXAxis;
    static const GeVector3dT kYAxis;
    static const GeVector3dT kZAxis;

    GeVector3dT& set(double vx, double vy, double vz) {
        x = vx;
        y = vy;
        z = vz;
        return *this;
    }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    GeVector3dT operator+(const GeVector3dT& v) const { return {x + v.x, y + v.y, z + v.z}; }
    GeVector3dT operator-(const GeVector3dT& v) const { return {x - v.x, y - v.y, z - v.z}; }
    GeVector3dT operator-() const { return {-x, -y, -z}; }
    GeVector3dT operator*(double s) const { return {x * s, y * s, z * s}; }
    GeVector3dT operator/(double s) const { return {x / s, y / s, z / s}; }
    GeVector3dT& operator+=(const GeVector3dT& v) { return set(x + v.x, y + v.y, z + v.z); }
    GeVector3dT& operator-=(const GeVector3dT& v) { return set(x - v.x, y - v.y, z - v.z); }
    GeVector3dT& operator*=(double s) { return set(x * s, y * s, z * s); }
    GeVector3dT& operator/=(double s) { return set(x / s, y / s, z / s); }
    GeVector3dT& negate() { return set(-x, -y, -z); }

    double dotProduct(const GeVector3dT& v) const { return x * v.x + y * v.y + z * v.z; }
    GeVector3dT crossProduct(const GeVector3dT& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    // Finite for every finite vector whose length is (scaled before squaring: ge_scale.h).
    double length() const { return detail::length3(x, y, z); }
    // Squares without scaling, so it overflows to infinity for coordinates beyond about 1.3e154,
    // where length still works.
    double lengthSqrd() const { return x * x + y * y + z * z; }
    Point asPoint() const { return {x, y, z}; }

    // A NaN length fails this comparison and so does not count as zero; code that needs a usable
    // direction must test the coordinates for finiteness as well.
    bool isZeroLength(const Tol& tol = GeContextT<Tag>::gTol) const { return length() <= tol.equalVector(); }
    bool isUnitLength(const Tol& tol = GeContextT<Tag>::gTol) const {
        return std::fabs(length() - 1.0) <= tol.equalVector();
    }
    // The unit vector in this direction. A vector without one (of zero length, or with a coordinate that
    // is not a finite number) is returned unchanged, and so is a unit vector (within rounding,
    // detail::kUnitRounding).
    GeVector3dT normal(const Tol& tol = GeContextT<Tag>::gTol) const {
        const double len = length();
        // Finite coordinates can still have a length too large for a double: (1.5e308, 1.5e308, 0)
        // measures about 2.1e308. Such a vector does have a direction, so it is scaled down and
        // normalised by a second call instead of being returned as it is.
        if (std::isinf(len) && std::isfinite(x) && std::isfinite(y) && std::isfinite(z))
            return detail::boundedForProducts(*this).normal(tol); // a length beyond the largest double
        // The negated comparison also catches a NaN length, which a plain len <= tolerance would
        // let through to the division. Returning a near-unit vector untouched keeps its bits, so
        // repeated normalising does not drift; the in-plane reference vector of the arcs depends
        // on that.
        if (!(len > tol.equalVector()) || !std::isfinite(len) ||
            std::fabs(len - 1.0) <= detail::kUnitRounding)
            return *this;
        return *this / len;
    }
    GeVector3dT& normalize(const Tol& tol = GeContextT<Tag>::gTol) { return *this = normal(tol); }

    bool isEqualTo(const GeVector3dT& v, const Tol& tol = GeContextT<Tag>::gTol) const {
        return (*this - v).length() <= tol.equalVector();
    }
    bool operator==(const GeVector3dT& v) const { return isEqualTo(v); }
    bool operator!=(const GeVector3dT& v) const { return !isEqualTo(v); }

    bool isParallelTo(const GeVector3dT& v, const Tol& tol = GeContextT<Tag>::gTol) const {
        // Without this test a zero vector would have a zero cross product with everything and pass
        // as parallel to every vector.
        if (isZeroLength(tol) || v.isZeroLength(tol))
            return false;
        // For unit vectors the cross product's length is the sine of the angle, so the tolerance
        // acts as an angle in radians when small. Opposite directions pass too; isCodirectionalTo
        // rejects them by the sign of the dot product.
        return normal(tol).crossProduct(v.normal(tol)).length() <= tol.equalVector();
    }
    bool isCodirectionalTo(const GeVector3dT& v, const Tol& tol = GeContextT<Tag>::gTol) const {
        return isParallelTo(v, tol) && dotProduct(v) > 0.0;
    }
    bool isPerpendicularTo(const GeVector3dT& v, const Tol& tol = GeContextT<Tag>::gTol) const {
        // A zero vector has a zero dot product with everything and would otherwise pass as
        // perpendicular.
        if (isZeroLength(tol) || v.isZeroLength(tol))
            return false;
        return std::fabs(normal(tol).dotProduct(v.normal(tol))) <= tol.equalVector();
    }
    // Unsigned angle in [0, pi]. The angle does not depend on the lengths, so huge vectors are scaled
    // down first and their products stay finite.
    double angleTo(const GeVector3dT& v) const {
        const GeVector3dT a = detail::boundedForProducts(*this), b = detail::boundedForProducts(v);
        // The two arguments are the sine and cosine of the angle times the same product of
        // lengths, which cancels. Unlike an arc cosine this stays accurate near 0 and pi and can't
        // leave its domain through rounding. For (1, 0, 0) and (0, 2, 0) it is atan2(2, 0) = pi/2.
        return std::atan2(a.crossProduct(b).length(), a.dotProduct(b));
    }
    // Angle in [0, 2 pi) measured counterclockwise about the reference vector.
    double angleTo(const GeVector3dT& v, const GeVector3dT& reference) const {
        const double a = angleTo(v);
        // The cross product points along the reference for a counterclockwise turn and against it
        // for a clockwise one. From (1, 0, 0) to (0, -1, 0) about Z the unsigned angle is pi/2 and
        // the cross product (0, 0, -1), so the result is 3 pi/2. When it is perpendicular to the
        // reference, the unsigned angle stands.
        const GeVector3dT turn = detail::boundedForProducts(
            detail::boundedForProducts(*this).crossProduct(detail::boundedForProducts(v)));
        const double turned =
            turn.dotProduct(detail::boundedForProducts(reference)) < 0.0 ? 2.0 * kGePi - a : a;
        // For a tiny clockwise angle 2 pi - a rounds to 2 pi itself; folding that to 0 keeps the
        // range half open.
        return turned >= 2.0 * kGePi ? 0.0 : turned;
    }
    // A unit vector perpendicular to this one, chosen by the arbitrary-axis rule of drawing files: the
    // world Y axis crossed with this vector when it lies near the Z axis, else the Z axis crossed with it.
    GeVector3dT perpVector() const {
        // Normalised first because the limit below applies to the components of a unit vector. A
        // zero vector stays zero and so does the result.
        const GeVector3dT n = normal();
        const double limit = 1.0 / 64.0;
        // Crossing Z with a vector close to Z would give a very short product with a poorly
        // determined direction, hence the switch to Y. Z itself gives Y x Z = X. With n.x = 0.02,
        // above 1/64 = 0.015625, and n.y = 0, Z is used and the result is Y: the vector jumps at
        // the limit, so don't expect continuity, and changing the limit changes the frames of
        // existing normals.
        const GeVector3dT w = (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? kYAxis : kZAxis;
        return w.crossProduct(n).normal();
    }
    GeVector3dT& transformBy(const Matrix& m);
    GeVector3dT& setToProduct(const Matrix& m, const GeVector3dT& v) { return *this = v, transformBy(m); }
    GeVector3dT& rotateBy(double angle, const GeVector3dT& axis);
};

// The constants follow the classes because each needs its own complete type; inline permits the
// definitions in a header included many times.
template <class Tag> inline const GePoint3dT<Tag> GePoint3dT<Tag>::kOrigin{0.0, 0.0, 0.0};
template <class Tag> inline const GeVector3dT<Tag> GeVector3dT<Tag>::kIdentity{0.0, 0.0, 0.0};
template <class Tag> inline const GeVector3dT<Tag> GeVector3dT<Tag>::kXAxis{1.0, 0.0, 0.0};
template <class Tag> inline const GeVector3dT<Tag> GeVector3dT<Tag>::kYAxis{0.0, 1.0, 0.0};
template <class Tag> inline const GeVector3dT<Tag> GeVector3dT<Tag>::kZAxis{0.0, 0.0, 1.0};

// Maps column vectors, so in a product the right factor acts first. The builders write a last row
// of 0 0 0 1, but entries are public and a projective row is honoured when points are transformed.
template <class Tag> class GeMatrix3dT {
public:
    using Point = GePoint3dT<Tag>;
    using Vector = GeVector3dT<Tag>;
    using Tol = GeTolT<Tag>;
    using Plane = GePlaneT<Tag>;

    // Row-major; a point is a column (x, y, z, 1), so the translation is entry[0..2][3].
    double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    // The member initialiser makes a default matrix the identity; setToIdentity and kIdentity rely
    // on it.
    GeMatrix3dT() = default;

    static const GeMatrix3dT kIdentity;

    double operator()(int row, int column) const { return entry[row][column]; }
    double& operator()(int row, int column) { return entry[row][column]; }

    GeMatrix3dT& setToIdentity() { return *this = GeMatrix3dT(); }
    bool isEqualTo(const GeMatrix3dT& m, const Tol& tol = GeContextT<Tag>::gTol) const {
        // Every entry, the translation included, is compared against the same absolute vector
        // limit; neither the size of the entries nor the point tolerance plays a part.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (std::fabs(entry[r][c] - m.entry[r][c]) > tol.equalVector())
                    return false;
        return true;
    }
    bool operator==(const GeMatrix3dT& m) const { return isEqualTo(m); }
    bool operator!=(const GeMatrix3dT& m) const { return !isEqualTo(m); }

    GeMatrix3dT operator*(const GeMatrix3dT& m) const {
        // The sums go into a separate matrix, so the operands are read intact even when both are
        // the same object or the result is assigned back to one of them.
        GeMatrix3dT product;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                double s = 0.0;
                for (int k = 0; k < 4; ++k)
                    s += entry[r][k] * m.entry[k][c];
                product.entry[r][c] = s;
            }
        return product;
    }
    GeMatrix3dT& operator*=(const GeMatrix3dT& m) { return *this = *this * m; }
    // this := left * this (apply this first, then left).
    GeMatrix3dT& preMultBy(const GeMatrix3dT& left) { return *this = left * *this; }
    // this := this * right (apply right first, then this).
    GeMatrix3dT& postMultBy(const GeMatrix3dT& right) { return *this = *this * right; }
    GeMatrix3dT& setToProduct(const GeMatrix3dT& a, const GeMatrix3dT& b) { return *this = a * b; }

    GeMatrix3dT transpose() const {
        GeMatrix3dT t;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                t.entry[r][c] = entry[c][r];
        return t;
    }
    double det() const;
    // Inverse by Gauss-Jordan elimination with partial pivoting; false (and `out` untouched) when a
    // pivot falls to `tol` times the largest entry, or an entry is not a finite number.
    bool inverse(GeMatrix3dT& out, double tol = 1e-14) const;
    // The inverse; a singular matrix is returned unchanged (see isSingular).
    GeMatrix3dT inverse() const {
        // Starts as a copy so that a failed elimination, which leaves its output alone, returns
        // the original matrix.
        GeMatrix3dT out = *this;
        inverse(out);
        return out;
    }
    // Gives no sign of failure: a singular matrix simply stays as it was. Use the overload
    // returning bool where that matters.
    GeMatrix3dT& invert() { return *this = inverse(); }
    // Runs the whole elimination and discards the result. When the inverse is needed anyway, call
    // the bool overload once instead of testing first.
    bool isSingular(double tol = 1e-14) const {
        GeMatrix3dT unused;
        return !inverse(unused, tol);
    }

    Vector translation() const { return {entry[0][3], entry[1][3], entry[2][3]}; }
    // Touches only the last column of the upper rows; rotation and scaling entries keep their
    // values.
    GeMatrix3dT& setTranslation(const Vector& v) {
        entry[0][3] = v.x;
        entry[1][3] = v.y;
        entry[2][3] = v.z;
        return *this;
    }
    // Columns: the images of the three axes and of the origin.
    void getCoordSystem(Point& origin, Vector& xAxis, Vector& yAxis, Vector& zAxis) const {
        xAxis.set(entry[0][0], entry[1][0], entry[2][0]);
        yAxis.set(entry[0][1], entry[1][1], entry[2][1]);
        zAxis.set(entry[0][2], entry[1][2], entry[2][2]);
        origin.set(entry[0][3], entry[1][3], entry[2][3]);
    }
    GeMatrix3dT& setCoordSystem(const Point& origin, const Vector& xAxis, const Vector& yAxis,
                                const Vector& zAxis) {
        // Restores the last row to 0 0 0 1, which the loop below does not write. The axes are
        // stored as given, with no demand for unit length or right angles.
        setToIdentity();
        for (int r = 0; r < 3; ++r) {
            entry[r][0] = xAxis[r];
            entry[r][1] = yAxis[r];
            entry[r][2] = zAxis[r];
            entry[r][3] = origin[r];
        }
        return *this;
    }
    // Largest factor by which the matrix stretches a unit axis.
    double scale() const;
    bool isUniScaledOrtho(const Tol& tol = GeContextT<Tag>::gTol) const;

    // The reset must come first, since setTranslation leaves the other entries alone.
    GeMatrix3dT& setToTranslation(const Vector& v) { return setToIdentity().setTranslation(v); }
    GeMatrix3dT& setToRotation(double angle, const Vector& axis, const Point& center = Point::kOrigin);
    GeMatrix3dT& setToScaling(double factor, const Point& center = Point::kOrigin);
    GeMatrix3dT& setToMirroring(const Point& center);
    GeMatrix3dT& setToMirroring(const Plane& plane);
    GeMatrix3dT& setToAlignCoordSys(const Point& fromOrigin, const Vector& fromX, const Vector& fromY,
                                    const Vector& fromZ, const Point& toOrigin, const Vector& toX,
                                    const Vector& toY, const Vector& toZ);
    // The plane's own frame (origin, arbitrary-axis X, Y, normal) carried into world coordinates.
    GeMatrix3dT& setToPlaneToWorld(const Vector& normal);
    GeMatrix3dT& setToPlaneToWorld(const Plane& plane);
    // Builds the plane frame in this matrix and then inverts it in place, so world coordinates
    // come out relative to the plane's axes.
    GeMatrix3dT& setToWorldToPlane(const Vector& normal) { return setToPlaneToWorld(normal).invert(); }
    GeMatrix3dT& setToWorldToPlane(const Plane& plane) { return setToPlaneToWorld(plane).invert(); }

    // The static builders work on a temporary and return by value, so the result is copied before
    // the temporary, to which the setter returns a reference, is gone.
    static GeMatrix3dT translation(const Vector& v) { return GeMatrix3dT().setToTranslation(v); }
    static GeMatrix3dT rotation(double angle, const Vector& axis, const Point& center = Point::kOrigin) {
        return GeMatrix3dT().setToRotation(angle, axis, center);
    }
    static GeMatrix3dT scaling(double factor, const Point& center = Point::kOrigin) {
        return GeMatrix3dT().setToScaling(factor, center);
    }
    static GeMatrix3dT mirroring(const Point& center) { return GeMatrix3dT().setToMirroring(center); }
    static GeMatrix3dT mirroring(const Plane& plane) { return GeMatrix3dT().setToMirroring(plane); }
    static GeMatrix3dT alignCoordSys(const Point& fromOrigin, const Vector& fromX, const Vector& fromY,
                                     const Vector& fromZ, const Point& toOrigin, const Vector& toX,
                                     const Vector& toY, const Vector& toZ) {
        return GeMatrix3dT().setToAlignCoordSys(fromOrigin, fromX, fromY, fromZ, toOrigin, toX, toY, toZ);
    }
    static GeMatrix3dT planeToWorld(const Vector& normal) { return GeMatrix3dT().setToPlaneToWorld(normal); }
    static GeMatrix3dT planeToWorld(const Plane& plane) { return GeMatrix3dT().setToPlaneToWorld(plane); }
    static GeMatrix3dT worldToPlane(const Vector& normal) { return GeMatrix3dT().setToWorldToPlane(normal); }
    static GeMatrix3dT worldToPlane(const Plane& plane) { return GeMatrix3dT().setToWorldToPlane(plane); }
};

template <class Tag> inline const GeMatrix3dT<Tag> GeMatrix3dT<Tag>::kIdentity{};

// Transforms a copy, leaving the argument unchanged. The overload for vectors drops the
// translation, so the operand's type decides whether it takes part.
template <class Tag> inline GePoint3dT<Tag> operator*(const GeMatrix3dT<Tag>& m, const GePoint3dT<Tag>& p) {
    return GePoint3dT<Tag>(p).transformBy(m);
}
template <class Tag> inline GeVector3dT<Tag> operator*(const GeMatrix3dT<Tag>& m, const GeVector3dT<Tag>& v) {
    return GeVector3dT<Tag>(v).transformBy(m);
}

// ---- out-of-class members ----

template <class Tag> GePoint3dT<Tag>& GePoint3dT<Tag>::transformBy(const Matrix& m) {
    const auto& e = m.entry;
    // All sums are finished before set overwrites x, y and z, as each one needs the old values.
    const double nx = e[0][0] * x + e[0][1] * y + e[0][2] * z + e[0][3];
    const double ny = e[1][0] * x + e[1][1] * y + e[1][2] * z + e[1][3];
    const double nz = e[2][0] * x + e[2][1] * y + e[2][2] * z + e[2][3];
    const double w = e[3][0] * x + e[3][1] * y + e[3][2] * z + e[3][3];
    // w is 1 for an affine matrix and the division is skipped. With last row 0 0 0 2 and an
    // otherwise identity matrix, (2, 4, 6) has w = 2 and becomes (1, 2, 3). A point with w = 0 has
    // no finite image; its undivided coordinates are stored.
    if (w != 1.0 && w != 0.0)
        return set(nx / w, ny / w, nz / w);
    return set(nx, ny, nz);
}

template <class Tag>
GePoint3dT<Tag>& GePoint3dT<Tag>::rotateBy(double angle, const Vector& axis, const GePoint3dT& center) {
    // Builds a full matrix on each call; to turn many points by the same angle, make the rotation
    // once and apply it to them.
    return transformBy(Matrix::rotation(angle, axis, center));
}

template <class Tag> GeVector3dT<Tag>& GeVector3dT<Tag>::transformBy(const Matrix& m) {
    const auto& e = m.entry;
    // Neither the translation nor the last row is used. A surface normal sent through a
    // non-uniform scaling need not stay perpendicular, which is why the circular arc transforms
    // its in-plane axes and takes the new normal from their cross product.
    return set(e[0][0] * x + e[0][1] * y + e[0][2] * z, e[1][0] * x + e[1][1] * y + e[1][2] * z,
               e[2][0] * x + e[2][1] * y + e[2][2] * z);
}

template <class Tag> GeVector3dT<Tag>& GeVector3dT<Tag>::rotateBy(double angle, const GeVector3dT& axis) {
    return transformBy(Matrix::rotation(angle, axis));
}

template <class Tag> double GeMatrix3dT<Tag>::det() const {
    // Laplace expansion along 2x2 minors of the first two rows.
    const auto& m = entry;
    // Each s is a minor of rows 0 and 1, each c the minor of rows 2 and 3 on the two remaining
    // columns: s0 uses columns 0 and 1, c5 columns 2 and 3. With last row 0 0 0 1, c0, c1 and c3
    // vanish and the sum is the determinant of the upper left 3x3 block. Mirroring through a point
    // has s0 = 1 and c5 = -1, so -1 in total.
    const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

template <class Tag> bool GeMatrix3dT<Tag>::inverse(GeMatrix3dT& out, double tol) const {
    // The left half starts as this matrix and the right half as the identity. Row operations that
    // turn the left half into the identity turn the right one into the inverse.
    double a[4][8];
    double largest = 0.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = entry[r][c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
            if (!std::isfinite(entry[r][c]))
                return false;
            largest = std::fmax(largest, std::fabs(entry[r][c]));
        }
    if (!(largest > 0.0) || !std::isfinite(largest))
        return false;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        // Takes the largest remaining entry of the column as pivot, which limits rounding growth
        // and copes with a zero on the diagonal, as in a matrix that swaps the X and Y axes.
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        // The limit is relative, so multiplying the whole matrix by a factor does not change the
        // verdict. The largest entry is sought over all sixteen, translation included: with 1e6
        // there, the default limit is 1e-8.
        if (std::fabs(a[pivot][col]) <= tol * largest)
            return false;
        if (pivot != col)
            for (int c = 0; c < 8; ++c)
                std::swap(a[pivot][c], a[col][c]);
        // Copied because the loop divides the pivot entry too; reading it again after that would
        // divide the rest of the row by 1.
        const double p = a[col][col];
        for (int c = 0; c < 8; ++c)
            a[col][c] /= p;
        for (int r = 0; r < 4; ++r) {
            // Rows above and below the pivot are both cleared, so no back substitution is needed
            // afterwards.
            if (r == col || a[r][col] == 0.0)
                continue;
            // Saved before the loop for the same reason as the pivot: the entry it comes from
            // becomes zero on the way.
            const double f = a[r][col];
            for (int c = 0; c < 8; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    // The output is written only after all four pivots have passed, and from the work array, so it
    // may be this matrix itself.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.entry[r][c] = a[r][c + 4];
    return true;
}

template <class Tag> double GeMatrix3dT<Tag>::scale() const {
    Point origin;
    Vector axes[3];
    getCoordSystem(origin, axes[0], axes[1], axes[2]);
    // Only the three columns are measured, and lengths lose the sign: scaling by -2 gives 2. With
    // shear it does not bound every direction: columns (1, 0, 0), (1, 1, 0), (0, 0, 1) give about
    // 1.41, yet the unit vector along (1, 1, 0) is stretched to about 1.58.
    return std::fmax(axes[0].length(), std::fmax(axes[1].length(), axes[2].length()));
}

template <class Tag> bool GeMatrix3dT<Tag>::isUniScaledOrtho(const Tol& tol) const {
    // Compared exactly, since the affine builders store these values literally; any projective
    // part rules the matrix out.
    if (entry[3][0] != 0.0 || entry[3][1] != 0.0 || entry[3][2] != 0.0 || entry[3][3] != 1.0)
        return false;
    Point origin;
    Vector axes[3];
    getCoordSystem(origin, axes[0], axes[1], axes[2]);
    const double s = axes[0].length();
    // A zero first axis has to be refused here, because the limits below shrink to zero with s and
    // three zero axes would satisfy them.
    if (s <= tol.equalVector())
        return false;
    for (int i = 0; i < 3; ++i) {
        // Limits grow with the matrix: by s for lengths and by s squared for dot products. With a
        // vector tolerance of 1e-10 and s = 5 they are 5e-7 and 2.5e-6. No orientation is tested,
        // so mirrored matrices pass as well.
        if (std::fabs(axes[i].length() - s) > tol.equalVector() * s * 1e3)
            return false;
        for (int j = i + 1; j < 3; ++j)
            if (std::fabs(axes[i].dotProduct(axes[j])) > tol.equalVector() * s * s * 1e3)
                return false;
    }
    return true;
}

template <class Tag>
GeMatrix3dT<Tag>& GeMatrix3dT<Tag>::setToRotation(double angle, const Vector& axis, const Point& center) {
    // The formula holds for a unit axis, so the caller may pass any length but must pass a vector
    // that has a direction.
    const Vector u = axis.normal();
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    // Clears an earlier translation and last row; the lines below set only the 3x3 block. About Z
    // by pi/2, c = 0 and s = 1, so entry[1][0] = 1 and entry[0][1] = -1: X turns to Y,
    // counterclockwise seen from the tip of the axis.
    setToIdentity();
    entry[0][0] = t * u.x * u.x + c;
    entry[0][1] = t * u.x * u.y - s * u.z;
    entry[0][2] = t * u.x * u.z + s * u.y;
    entry[1][0] = t * u.x * u.y + s * u.z;
    entry[1][1] = t * u.y * u.y + c;
    entry[1][2] = t * u.y * u.z - s * u.x;
    entry[2][0] = t * u.x * u.z - s * u.y;
    entry[2][1] = t * u.y * u.z + s * u.x;
    entry[2][2] = t * u.z * u.z + c;
    // Keep the centre fixed: T(center) * R * T(-center).
    const Vector shift = center.asVector() - Vector(center.asVector()).transformBy(*this);
    // Needs the finished 3x3 block, as the shift is the centre minus its rotated image. For a half
    // turn about Z with centre (1, 0, 0) the image is (-1, 0, 0) and the shift (2, 0, 0), which
    // brings the centre back to itself.
    return setTranslation(shift);
}

template <class Tag> GeMatrix3dT<Tag>& GeMatrix3dT<Tag>::setToScaling(double factor, const Point& center) {
    setToIdentity();
    for (int i = 0; i < 3; ++i) {
        entry[i][i] = factor;
        // Chosen so that the centre maps to itself: factor 3 and centre 2 give a translation of
        // -4, and 3 * 2 - 4 = 2. A factor of 0 yields a singular matrix.
        entry[i][3] = center[i] * (1.0 - factor);
    }
    return *this;
}

template <class Tag> GeMatrix3dT<Tag>& GeMatrix3dT<Tag>::setToMirroring(const Point& center) {
    // Scaling by -1 sends each coordinate x to 2c - x. This reverses handedness in space, so the
    // determinant is -1.
    return setToScaling(-1.0, center);
}

template <class Tag>
GeMatrix3dT<Tag>& GeMatrix3dT<Tag>::setToAlignCoordSys(const Point& fromOrigin, const Vector& fromX,
                                                       const Vector& fromY, const Vector& fromZ,
                                                       const Point& toOrigin, const Vector& toX,
                                                       const Vector& toY, const Vector& toZ) {
    GeMatrix3dT from, to;
    from.setCoordSystem(fromOrigin, fromX, fromY, fromZ);
    to.setCoordSystem(toOrigin, toX, toY, toZ);
    // The inverse reads a point's coordinates in the source frame, and the left factor places the
    // same coordinates in the target frame. The source axes must be linearly independent, as
    // inverse() returns a singular frame unchanged. Lengths count: a unit source axis matched to a
    // target axis of length 2 stretches by 2.
    return *this = to * from.inverse();
}

template <class Tag> GeMatrix3dT<Tag>& GeMatrix3dT<Tag>::setToPlaneToWorld(const Vector& normal) {
    const Vector n = normal.normal();
    const Vector xAxis = n.perpVector();
    // Normal cross X makes the frame right-handed. The normal Z gives the world axes and thus the
    // identity; the normal -Z gives X = (-1, 0, 0) and Y = (0, 1, 0).
    const Vector yAxis = n.crossProduct(xAxis).normal();
    // A normal alone fixes no position, so the frame sits at the world origin. The normal must
    // have a direction: a zero vector would produce three zero axes.
    return setCoordSystem(Point::kOrigin, xAxis, yAxis, n);
}

} // namespace krsge
