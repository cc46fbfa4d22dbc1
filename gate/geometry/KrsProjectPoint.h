// The projection of a point onto a line in the XY plane, which the palettes' placing code, the
// geometry conversion and the direction modes of point prompts share.
#pragma once

#include "KrGeL.h"
#include "host_api.h"

// Writes x and y of the foot of the perpendicular from `point` to the line through `a` and `b`, in
// the XY plane; z of `foot` is not written. A line whose ends differ in y by at most 1e-4 counts as
// horizontal (the foot is (point.x, a.y), so also when `a` equals `b`), else one whose ends differ in x
// by at most 1e-4 as vertical (a.x, point.y).
void krsProjectPointToLine2d(AcGePoint3d& foot, const AcGePoint3d& point, const AcGePoint3d& a,
                             const AcGePoint3d& b);
void krsProjectPointToLine2d(KrGePoint3d& foot, const KrGePoint3d& point, const KrGePoint3d& a,
                             const KrGePoint3d& b);
