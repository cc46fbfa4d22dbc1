// Snap points of edges: ends, midpoints, centres, quadrants, the nearest point, feet of perpendiculars
// and tangent points, for every kind of piece.
#pragma once

#include "protocol/native.h"

namespace cadhost::db::protocol {

// Appends the snap points of `mode` of the edges (all, or the one of `marker`).
void edgeSnapPoints(const geo::Pieces& edges, AcDb::OsnapMode mode, Adesk::GsMarker marker,
                    const SnapQuery& query, AcGePoint3dArray& points);

} // namespace cadhost::db::protocol
