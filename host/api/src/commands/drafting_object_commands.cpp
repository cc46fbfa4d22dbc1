// MESH and WIPEOUT (group "CADHOST"): a box mesh from a corner, the opposite corner of its base and a
// height; a wipeout over the polygon of the points given (at least three).
#include "commands/edit_support.h"

#include "db_mesh.h"

#include <algorithm>
#include <cmath>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

// Two commands that gather points at prompts, convert them with world(), build one entity and add
// it to the current space. Each locks the document only after its last prompt and once the entity
// is complete. An entity whose setup fails has not reached the database, so it is deleted before
// the refusal.
void meshCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    acedInitGet(0, L"Box");
    ACHAR kind[16] = L"";
    const int rc = acedGetKword(L"Enter an option [Box] <Box>: ", kind, 16);
    if (rc != RTNORM && rc != RTNONE)
        return;
    double first[3], second[3], height = 0;
    if (acedGetPoint(nullptr, L"Specify first corner: ", first) != RTNORM ||
        acedGetPoint(first, L"Specify other corner: ", second) != RTNORM)
        return;
    // Holds for the next prompt only: zero and negative heights are turned down there.
    acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
    if (acedGetReal(L"Specify height: ", &height) != RTNORM)
        return;
    const AcGePoint3d a = world(first), b = world(second);
    // The corners may be picked in any order: (5,1) and (2,7) give the corner (2,1) with sides 3
    // and 6. The base lies at the lower z of the two.
    const AcGePoint3d corner(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    auto* mesh = new AcDbSubDMesh;
    if (mesh->setBox(corner, std::fabs(b.x - a.x), std::fabs(b.y - a.y), height) != Acad::eOk) {
        delete mesh;
        return refuse(L"The corners must differ in x and y.");
    }
    AcAxDocLock lock(document->database());
    addToCurrentSpace(document->database(), mesh);
}

void wipeoutCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcGePoint2dArray points;
    double point[3], last[3];
    if (acedGetPoint(nullptr, L"Specify first point: ", point) != RTNORM)
        return;
    const AcGePoint3d first = world(point);
    points.emplace_back(first.x, first.y);
    for (;;) {
        // The previous point is copied because the call overwrites point while last serves as its
        // base.
        std::copy(point, point + 3, last);
        const int rc = acedGetPoint(last, L"Specify next point: ", point);
        // Any result other than a point ends the list.
        if (rc != RTNORM)
            break;
        const AcGePoint3d next = world(point);
        points.emplace_back(next.x, next.y);
    }
    if (points.size() < 3)
        return refuse(L"A wipeout needs three points or more.");
    // The points in a unit image from its top left corner, placed by the lower left corner and size.
    AcGePoint2d low;
    double size = 1;
    // Rewrites points in place as image coordinates and fills low and size, so the drawing
    // coordinates are gone afterwards.
    AcDbWipeout::fitPointsToImage(points, low, size, true);
    // Written as a negation so that a NaN size is refused too.
    if (!(size > 0))
        return refuse(L"The points of a wipeout must span an area.");
    auto* wipeout = new AcDbWipeout;
    // Both image axes have length size, so the image is square: low (2,1) and size 4 reach (6,5).
    // The whole wipeout lies at the first point's z, as only x and y of the later points are kept.
    if (wipeout->setOrientation(AcGePoint3d(low.x, low.y, first.z), AcGeVector3d(size, 0, 0),
                                AcGeVector3d(0, size, 0)) != Acad::eOk ||
        wipeout->setClipBoundary(points) != Acad::eOk) {
        delete wipeout;
        return refuse(L"The points of a wipeout must span an area.");
    }
    AcAxDocLock lock(document->database());
    addToCurrentSpace(document->database(), wipeout);
}

} // namespace

namespace cadhost::detail {

void registerDraftingObjectCommands() {
    addHostCommands({{L"MESH", meshCommand}, {L"WIPEOUT", wipeoutCommand}});
}

} // namespace cadhost::detail
