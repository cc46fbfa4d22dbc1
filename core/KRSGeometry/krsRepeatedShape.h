// krsRepeatedShape: elements repeated along a path (the content of a repeated-shape variant): the
// path curve, the line and space lengths, the arc length at which the first element sits, and the
// elements in the coordinate system of the path point (origin at the point, X along the tangent).
// Held on the heap by the variant; its class operators use "KRSGeometry" line 2438.
// It holds variants itself, so it is declared beside the variant rather than with the types library's
// records below it.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeL.h"
#include "krsGeomAllocTags.h"
#include "krsMatrix.h"

class krsRepeatedShape {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsRepeatedShape)

    // The path moves; the elements stay in their local coordinate system.
    void transformBy(const krsMatrix& m) {
        const double scale = krs::geometry::lengthScale(m);
        path.transformBy(m);
        rLineLength *= scale;
        rSpaceLength *= scale;
        rOffset *= scale;
    }

    KrsEntityGeometry path;
    double rLineLength = 0.0;
    double rSpaceLength = 0.0;
    double rOffset = 0.0;
    krsGeomEntArray elements;
};
