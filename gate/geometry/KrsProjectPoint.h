// The projection of a point onto a line in the XY plane, which the palettes' placing code and the
// geometry conversion share.
#pragma once

#include "host_api.h"

// The foot of the perpendicular from `point` to the line through `a` and `b`, in the XY plane
// (z of `a`). A line parallel to an axis (within 1e-4) is handled directly; for `a` equal to `b` the
// foot is `a`.
void krsProjectPointToLine2d(AcGePoint3d& foot, const AcGePoint3d& point, const AcGePoint3d& a,
                             const AcGePoint3d& b);
