// What the polyline classes' protocols share: vertices with bulges in a plane as pieces, and the
// transformation of old-style polylines (their vertices are objects of their own).
#pragma once

#include "protocol/native.h"

namespace cadhost::db::protocol {

// A polyline's vertices in world coordinates with the bulge of the segment each starts.
struct Vertices {
    std::vector<AcGePoint3d> points;
    std::vector<double> bulges;
    bool closed = false;
    AcGeVector3d normal{0, 0, 1};
};
// Segment i runs over the parameter [i, i + 1] (an arc where its bulge is not 0), marker i + 1.
geo::Pieces piecesOfVertices(const Vertices& vertices);
Vertices verticesOf(const AcDbPolyline& polyline);
// Transforms an old-style polyline's vertices (opened for write) and plane; the polyline is open for
// write.
Acad::ErrorStatus transformOldPolyline(AcDbCurve& polyline, const AcGeMatrix3d& matrix);

} // namespace cadhost::db::protocol
