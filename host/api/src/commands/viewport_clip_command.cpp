// VPCLIP: clips a viewport of a layout by a closed object on the layout's paper (a circle or a closed
// polyline), by a polygon drawn for it, or takes its clipping away. The viewport is the one picked on
// the paper, or the current one while the model is seen through a viewport.
#include "commands/edit_support.h"

#include "db_viewport.h"
#include "selection/selection_state.h"
#include "ui/ui_state.h"

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

// Size in characters of the buffer for the option keyword.
constexpr size_t kViewportClipAnswer = 256;

// The viewport the model is seen through now (CVPORT above 1), or null.
AcDbObjectId currentViewport(AcDbDatabase* db) {
    resbuf value{};
    if (acedGetVar(L"CVPORT", &value) != RTNORM || value.restype != RTSHORT)
        return {};
    const int number = value.resval.rint;
    // Number 1 is the paper itself, so it counts as no viewport and the caller goes on to ask for
    // one.
    if (number <= 1)
        return {};
    auto* paper = resident<AcDbBlockTableRecord>(db->paperSpaceId());
    // Without a paper space block the loop runs over an empty array and the answer is null.
    for (const AcDbObjectId& id : paper ? paper->entityIds() : AcDbObjectIdArray())
        if (auto* viewport = resident<AcDbViewport>(id);
            viewport && !id.isErased() && viewport->number() == number)
            return id;
    return {};
}

// A closed polygon drawn on the paper for the clipping: its polyline's id, or null.
AcDbObjectId drawPolygon(AcDbDatabase* db, AcDbObjectId paperBlock) {
    std::vector<AcGePoint2d> points;
    // The last point is kept apart because it is the base point of the next prompt, while `at` is
    // overwritten by each answer.
    double at[3], previous[3] = {0, 0, 0};
    if (acedGetPoint(nullptr, L"Specify start point: ", at) != RTNORM)
        return {};
    points.push_back(AcGePoint2d(at[0], at[1]));
    std::copy(at, at + 3, previous);
    for (;;) {
        // Enter finishes the polygon; any other result but a point drops it. Nothing has been
        // added to the drawing yet, so there is nothing to take back.
        const int rc = acedGetPoint(previous, L"Specify next point: ", at);
        if (rc == RTNONE)
            break;
        if (rc != RTNORM)
            return {};
        points.push_back(AcGePoint2d(at[0], at[1]));
        std::copy(at, at + 3, previous);
    }
    // The closing side comes from setClosed, so the start point is not repeated: three points make
    // a triangle.
    if (points.size() < 3) {
        refuse(L"A clipping polygon needs at least three points.");
        return {};
    }
    auto* polygon = new AcDbPolyline;
    polygon->setDatabaseDefaults(db);
    for (const auto& p : points)
        polygon->addVertexAt(polygon->numVerts(), p);
    polygon->setClosed(true);
    AcDbBlockTableRecord* paper = nullptr;
    AcDbObjectId id;
    // If the block does not open, the append is not tried and `paper` stays null, hence the test
    // before closing it. In both failures the polygon is still owned here and must be deleted.
    if (acdbOpenObject(paper, paperBlock, AcDb::kForWrite) != Acad::eOk ||
        paper->appendAcDbEntity(id, polygon) != Acad::eOk) {
        delete polygon;
        if (paper)
            paper->close();
        refuse(L"The clipping polygon cannot be added now.");
        return {};
    }
    // The database owns the polygon once it is appended, so from here it is closed, not deleted.
    polygon->close();
    paper->close();
    return id;
}

// A closed object on the same paper as the viewport: its id, or null (said).
AcDbObjectId pickClippingObject(AcDbObjectId paperBlock) {
    std::vector<AcDbObjectId> ids;
    if (selectOnCommandLine(ids, true, nullptr, L"Select clipping object: ") != RTNORM || ids.empty())
        return {};
    auto* entity = resident<AcDbEntity>(ids.front());
    auto* polyline = AcDbPolyline::cast(entity);
    // Three vertices is the same minimum that drawPolygon sets; a closed polyline of two vertices,
    // even with curved sides, is refused.
    const bool closed =
        AcDbCircle::cast(entity) || (polyline && polyline->isClosed() && polyline->numVerts() >= 3);
    // The arc test stands on its own so that an arc is refused even if the circle cast accepts it.
    if (!entity || !closed || AcDbArc::cast(entity)) {
        refuse(L"The clipping object must be a circle or a closed polyline.");
        return {};
    }
    // The viewport's owner is the block of its layout, so comparing owners keeps out objects of
    // the model or of another layout.
    if (entity->ownerId() != paperBlock) {
        refuse(L"The clipping object must lie on the viewport's layout.");
        return {};
    }
    return ids.front();
}

// The viewport is opened twice: briefly for reading to learn its state, then for writing once the
// boundary is known, so it is not held open during the prompts.
void vpclipCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    if (db->tilemode())
        return refuse(L"VPCLIP works on a layout only.");
    // A viewport in use is taken without asking; picking is the fallback.
    AcDbObjectId id = currentViewport(db);
    if (id.isNull()) {
        id = pickOneOf(document, L"Select viewport to clip: ", {AcDbViewport::desc()},
                       L"The object selected is not a viewport.");
        if (id.isNull())
            return;
    }
    AcDbViewport* viewport = nullptr;
    if (acdbOpenObject(viewport, id, AcDb::kForRead) != Acad::eOk)
        return refuse(L"The object selected is not a viewport.");
    const bool clipped = viewport->isNonRectClipOn();
    const AcDbObjectId paperBlock = viewport->ownerId();
    viewport->close();

    // Delete is a keyword only when the viewport is clipped now, so the branch for it below cannot
    // be reached otherwise.
    acedInitGet(0, clipped ? L"Object Polygonal Delete" : L"Object Polygonal");
    ACHAR option[kViewportClipAnswer];
    const int rc = acedGetKword(clipped ? L"Enter clipping option [Object/Polygonal/Delete] <Polygonal>: "
                                        : L"Enter clipping option [Object/Polygonal] <Polygonal>: ",
                                option, kViewportClipAnswer);
    if (rc != RTNORM && rc != RTNONE)
        return;
    const std::wstring chosen = rc == RTNONE ? L"Polygonal" : option;
    AcAxDocLock lock(db);
    AcDbObjectId boundary;
    // The boundary is settled before the viewport is touched: a cancel or a refused object leaves
    // the existing clipping as it was.
    if (chosen != L"Delete") {
        boundary = chosen == L"Object" ? pickClippingObject(paperBlock) : drawPolygon(db, paperBlock);
        if (boundary.isNull())
            return;
    }
    if (acdbOpenObject(viewport, id, AcDb::kForWrite) != Acad::eOk)
        return refuse(L"The viewport cannot be changed now.");
    if (chosen == L"Delete") {
        // Clipping goes off before its boundary is cleared, and below the boundary is set before
        // clipping goes on, so it is not left on without one. The former boundary object itself is
        // not erased.
        viewport->setNonRectClipOff();
        viewport->setNonRectClipEntityId(AcDbObjectId());
        writeLine(L"The viewport's clipping is deleted.\n");
    } else {
        viewport->setNonRectClipEntityId(boundary);
        viewport->setNonRectClipOn();
    }
    viewport->close();
}

} // namespace

namespace cadhost::detail {

void registerViewportClipCommand() {
    addHostCommands({{L"VPCLIP", vpclipCommand}});
}

} // namespace cadhost::detail
