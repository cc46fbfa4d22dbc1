// The selection marker of the part of an entity a pick points at: the entity drawn in the current
// view, and the marker of its drawn primitive nearest to the pick. Intersection snaps hand it to
// intersectWith, so entities whose geometry has parts intersect the part that was picked.
#pragma once

#include "host_state.h"

#include <cstdint>

namespace cadhost::detail {

// 0 when nothing the entity draws carries a marker.
intptr_t pickedSelectionMarker(AcDbEntity* entity, const AcGePoint3d& pick, const AcGeMatrix3d& toView);

} // namespace cadhost::detail
