// Hatches: their edges are the boundary loops' edges, numbered on from the first loop (a polyline
// loop's segments, an edge loop's lines, arcs, elliptical arcs and splines), in the hatch's plane.
// One grip in the middle of the extents moves the hatch; a hatch has no stretch points and does not
// explode (the host does not read pattern files, so a pattern's lines are not known).
#include "protocol/native.h"
#include "protocol/polylines.h"

#include <cmath>

namespace cadhost::db::protocol {

namespace {

// A piece of a curve in the hatch's plane coordinates (z = 0).
bool pieceOfCurve(const AcGeCurve3d& curve, geo::Piece& piece) {
    // The type decides which cast is valid. For a type not listed piece is left as it was and
    // false is returned, and edges() then leaves that curve out.
    switch (curve.type()) {
    case AcGe::kLineSeg3d: {
        const auto& segment = static_cast<const AcGeLineSeg3d&>(curve);
        piece = geo::Piece::segment(segment.startPoint(), segment.endPoint());
        return true;
    }
    case AcGe::kCircArc3d: {
        const auto& arc = static_cast<const AcGeCircArc3d&>(curve);
        // The two vectors span the circle, both as long as the radius. With normal Z, reference X
        // and radius 2, u is (2,0,0) and v is (0,2,0), so the angle runs counterclockwise about
        // the normal.
        const AcGeVector3d u = arc.refVec() * arc.radius(),
                           v = arc.normal().crossProduct(arc.refVec()) * arc.radius();
        piece =
            geo::Piece::arc(arc.center(), u, v, arc.startAng(), arc.endAng(), arc.startAng(), arc.endAng());
        return true;
    }
    case AcGe::kEllipArc3d: {
        const auto& arc = static_cast<const AcGeEllipArc3d&>(curve);
        // The same form as the circle, but with two lengths, one for each axis.
        piece = geo::Piece::arc(arc.center(), arc.majorAxis() * arc.majorRadius(),
                                arc.minorAxis() * arc.minorRadius(), arc.startAng(), arc.endAng(),
                                arc.startAng(), arc.endAng());
        return true;
    }
    case AcGe::kNurbCurve3d:
        // The spline is copied into shared ownership, so the piece does not depend on the curve
        // passed in, which may be gone before the piece is.
        piece =
            geo::Piece::curve(std::make_shared<AcGeNurbCurve3d>(static_cast<const AcGeNurbCurve3d&>(curve)));
        return true;
    default:
        return false;
    }
}

// It has no data members, so the one constant object below can serve all hatches; what a method
// needs comes from the entity passed in.
class HatchProtocol : public Native {
public:
    static const AcDbHatch& hatchOf(const AcDbEntity& entity) {
        // The cast is not checked; it holds because the protocol is registered for AcDbHatch.
        return static_cast<const AcDbHatch&>(entity);
    }

    geo::Pieces edges(const AcDbEntity& entity) const override {
        const AcDbHatch& hatch = hatchOf(entity);
        const AcGeVector3d n = hatch.normal().normal();
        // The right factor acts first: plane coordinates are turned into world directions, then
        // raised along the normal. With normal Z and elevation 5, (1,2) becomes (1,2,5).
        const AcGeMatrix3d toWorld =
            AcGeMatrix3d::translation(n * hatch.elevation()) * AcGeMatrix3d::planeToWorld(n);
        geo::Pieces pieces;
        for (int i = 0; i < hatch.numLoops(); ++i) {
            int type = 0;
            AcGePoint2dArray points;
            AcGeDoubleArray bulges;
            AcGeVoidPointerArray curves;
            AcGeIntArray kinds;
            geo::Pieces loop;
            // The form with vertices is tried first; a loop that does not answer it is asked for
            // its edge curves. A loop that answers neither adds no pieces.
            if (hatch.getLoopAt(i, type, points, bulges) == Acad::eOk) {
                Vertices v;
                // The last vertex is joined to the first, so four vertices give four segments.
                v.closed = true;
                v.normal = n;
                for (size_t k = 0; k < points.size(); ++k) {
                    v.points.push_back(AcGePoint3d(points[k].x, points[k].y, 0).transformBy(toWorld));
                    // A missing bulge is read as 0, a straight segment, which keeps the two lists
                    // in step.
                    v.bulges.push_back(k < bulges.size() ? bulges[k] : 0);
                }
                // A loop that repeats its first vertex closes without the extra segment.
                if (v.points.size() > 1 && v.points.front().distanceTo(v.points.back()) <= geo::kPointTol)
                    v.points.pop_back();
                loop = piecesOfVertices(v);
            } else if (hatch.getLoopAt(i, type, curves, kinds) == Acad::eOk) {
                for (void* curve : curves) {
                    geo::Piece piece;
                    if (pieceOfCurve(static_cast<const AcGeCurve2d*>(curve)->curve3d(), piece))
                        loop.push_back(piece.transformed(toWorld));
                }
            }
            for (geo::Piece& piece : loop) {
                // A loop's own markers are replaced by the position in the whole hatch: after a
                // first loop of 4 edges the second starts at 5.
                piece.marker = static_cast<Adesk::GsMarker>(pieces.size() + 1);
                pieces.push_back(piece);
            }
        }
        return pieces;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        AcDbExtents extents;
        // Minimum (0,0,0) and maximum (10,4,0) give a grip at (5,2,0). Without extents there is no
        // grip.
        if (entity.getGeomExtents(extents) == Acad::eOk)
            points.push_back(extents.minPoint() + (extents.maxPoint() - extents.minPoint()) * 0.5);
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray&,
                                     const AcGeVector3d& offset) const override {
        // The indices can be ignored, because subMoveGripPointsAt has already checked them and
        // there is a single grip.
        return entity.transformBy(AcGeMatrix3d::translation(offset));
    }
    // Leaving the list empty means subMoveStretchPointsAt has no point that an index could name.
    void stretchPoints(const AcDbEntity&, AcGePoint3dArray&) const override {}
    void list(const AcDbEntity& entity) const override {
        const AcDbHatch& hatch = hatchOf(entity);
        listLine(L"    pattern " + std::wstring(hatch.patternName()) + L", scale " +
                 number(hatch.patternScale()) + L", angle " + degrees(hatch.patternAngle()) + L", style " +
                 (hatch.hatchStyle() == AcDbHatch::kOuter    ? L"outer"
                  : hatch.hatchStyle() == AcDbHatch::kIgnore ? L"ignore"
                                                             : L"normal") +
                 L", " + std::to_wstring(hatch.numLoops()) + (hatch.numLoops() == 1 ? L" loop" : L" loops"));
        if (hatch.isGradient()) {
            std::vector<AcCmColor> colors;
            std::vector<float> values;
            hatch.getGradientColors(colors, values);
            std::wstring line = L"    gradient " + std::wstring(hatch.gradientName()) + L", colors";
            for (const AcCmColor& color : colors)
                line += color.isByACI()
                            ? L" " + std::to_wstring(color.colorIndex())
                            : L" " + std::to_wstring(color.red()) + L"," + std::to_wstring(color.green()) +
                                  L"," + std::to_wstring(color.blue());
            listLine(line + L", angle " + degrees(hatch.gradientAngle()));
        }
        if (hatch.associative()) { // the objects its loops were made from
            AcDbObjectIdArray boundaries;
            hatch.getAssocObjIds(boundaries);
            std::wstring line = L"    associative, boundaries";
            for (const AcDbObjectId& id : boundaries)
                line += L" " + handleText(id);
            // An associative hatch without recorded boundary objects is listed with the bare word,
            // not with an empty list.
            listLine(boundaries.empty() ? L"    associative" : line);
        }
        for (int i = 0; i < hatch.numLoops(); ++i) {
            int type = 0;
            AcGePoint2dArray vertices;
            AcGeDoubleArray bulges;
            if (hatch.getLoopAt(i, type, vertices, bulges) == Acad::eOk) {
                std::wstring line = L"    loop of " + std::to_wstring(vertices.size()) + L" vertices:";
                for (size_t k = 0; k < vertices.size(); ++k) {
                    line += L" " + pointText(vertices[k]);
                    if (k < bulges.size() && bulges[k] != 0) // the arc to the next vertex
                        line += L" bulge " + number(bulges[k]);
                }
                listLine(line);
                // A loop listed by its vertices must not be asked again for edges below.
                continue;
            }
            AcGeVoidPointerArray edges;
            AcGeIntArray types;
            if (hatch.getLoopAt(i, type, edges, types) == Acad::eOk)
                listLine(L"    loop of " + std::to_wstring(edges.size()) + L" edges");
        }
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        const AcDbHatch& hatch = hatchOf(entity);
        // The origin is lifted by the elevation along the unit normal, the same shift that edges()
        // uses, so the plane contains the edges.
        plane.set(AcGePoint3d::kOrigin + hatch.normal().normal() * hatch.elevation(), hatch.normal());
        planarity = AcDb::kPlanar;
        return true;
    }
};

const HatchProtocol kHatch;
// The variable exists so that the registration runs during static initialization. kHatch stands
// above it because objects in one source file are initialized in order, and its static lifetime
// keeps the registered pointer valid.
const bool kHatchRegistered = registerNative(L"AcDbHatch", &kHatch);

} // namespace

} // namespace cadhost::db::protocol
