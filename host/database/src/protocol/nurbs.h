// Splines between the host's spline entity and the geometry library's NURBS curve, and parts of them.
#pragma once

#include "db_internal.h"

#include <memory>

namespace cadhost::db::protocol {

// The curve of a spline entity (its NURBS data, or the curve through its fit points); null for a
// spline without a definition.
std::shared_ptr<const AcGeNurbCurve3d> nurbsOf(const AcDbSpline& spline);
// A new spline entity of a curve (not in a database).
AcDbSpline* splineOf(const AcGeNurbCurve3d& curve);
// The curve over [a, b] of its parameter, by knot insertion (the same shape exactly); null for a
// range outside its domain or empty.
std::shared_ptr<AcGeNurbCurve3d> nurbsPart(const AcGeNurbCurve3d& curve, double a, double b);
// Two clamped curves of one degree, the second starting where the first ends, as one curve (the
// second's parameter shifted to go on from the first's end); null otherwise.
std::shared_ptr<AcGeNurbCurve3d> nurbsJoin(const AcGeNurbCurve3d& first, const AcGeNurbCurve3d& second);

} // namespace cadhost::db::protocol
