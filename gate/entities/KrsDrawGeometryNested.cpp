// The nested and surface kinds of the list drawing: triangles, meshes, references to another object's
// geometry (a host block or entity drawn in place), and repeated shapes (dashes and elements along a
// path curve).
#include "entities/KrsDrawGeometryParts.h"

#include "documents/CIdsManager.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsLinetypes.h"
#include "kernel/KrsColors.h"

#include "Kr3dImages.h"
#include "KRSGeometry/krsRepeatedShape.h"
#include "KRSTypes/KrsFailure.h"
#include "krsGeomRecords.h"

#include "db_entities.h"
#include "db_symtab.h"

#include <algorithm>
#include <cmath>

namespace krs::draw {

namespace {

constexpr double DEF_TOL = 1e-4; // the repeated shapes' length tolerance

// Sets the traits from an entity drawn inside the host entity: by block takes the host entity's.
void setTraitsFrom(const ListDrawing& d, const AcDbEntity* entity) {
    AcGiSubEntityTraits& traits = d.traits();
    const AcCmColor color = entity->color();
    // With no host entity, a by-block colour goes through the same conversion as any other colour;
    // line weight and linetype likewise fall back to the entity's own value.
    if (color.isByBlock() && d.host)
        traits.setTrueColor(KrColorToAcCmEntityColor(KrColorFromAcCmColor(d.host->color())));
    else
        traits.setTrueColor(KrColorToAcCmEntityColor(KrColorFromAcCmColor(color)));
    traits.setLineWeight(entity->lineWeight() == AcDb::kLnWtByBlock && d.host ? d.host->lineWeight()
                                                                              : entity->lineWeight());
    AcDbDatabase* database = entity->database();
    // By block is recognised by comparing ids within the entity's own database, so an entity that
    // is in no database keeps its own linetype id.
    const bool byBlock = database && entity->linetypeId() == database->byBlockLinetype();
    traits.setLineType(byBlock && d.host ? d.host->linetypeId() : entity->linetypeId());
    traits.setLineTypeScale(entity->linetypeScale());
}

// The traits go first, because the entity's draw call starts from whatever is current, and they
// are not put back afterwards. When both targets are present the world one wins.
void drawEntityIn(const ListDrawing& d, AcDbEntity* entity) {
    setTraitsFrom(d, entity);
    if (d.target.world)
        entity->worldDraw(d.target.world);
    else if (d.target.viewport)
        entity->viewportDraw(d.target.viewport);
}

// The parameter of the curve at a distance from its start (bisection over its length).
double paramAtDistance(const KrGeCurve3d& curve, const KrGeInterval& range, double distance) {
    double low = range.lowerBound(), high = range.upperBound();
    if (distance <= 0)
        return low;
    // Each pass halves the gap between low and high; 48 halvings shrink a range of 100 to about
    // 4e-13. On a line of length 10 over [0, 1], distance 2.5 tries 0.5 (length 5, so high moves),
    // then 0.25, and closes in on 0.25. A distance beyond the curve's end converges on the upper
    // bound.
    for (int i = 0; i < 48; ++i) {
        const double middle = (low + high) / 2;
        if (curve.length(range.lowerBound(), middle) < distance)
            low = middle;
        else
            high = middle;
    }
    return (low + high) / 2;
}

// The piece of the curve between two parameters, by its kind.
void drawCurvePiece(const ListDrawing& d, const KrGeCurve3d& curve, double from, double to) {
    if (curve.type() == KrGe::kLineSeg3d) {
        const AcGePoint3d points[2] = {toHost(curve.evalPoint(from)), toHost(curve.evalPoint(to))};
        d.geometry().polyline(2, points);
        return;
    }
    if (curve.type() == KrGe::kCircArc3d) {
        const auto& arc = static_cast<const KrGeCircArc3d&>(curve);
        // The sweep passed is the plain parameter difference, so the arc's parameter has to be its
        // angle in radians; the start direction is the vector from the centre to the point at
        // `from`.
        d.geometry().circularArc(toHost(arc.center()), arc.radius(), toHost(arc.normal()),
                                 toHost(arc.evalPoint(from) - arc.center()), to - from);
        return;
    }
    std::vector<AcGePoint3d> points;
    samplePoints(curve, from, to, d.deviation(kAcGiMaxDevForCurve, curve.evalPoint(from)), points);
    polyline(d, points);
}

// Whether all elements leave their attributes open (they are then drawn with the caller's traits).
bool elementsLeaveAttributesOpen(const krsGeomEntArray& elements) {
    // One element with a colour, weight or linetype of its own makes the answer false for the
    // whole list; an empty list gives true.
    for (int i = 0; i < elements.GetSize(); ++i)
        if (elements[i].m_color != 0xFC000000 || elements[i].m_lineWeight != -4 ||
            elements[i].m_lineType != 0)
            return false;
    return true;
}

void placeElements(const ListDrawing& d, const krsRepeatedShape& shape, const KrGeCurve3d& pCurve,
                   double param) {
    const KrGeVector3d derivative = pCurve.firstDeriv(param);
    // Without a tangent there is no direction to align to, so the placement is logged and left
    // out. This happens before the push, which keeps the transform stack balanced.
    if (derivative.length() == 0) {
        krsLogError(E_FAIL, L"CONTINUEERRIF marco, expr: !derivs.length() ", __FILE__, __LINE__);
        return;
    }
    const KrGeVector3d x = derivative.normal();
    // Local x runs along the path and z stays the world z axis; a tangent of (0, 1, 0) gives y =
    // (-1, 0, 0), so the elements turn with the curve.
    const KrGeVector3d y = KrGeVector3d::kZAxis.crossProduct(x);
    KrGeMatrix3d placement;
    placement.setCoordSystem(pCurve.evalPoint(param), x, y, KrGeVector3d::kZAxis);
    d.geometry().pushModelTransform(toAcGeMatrix3d(placement));
    krsDrawGeometry(d.target, shape.elements,
                    elementsLeaveAttributesOpen(shape.elements) ? KRS_DRAW_KEEP_TRAITS : 0u,
                    KRS_DRAW_CURRENT_STANDARD, nullptr, nullptr, d.host, d.database, nullptr, d.scale);
    d.geometry().popModelTransform();
}

} // namespace

void drawTriangle(const ListDrawing& d, const krsTriangle& triangle) {
    const AcGePoint3d points[3] = {toHost(triangle.points[0]), toHost(triangle.points[1]),
                                   toHost(triangle.points[2])};
    // The shell's face list is a vertex count followed by that many indices: 3, then points 0, 1
    // and 2.
    const int32_t faces[4] = {3, 0, 1, 2};
    // The traits are shared with whatever is drawn next, so the fill type is restored after the
    // shell.
    const AcGiFillType before = d.traits().fillType();
    d.traits().setFillType(kAcGiFillNever);
    d.geometry().shell(3, points, 4, faces);
    d.traits().setFillType(before);
}

void drawMesh(const ListDrawing& d, const krsMesh& mesh) {
    d.clearMarker();
    // The host reads rows * columns points from a bare pointer with no length, so a 3 by 4 mesh
    // with fewer than 12 vertices is skipped. Surplus vertices are ignored.
    if (mesh.rows <= 0 || mesh.columns <= 0 || mesh.vertices.GetSize() < mesh.rows * mesh.columns)
        return;
    std::vector<AcGePoint3d> points;
    for (int i = 0; i < mesh.rows * mesh.columns; ++i)
        points.push_back(toHost(mesh.vertices[i]));

    // The edge, face and vertex data objects keep pointers to the arrays and do not copy them. The
    // vectors are therefore declared outside the blocks that fill them, to live until the mesh
    // call.
    AcGiEdgeData edges;
    std::vector<AcDbObjectId> edgeLinetypes;
    std::vector<AcCmEntityColor> edgeColors;
    const bool edged = mesh.hasEdgeAttributes();
    if (edged) {
        for (int i = 0; i < mesh.edgeCount(); ++i) {
            AcDbObjectId linetype;
            krsGetLinetypeId(linetype, mesh.edgeLinetypes[i], d.database);
            edgeLinetypes.push_back(linetype);
            edgeColors.push_back(KrColorToAcCmEntityColor(mesh.edgeColors[i]));
        }
        edges.setLineTypes(edgeLinetypes.data());
        edges.setVisibility(mesh.edgeVisibility.GetData());
        edges.setTrueColors(edgeColors.data());
    }
    AcGiFaceData faces;
    std::vector<AcGeVector3d> faceNormals;
    std::vector<AcCmTransparency> faceTransparency;
    std::vector<AcCmEntityColor> faceColors;
    const bool faced = mesh.hasFaceAttributes();
    if (faced) {
        for (int i = 0; i < mesh.faceCount(); ++i) {
            faceNormals.push_back(toHost(mesh.faceNormals[i]));
            faceTransparency.emplace_back(mesh.faceAlpha[i]);
            faceColors.push_back(KrColorToAcCmEntityColor(mesh.faceColors[i]));
        }
        faces.setNormals(faceNormals.data());
        faces.setVisibility(mesh.faceVisibility.GetData());
        faces.setTransparency(faceTransparency.data());
        faces.setTrueColors(faceColors.data());
    }
    AcGiVertexData vertices;
    std::vector<AcGeVector3d> vertexNormals;
    std::vector<AcCmEntityColor> vertexColors;
    const bool vertexed = mesh.hasVertexAttributes();
    if (vertexed) {
        for (int i = 0; i < mesh.rows * mesh.columns; ++i) {
            vertexNormals.push_back(toHost(mesh.vertexNormals[i]));
            vertexColors.push_back(KrColorToAcCmEntityColor(mesh.vertexColors[i]));
        }
        vertices.setNormals(vertexNormals.data());
        vertices.setTrueColors(vertexColors.data());
    }
    d.geometry().mesh(static_cast<uint32_t>(mesh.rows), static_cast<uint32_t>(mesh.columns), points.data(),
                      edged ? &edges : nullptr, faced ? &faces : nullptr, vertexed ? &vertices : nullptr);
}

void drawObjectReference(const ListDrawing& d, const krsObjGeomRef& reference) {
    d.clearMarker();
    AcDbObjectId id;
    if (!gpIdsManager || !gpIdsManager->LookupByKrsId(reference.id, id) || id.isNull())
        return;
    AcDbObject* object = nullptr;
    if (acdbOpenAcDbObject(object, id, AcDb::kForRead) != Acad::eOk)
        return; // a referenced object that cannot be opened is skipped silently
    // From here the pop and the close at the bottom must be reached in every case: for a block,
    // for an entity, and for an object that is neither and draws nothing.
    d.geometry().pushModelTransform(toAcGeMatrix3d(reference.matrix));
    if (auto* block = AcDbBlockTableRecord::cast(object)) {
        AcDbBlockTableRecordIterator* pBTRI = nullptr;
        if (block->newIterator(pBTRI) == Acad::eOk) {
            // An abort stops the walk between two entities; the iterator, which this function
            // owns, is still deleted and the transform popped.
            for (; !pBTRI->done() && !d.aborted(); pBTRI->step()) {
                AcDbEntity* pEnt = nullptr;
                CONTINUEERRIF(Acad::eOk != pBTRI->getEntity(pEnt, AcDb::kForRead), E_FAIL);
                drawEntityIn(d, pEnt);
                pEnt->close();
            }
            delete pBTRI;
        }
    } else if (auto* entity = AcDbEntity::cast(object)) {
        drawEntityIn(d, entity);
    }
    d.geometry().popModelTransform();
    object->close();
}

// Walks the path by arc length in steps of line plus space, drawing a dash at the start of each
// step and the elements rOffset further on; distances become curve parameters through
// paramAtDistance.
void drawRepeatedShape(const ListDrawing& d, const krsRepeatedShape& shape) {
    const KrGeCurve3d* pCurve = shape.path.curve();
    RETERRIF3VOID(!pCurve, E_FAIL);
    RETERRIF3VOID(shape.rLineLength < DEF_TOL && shape.rSpaceLength < DEF_TOL, E_FAIL);
    // A negative length or a step that does not advance would never end the walk below: reported, skipped.
    RETERRIF3VOID(shape.rLineLength < 0 || shape.rSpaceLength < 0 ||
                      shape.rLineLength + shape.rSpaceLength <= DEF_TOL,
                  E_FAIL);
    KrGeInterval range;
    pCurve->getInterval(range);
    const double length = pCurve->length();
    // With no real gap the whole curve is drawn once, as one piece, and the walk below then only
    // places elements. With a space of 5 and no line length there are no dashes, and the elements
    // alone repeat every 5 units.
    const bool solid = shape.rLineLength >= DEF_TOL && shape.rSpaceLength < DEF_TOL;
    if (solid)
        drawCurvePiece(d, *pCurve, range.lowerBound(), range.upperBound());
    const double step = shape.rLineLength + shape.rSpaceLength;
    for (double distance = 0; distance < length + shape.rOffset && !d.aborted(); distance += step) {
        if (!solid && shape.rLineLength >= DEF_TOL && distance < length) {
            const double end = std::min(distance + shape.rLineLength, length);
            drawCurvePiece(d, *pCurve, paramAtDistance(*pCurve, range, distance),
                           paramAtDistance(*pCurve, range, end));
        }
        if (shape.elements.GetSize() > 0 && distance + shape.rOffset < length)
            placeElements(d, shape, *pCurve, paramAtDistance(*pCurve, range, distance + shape.rOffset));
    }
}

} // namespace krs::draw

void krsDraw3dImages(const KrsDrawTarget& target, IKrObject* object) {
    KrsArray<CxImage> images;
    if (!target.common || get3dImages(object, images) != S_OK)
        return;
    const krs::draw::ListDrawing d{target};
    for (int i = 0; i < images.GetSize(); ++i) {
        const CxImage& image = images[i];
        for (int t = 0; t + 2 < image.indexes.GetSize(); t += 3) {
            std::vector<AcGePoint3d> triangle;
            for (int k = 0; k < 3; ++k) {
                // An index outside the point array leaves the triangle short of three points, and
                // the size test below then drops that triangle alone.
                const int32_t index = image.indexes[t + k];
                if (index >= 0 && index < image.points.GetSize())
                    triangle.push_back(krs::draw::toHost(image.points[index]));
            }
            if (triangle.size() == 3)
                krs::draw::filledFace(d, triangle, false);
        }
    }
}
