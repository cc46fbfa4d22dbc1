// The numbering of the primitives of a platform entity's geometry list by selection markers, shared
// by the drawing (which gives each numbered primitive its marker) and the sub-entity lookup (which
// finds the primitive or polyline segment of a marker the host picked). Both walk the list through
// this one routine, so a marker always names what was drawn with it.
//
// A list's counter starts at 0x7F7F7F7F and is raised by one before each numbered primitive: the
// first one gets 0x7F7F7F80. Lines, circular and elliptic arcs, splines, construction lines and rays
// take one marker; a polyline takes one per segment of the polyline as drawn (a wide polyline
// cleaned first); nothing else is numbered. Primitives of hidden parts are skipped unless hidden
// parts are shown.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeomPartState.h"

#include <cstdint>

constexpr intptr_t KRS_MARKER_BASE = 0x7F7F7F7F;
constexpr intptr_t KRS_FIRST_MARKER = KRS_MARKER_BASE + 1;

// The polyline as it is drawn: a copy; a wide one (constant width not 0 within 1e-4) without its
// repeated vertices (from the end) and, when logically closed with its last vertex on its first,
// without that last vertex. False when it draws nothing: a wide one with elliptic or spline segments
// or with fewer than two vertices left. `width` answers the constant width (0 for a thin one).
bool krsPrepareDrawnPolyline(const krsPline3d& source, krsPline3d& prepared, double& width);
// The segments of a prepared polyline: vertices, minus one unless logically closed.
int krsPolylineSegmentCount(const krsPline3d& prepared);

// The part state of a primitive (the last one whose part is the primitive's property 256), or null.
const KrGeomPartState* krsPartOf(const KrsEntityGeometry& primitive, const KrGeomPartStateArray* parts);
// Whether a primitive of that part is left out: a hidden part while hidden parts are not shown.
bool krsPartLeftOut(const KrGeomPartState* part);

// How many markers a primitive takes (0: not numbered).
int krsMarkerCount(const KrsEntityGeometry& primitive);

// The primitive a marker names in a list: its index, and for a polyline the segment (else -1) with
// the polyline as drawn. False for a marker no primitive has.
struct KrsMarkedPrimitive {
    int index = -1;
    int segment = -1;
    krsPline3d polyline; // the polyline as drawn, for a segment
};
bool krsFindMarkedPrimitive(const krsGeomEntArray& list, const KrGeomPartStateArray* parts, intptr_t marker,
                            KrsMarkedPrimitive& found);
