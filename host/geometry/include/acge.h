// The host's geometry library: points, vectors, matrices, tolerances, curves and surfaces under the
// host's AcGe names. The implementation is the geometry core that the platform's geometry library
// shares; each AcGe type has the layout of the KrGe type of the same shape, so a reference to one may be
// reinterpreted as the other. The types stay distinct, so conversions between the two are explicit.
#pragma once

#include "krsge/ge_all.h"

namespace krsge {
// Defined once, in the library.
template <> GeTolT<AcGeTag> GeContextT<AcGeTag>::gTol;

#define ACGE_EXTERN_TEMPLATE(T) extern template class T<AcGeTag>;
KRSGE_FOR_EACH_ENTITY_TEMPLATE(ACGE_EXTERN_TEMPLATE)
#undef ACGE_EXTERN_TEMPLATE

// Scalar times vector, which the host's library offers (found by argument-dependent lookup).
inline GeVector3dT<AcGeTag> operator*(double s, const GeVector3dT<AcGeTag>& v) {
    return v * s;
}
inline GeVector2dT<AcGeTag> operator*(double s, const GeVector2dT<AcGeTag>& v) {
    return v * s;
}
} // namespace krsge

// Kind codes: AcGe::kNurbCurve3d and so on, answered by AcGeEntity3d::type().
struct AcGe : krsge::GeKinds {};

using AcGeTol = krsge::GeTolT<krsge::AcGeTag>;
using AcGeContext = krsge::GeContextT<krsge::AcGeTag>;

using AcGePoint2d = krsge::GePoint2dT<krsge::AcGeTag>;
using AcGeVector2d = krsge::GeVector2dT<krsge::AcGeTag>;
using AcGePoint3d = krsge::GePoint3dT<krsge::AcGeTag>;
using AcGeVector3d = krsge::GeVector3dT<krsge::AcGeTag>;
using AcGeMatrix3d = krsge::GeMatrix3dT<krsge::AcGeTag>;
using AcGeInterval = krsge::GeIntervalT<krsge::AcGeTag>;
using AcGeKnotVector = krsge::GeKnotVectorT<krsge::AcGeTag>;
using AcGePoint3dArray = krsge::GePoint3dArrayT<krsge::AcGeTag>;
using AcGeDoubleArray = krsge::GeDoubleArray;

using AcGeEntity3d = krsge::GeEntity3dT<krsge::AcGeTag>;
using AcGeCurve3d = krsge::GeCurve3dT<krsge::AcGeTag>;
using AcGeSurface = krsge::GeSurfaceT<krsge::AcGeTag>;
using AcGeLinearEnt3d = krsge::GeLinearEnt3dT<krsge::AcGeTag>;
using AcGeLine3d = krsge::GeLine3dT<krsge::AcGeTag>;
using AcGeRay3d = krsge::GeRay3dT<krsge::AcGeTag>;
using AcGeLineSeg3d = krsge::GeLineSeg3dT<krsge::AcGeTag>;
using AcGeCircArc3d = krsge::GeCircArc3dT<krsge::AcGeTag>;
using AcGeEllipArc3d = krsge::GeEllipArc3dT<krsge::AcGeTag>;
using AcGeNurbCurve3d = krsge::GeNurbCurve3dT<krsge::AcGeTag>;
using AcGePlane = krsge::GePlaneT<krsge::AcGeTag>;
using AcGeNurbSurface = krsge::GeNurbSurfaceT<krsge::AcGeTag>;

using AcGePoint2dArray = std::vector<AcGePoint2d>;
using AcGeIntArray = std::vector<int>;
using AcGeVoidPointerArray = std::vector<void*>;
using AcGeEntity2d = krsge::GeEntity2dT<krsge::AcGeTag>;
using AcGeCurve2d = krsge::GeCurve2dT<krsge::AcGeTag>;
using AcGeLineSeg2d = krsge::GeLineSeg2dT<krsge::AcGeTag>;
using AcGeCircArc2d = krsge::GeCircArc2dT<krsge::AcGeTag>;
using AcGeEllipArc2d = krsge::GeEllipArc2dT<krsge::AcGeTag>;
using AcGeNurbCurve2d = krsge::GeNurbCurve2dT<krsge::AcGeTag>;
