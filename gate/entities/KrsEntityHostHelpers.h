// Small geometry helpers of the entity host's drawing: signed angles, the line through two points as
// coefficients, the intersection of two such lines (wide polylines), and platform points as a host
// point array.
#pragma once

#include "KrGeL.h"
#include "host_api.h"
#include "krstempl/KrsArray.h"

// The angle brought into [-pi, pi] by whole turns; pi and -pi themselves stay.
double krsNormalizeAngleSigned(double angle);
// The line a*x + b*y + c = 0 through the two points in their x-y plane (z is not used).
void krsLineCoefficients(const KrGePoint3d& p1, const KrGePoint3d& p2, double& a, double& b, double& c);
// The intersection of a*x + b*y + c = 0 and d*x + e*y + f = 0 (z = 0). False, the point untouched, when
// the lines count as parallel (|a*e - b*d| <= 1e-4).
bool krsIntersectLines(KrGePoint3d& result, double a, double b, double c, double d, double e, double f);
// The same points in the same order.
void krsToAcGePoint3dArray(AcGePoint3dArray& result, const KrsArray<KrGePoint3d>& points);
