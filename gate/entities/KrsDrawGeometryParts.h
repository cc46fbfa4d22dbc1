// The list drawing's own parts, shared by its source files (the list walk with its attributes, the
// curves and polylines, the annotations, the nested and surface kinds). Not for other callers.
#pragma once

#include "entities/KrsDrawGeometry.h"
#include "entities/KrsSelectionMarkers.h"

#include "KrGeL.h"
#include "graphics.h"

#include <cmath>
#include <vector>

class krsText;
class krsRepeatedShape;
struct krsArrow;
struct krsMesh;
struct krsObjGeomRef;
struct krsTriangle;

namespace krs::draw {

// One list being drawn: its arguments and its marker counter.
struct ListDrawing {
    const KrsDrawTarget& target;
    uint32_t flags = 0;
    int32_t style = 0;
    const KrGeomPartStateArray* parts = nullptr;
    KrHatchCache* cache = nullptr;
    AcDbEntity* host = nullptr;
    AcDbDatabase* database = nullptr;
    const KrsEntityGeometry* pattern = nullptr;
    double scale = 1.0;
    intptr_t counter = KRS_MARKER_BASE;

    AcGiSubEntityTraits& traits() const { return target.common->subEntityTraits(); }
    AcGiGeometry& geometry() const { return *target.geometry; }
    bool numbered() const { return (flags & KRS_DRAW_NUMBERED) != 0; }
    // The next selection marker, when numbering.
    void nextMarker() {
        if (numbered())
            traits().setSelectionMarker(++counter);
    }
    // Marker 0 (no sub-entity), when numbering.
    void clearMarker() const {
        if (numbered())
            traits().setSelectionMarker(0);
    }
    bool aborted() const { return target.common->regenAbort(); }
    double deviation(AcGiDeviationType type, const KrGePoint3d& at) const;
    bool plotting() const;
};

AcGePoint3d toHost(const KrGePoint3d& p);
AcGeVector3d toHost(const KrGeVector3d& v);

inline constexpr double kPi = 3.14159265358979323846;
// The point at a distance from `p` in the direction of the angle (in the x-y plane).
inline KrGePoint3d polar(const KrGePoint3d& p, double angle, double distance) {
    return KrGePoint3d(p.x + distance * std::cos(angle), p.y + distance * std::sin(angle), p.z);
}

// Points of a curve between two parameters, close enough to it for the deviation (at least two).
void samplePoints(const KrGeCurve3d& curve, double from, double to, double deviation,
                  std::vector<AcGePoint3d>& points);
// A polyline through the points (the regeneration abort is the geometry's answer).
bool polyline(const ListDrawing& drawing, const std::vector<AcGePoint3d>& points);
// A filled shell of one face (fill always, then fill never), with the current colour index for all
// edges and the current layer for the face when `withData` is set.
void filledFace(const ListDrawing& drawing, const std::vector<AcGePoint3d>& points, bool withData);

// The curve kinds (KrsDrawGeometryCurves.cpp).
void drawCircArc(const ListDrawing& drawing, const KrGeCircArc3d& arc);
void drawEllipticArc(const ListDrawing& drawing, const KrGeEllipArc3d& arc);
void drawSpline(const ListDrawing& drawing, const KrGeNurbCurve3d& spline);
void drawPolyline(ListDrawing& drawing, const krsPline3d& polyline);

// The annotations (KrsDrawGeometryAnnotations.cpp).
void drawText(const ListDrawing& drawing, const krsText& text);
void drawArrow(const ListDrawing& drawing, const krsArrow& arrow);

// The nested and surface kinds (KrsDrawGeometryNested.cpp).
void drawTriangle(const ListDrawing& drawing, const krsTriangle& triangle);
void drawMesh(const ListDrawing& drawing, const krsMesh& mesh);
void drawObjectReference(const ListDrawing& drawing, const krsObjGeomRef& reference);
void drawRepeatedShape(const ListDrawing& drawing, const krsRepeatedShape& shape);

} // namespace krs::draw
