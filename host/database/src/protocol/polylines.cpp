// Polylines: lightweight, old-style 2D (vertices with bulges in a plane) and 3D (straight segments).
// Segment i is edge i + 1 over the parameter [i, i + 1]. Grips and stretch points are the vertices;
// a polyline explodes into its lines and arcs; its ends extend along their first and last segment;
// its split and offset curves are lightweight polylines. A 3D polyline is not split (its pieces would
// need vertex objects, which the host makes only in a database: eNotImplementedYet).
#include "protocol/polylines.h"

#include <algorithm>
#include <cmath>

namespace cadhost::db::protocol {

// Answers the entity protocol for three polyline classes through one shared form, Vertices: world
// points, bulges, a normal and a closed flag. piecesOfVertices turns that form into pieces, on
// which edges, path and explode build; grip moves and extensions go back through setVertex, one
// vertex at a time. Split and offset work on the pieces of the path handed in and make new
// polylines with polylineOfPieces. Grip indices, vertex indices and piece parameters follow the
// same vertex order, so reading and writing must agree on it. transformOldPolyline stands apart
// and rewrites the vertex objects directly.
geo::Pieces piecesOfVertices(const Vertices& v) {
    geo::Pieces pieces;
    const size_t n = v.points.size();
    // Fewer than two points make no segment. Four points make three segments when open and four
    // when closed, the last one running back to point 0 through the modulo below.
    const size_t segments = n < 2 ? 0 : (v.closed ? n : n - 1);
    for (size_t i = 0; i < segments; ++i) {
        const AcGePoint3d& a = v.points[i];
        const AcGePoint3d& b = v.points[(i + 1) % n];
        // The bulge list may be shorter than the points; a segment without an entry is straight.
        const double bulge = i < v.bulges.size() ? v.bulges[i] : 0;
        const double from = static_cast<double>(i), to = from + 1;
        // A bulge sets an arc relative to its chord, so with both ends on one point there is no
        // arc to build. Such a segment still becomes a piece, since skipping it would break the
        // rule that piece i covers [i, i + 1].
        geo::Piece piece = std::fabs(bulge) > 1e-12 && a.distanceTo(b) > geo::kPointTol
                               ? geo::Piece::bulgeArc(a, b, bulge, v.normal, from, to)
                               : geo::Piece::segment(a, b, from, to);
        piece.marker = static_cast<Adesk::GsMarker>(i + 1);
        pieces.push_back(piece);
    }
    return pieces;
}

Vertices verticesOf(const AcDbPolyline& polyline) {
    Vertices v;
    v.closed = polyline.isClosed();
    v.normal = polyline.normal();
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        // The 3D point selects the overload that gives world coordinates, as Vertices needs; the
        // listing further down uses the 2D overload for plane coordinates.
        AcGePoint3d at;
        double bulge = 0;
        polyline.getPointAt(i, at);
        polyline.getBulgeAt(i, bulge);
        v.points.push_back(at);
        v.bulges.push_back(bulge);
    }
    return v;
}

namespace {

// Measures the point along the plane's axes from the world origin, so the height above the plane
// is lost and the elevation stays whatever the polyline holds. With the normal along Z, (3, 4, 7)
// becomes (3, 4).
AcGePoint2d toPlane(const AcGePoint3d& world, const AcGeVector3d& normal) {
    const AcGeVector3d x = geo::planeXAxis(normal), y = normal.normal().crossProduct(x);
    return AcGePoint2d(world.asVector().dotProduct(x), world.asVector().dotProduct(y));
}

// The pieces of [a, b] of the path's parameter.
void partsBetween(const geo::Pieces& pieces, double a, double b, geo::Pieces& parts) {
    // Each piece is cut to its overlap with [a, b]. A piece outside the range gives hi below lo,
    // and one only touching it gives about zero; both are dropped, so no empty segments reach the
    // new polyline.
    for (const geo::Piece& piece : pieces) {
        const double lo = std::max(a, piece.from), hi = std::min(b, piece.to);
        if (hi - lo > 1e-12)
            parts.push_back(piece.part(lo, hi));
    }
}

// The angle in the arc's own frame, between -pi and pi. On a circular arc u and v are equally
// long, so their length cancels in atan2; on an ellipse it would not.
double angleIn(const geo::Piece& arc, const AcGePoint3d& p) {
    const AcGeVector3d w = p - arc.origin;
    return std::atan2(w.dotProduct(arc.v), w.dotProduct(arc.u));
}

// A polyline at a distance: each segment moved, neighbours cut or lengthened to meet.
AcDbPolyline* offsetPolyline(const geo::Pieces& pieces, const AcGeVector3d& normal, double distance,
                             bool closed, const AcDbEntity* like) {
    const size_t n = pieces.size();
    std::vector<geo::Piece> moved(n);
    // One segment that cannot be offset fails the whole polyline. Nothing has been allocated yet,
    // so returning null leaves nothing to free.
    for (size_t k = 0; k < n; ++k)
        if (!offsetPiece(pieces[k], normal, distance, moved[k]))
            return nullptr;
    // The ends are kept apart from the moved pieces: the joints below change only these lists,
    // while each piece keeps its line or circle and its sweep for the rebuilding step.
    std::vector<AcGePoint3d> starts(n), ends(n);
    for (size_t k = 0; k < n; ++k)
        starts[k] = moved[k].startPoint(), ends[k] = moved[k].endPoint();
    // An open polyline has n - 1 joints and keeps its two outer ends; a closed one also joins the
    // last segment to the first.
    for (size_t k = 0; k + 1 < n || (closed && k < n); ++k) {
        const size_t next = (k + 1) % n;
        if (ends[k].distanceTo(starts[next]) <= geo::kPointTol)
            continue;
        std::vector<AcGePoint3d> crossings;
        // Both pieces may run beyond both ends, which covers an inner corner, where they are cut,
        // and an outer one, where they are lengthened. Moving (0,0)-(10,0)-(10,10) outwards by 1
        // leaves ends at (10,-1) and (11,0), and the extended lines meet at (11,-1).
        geo::intersect(moved[k], {true, true}, moved[next], {true, true}, nullptr, crossings);
        if (crossings.empty())
            continue;
        const AcGePoint3d vertex = pieces[k].endPoint();
        // A circle can cross its neighbour twice; the crossing nearest to the original vertex is
        // the one that belongs to this corner.
        const AcGePoint3d joint = *std::min_element(crossings.begin(), crossings.end(),
                                                    [&](const AcGePoint3d& a, const AcGePoint3d& b) {
                                                        return a.distanceTo(vertex) < b.distanceTo(vertex);
                                                    });
        ends[k] = joint, starts[next] = joint;
    }
    geo::Pieces result;
    for (size_t k = 0; k < n; ++k) {
        const double from = static_cast<double>(k), to = from + 1;
        if (moved[k].isLinear()) {
            result.push_back(geo::Piece::segment(starts[k], ends[k], from, to));
            continue;
        }
        // The arc stays on its moved circle and only its end angles follow the new joints.
        const double a0 = angleIn(moved[k], starts[k]);
        double sweep = angleIn(moved[k], ends[k]) - a0;
        // The difference of two angles is right only up to whole turns, so the turn closest to the
        // moved arc's sweep is added. For an arc of 270 degrees whose angles differ by -90,
        // round(360 / 360) = 1 turn brings it back to 270; this also keeps the direction of
        // clockwise arcs.
        sweep += 2 * kPi * std::round((moved[k].sweep() - sweep) / (2 * kPi));
        result.push_back(geo::Piece::arc(moved[k].origin, moved[k].u, moved[k].v, a0, a0 + sweep, from, to));
    }
    return polylineOfPieces(result, normal, closed, like);
}

// The protocol of a polyline given by vertices; the classes read and write their vertices.
class VertexPolylineProtocol : public Native {
public:
    // World points in a stable order: the position in this list is the index that setVertex takes.
    virtual Vertices vertices(const AcDbEntity& entity) const = 0;
    // Sets vertex i to a world point (in the polyline's plane) and, when given, the bulge it starts.
    virtual Acad::ErrorStatus setVertex(AcDbEntity& entity, size_t index, const AcGePoint3d& world,
                                        const double* bulge) const = 0;
    // True when the vertices are bound to a plane with one normal. Grip moves then stay in that
    // plane, and split can make lightweight polylines.
    virtual bool flat() const { return true; }

    geo::Pieces edges(const AcDbEntity& entity) const override { return piecesOfVertices(vertices(entity)); }
    bool path(const AcDbEntity& entity, geo::Path& path) const override {
        path.pieces = edges(entity);
        path.closed = vertices(entity).closed;
        return true;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const Vertices v = vertices(entity);
        points.insert(points.end(), v.points.begin(), v.points.end());
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        // Positions are read once before any vertex is written, so each target is the old position
        // plus the move.
        const Vertices v = vertices(entity);
        AcGeVector3d move = offset;
        // A flat polyline has one elevation for its vertices, so the part of the offset along the
        // normal is taken out: with the normal along Z, (1, 2, 5) moves a vertex by (1, 2, 0).
        if (flat())
            move -= v.normal.normal() * offset.dotProduct(v.normal.normal());
        std::vector<bool> done(v.points.size(), false);
        for (int index : indices) {
            if (done[index])
                continue;
            done[index] = true;
            // The null bulge leaves the bulges as they are, so an arc next to a moved vertex keeps
            // its included angle and changes its radius.
            if (Acad::ErrorStatus status = setVertex(entity, index, v.points[index] + move, nullptr);
                status != Acad::eOk)
                return status;
        }
        return Acad::eOk;
    }
    Acad::ErrorStatus explode(const AcDbEntity& entity, AcDbVoidPtrArray& parts) const override {
        for (const geo::Piece& piece : edges(entity))
            if (AcDbCurve* curve = curveOfPiece(piece, &entity))
                parts.push_back(curve);
        return Acad::eOk;
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        const Vertices v = vertices(entity);
        // The plane passes through the first vertex, so without vertices there is none to give.
        if (v.points.empty())
            return false;
        plane.set(v.points.front(), v.normal);
        planarity = AcDb::kPlanar;
        return true;
    }
    Acad::ErrorStatus extend(AcDbCurve& curve, const geo::Path& path, bool atStart,
                             double param) const override {
        const Vertices v = vertices(curve);
        const geo::Piece& piece = atStart ? path.pieces.front() : path.pieces.back();
        // The parameter lies beyond the piece's range, and point() carries the line or circle on
        // to it at the same rate.
        const AcGePoint3d to = piece.point(param);
        if (!piece.isArc())
            return setVertex(curve, atStart ? 0 : v.points.size() - 1, to, nullptr);
        // The whole new sweep, measured from the end that stays. A quarter arc over [0, 1] has a
        // rate of pi / 2; extended at its end to parameter 2 it sweeps pi.
        const double sweep = atStart ? (piece.to - param) * piece.rate : (param - piece.from) * piece.rate;
        // A full turn would bring the moving end back onto the fixed one, and a bulge cannot
        // describe an arc without a chord.
        if (std::fabs(sweep) >= 2 * kPi)
            return Acad::eInvalidInput;
        // A bulge is signed about the polyline's normal, while the sweep is signed about the arc's
        // own frame, so the sign flips when the two face opposite ways. The bulge is the tangent
        // of a quarter of the sweep: a sweep of pi gives tan(pi / 4) = 1, a half circle.
        const double about = piece.u.crossProduct(piece.v).dotProduct(v.normal) > 0 ? 1 : -1;
        const double bulge = std::tan(sweep * about / 4);
        if (atStart)
            return setVertex(curve, 0, to, &bulge);
        // A bulge is stored on the vertex that starts its segment. At the start that is the vertex
        // being moved; at the end it is the one before the last, which is written back in place
        // with the new bulge before the last vertex moves.
        const size_t last = v.points.size() - 1;
        if (Acad::ErrorStatus status = setVertex(curve, last - 1, v.points[last - 1], &bulge);
            status != Acad::eOk)
            return status;
        return setVertex(curve, last, to, nullptr);
    }
    Acad::ErrorStatus split(const AcDbCurve& curve, const geo::Path& path, const std::vector<double>& at,
                            AcDbVoidPtrArray& pieces) const override {
        if (!flat())
            return Acad::eNotImplementedYet;
        const AcGeVector3d normal = vertices(curve).normal;
        const auto add = [&](const geo::Pieces& parts) {
            if (!parts.empty())
                pieces.push_back(polylineOfPieces(parts, normal, false, &curve));
        };
        // Only the stretches between neighbouring entries are made, so on an open path the list
        // must hold both ends, in ascending order, to cover the whole curve. The test is written
        // as i + 1 < size because size - 1 would wrap round on an empty list.
        for (size_t i = 0; i + 1 < at.size(); ++i) {
            geo::Pieces parts;
            partsBetween(path.pieces, at[i], at[i + 1], parts);
            add(parts);
        }
        // On a closed path the stretch over the seam is still to come, and its two halves go into
        // one polyline. With parameters 0 to 4 cut at 1 and 3, the loop gives [1, 3] and this
        // gives [3, 4] followed by [0, 1]. The list needs at least one entry here.
        if (path.closed) {
            geo::Pieces parts;
            partsBetween(path.pieces, at.back(), path.endParam(), parts);
            partsBetween(path.pieces, path.startParam(), at.front(), parts);
            add(parts);
        }
        return Acad::eOk;
    }
    Acad::ErrorStatus offset(const AcDbCurve& curve, const geo::Path& path, const AcGeVector3d& normal,
                             double distance, AcDbVoidPtrArray& curves) const override {
        // A null result means that some segment could not be offset; the output list is then left
        // untouched.
        AcDbPolyline* moved = offsetPolyline(path.pieces, normal, distance, path.closed, &curve);
        if (!moved)
            return Acad::eInvalidInput;
        curves.push_back(moved);
        return Acad::eOk;
    }

protected:
    static void listVertices(const Vertices& v) {
        listLine(std::wstring(L"    ") + (v.closed ? L"closed" : L"open") + L", " +
                 std::to_wstring(v.points.size()) + L" vertices");
        for (size_t i = 0; i < v.points.size(); ++i)
            listLine(L"    at " + pointText(v.points[i]) +
                     (i < v.bulges.size() && v.bulges[i] != 0 ? L" bulge " + number(v.bulges[i]) : L""));
    }
};

class LightweightPolylineProtocol : public VertexPolylineProtocol {
public:
    Vertices vertices(const AcDbEntity& entity) const override {
        return verticesOf(static_cast<const AcDbPolyline&>(entity));
    }
    Acad::ErrorStatus setVertex(AcDbEntity& entity, size_t index, const AcGePoint3d& world,
                                const double* bulge) const override {
        auto& polyline = static_cast<AcDbPolyline&>(entity);
        const unsigned int i = static_cast<unsigned int>(index);
        // The point goes in as plane coordinates, and the elevation is not touched. A null bulge
        // likewise leaves the stored one alone.
        if (Acad::ErrorStatus status = polyline.setPointAt(i, toPlane(world, polyline.normal()));
            status != Acad::eOk)
            return status;
        return bulge ? polyline.setBulgeAt(i, *bulge) : Acad::eOk;
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        const auto& polyline = static_cast<const AcDbPolyline&>(entity);
        // Built from the elevation rather than from a vertex, so it also answers for a polyline
        // without vertices, where the inherited version returns false.
        plane.set(AcGePoint3d::kOrigin + polyline.normal().normal() * polyline.elevation(),
                  polyline.normal());
        planarity = AcDb::kPlanar;
        return true;
    }
    void list(const AcDbEntity& entity) const override {
        const auto& polyline = static_cast<const AcDbPolyline&>(entity);
        listLine(std::wstring(L"    ") + (polyline.isClosed() ? L"closed" : L"open") + L", " +
                 std::to_wstring(polyline.numVerts()) + L" vertices, constant width " +
                 number(polyline.constantWidth()));
        for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
            // Listed points are plane coordinates, not world ones, because the 2D overload is
            // called.
            AcGePoint2d at;
            double bulge = 0, startWidth = 0, endWidth = 0;
            polyline.getPointAt(i, at);
            polyline.getBulgeAt(i, bulge);
            polyline.getWidthsAt(i, startWidth, endWidth);
            std::wstring line = L"    at " + pointText(at);
            if (bulge != 0)
                line += L" bulge " + number(bulge);
            if (startWidth != 0 || endWidth != 0)
                line += L" widths " + number(startWidth) + L" " + number(endWidth);
            listLine(line);
        }
    }
};

// Old-style polylines read and write their vertex objects.
template <class Polyline, class Vertex> class OldPolylineProtocol : public VertexPolylineProtocol {
public:
    // Chooses between the two vertex kinds at compile time: only 2D vertices have bulges and plane
    // coordinates, so the 3D branch must not even compile those calls.
    static constexpr bool k2d = std::is_same_v<Polyline, AcDb2dPolyline>;

    // Both vertices() and setVertex() index this filtered list. If only one of them skipped erased
    // or foreign objects, a grip would move the wrong vertex.
    static std::vector<AcDbObjectId> vertexIds(const AcDbEntity& entity) {
        std::vector<AcDbObjectId> ids;
        for (const AcDbObjectId& id : static_cast<const Polyline&>(entity).ownedSequence().items)
            if (!id.isErased() && objectOf<Vertex>(id))
                ids.push_back(id);
        return ids;
    }
    static AcGeVector3d normalOf(const AcDbEntity& entity) {
        if constexpr (k2d)
            return static_cast<const Polyline&>(entity).normal();
        return AcGeVector3d::kZAxis;
    }

    Vertices vertices(const AcDbEntity& entity) const override {
        Vertices v;
        const auto& polyline = static_cast<const Polyline&>(entity);
        v.closed = polyline.isClosed();
        v.normal = normalOf(entity);
        for (const AcDbObjectId& id : vertexIds(entity)) {
            const Vertex* vertex = objectOf<Vertex>(id);
            if constexpr (k2d) {
                // Plane coordinates at the polyline's elevation.
                const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(v.normal);
                // The vertex's own z is ignored in favour of the polyline's elevation, which keeps
                // the points in one plane.
                const AcGePoint3d at(vertex->position().x, vertex->position().y, polyline.elevation());
                v.points.push_back(AcGePoint3d(at).transformBy(toWorld));
                v.bulges.push_back(vertex->bulge());
            } else {
                v.points.push_back(vertex->position());
                v.bulges.push_back(0);
            }
        }
        return v;
    }
    Acad::ErrorStatus setVertex(AcDbEntity& entity, size_t index, const AcGePoint3d& world,
                                const double* bulge) const override {
        const auto ids = vertexIds(entity);
        Vertex* vertex = nullptr;
        if (index >= ids.size())
            return Acad::eInvalidInput;
        // Opened for writing, so every path after a successful open must reach close() below; that
        // is why the status is carried along instead of returned at once.
        if (Acad::ErrorStatus status = acdbOpenObject(vertex, ids[index], AcDb::kForWrite);
            status != Acad::eOk)
            return status;
        Acad::ErrorStatus status;
        if constexpr (k2d) {
            const AcGePoint2d at = toPlane(world, normalOf(entity));
            // Only x and y change. The stored z plays no part in the world position, so it is
            // written back as it was.
            status = vertex->setPosition(AcGePoint3d(at.x, at.y, vertex->position().z));
            if (status == Acad::eOk && bulge)
                status = vertex->setBulge(*bulge);
        } else {
            status = vertex->setPosition(world);
        }
        vertex->close();
        return status;
    }
    bool flat() const override { return k2d; }
    // A copy would need vertex objects of its own, which the host makes only in a database: a 2D
    // polyline's copy is a lightweight polyline; a 3D polyline has none.
    Acad::ErrorStatus transformedCopy(const AcDbEntity& entity, const AcGeMatrix3d& matrix,
                                      AcDbEntity*& copy) const override {
        // Cleared first, so the caller sees null on each failing return.
        copy = nullptr;
        if (!k2d)
            return Acad::eNotImplementedYet;
        const Vertices v = vertices(entity);
        AcDbPolyline* polyline = polylineOfPieces(piecesOfVertices(v), v.normal, v.closed, &entity);
        // A single vertex forms no segment, so piecesOfVertices gives nothing for it and the
        // vertex is added by hand.
        if (v.points.size() == 1)
            polyline->addVertexAt(0, toPlane(v.points.front(), v.normal));
        if (Acad::ErrorStatus status = polyline->transformBy(matrix); status != Acad::eOk) {
            // The copy has not been handed out yet, so it is freed here.
            delete polyline;
            return status;
        }
        copy = polyline;
        return Acad::eOk;
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        const Vertices v = vertices(entity);
        if (v.points.empty())
            return false;
        if constexpr (k2d) {
            plane.set(v.points.front(), v.normal);
            planarity = AcDb::kPlanar;
            return true;
        }
        // A 3D polyline is flat when its vertices lie in one plane.
        return planeOfPoints(v.points, AcGeVector3d::kZAxis, plane, planarity);
    }
    void list(const AcDbEntity& entity) const override { listVertices(vertices(entity)); }
};

const LightweightPolylineProtocol kPolyline;
const OldPolylineProtocol<AcDb2dPolyline, AcDb2dVertex> k2dPolyline;
const OldPolylineProtocol<AcDb3dPolyline, AcDb3dPolylineVertex> k3dPolyline;
// The protocol objects stand above this line because their addresses are registered while it is
// initialised; a failed registration stops the ones after it.
const bool kPolylinesRegistered = registerNative(L"AcDbPolyline", &kPolyline) &&
                                  registerNative(L"AcDb2dPolyline", &k2dPolyline) &&
                                  registerNative(L"AcDb3dPolyline", &k3dPolyline);

} // namespace

// Transforms the vertex objects in place, then the plane they are stored in. The refusals all come
// before the first write, so a returned error means that nothing has changed.
Acad::ErrorStatus transformOldPolyline(AcDbCurve& curve, const AcGeMatrix3d& matrix) {
    auto* flat = AcDb2dPolyline::cast(&curve);
    auto* spatial = AcDb3dPolyline::cast(&curve);
    if (!flat && !spatial)
        return Acad::eNotApplicable;
    const AcDbOwnedSequence& sequence = flat ? flat->ownedSequence() : spatial->ownedSequence();
    // Only a polyline's own vertices move (a copy outside the database would share another's).
    for (const AcDbObjectId& id : sequence.items)
        if (auto* vertex = objectOf<AcDbVertex>(id);
            !curve.isDatabaseResident() || (vertex && vertex->ownerId() != curve.objectId()))
            return Acad::eNotApplicable;
    // A non-uniform scale turns a circular arc into an elliptical one, which a bulge cannot
    // express. One curved segment is enough to refuse; straight polylines go on.
    if (flat && !matrix.isUniScaledOrtho()) {
        for (const AcDbObjectId& id : sequence.items)
            if (auto* vertex = objectOf<AcDb2dVertex>(id); vertex && vertex->bulge() != 0)
                return Acad::eCannotScaleNonUniformly;
    }
    AcGeVector3d normal = flat ? flat->normal() : AcGeVector3d::kZAxis;
    const AcGeMatrix3d oldToWorld = AcGeMatrix3d::planeToWorld(normal);
    AcGeVector3d newNormal = AcGeVector3d(normal).transformBy(matrix);
    // Under a non-uniform matrix the transformed normal need not stay at right angles to the
    // transformed plane. The plane's two axes do stay in it, so their cross product gives the new
    // normal.
    if (flat && !matrix.isUniScaledOrtho()) {
        const AcGeVector3d x = geo::planeXAxis(normal), y = normal.crossProduct(x);
        newNormal = AcGeVector3d(x).transformBy(matrix).crossProduct(AcGeVector3d(y).transformBy(matrix));
    }
    // A matrix that flattens the plane to a line or a point leaves no normal, and normalising a
    // zero vector would give no direction.
    if (newNormal.isZeroLength())
        return Acad::eInvalidInput;
    newNormal.normalize();
    // A mirror reverses the sense of turning about the carried-over normal, so the bulges must
    // change sign. In the non-uniform case no bulge is left to flip.
    const bool mirrored = matrix.det() < 0 && matrix.isUniScaledOrtho();
    AcGeMatrix3d toNewPlane;
    AcGeMatrix3d::planeToWorld(newNormal).inverse(toNewPlane);
    double elevation = flat ? flat->elevation() : 0;
    bool first = true;
    for (const AcDbObjectId& id : sequence.items) {
        AcDbVertex* vertex = nullptr;
        if (id.isErased() || acdbOpenObject(vertex, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        if (flat) {
            auto* flatVertex = static_cast<AcDb2dVertex*>(vertex);
            // Old plane to world, through the matrix, then into the new plane's axes. The old
            // elevation is read on each round, so the polyline's own values may change only after
            // the loop.
            const AcGePoint3d at = AcGePoint3d(vertex->position().x, vertex->position().y, flat->elevation())
                                       .transformBy(oldToWorld)
                                       .transformBy(matrix)
                                       .transformBy(toNewPlane);
            // The vertices share one plane before and after, so the z of the first one is the new
            // elevation for them all.
            if (first)
                elevation = at.z, first = false;
            vertex->setPosition(AcGePoint3d(at.x, at.y, vertex->position().z));
            if (mirrored)
                flatVertex->setBulge(-flatVertex->bulge());
            const double scale = matrix.scale();
            flatVertex->setStartWidth(flatVertex->startWidth() * scale);
            flatVertex->setEndWidth(flatVertex->endWidth() * scale);
        } else {
            vertex->setPosition(AcGePoint3d(vertex->position()).transformBy(matrix));
        }
        vertex->close();
    }
    // With no vertex opened the elevation keeps its old value, while the normal is still replaced.
    if (flat) {
        flat->setNormal(newNormal);
        flat->setElevation(elevation);
    }
    return Acad::eOk;
}

} // namespace cadhost::db::protocol
