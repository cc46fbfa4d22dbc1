// The platform's geometry library: points, vectors, matrices, tolerances, curves and surfaces under the
// platform's KrGe names. The implementation is the geometry core shared with the host's geometry
// library, so each KrGe value type has the same layout as the host type of the same shape.
#pragma once

#include "krsge/ge_all.h"

namespace krsge {
// Defined once, in the library.
template <> GeTolT<KrGeTag> GeContextT<KrGeTag>::gTol;

#define KRGEL_EXTERN_TEMPLATE(T) extern template class T<KrGeTag>;
KRSGE_FOR_EACH_ENTITY_TEMPLATE(KRGEL_EXTERN_TEMPLATE)
#undef KRGEL_EXTERN_TEMPLATE
} // namespace krsge

// Kind codes: KrGe::kLineSeg3d and so on, answered by KrGeEntity3d::type().
struct KrGe : krsge::GeKinds {};

using KrGeTol = krsge::GeTolT<krsge::KrGeTag>;
using KrGeContext = krsge::GeContextT<krsge::KrGeTag>;

using KrGePoint2d = krsge::GePoint2dT<krsge::KrGeTag>;
using KrGeVector2d = krsge::GeVector2dT<krsge::KrGeTag>;
using KrGePoint3d = krsge::GePoint3dT<krsge::KrGeTag>;
using KrGeVector3d = krsge::GeVector3dT<krsge::KrGeTag>;
using KrGeMatrix3d = krsge::GeMatrix3dT<krsge::KrGeTag>;
using KrGeInterval = krsge::GeIntervalT<krsge::KrGeTag>;
using KrGeKnotVector = krsge::GeKnotVectorT<krsge::KrGeTag>;
using KrGePoint3dArray = krsge::GePoint3dArrayT<krsge::KrGeTag>;
using KrGeDoubleArray = krsge::GeDoubleArray;

using KrGeEntity3d = krsge::GeEntity3dT<krsge::KrGeTag>;
using KrGeCurve3d = krsge::GeCurve3dT<krsge::KrGeTag>;
using KrGeSurface = krsge::GeSurfaceT<krsge::KrGeTag>;
using KrGeLinearEnt3d = krsge::GeLinearEnt3dT<krsge::KrGeTag>;
using KrGeLine3d = krsge::GeLine3dT<krsge::KrGeTag>;
using KrGeRay3d = krsge::GeRay3dT<krsge::KrGeTag>;
using KrGeLineSeg3d = krsge::GeLineSeg3dT<krsge::KrGeTag>;
using KrGeCircArc3d = krsge::GeCircArc3dT<krsge::KrGeTag>;
using KrGeEllipArc3d = krsge::GeEllipArc3dT<krsge::KrGeTag>;
using KrGeNurbCurve3d = krsge::GeNurbCurve3dT<krsge::KrGeTag>;
using KrGePlane = krsge::GePlaneT<krsge::KrGeTag>;
using KrGeNurbSurface = krsge::GeNurbSurfaceT<krsge::KrGeTag>;

using KrGePoint2dArray = std::vector<KrGePoint2d>;
using KrGeEntity2d = krsge::GeEntity2dT<krsge::KrGeTag>;
using KrGeCurve2d = krsge::GeCurve2dT<krsge::KrGeTag>;
using KrGeLineSeg2d = krsge::GeLineSeg2dT<krsge::KrGeTag>;
using KrGeCircArc2d = krsge::GeCircArc2dT<krsge::KrGeTag>;
using KrGeEllipArc2d = krsge::GeEllipArc2dT<krsge::KrGeTag>;
using KrGeNurbCurve2d = krsge::GeNurbCurve2dT<krsge::KrGeTag>;
