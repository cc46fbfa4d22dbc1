// The entity protocol's steps as the host gives them: the native classes answer through their
// protocols (protocol/native.h), other classes get the host's defaults.
#include "protocol/native.h"
#include "protocol/snaps.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace cadhost::db;
using namespace cadhost::db::protocol;

// In C++ a const at namespace scope is local to its source file unless an earlier declaration says
// extern, so other files can use these two only through such a declaration in an included header.
const AcDbSubentId kNullSubentId;
const AcDbFullSubentPath kNullSubent;

namespace {

std::string className(const AcDbEntity* entity) {
    return cadhost::detail::narrow(entity->isA() ? entity->isA()->name() : L"?");
}

// The edges of an entity for intersections: a native entity's own; of another entity, the edges of
// what it explodes into (markers numbered on).
geo::Pieces edgesForIntersection(const AcDbEntity* entity) {
    // Native edges keep the markers their protocol gave them, which are the ones callers pass in
    // as selection markers.
    if (const Native* native = nativeOf(entity))
        return native->edges(*entity);
    geo::Pieces edges;
    AcDbVoidPtrArray parts;
    // A failed explode gives an empty list, not an error; intersectEdges decides what that means.
    if (entity->explode(parts) != Acad::eOk)
        return edges;
    for (void* part : parts) {
        // The exploded parts belong to this function, and the pointer frees each at the end of its
        // turn, also when it is skipped for having no native protocol. Its pieces are copied out
        // before that.
        std::unique_ptr<AcDbEntity> owned(static_cast<AcDbEntity*>(part));
        if (const Native* native = nativeOf(owned.get()))
            for (geo::Piece piece : native->edges(*owned)) {
                // Parts number their edges independently, so the markers would repeat. Two parts
                // with 2 and 3 edges get 1 to 2 and 3 to 5.
                piece.marker = static_cast<Adesk::GsMarker>(edges.size() + 1);
                edges.push_back(piece);
            }
    }
    return edges;
}

// Which ends of an entity's edges an extended intersection may go beyond: those of an open curve.
std::vector<geo::Reach> reachOf(const AcDbEntity* entity, const geo::Pieces& edges, bool extended) {
    // One entry for each edge, in the same order, because intersectEdges uses one index for both
    // lists. Entries not changed below keep Reach's defaults.
    std::vector<geo::Reach> reach(edges.size());
    if (!extended || edges.empty())
        return reach;
    const Native* native = nativeOf(entity);
    geo::Path path;
    // An entity without a native path is not extended, even when explode gave it edges; a closed
    // curve has no end to go beyond.
    if (!native || !native->path(*entity, path) || path.closed)
        return reach;
    // Inner edges end at a neighbour, so only the outer ends are opened. With a single edge both
    // flags fall on that one.
    reach.front().beforeStart = true;
    reach.back().afterEnd = true;
    return reach;
}

Acad::ErrorStatus intersectEdges(const AcDbEntity* self, const AcDbEntity* other, AcDb::Intersect type,
                                 const AcGePlane* plane, AcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                 Adesk::GsMarker otherMarker) {
    if (!other)
        return Acad::eNullEntityPointer;
    const Native* native = nativeOf(self);
    // A native entity leaves the question to an application's entity, which knows its geometry.
    if (native && !nativeOf(other)) {
        // The other entity becomes the one asked, so "this" and "argument" change places:
        // kExtendThis turns into kExtendArg and back, and other types stay as they are. The two
        // markers are swapped in the calls for the same reason.
        const AcDb::Intersect swapped = type == AcDb::kExtendThis  ? AcDb::kExtendArg
                                        : type == AcDb::kExtendArg ? AcDb::kExtendThis
                                                                   : type;
        // Collected apart, so an attempt that fails adds nothing to points. The default step
        // cannot send the question back here, because in the swapped call self has no native
        // protocol and this branch is skipped.
        AcGePoint3dArray found;
        const Acad::ErrorStatus status =
            plane ? other->intersectWith(self, swapped, *plane, found, otherMarker, thisMarker)
                  : other->intersectWith(self, swapped, found, otherMarker, thisMarker);
        // With another status the code goes on below and compares edges, using what the other
        // entity explodes into.
        if (status == Acad::eOk) {
            if (!plane) {
                points.insert(points.end(), found.begin(), found.end());
                return Acad::eOk;
            }
            // Seen on a plane the other's points lie on it: the points of this entity behind them.
            const geo::Pieces mine = native->edges(*self);
            for (const AcGePoint3d& p : found) {
                // Larger than a real distance, so the first edge replaces it. If this entity has
                // no edges, the point on the plane itself is kept.
                double best = 1e300;
                AcGePoint3d at = p;
                for (const geo::Piece& piece : mine) {
                    const AcGePoint3d q = piece.point(piece.closestParamAlong(p, plane->normal()));
                    const AcGeVector3d w = q - p;
                    // Distance as seen along the plane's normal: the part of w along the normal is
                    // removed. With normal Z, p (1,2,0) and q (1,2,5), w is (0,0,5) and d is 0, so
                    // q lies exactly behind p however far away it is.
                    const double d = (w - plane->normal() * w.dotProduct(plane->normal())).length();
                    if (d < best)
                        best = d, at = q;
                }
                geo::addUnique(points, at);
            }
            return Acad::eOk;
        }
    }
    const geo::Pieces mine = edgesForIntersection(self), theirs = edgesForIntersection(other);
    // No edges from an application's entity means its geometry is unknown, hence an error. A
    // native entity without edges simply meets nothing and gets eOk.
    if (mine.empty() && !native)
        return Acad::eNotImplementedYet;
    const bool extendThis = type == AcDb::kExtendThis || type == AcDb::kExtendBoth;
    const bool extendOther = type == AcDb::kExtendArg || type == AcDb::kExtendBoth;
    const auto reachMine = reachOf(self, mine, extendThis), reachTheirs = reachOf(other, theirs, extendOther);
    std::vector<AcGePoint3d> found;
    for (size_t i = 0; i < mine.size(); ++i) {
        // Marker 0 stands for the whole entity, so it filters nothing. A marker that no edge has
        // gives no points and still eOk.
        if (thisMarker != 0 && mine[i].marker != thisMarker)
            continue;
        for (size_t j = 0; j < theirs.size(); ++j)
            if (otherMarker == 0 || theirs[j].marker == otherMarker)
                geo::intersect(mine[i], reachMine[i], theirs[j], reachTheirs[j], plane, found);
    }
    // A crossing at the joint of two edges is found once for each of them; addUnique keeps a
    // single copy. It also compares with what the caller already had in points.
    for (const AcGePoint3d& p : found)
        geo::addUnique(points, p);
    return Acad::eOk;
}

// The edge of a marker (markers are 1 and up; edges of marker 0 name no sub-entity).
const geo::Piece* edgeOf(const geo::Pieces& edges, Adesk::GsMarker marker) {
    if (marker <= 0)
        return nullptr;
    // The result points into the caller's list and is valid only as long as that list. A caller
    // that reads the piece must hold the list in a variable; a temporary will do for a mere test
    // against null.
    for (const geo::Piece& piece : edges)
        if (piece.marker == marker)
            return &piece;
    return nullptr;
}

void recordHighlight(const AcDbEntity* entity, const char* what, const AcDbFullSubentPath& path) {
    // Builds a line such as highlight(AcDbLine, 2A), with the handle after the class name. A path
    // to a sub-entity adds its type and index as type:index.
    std::string text = std::string(what) + "(" + className(entity) + ", " +
                       cadhost::detail::narrow(entity->objectId().handle().asText());
    if (path.subentId().type() != AcDb::kNullSubentType)
        text += ", " + std::to_string(path.subentId().type()) + ":" + std::to_string(path.subentId().index());
    cadhost::record(text + ")");
}

} // namespace

// ---- explode, grips, stretch
// ---------------------------------------------------------------------------------
Acad::ErrorStatus AcDbEntity::subExplode(AcDbVoidPtrArray& entitySet) const {
    if (Acad::ErrorStatus status = assertReadEnabled(); status != Acad::eOk)
        return status;
    const Native* native = nativeOf(this);
    return native ? native->explode(*this, entitySet) : Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbEntity::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                               AcDbIntArray&) const {
    // A class without a native protocol gets eOk and no grips, so an empty array is not a failure.
    // The two integer arrays are left alone.
    if (const Native* native = nativeOf(this))
        native->gripPoints(*this, gripPoints);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    const Native* native = nativeOf(this);
    if (!native)
        return Acad::eNotApplicable;
    AcGePoint3dArray grips;
    // Indices refer to the order in which gripPoints lists the grips, so the list is made afresh
    // to check them against its size.
    native->gripPoints(*this, grips);
    if (!validIndices(indices, grips.size()))
        return Acad::eInvalidInput;
    // Nothing to move counts as success, and it is answered before write access is asked for.
    if (indices.empty())
        return Acad::eOk;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    return native->moveGripPoints(*this, indices, offset);
}

Acad::ErrorStatus AcDbEntity::subGetGripPoints(AcDbGripDataPtrArray&, double, int, const AcGeVector3d&,
                                               int) const {
    // Grips are given through the point array overload above; this form with grip data objects has
    // no default answer.
    return Acad::eNotImplementedYet;
}

Acad::ErrorStatus AcDbEntity::subMoveGripPointsAt(const AcDbVoidPtrArray&, const AcGeVector3d&, int) {
    return Acad::eNotImplementedYet;
}

void AcDbEntity::subGripStatus(AcDb::GripStat) {}

Acad::ErrorStatus AcDbEntity::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    if (const Native* native = nativeOf(this)) {
        native->stretchPoints(*this, stretchPoints);
        return Acad::eOk;
    }
    // Without a protocol the grip points serve as stretch points. subMoveStretchPointsAt falls
    // back to moveGripPointsAt in the same case, and the two must stay paired or the indices would
    // refer to another list.
    AcDbIntArray modes, ids;
    return getGripPoints(stretchPoints, modes, ids);
}

Acad::ErrorStatus AcDbEntity::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                     const AcGeVector3d& offset) {
    const Native* native = nativeOf(this);
    if (!native)
        return moveGripPointsAt(indices, offset);
    AcGePoint3dArray points;
    native->stretchPoints(*this, points);
    // The check uses the stretch points, not the grips, as the two lists may differ in length and
    // order.
    if (!validIndices(indices, points.size()))
        return Acad::eInvalidInput;
    if (indices.empty())
        return Acad::eOk;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    return native->moveStretchPoints(*this, indices, offset);
}

// ---- snaps
// ------------------------------------------------------------------------------------------------------
Acad::ErrorStatus AcDbEntity::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark,
                                                const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray&) const {
    if (Acad::ErrorStatus status = assertReadEnabled(); status != Acad::eOk)
        return status;
    const Native* native = nativeOf(this);
    // Having no snaps to offer is not an error: the answer is eOk with snapPoints unchanged.
    if (!native)
        return Acad::eOk;
    const geo::Pieces edges = native->edges(*this);
    // A marker that names no edge is refused here, before points are added.
    if (gsSelectionMark != 0 && !edgeOf(edges, gsSelectionMark))
        return Acad::eInvalidInput;
    // Z is the view direction until a better one is found, and it stays so when the view matrix
    // has no inverse.
    SnapQuery query{pickPoint, lastPoint, AcGeVector3d(0, 0, 1)};
    // The view transform takes world to view coordinates: the view looks along its Z axis.
    AcGeMatrix3d toWorld;
    if (viewXform.inverse(toWorld)) {
        // The view's Z axis taken back to world coordinates. A view matrix that scales by 2 gives
        // a vector of length 0.5, so it is brought to unit length before use.
        const AcGeVector3d look = AcGeVector3d(0, 0, 1).transformBy(toWorld);
        if (!look.isZeroLength())
            query.viewDir = look.normal();
    }
    if (native->snapsOnEdges())
        edgeSnapPoints(edges, mode, gsSelectionMark, query, snapPoints);
    // Points of the entity as a whole are left out when one edge was picked, since they do not
    // belong to that edge.
    if (gsSelectionMark == 0)
        native->snapPoints(*this, mode, query, snapPoints);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark,
                                                const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& geomIds,
                                                const AcGeMatrix3d& insertionMat) const {
    // The entity is asked in its own coordinates. If the insertion moves by (10,0,0), a pick at
    // (12,0,0) is asked as (2,0,0), and a snap found at (2,0,0) is returned as (12,0,0). Without
    // an inverse there is no way back into those coordinates.
    AcGeMatrix3d inverse;
    if (!insertionMat.inverse(inverse))
        return Acad::eInvalidInput;
    // Kept apart from snapPoints, so points the caller already has are not transformed. The view
    // matrix is multiplied with the insertion on its right: own coordinates go to world first,
    // then to the view.
    AcGePoint3dArray own;
    const Acad::ErrorStatus status =
        getOsnapPoints(mode, gsSelectionMark, AcGePoint3d(pickPoint).transformBy(inverse),
                       AcGePoint3d(lastPoint).transformBy(inverse), viewXform * insertionMat, own, geomIds);
    for (AcGePoint3d& p : own)
        snapPoints.push_back(p.transformBy(insertionMat));
    return status;
}

// ---- intersections
// ------------------------------------------------------------------------------------------------
Acad::ErrorStatus AcDbEntity::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                               Adesk::GsMarker otherGsMarker) const {
    return intersectEdges(this, entity, intType, nullptr, points, thisGsMarker, otherGsMarker);
}

Acad::ErrorStatus AcDbEntity::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               const AcGePlane& projPlane, AcGePoint3dArray& points,
                                               Adesk::GsMarker thisGsMarker,
                                               Adesk::GsMarker otherGsMarker) const {
    return intersectEdges(this, entity, intType, &projPlane, points, thisGsMarker, otherGsMarker);
}

// ---- sub-entities
// ----------------------------------------------------------------------------------------------------
Acad::ErrorStatus AcDbEntity::subGetSubentPathsAtGsMarker(AcDb::SubentType type, Adesk::GsMarker gsMark,
                                                          const AcGePoint3d&, const AcGeMatrix3d&,
                                                          int& numPaths, AcDbFullSubentPath*& subentPaths,
                                                          int numInserts,
                                                          AcDbObjectId* entityAndInsertStack) const {
    // Cleared before the checks, so a refused call leaves a count of 0 and a null pointer.
    numPaths = 0;
    subentPaths = nullptr;
    const Native* native = nativeOf(this);
    if (!native)
        return Acad::eNotApplicable;
    if (type != AcDb::kEdgeSubentType)
        return Acad::eWrongSubentityType;
    if (!edgeOf(native->edges(*this), gsMark))
        return Acad::eInvalidInput;
    AcDbObjectIdArray ids;
    // The stack is read from the last entry to the first, which puts the entity at the end of the
    // path. With numInserts 2 the entries 2, 1, 0 are taken, so the array must hold numInserts + 1
    // ids.
    if (numInserts > 0 && entityAndInsertStack)
        for (int i = numInserts; i >= 0; --i)
            ids.push_back(entityAndInsertStack[i]);
    else
        ids.push_back(objectId());
    numPaths = 1;
    // Allocated as an array even for one path, so whoever receives it must release it with
    // delete[].
    subentPaths = new AcDbFullSubentPath[1];
    subentPaths[0] = AcDbFullSubentPath(ids, AcDbSubentId(AcDb::kEdgeSubentType, gsMark));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::subGetGsMarkersAtSubentPath(const AcDbFullSubentPath& subPath,
                                                          AcDbGsMarkerArray& gsMarkers) const {
    const Native* native = nativeOf(this);
    if (!native)
        return Acad::eNotApplicable;
    if (subPath.subentId().type() != AcDb::kEdgeSubentType)
        return Acad::eWrongSubentityType;
    if (!edgeOf(native->edges(*this), subPath.subentId().index()))
        return Acad::eInvalidInput;
    // An edge's index and its marker are the same number, so this is the reverse of
    // subGetSubentPathsAtGsMarker.
    gsMarkers.push_back(subPath.subentId().index());
    return Acad::eOk;
}

AcDbEntity* AcDbEntity::subSubentPtr(const AcDbFullSubentPath& path) const {
    const Native* native = nativeOf(this);
    if (!native || path.subentId().type() != AcDb::kEdgeSubentType)
        return nullptr;
    // Held in a variable because edgeOf returns a pointer into it, which curveOfPiece still reads.
    const geo::Pieces edges = native->edges(*this);
    const geo::Piece* edge = edgeOf(edges, path.subentId().index());
    return edge ? curveOfPiece(*edge, this) : nullptr;
}

// ---- copies, highlight, listing, class id, plane
// ----------------------------------------------------------------
Acad::ErrorStatus AcDbEntity::subGetTransformedCopy(const AcGeMatrix3d& matrix, AcDbEntity*& entity) const {
    entity = nullptr;
    if (Acad::ErrorStatus status = assertReadEnabled(); status != Acad::eOk)
        return status;
    if (const Native* native = nativeOf(this))
        return native->transformedCopy(*this, matrix, entity);
    // The base class Native supplies the default copy for classes without a protocol; the
    // temporary lives until the call returns.
    return Native().transformedCopy(*this, matrix, entity);
}

Acad::ErrorStatus AcDbEntity::subHighlight(const AcDbFullSubentPath& subId, bool) const {
    // Highlighting leaves a record and draws nothing, so it succeeds for an entity of whatever
    // class.
    recordHighlight(this, "highlight", subId);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::subUnhighlight(const AcDbFullSubentPath& subId, bool) const {
    recordHighlight(this, "unhighlight", subId);
    return Acad::eOk;
}

namespace {

// A curve of another class (an application's): its ends and length, as its curve protocol gives them.
void listCurveEnds(const AcDbEntity* entity) {
    const auto* curve = AcDbCurve::cast(entity);
    AcGePoint3d start, end;
    double endParam = 0, length = 0;
    // The order matters: endParam must be filled before getDistAtParam measures up to it, and ||
    // stops at the first failure. A curve that cannot answer one of these gets no line at all.
    if (!curve || curve->getStartPoint(start) != Acad::eOk || curve->getEndPoint(end) != Acad::eOk ||
        curve->getEndParam(endParam) != Acad::eOk || curve->getDistAtParam(endParam, length) != Acad::eOk)
        return;
    listLine(L"    from " + pointText(start) + L" to " + pointText(end) + L", length " + number(length));
}

} // namespace

void AcDbEntity::subList() const {
    const AcRxClass* kind = isA();
    // The DXF name is preferred; a missing or empty one falls back to the class name, and an
    // entity without a class shows "?".
    const std::wstring name = kind && kind->dxfName() && kind->dxfName()[0] ? kind->dxfName()
                              : kind                                        ? kind->name()
                                                                            : L"?";
    std::wstring line = name + L"  handle " + handleText(objectId()) + L"  layer " + layer();
    // Colour and linetype scale where they are the entity's own.
    if (!color().isByLayer())
        line += L"  colour " + std::to_wstring(colorIndex());
    if (linetypeScale() != 1)
        line += L"  linetype scale " + number(linetypeScale());
    listLine(line);
    // A proxy names the type it keeps, as its drawing file names it.
    if (const AcDbProxyEntity* proxy = AcDbProxyEntity::cast(this))
        listLine(std::wstring(L"    proxy of ") + proxy->originalDxfName() + L" (class " +
                 proxy->originalClassName() + L")");
    // Native classes print their own details, others at most their ends and length. The member
    // lines come last in both cases.
    if (const Native* native = nativeOf(this))
        native->list(*this);
    else
        listCurveEnds(this);
    listMemberLines(*this);
}

// The class id of an entity's automation object: the host's own numbers, made from its class name.
Acad::ErrorStatus AcDbEntity::subGetClassID(CLSID* classId) const {
    if (!classId)
        return Acad::eInvalidInput;
    // The hash takes in one character at a time and wraps around as unsigned arithmetic does, so a
    // class name gives the same id in every run. Changing a constant would change the ids. The top
    // 32 bits fill the first field, bits 16 to 31 the second, and the low 12 bits the third, under
    // a fixed leading hex digit 4.
    uint64_t hash = 1469598103934665603ull;
    for (const wchar_t* c = isA() ? isA()->name() : L"AcDbEntity"; *c; ++c)
        hash = (hash ^ static_cast<uint64_t>(*c)) * 1099511628211ull;
    *classId = GUID{static_cast<uint32_t>(hash >> 32),
                    static_cast<uint16_t>(hash >> 16),
                    static_cast<uint16_t>(0x4000 | (hash & 0x0FFF)),
                    {0x8C, 0xAD, 0x48, 0x05, 0x54, 0x43, 0x4C, 0x53}};
    return Acad::eOk;
}

bool AcDbEntity::isPlanar() const {
    AcGePlane plane;
    AcDb::Planarity planarity = AcDb::kNonPlanar;
    // A straight entity (kLinear) counts as planar too, though it lies in many planes.
    return getPlane(plane, planarity) == Acad::eOk && planarity != AcDb::kNonPlanar;
}

Acad::ErrorStatus AcDbEntity::getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const {
    // Set first, so that a caller who looks at planarity after a failure finds kNonPlanar when
    // there is no protocol.
    planarity = AcDb::kNonPlanar;
    const Native* native = nativeOf(this);
    return native && native->plane(*this, plane, planarity) ? Acad::eOk : Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbEntity::getCompoundObjectTransform(AcGeMatrix3d& matrix) const {
    const Native* native = nativeOf(this);
    return native && native->compoundTransform(*this, matrix) ? Acad::eOk : Acad::eNotApplicable;
}
