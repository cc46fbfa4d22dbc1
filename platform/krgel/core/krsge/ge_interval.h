// Parameter interval of a curve or surface: bounded, half-bounded or unbounded.
#pragma once

#include <cmath>

namespace krsge {

// Each bound is stored with its own flag, and the flag alone says whether the number beside it
// counts. The set functions write both numbers and both flags together, and the queries test the
// flags before they use a bound. A default-constructed interval has both flags off and so accepts
// every parameter. The tolerance is kept apart from the bounds: changing the bounds leaves it
// alone, and it widens the comparisons but not the length.
template <class Tag> class GeIntervalT {
public:
    GeIntervalT() = default; // unbounded
    GeIntervalT(double lower, double upper, double tol = 1e-12) : mTol(tol) { set(lower, upper); }

    GeIntervalT& set(double lower, double upper) {
        // Sorting keeps mLower <= mUpper whatever the argument order: set(5, 2) stores [2, 5].
        mLower = std::fmin(lower, upper);
        mUpper = std::fmax(lower, upper);
        mBoundedBelow = mBoundedAbove = true;
        return *this;
    }
    GeIntervalT& setUnbounded() {
        mLower = mUpper = 0.0;
        mBoundedBelow = mBoundedAbove = false;
        return *this;
    }
    // Bounded on one side only: below when `boundedBelow`, else above.
    GeIntervalT& set(bool boundedBelow, double bound) {
        // The open side gets the same number, so callers must check the flags before using a
        // bound.
        mLower = mUpper = bound;
        mBoundedBelow = boundedBelow;
        mBoundedAbove = !boundedBelow;
        return *this;
    }

    double lowerBound() const { return mLower; }
    double upperBound() const { return mUpper; }
    void getBounds(double& lower, double& upper) const {
        lower = mLower;
        upper = mUpper;
    }
    bool isBounded() const { return mBoundedBelow && mBoundedAbove; }
    bool isBoundedBelow() const { return mBoundedBelow; }
    bool isBoundedAbove() const { return mBoundedAbove; }
    bool isUnBounded() const { return !mBoundedBelow && !mBoundedAbove; }
    // Length of a bounded interval; -1 for an interval without both bounds.
    double length() const { return isBounded() ? mUpper - mLower : -1.0; }
    double tolerance() const { return mTol; }
    void setTolerance(double tol) { mTol = tol; }
    bool contains(double t) const {
        return (!mBoundedBelow || t >= mLower - mTol) && (!mBoundedAbove || t <= mUpper + mTol);
    }
    // Only this interval's tolerance is used, so swapping the operands can change the answer.
    bool isEqualTo(const GeIntervalT& other) const {
        return mBoundedBelow == other.mBoundedBelow && mBoundedAbove == other.mBoundedAbove &&
               (!mBoundedBelow || std::fabs(mLower - other.mLower) <= mTol) &&
               (!mBoundedAbove || std::fabs(mUpper - other.mUpper) <= mTol);
    }

private:
    double mLower = 0.0;
    double mUpper = 0.0;
    double mTol = 1e-12;
    bool mBoundedBelow = false;
    bool mBoundedAbove = false;
};

} // namespace krsge
