// krsDbObject's sub-entities and intersections: the mixin answers from the platform geometry.
#include "entities/krsDbObject.h"

// Only the sub-entity type and the marker select the paths; pick point, view transform and insert
// stack play no part in the answer.
Acad::ErrorStatus krsDbObject::subGetSubentPathsAtGsMarker(AcDb::SubentType type, Adesk::GsMarker gsMark,
                                                           const AcGePoint3d& /*pickPoint*/,
                                                           const AcGeMatrix3d& /*viewXform*/, int& numPaths,
                                                           AcDbFullSubentPath*& subentPaths,
                                                           int /*numInserts*/,
                                                           AcDbObjectId* /*entityAndInsertStack*/) const {
    return subentPathsAtMarker(type, gsMark, numPaths, subentPaths);
}

// The reverse of subGetSubentPathsAtGsMarker, from a path back to its markers.
Acad::ErrorStatus krsDbObject::subGetGsMarkersAtSubentPath(const AcDbFullSubentPath& subPath,
                                                           AcDbGsMarkerArray& gsMarkers) const {
    return markersAtSubentPath(subPath, gsMarkers);
}

// The class is named in the call because the host's entity base has a subentPtr too; the mixin's
// is the one wanted.
AcDbEntity* krsDbObject::subSubentPtr(const AcDbFullSubentPath& path) const {
    return CKRSEntity2::subentPtr(path);
}

// Intersection without projection: the null plane is what sets this call apart from the overload
// below, as both end in the same mixin function.
Acad::ErrorStatus krsDbObject::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                                AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                                Adesk::GsMarker otherGsMarker) const {
    return CKRSEntity2::intersectWith(this, entity, intType, nullptr, points, thisGsMarker, otherGsMarker);
}

// The plane is passed by address and belongs to the caller.
Acad::ErrorStatus krsDbObject::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                                const AcGePlane& projPlane, AcGePoint3dArray& points,
                                                Adesk::GsMarker thisGsMarker,
                                                Adesk::GsMarker otherGsMarker) const {
    return CKRSEntity2::intersectWith(this, entity, intType, &projPlane, points, thisGsMarker, otherGsMarker);
}
