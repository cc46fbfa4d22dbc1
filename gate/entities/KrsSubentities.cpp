// The sub-entities of a platform entity's geometry: edges named by the selection markers the drawing
// gave them (the shared numbering of KrsSelectionMarkers), their paths, and each one as a new host
// entity.
#include "entities/CKRSEntity2.h"
#include "entities/KrsSelectionMarkers.h"

#include "geometry/KrsApplyProperties.h"
#include "geometry/KrsCreateEntityFromGeometry.h"
#include "geometry/KrsGeConversions.h"

#include "db_entities.h"

#include <cmath>
#include <memory>

namespace {

// The status of a sub-entity type the entity does not have.
constexpr Acad::ErrorStatus kWrongSubentType = static_cast<Acad::ErrorStatus>(230);

// The segment of a polyline as a primitive of its own, with the polyline's attributes.
KrsEntityGeometry segmentOf(const KrsEntityGeometry& primitive, const krsPline3d& polyline, int segment) {
    KrsEntityGeometry piece;
    const int n = polyline.numVerts();
    // The modulo closes the loop: in a closed polyline of four vertices, segment 3 runs from
    // vertex 3 to (3 + 1) % 4 = 0.
    const KrGePoint3d p0 = polyline.vertexAt(segment), p1 = polyline.vertexAt((segment + 1) % n);
    if (const KrGeCurve3d* curve = polyline.segmentCurve(segment)) {
        // Elliptic and spline segments carry their own curve, so it is taken whole and the bulge
        // is not looked at.
        piece = *curve;
    } else if (std::fabs(polyline.bulgeAt(segment)) > 1e-4 && !p0.isEqualTo(p1)) {
        // The arc through the ends and the point at the middle of its sweep.
        const double bulge = polyline.bulgeAt(segment);
        const KrGeVector3d chord = p1 - p0;
        const KrGeVector3d left = polyline.normal().crossProduct(chord);
        // The cross product is as long as the chord, so half the bulge times it is the arc's
        // height. From (0,0) to (2,0) with normal Z and bulge 1, left is (0,2) and the middle is
        // (1,0) - (0,1) = (1,-1): a half circle of radius 1, below the chord as a positive bulge
        // requires.
        const KrGePoint3d middle = p0 + chord * 0.5 - left * (bulge / 2);
        KrGeCircArc3d arc;
        arc.set(p0, middle, p1);
        piece.setCircArc(arc);
    } else {
        piece.setLine(KrGeLineSeg3d(p0, p1));
    }
    // The new piece knows only its shape; colour, linetype, line weight and extended properties
    // come from the whole polyline, so that a segment looks like its parent.
    piece.m_color = primitive.m_color;
    piece.m_lineType = primitive.m_lineType;
    piece.m_lineWeight = primitive.m_lineWeight;
    piece.extendedProperties() = primitive.extendedProperties();
    return piece;
}

// Construction lines and rays, which the geometry conversion leaves out.
AcDbEntity* constructionLineOf(const KrsEntityGeometry& primitive, AcDbEntity* reference, int standard) {
    AcDbCurve* curve = nullptr;
    if (primitive.geometryType() == kKrsXLine) {
        auto* xline = new AcDbXline;
        xline->setBasePoint(toAcGePoint3d(primitive.getXLine()->pointOnLine()));
        // The host expects a unit vector here, so the direction is normalised first; the same
        // holds for the ray.
        xline->setUnitDir(toAcGeVector3d(primitive.getXLine()->direction().normal()));
        curve = xline;
    } else {
        auto* ray = new AcDbRay;
        ray->setBasePoint(toAcGePoint3d(primitive.getRay()->pointOnLine()));
        ray->setUnitDir(toAcGeVector3d(primitive.getRay()->direction().normal()));
        curve = ray;
    }
    krsApplyGeometryProperties(curve, primitive, standard, reference, nullptr);
    return curve;
}

} // namespace

// The path is built from the marker alone, with the marker itself as the sub-entity index. The
// geometry list is not consulted, so whether a primitive really has that marker shows only in
// subentPtr.
Acad::ErrorStatus CKRSEntity2::subentPathsAtMarker(AcDb::SubentType type, intptr_t marker, int& count,
                                                   AcDbFullSubentPath*& paths) const {
    if (type != AcDb::kEdgeSubentType)
        return kWrongSubentType;
    if (marker <= 0 || marker < KRS_MARKER_BASE)
        return Acad::eInvalidInput;
    count = 1;
    // Allocated as an array that passes to the caller. On the error returns above, neither count
    // nor paths has been written.
    paths = new AcDbFullSubentPath[1];
    paths[0] = AcDbFullSubentPath(objectId(), AcDb::kEdgeSubentType, marker);
    return Acad::eOk;
}

// The reverse of subentPathsAtMarker: the index of an edge path is the marker, so it is handed
// back without a lookup and added to what the array already holds.
Acad::ErrorStatus CKRSEntity2::markersAtSubentPath(const AcDbFullSubentPath& path,
                                                   AcDbGsMarkerArray& markers) const {
    if (path.subentId().type() != AcDb::kEdgeSubentType)
        return kWrongSubentType;
    markers.push_back(path.subentId().index());
    return Acad::eOk;
}

// Answers a new entity outside the database that the caller owns, or null when there is no
// platform entity, the path is not an edge, or no primitive has the marker.
AcDbEntity* CKRSEntity2::subentPtr(const AcDbFullSubentPath& path) const {
    assertReadEnabled();
    IKrEntity* sink = platformEntity();
    const intptr_t marker = path.subentId().index();
    if (!sink || path.subentId().type() != AcDb::kEdgeSubentType || marker <= KRS_MARKER_BASE)
        return nullptr;
    KrsMarkedPrimitive found;
    if (!krsFindMarkedPrimitive(sink->m_Geometry, partStates(), marker, found))
        return nullptr;
    // The index refers to the full list, hidden primitives included, so it can be used directly
    // although the search skipped some of them.
    const KrsEntityGeometry& primitive = sink->m_Geometry[found.index];
    const int standard = m_pDbObject->getStandard();
    AcDbEntity* entity = nullptr;
    if (primitive.geometryType() == kKrsXLine || primitive.geometryType() == kKrsRay)
        entity = constructionLineOf(primitive, nullptr, standard);
    else if (found.segment >= 0)
        krsCreateEntityFromGeometry(entity, segmentOf(primitive, found.polyline, found.segment), standard,
                                    nullptr, nullptr);
    else
        krsCreateEntityFromGeometry(entity, primitive, standard, nullptr, nullptr);
    if (!entity)
        return nullptr;
    // The entity is built in the coordinates of the geometry list and then moved by the block
    // transform. If there is no such transform, it stays in list coordinates.
    KrGeMatrix3d block;
    if (SUCCEEDED(sink->getBlockTransform(block)))
        entity->transformBy(toAcGeMatrix3d(block));
    return entity;
}
