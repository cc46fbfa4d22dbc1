// Lengths and products of vectors whose coordinates are huge or tiny. Squaring a coordinate above about
// 1e154 overflows to infinity, and one below about 1e-154 underflows, so these helpers scale by a
// power of two first. Such a scaling is exact: a computation done on the scaled values and scaled
// back gives the same bits as the plain one wherever the plain one neither overflows nor underflows.
#pragma once

#include <cfloat>
#include <cmath>

namespace krsge::detail {

// The exponent e with `largest` * 2^-e in [0.5, 1), for a finite `largest` above 0.
inline int binaryExponent(double largest) {
    int exponent = 0;
    std::frexp(largest, &exponent);
    return exponent;
}

// The length of (x, y, z) for every finite coordinate; infinite or not a number when a coordinate is.
inline double length3(double x, double y, double z) {
    const double squares = x * x + y * y + z * z;
    if (squares >= DBL_MIN && squares <= DBL_MAX) [[likely]]
        return std::sqrt(squares);
    const double largest = std::fmax(std::fabs(x), std::fmax(std::fabs(y), std::fabs(z)));
    if (std::isnan(squares) || !(largest > 0.0) || std::isinf(largest))
        return std::sqrt(squares); // not a number, zero or infinite
    const int e = binaryExponent(largest);
    const double a = std::ldexp(x, -e), b = std::ldexp(y, -e), c = std::ldexp(z, -e);
    return std::ldexp(std::sqrt(a * a + b * b + c * c), e);
}

// The largest magnitude of a vector's coordinates; not a number when a coordinate is not one.
template <class Vector> double largestCoordinate(const Vector& v) {
    if (std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z))
        return NAN;
    return std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
}

// The vector times 2^exponent, coordinate by coordinate (exact unless the result overflows or
// underflows).
template <class Vector> Vector timesPowerOfTwo(const Vector& v, int exponent) {
    return Vector(std::ldexp(v.x, exponent), std::ldexp(v.y, exponent), std::ldexp(v.z, exponent));
}

// How far from 1 the length of a vector divided by its length may come out through rounding. A vector
// that close to unit length counts as a unit vector and is kept as it is, so that normalizing twice
// gives, bit for bit, what normalizing once gave.
inline constexpr double kUnitRounding = 8 * DBL_EPSILON;

// Coordinates up to this bound keep the sums of their products with unit vectors (and with each other)
// finite.
inline constexpr double kProductSafe = 0x1p510;

// The vector itself, or, when a coordinate is beyond kProductSafe, the vector scaled by a power of two
// into [0.5, 1): for operations that use only its direction (cross products, projections).
template <class Vector> Vector boundedForProducts(const Vector& v) {
    const double largest = largestCoordinate(v);
    if (!(largest > kProductSafe) || std::isinf(largest))
        return v;
    return timesPowerOfTwo(v, -binaryExponent(largest));
}

} // namespace krsge::detail
