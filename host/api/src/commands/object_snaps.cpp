// Object snaps at point prompts: a snap mode typed where a point is asked for (END, MID, CEN, INT,
// NEA, PER, TAN, QUA, NOD, INS) asks "of " for a point near an object; the point asked for becomes the
// snap point of that mode nearest to it, from the entities of the current space whose geometry passes
// within the aperture (APERTURE pixels) of it, through their snap protocol (getOsnapPoints;
// intersections through intersectWith of each pair).
#include "commands/edit_support.h"
#include "commands/snap_markers.h"
#include "selection/selection_state.h"
#include "ui/ui_state.h"

#include <cmath>
#include <memory>

using namespace cadhost::detail;

namespace {

struct SnapName {
    const wchar_t* name; // what is typed (at least its first three letters)
    AcDb::OsnapMode mode;
    const wchar_t* said; // what the host says when there is none
    int bit;             // the mode's bit in OSMODE and in an input point's snap mask
};

// In the order a running snap tries them: nearest only when no other mode finds a point.
const SnapName kSnaps[] = {
    {L"ENDPOINT", AcDb::kOsModeEnd, L"endpoint", 0x1},
    {L"MIDPOINT", AcDb::kOsModeMid, L"midpoint", 0x2},
    {L"CENTER", AcDb::kOsModeCen, L"center", 0x4},
    {L"INTERSECTION", AcDb::kOsModeIntersec, L"intersection", 0x20},
    {L"PERPENDICULAR", AcDb::kOsModePerp, L"perpendicular", 0x80},
    {L"TANGENT", AcDb::kOsModeTan, L"tangent", 0x100},
    {L"QUADRANT", AcDb::kOsModeQuad, L"quadrant", 0x10},
    {L"NODE", AcDb::kOsModeNode, L"node", 0x8},
    {L"INSERTION", AcDb::kOsModeIns, L"insertion point", 0x40},
    {L"NEAREST", AcDb::kOsModeNear, L"nearest point", 0x200},
};

const SnapName* snapNamed(std::wstring typed) {
    if (!typed.empty() && typed[0] == L'_')
        typed.erase(0, 1);
    if (typed.size() < 3)
        return nullptr;
    const std::wstring word = upper(typed);
    for (const SnapName& snap : kSnaps)
        if (std::wstring(snap.name).compare(0, word.size(), word) == 0)
            return &snap;
    return nullptr;
}

// An entity of the current space, open for read while it is looked at.
struct Candidate {
    AcDbObjectId id;
    AcDbEntity* entity = nullptr;
    intptr_t marker = 0; // the selection marker of the picked part (intersections only)
    ~Candidate() {
        if (entity)
            entity->close();
    }
};

double viewDistance(const AcGePoint3d& a, const AcGePoint3d& b, const AcGeMatrix3d& toView) {
    const AcGePoint3d va = toView * a, vb = toView * b;
    return std::hypot(va.x - vb.x, va.y - vb.y);
}

// The entities whose geometry (their nearest point, or for one without edges its extents) comes
// within the aperture of the pick.
std::vector<std::unique_ptr<Candidate>> near(const AcGePoint3d& pick, double aperture,
                                             const AcGeMatrix3d& toView) {
    std::vector<std::unique_ptr<Candidate>> found;
    for (const AcDbObjectId& id : shownEntitiesOfCurrentSpace()) {
        auto candidate = std::make_unique<Candidate>();
        candidate->id = id;
        if (acdbOpenAcDbEntity(candidate->entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        AcGePoint3dArray nearest;
        AcDbIntArray geomIds;
        candidate->entity->getOsnapPoints(AcDb::kOsModeNear, 0, pick, pick, toView, nearest, geomIds);
        bool close = false;
        for (const AcGePoint3d& p : nearest)
            close = close || viewDistance(p, pick, toView) <= aperture;
        if (nearest.empty()) {
            AcDbExtents extents;
            if (candidate->entity->getGeomExtents(extents) == Acad::eOk) {
                extents.transformBy(toView);
                const AcGePoint3d v = toView * pick;
                close = v.x >= extents.minPoint().x - aperture && v.x <= extents.maxPoint().x + aperture &&
                        v.y >= extents.minPoint().y - aperture && v.y <= extents.maxPoint().y + aperture;
            }
        }
        if (close)
            found.push_back(std::move(candidate));
    }
    return found;
}

// The snap point of a mode nearest to a pick (UCS coordinates), quietly: false when there is none
// (with `withinAperture`, also when it lies outside the aperture, as a running snap asks).
bool snapPointNear(const SnapName& snap, const double* pickUcs, const double* lastUcs, double* result,
                   bool withinAperture = false) {
    if (!acDocManager->curDocument())
        return false;
    const AcGeMatrix3d ucs = currentUcs(), toView = currentViewFrame().inverse();
    const AcGePoint3d pick = ucs * AcGePoint3d(pickUcs[0], pickUcs[1], pickUcs[2]);
    const AcGePoint3d last = lastUcs ? ucs * AcGePoint3d(lastUcs[0], lastUcs[1], lastUcs[2]) : pick;
    resbuf value{};
    const int pixels =
        acedGetVar(L"APERTURE", &value) == RTNORM ? std::clamp<int>(value.resval.rint, 1, 50) : 10;
    const double aperture = pixels * currentPixelSize();
    const auto candidates = near(pick, aperture, toView);
    if (snap.mode == AcDb::kOsModeIntersec)
        for (const auto& candidate : candidates)
            candidate->marker = pickedSelectionMarker(candidate->entity, pick, toView);
    AcGePoint3dArray points;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const AcDbEntity* entity = candidates[i]->entity;
        AcDbIntArray geomIds;
        entity->getOsnapPoints(snap.mode, 0, pick, last, toView, points, geomIds);
        if (snap.mode != AcDb::kOsModeIntersec)
            continue;
        for (size_t j = i + 1; j < candidates.size(); ++j)
            entity->intersectWith(candidates[j]->entity, AcDb::kOnBothOperands, points, candidates[i]->marker,
                                  candidates[j]->marker);
    }
    // Intersections count only within the aperture; other snaps wherever the entity puts them.
    const AcGePoint3d* best = nullptr;
    for (const AcGePoint3d& p : points) {
        const double d = viewDistance(p, pick, toView);
        if (((snap.mode != AcDb::kOsModeIntersec && !withinAperture) || d <= aperture) &&
            (!best || d < viewDistance(*best, pick, toView)))
            best = &p;
    }
    if (!best)
        return false;
    const AcGePoint3d inUcs = ucs.inverse() * *best;
    result[0] = inUcs.x, result[1] = inUcs.y, result[2] = inUcs.z;
    return true;
}

// The snap mode typed at the point prompt a pick answers now ("of "), with its last point.
struct PendingSnap {
    const SnapName* snap = nullptr;
    const double* last = nullptr;
};
PendingSnap& pendingSnap() {
    static PendingSnap pending;
    return pending;
}

} // namespace

namespace cadhost::detail {

bool isObjectSnapName(const std::wstring& typed) {
    return snapNamed(typed) != nullptr;
}

int objectSnapPoint(const std::wstring& typed, const double* pickUcs, const double* lastUcs, double* result) {
    const SnapName* snap = snapNamed(typed);
    if (!snap || !acDocManager->curDocument())
        return RTREJ;
    if (!snapPointNear(*snap, pickUcs, lastUcs, result)) {
        writeLine(std::wstring(L"No ") + snap->said + L" found for the object snap.\n");
        return RTREJ;
    }
    cadhost::record("objectSnap(" + narrow(snap->name) + ")");
    return RTNORM;
}

ObjectSnapScope::ObjectSnapScope(const std::wstring& typed, const double* last)
    : previousSnap_(pendingSnap().snap), previousLast_(pendingSnap().last) {
    pendingSnap() = {snapNamed(typed), last};
}
ObjectSnapScope::~ObjectSnapScope() {
    pendingSnap() = {static_cast<const SnapName*>(previousSnap_), previousLast_};
}

bool snapAtPick(const AcGePoint3d& pick, AcGePoint3d& snapped, int& mask) {
    const PendingSnap pending = pendingSnap();
    const double at[3] = {pick.x, pick.y, pick.z};
    double result[3];
    if (pending.snap) {
        if (!snapPointNear(*pending.snap, at, pending.last, result))
            return false;
        snapped.set(result[0], result[1], result[2]);
        mask = pending.snap->bit;
        return true;
    }
    // The running snaps of OSMODE, unless suspended (0x4000): the first mode that finds a point
    // within the aperture.
    resbuf value{};
    const int running = acedGetVar(L"OSMODE", &value) == RTNORM ? value.resval.rint : 0;
    if (running == 0 || (running & 0x4000))
        return false;
    for (const SnapName& snap : kSnaps)
        if ((running & snap.bit) && snapPointNear(snap, at, at, result, true)) {
            snapped.set(result[0], result[1], result[2]);
            mask = snap.bit;
            return true;
        }
    return false;
}

} // namespace cadhost::detail
