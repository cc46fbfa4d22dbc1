// STRETCH: moves what lies inside the crossing windows of the selection. An object wholly inside a
// window moves; of a line or a polyline crossed by one only the ends or vertices inside move; a circle
// or an arc moves when its centre is inside, a block reference when its insertion point is. Objects
// chosen otherwise (picked, by handle, Last, ...) that no window touches move whole.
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

// Stretches one entity open for write by `move`; answers whether it changed.
bool stretch(AcDbEntity* entity, const std::vector<SelectionWindow>& windows, const AcGeVector3d& move) {
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(move);
    if (windows.empty() || wholly(windows, entity))
        return entity->transformBy(shift) == Acad::eOk;
    if (auto* line = AcDbLine::cast(entity)) {
        bool changed = false;
        if (inside(windows, line->startPoint()))
            changed = line->setStartPoint(line->startPoint() + move) == Acad::eOk;
        if (inside(windows, line->endPoint()))
            changed = (line->setEndPoint(line->endPoint() + move) == Acad::eOk) || changed;
        return changed;
    }
    if (auto* polyline = AcDbPolyline::cast(entity)) {
        // Vertices are in the polyline's plane: moved by the part of `move` in that plane.
        bool changed = false;
        for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
            AcGePoint3d at;
            AcGePoint2d in;
            if (polyline->getPointAt(i, at) != Acad::eOk || !inside(windows, at))
                continue;
            polyline->getPointAt(i, in);
            changed =
                polyline->setPointAt(i, AcGePoint2d(in.x + move.x, in.y + move.y)) == Acad::eOk || changed;
        }
        return changed;
    }
    AcGePoint3d anchor;
    if (auto* arc = AcDbArc::cast(entity))
        anchor = arc->center();
    else if (auto* circle = AcDbCircle::cast(entity))
        anchor = circle->center();
    else if (auto* reference = AcDbBlockReference::cast(entity))
        anchor = reference->position();
    else
        return false;
    return inside(windows, anchor) && entity->transformBy(shift) == Acad::eOk;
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
