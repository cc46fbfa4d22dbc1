// Entity kinds and family tags of the geometry core shared by the platform's geometry library (KrGe
// names) and the host's geometry library (AcGe names).
#pragma once

namespace krsge {

inline constexpr double kGePi = 3.14159265358979323846;

// The family tags make the two libraries' classes distinct types with one implementation and one layout.
struct KrGeTag {};
struct AcGeTag {};

// Kind codes answered by type() and accepted by isKindOf(). The concrete curve codes are the ones the
// platform stores with its geometry; the abstract kinds and the remaining classes use codes of our own
// (200 and up) that no stored data depends on.
struct GeKinds {
    enum EntityId : int {
        kCircArc3d = 11,
        kEllipArc3d = 17,
        kLine3d = 19,
        kLineSeg3d = 23,
        kRay3d = 27,
        kNurbCurve3d = 42,

        kEntity3d = 200,
        kCurve3d = 201,
        kSurface = 202,
        kLinearEnt3d = 203,
        kPlanarEnt = 204,
        kPlane = 205,
        kNurbSurface = 206,

        // Two-dimensional kinds, reserved for the 2D curves of hatch boundaries.
        kEntity2d = 210,
        kCurve2d = 211,
        kLineSeg2d = 212,
        kCircArc2d = 213,
        kEllipArc2d = 214,
        kNurbCurve2d = 215,
    };
};

// Result of the fit-data read of a NURBS curve: the platform's library answers true on success, the
// host's answers a status whose success value is 0, as its other status codes.
template <class Tag> struct GeStatusT {
    using Type = bool;
    static constexpr Type kOk = true;
    static constexpr Type kFailed = false;
};
template <> struct GeStatusT<AcGeTag> {
    using Type = int;
    static constexpr Type kOk = 0;
    static constexpr Type kFailed = 1;
};

} // namespace krsge
