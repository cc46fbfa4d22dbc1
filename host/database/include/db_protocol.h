// What the entity protocol speaks in: graphics-system markers, the lists it fills, object-snap modes,
// intersection kinds, planarity, grip statuses, and the paths that name a sub-entity (an edge of a
// polyline, say) of an entity, possibly nested in block references.
#pragma once

#include "db_ids.h"

#include <cstdint>
#include <vector>

namespace Adesk {
// The selection marker an entity draws a part with; the same number names that part (an edge) as a
// sub-entity. 0 is no marker: the whole entity.
using GsMarker = intptr_t;
} // namespace Adesk

// The host's lists are growable arrays.
template <class T> using AcArray = std::vector<T>;
using AcDbIntArray = AcArray<int>;
using AcDbVoidPtrArray = AcArray<void*>;
using AcDbGsMarkerArray = AcArray<Adesk::GsMarker>;

namespace AcDb {
// Object-snap modes an entity is asked for.
enum OsnapMode : int {
    kOsModeEnd = 1,      // ends of edges
    kOsModeMid = 2,      // midpoints of edges
    kOsModeCen = 3,      // centres of arcs, circles and ellipses
    kOsModeNode = 4,     // point entities
    kOsModeQuad = 5,     // quadrant points of arcs, circles and ellipses
    kOsModeIntersec = 6, // intersections (an entity with itself; the host intersects entities)
    kOsModeIns = 7,      // insertion points of texts and block references
    kOsModePerp = 8,     // feet of perpendiculars from the last point
    kOsModeTan = 9,      // tangent points from the last point
    kOsModeNear = 10,    // the point nearest to the pick point
    kOsModeApint = 11,   // apparent intersections
    kOsModePar = 12,     // parallel
    kOsModeStart = 13,   // the start of a curve
};
// Which of the two entities of an intersection may be extended beyond its ends (lines to infinite
// lines, arcs to circles, elliptical arcs to ellipses; of a polyline its first and last segment).
enum Intersect : int { kOnBothOperands = 0, kExtendThis = 1, kExtendArg = 2, kExtendBoth = 3 };
enum Planarity : int { kNonPlanar = 0, kPlanar = 1, kLinear = 2 };
// What the host tells an entity about its grips.
enum GripStat : int { kGripsDone = 0, kGripsToBeDeleted = 1, kDimDataToBeDeleted = 2 };
enum SubentType : int {
    kNullSubentType = 0,
    kFaceSubentType = 1,
    kEdgeSubentType = 2,
    kVertexSubentType = 3,
    kMlineSubentCacheType = 4,
    kClassSubentType = 5,
    kAxisSubentType = 6,
};
} // namespace AcDb

// A sub-entity of one entity: its kind and its index (for edges, the graphics-system marker).
class AcDbSubentId {
public:
    AcDbSubentId() = default;
    AcDbSubentId(AcDb::SubentType type, Adesk::GsMarker index) : type_(type), index_(index) {}
    AcDb::SubentType type() const { return type_; }
    void setType(AcDb::SubentType type) { type_ = type; }
    Adesk::GsMarker index() const { return index_; }
    void setIndex(Adesk::GsMarker index) { index_ = index; }
    bool operator==(const AcDbSubentId& other) const {
        return type_ == other.type_ && index_ == other.index_;
    }
    bool operator!=(const AcDbSubentId& other) const { return !(*this == other); }

private:
    AcDb::SubentType type_ = AcDb::kNullSubentType;
    Adesk::GsMarker index_ = 0;
};
extern const AcDbSubentId kNullSubentId;

// A sub-entity of an entity reached through block references: the ids from the outermost reference
// to the entity itself, and the sub-entity of that entity.
class AcDbFullSubentPath {
public:
    AcDbFullSubentPath() = default;
    AcDbFullSubentPath(AcDb::SubentType type, Adesk::GsMarker index) : subent_(type, index) {}
    AcDbFullSubentPath(AcDbObjectId entity, AcDb::SubentType type, Adesk::GsMarker index)
        : ids_{entity}, subent_(type, index) {}
    AcDbFullSubentPath(AcDbObjectId entity, const AcDbSubentId& subent) : ids_{entity}, subent_(subent) {}
    AcDbFullSubentPath(const AcDbObjectIdArray& ids, const AcDbSubentId& subent)
        : ids_(ids), subent_(subent) {}
    AcDbObjectIdArray& objectIds() { return ids_; }
    const AcDbObjectIdArray& objectIds() const { return ids_; }
    void objectIds(AcDbObjectIdArray& ids) const { ids = ids_; }
    AcDbSubentId& subentId() { return subent_; }
    const AcDbSubentId& subentId() const { return subent_; }
    bool operator==(const AcDbFullSubentPath& other) const {
        return ids_ == other.ids_ && subent_ == other.subent_;
    }
    bool operator!=(const AcDbFullSubentPath& other) const { return !(*this == other); }

private:
    AcDbObjectIdArray ids_;
    AcDbSubentId subent_;
};
// The path of no sub-entity: the whole entity.
extern const AcDbFullSubentPath kNullSubent;
