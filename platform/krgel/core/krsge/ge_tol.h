// Tolerance record and the library-wide default tolerance.
#pragma once

// The value types (points and vectors) may be read through a reference to the other library's type
// of the same shape, as the gate does; without this the compiler's type-based alias analysis may
// assume such a write does not change the value read through the original type.
#define KRSGE_VALUE_TYPE __attribute__((may_alias))

namespace krsge {

// Two distances: points closer than equalPoint are equal; vectors whose difference is shorter than
// equalVector are equal (and unit vectors within it are parallel or perpendicular).
template <class Tag> class GeTolT {
public:
    GeTolT() = default;
    GeTolT(double equalPoint, double equalVector) : mEqualPoint(equalPoint), mEqualVector(equalVector) {}

    double equalPoint() const { return mEqualPoint; }
    double equalVector() const { return mEqualVector; }
    void setEqualPoint(double value) { mEqualPoint = value; }
    void setEqualVector(double value) { mEqualVector = value; }

    static constexpr double kDefaultEqualPoint = 1e-10;
    static constexpr double kDefaultEqualVector = 1e-12;

private:
    double mEqualPoint = kDefaultEqualPoint;
    double mEqualVector = kDefaultEqualVector;
};

// The library's global tolerance, used wherever a caller gives none. Each library defines its own
// (one per process), so the platform and the host keep separate tolerances.
template <class Tag> struct GeContextT { static GeTolT<Tag> gTol; };

} // namespace krsge
