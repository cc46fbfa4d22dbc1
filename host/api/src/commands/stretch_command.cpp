// STRETCH: moves what lies inside the crossing windows of the selection. An object wholly inside a
// window moves; of one crossed by a window the stretch points inside move (the ends of a line, the
// vertices of a polyline; a circle or an arc moves when its centre is inside, a block reference when
// its insertion point is; an application's entity as its protocol says). Objects chosen otherwise
// (picked, by handle, Last, ...) that no window touches move whole.
#include "commands/edit_support.h"

#include "selection/selection_state.h"
#include "ui/ui_state.h"

#include <algorithm>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

// Whether a world point lies inside one of the windows (compared in the current UCS's XY plane).
bool inside(const std::vector<SelectionWindow>& windows, const AcGePoint3d& point) {
    const AcGePoint3d p = currentUcs().inverse() * point;
    for (const SelectionWindow& w : windows)
        if (p.x >= std::min(w.first[0], w.second[0]) && p.x <= std::max(w.first[0], w.second[0]) &&
            p.y >= std::min(w.first[1], w.second[1]) && p.y <= std::max(w.first[1], w.second[1]))
            return true;
    return false;
}

// Whether the extents of an entity meet one of the windows.
bool touched(const std::vector<SelectionWindow>& windows, const AcDbEntity* entity) {
    AcDbExtents extents;
    if (entity->getGeomExtents(extents) != Acad::eOk || extents.isEmpty())
        return false;
    const AcGePoint3d a = currentUcs().inverse() * extents.minPoint(),
                      b = currentUcs().inverse() * extents.maxPoint();
    for (const SelectionWindow& w : windows)
        if (std::min(a.x, b.x) <= std::max(w.first[0], w.second[0]) &&
            std::max(a.x, b.x) >= std::min(w.first[0], w.second[0]) &&
            std::min(a.y, b.y) <= std::max(w.first[1], w.second[1]) &&
            std::max(a.y, b.y) >= std::min(w.first[1], w.second[1]))
            return true;
    return false;
}

bool wholly(const std::vector<SelectionWindow>& windows, const AcDbEntity* entity) {
    AcDbExtents extents;
    if (entity->getGeomExtents(extents) != Acad::eOk || extents.isEmpty())
        return false;
    const AcGePoint3d a = extents.minPoint(), b = extents.maxPoint();
    for (const AcGePoint3d& corner : {a, b, AcGePoint3d(a.x, b.y, a.z), AcGePoint3d(b.x, a.y, a.z),
                                      AcGePoint3d(a.x, a.y, b.z), AcGePoint3d(b.x, b.y, a.z)})
        if (!inside(windows, corner))
            return false;
    return true;
}

// Stretches one entity open for write by `move`: wholly inside, it moves; else its stretch points
// inside the windows move (AcDbEntity::getStretchPoints). Answers whether it changed.
bool stretch(AcDbEntity* entity, const std::vector<SelectionWindow>& windows, const AcGeVector3d& move) {
    if (windows.empty() || wholly(windows, entity))
        return entity->transformBy(AcGeMatrix3d::translation(move)) == Acad::eOk;
    AcGePoint3dArray points;
    if (entity->getStretchPoints(points) != Acad::eOk)
        return false;
    AcDbIntArray inWindows;
    for (size_t i = 0; i < points.size(); ++i)
        if (inside(windows, points[i]))
            inWindows.push_back(static_cast<int>(i));
    return !inWindows.empty() && entity->moveStretchPointsAt(inWindows, move) == Acad::eOk;
}

void stretchCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    writeLine(L"Select objects to stretch by crossing-window...\n");
    std::vector<AcDbObjectId> ids;
    std::vector<SelectionWindow> windows;
    setPickfirst(document, {});
    if (selectOnCommandLine(ids, false, nullptr, nullptr, &windows) != RTNORM || ids.empty())
        return;
    double base[3], to[3];
    if (acedGetPoint(nullptr, L"Specify base point: ", base) != RTNORM ||
        acedGetPoint(base, L"Specify second point: ", to) != RTNORM)
        return;
    const AcGeVector3d move = world(to) - world(base);
    AcAxDocLock lock(document->database());
    int stretched = 0;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        // Objects no window touches were picked on their own: they move whole.
        stretched +=
            stretch(entity, touched(windows, entity) ? windows : std::vector<SelectionWindow>{}, move);
        entity->close();
    }
    writeLine(std::to_wstring(stretched) + (stretched == 1 ? L" object" : L" objects") + L" stretched.\n");
}

} // namespace

namespace cadhost::detail {

void registerStretchCommand() {
    addHostCommands({{L"STRETCH", stretchCommand}});
}

} // namespace cadhost::detail
