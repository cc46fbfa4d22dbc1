// The one numbering of primitives by selection markers, for the drawing and the sub-entity lookup.
#include "entities/KrsSelectionMarkers.h"

#include "kernel/KrsGateSwitches.h"

#include "KrGeomExtendedProp.h"

#include <cmath>

namespace {

// Decides how a geometry list maps to marker numbers. Polylines are first reduced to the shape
// that is drawn, then counted by segment, while simple curves count as one. The lookup replays the
// count from the start of the list, so it gives the right primitive only with the same list, part
// states and visibility switch as when the markers were handed out.
constexpr double kWidthTolerance = 1e-4;

bool hasCurveSegments(const krsPline3d& polyline) {
    for (int i = 0; i < polyline.numVerts(); ++i) {
        const KrGe::EntityId type = polyline.segmentType(i);
        if (type == KrGe::kEllipArc3d || type == KrGe::kNurbCurve3d)
            return true;
    }
    return false;
}

// The copy without the repeated vertices, counted from the end.
void dropRepeatedVertices(const krsPline3d& source, krsPline3d& prepared) {
    KrsArray<KrGePoint3d> points;
    KrsArray<double> bulges;
    for (int i = 0; i < source.numVerts(); ++i) {
        const int n = points.GetSize();
        // Each vertex is compared with the last one kept, so a run of coincident vertices shrinks
        // to its first point with the bulge of its last. For A, B, B, C the result is A, B, C, and
        // the segment to C keeps its arc.
        if (n > 0 && points[n - 1].isEqualTo(source.vertexAt(i), gDefPolTol)) {
            bulges[n - 1] = source.bulgeAt(i); // the later vertex's segment goes on
            continue;
        }
        points.Add(source.vertexAt(i));
        bulges.Add(source.bulgeAt(i));
    }
    prepared.set(points, bulges, source.normal());
    prepared.setClosed(source.isClosedPline());
    double width = 0;
    if (source.getConstantWidth(width))
        prepared.setConstantWidth(width);
    prepared.setUserData(source.userData());
}

} // namespace

bool krsPrepareDrawnPolyline(const krsPline3d& source, krsPline3d& prepared, double& width) {
    source.getConstantWidth(width);
    if (std::fabs(width) <= kWidthTolerance) {
        width = 0;
        // A thin polyline is copied as it stands, repeated vertices and curve segments included.
        // With a single vertex it still answers true, but has no segments and so takes no markers.
        prepared = source;
        return prepared.numVerts() > 0;
    }
    if (hasCurveSegments(source))
        return false;
    dropRepeatedVertices(source, prepared);
    const int n = prepared.numVerts();
    // A closed square stored as five vertices, the last on the first, would count a fifth segment
    // of zero length; cut to four vertices it counts four. The test n > 2 leaves at least two
    // vertices after the cut.
    if (n > 2 && prepared.isClosed() &&
        prepared.vertexAt(0).isEqualTo(prepared.vertexAt(n - 1), gDefPolTol)) {
        KrsArray<KrGePoint3d> points;
        KrsArray<double> bulges;
        for (int i = 0; i < n - 1; ++i) {
            points.Add(prepared.vertexAt(i));
            bulges.Add(prepared.bulgeAt(i));
        }
        prepared.set(points, bulges, source.normal());
        prepared.setClosed(true);
        prepared.setConstantWidth(width);
    }
    return prepared.numVerts() >= 2;
}

int krsPolylineSegmentCount(const krsPline3d& prepared) {
    const int n = prepared.numVerts();
    if (n < 2)
        return 0;
    return prepared.isClosedPline() ? n : n - 1;
}

const KrGeomPartState* krsPartOf(const KrsEntityGeometry& primitive, const KrGeomPartStateArray* parts) {
    if (!parts || parts->GetSize() == 0 || !primitive.hasProperty(kKrGeomPropPartNumber))
        return nullptr;
    const int32_t id = primitive.getIProperty(kKrGeomPropPartNumber);
    // Searched from the back, so that the last state wins when a part number occurs twice.
    for (int i = parts->GetSize() - 1; i >= 0; --i)
        if ((*parts)[i].part == id)
            return &(*parts)[i];
    return nullptr;
}

// A primitive without a part state is never left out, since null means that nothing hides it.
bool krsPartLeftOut(const KrGeomPartState* part) {
    return part && part->visible == 0 && !gbKrsShowInvisibleLines;
}

int krsMarkerCount(const KrsEntityGeometry& primitive) {
    switch (primitive.geometryType()) {
    case kKrsLine:
    case kKrsCircArc:
    case kKrsEllipticArc:
    case kKrsSpline:
    case kKrsXLine:
    case kKrsRay:
        return 1;
    case kKrsPolyline: {
        // Counting needs the prepared copy: the raw vertex count would differ wherever repeated
        // vertices are dropped, and all later markers would shift.
        krsPline3d prepared;
        double width = 0;
        return krsPrepareDrawnPolyline(*primitive.polyline(), prepared, width)
                   ? krsPolylineSegmentCount(prepared)
                   : 0;
    }
    default:
        return 0;
    }
}

bool krsFindMarkedPrimitive(const krsGeomEntArray& list, const KrGeomPartStateArray* parts, intptr_t marker,
                            KrsMarkedPrimitive& found) {
    if (marker <= KRS_MARKER_BASE)
        return false;
    intptr_t counter = KRS_MARKER_BASE;
    for (int i = 0; i < list.GetSize() && counter < marker; ++i) {
        const KrsEntityGeometry& primitive = list[i];
        // Left-out primitives use up no number, so hiding a part moves the markers of everything
        // behind it.
        if (krsPartLeftOut(krsPartOf(primitive, parts)))
            continue;
        if (primitive.geometryType() == kKrsPolyline) {
            double width = 0;
            if (!krsPrepareDrawnPolyline(*primitive.polyline(), found.polyline, width))
                continue;
            const int segments = krsPolylineSegmentCount(found.polyline);
            if (marker <= counter + segments) {
                found.index = i;
                // Take a line, a polyline of three segments and a circle, with markers base+1,
                // base+2 to base+4 and base+5. For base+3 the counter stands at base+1 here, and 3
                // - 1 - 1 gives segment 1, the middle one.
                found.segment = static_cast<int>(marker - counter - 1);
                return true;
            }
            counter += segments;
            continue;
        }
        const int count = krsMarkerCount(primitive);
        if (count > 0 && marker <= counter + count) {
            found.index = i;
            // Minus one tells the caller to use the whole primitive; found.polyline may still hold
            // a polyline passed on the way and must not be read then.
            found.segment = -1;
            return true;
        }
        counter += count;
    }
    return false;
}
