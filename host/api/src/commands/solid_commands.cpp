// The region and solid commands (group "CADHOST"): REGION (regions from the closed loops of the chosen
// curves, which they replace), EXTRUDE (regions or closed curves into solids, which take their place),
// BOX, UNION, SUBTRACT, INTERSECT and MASSPROP (area or volume properties on the command line).
#include "commands/edit_support.h"

#include <algorithm>
#include <cmath>

using namespace cadhost::detail;

namespace {

std::wstring number(double value) {
    // Rounds to six decimals; adding 0.0 turns a negative zero into a plain one, so -0.0000001
    // rounds to -0.0 and is written without a minus sign.
    return formatNumber(std::round(value * 1e6) / 1e6 + 0.0);
}

std::wstring plural(size_t count, const wchar_t* one, const wchar_t* many) {
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

// New entities from a creation call, added to the current space with the drawing's defaults.
size_t addAll(AcDbDatabase* db, AcDbVoidPtrArray& made) {
    // The void pointers carry no type, so callers must pass an array that holds only entities. The
    // sum counts what addToCurrentSpace reports as added, which can be less than the size of the
    // array.
    size_t added = 0;
    for (void* item : made)
        added += addToCurrentSpace(db, static_cast<AcDbEntity*>(item));
    return added;
}

// Whether an open curve meets other chosen curves at both its ends (so that it closes a loop with them).
bool endsMeetOthers(const AcDbCurve* curve, const std::vector<AcDbCurve*>& curves) {
    AcGePoint3d ends[2];
    curve->getStartPoint(ends[0]);
    curve->getEndPoint(ends[1]);
    // Each end needs a partner among the other open curves, within 1e-6 of that curve's start or
    // end. In a triangle of three lines every line passes; a fourth line hanging off one corner
    // has a free end and fails, so REGION leaves it in the drawing.
    for (const AcGePoint3d& end : ends) {
        bool met = false;
        for (const AcDbCurve* other : curves) {
            AcGePoint3d a, b;
            if (other == curve || other->isClosed() || other->getStartPoint(a) != Acad::eOk ||
                other->getEndPoint(b) != Acad::eOk)
                continue;
            met = met || a.distanceTo(end) <= 1e-6 || b.distanceTo(end) <= 1e-6;
        }
        if (!met)
            return false;
    }
    return true;
}

// Regions of the chosen curves' closed loops; the curves of the loops are erased (closed curves that
// made a region, open ones met by others at both ends), the others stay.
void regionCommand() {
    AcApDocument* document = nullptr;
    std::vector<AcDbObjectId> ids;
    if (!chooseInDocument(document, ids))
        return;
    AcDbDatabase* db = document->database();
    AcAxDocLock lock(db);
    // These curves stay open for write until the closing loop further down, because creating the
    // regions, testing the ends and erasing all work on the same pointers. A return added in
    // between would leave them open.
    std::vector<AcDbCurve*> curves;
    AcDbVoidPtrArray regions;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        if (auto* curve = AcDbCurve::cast(entity))
            curves.push_back(curve);
        else
            entity->close();
    }
    std::vector<AcDbCurve*> used, open;
    // Closed curves are tried one at a time, so success can be credited to that very curve. Open
    // ones are gathered first, since a loop may need several of them. Both kinds of call share
    // `regions`, which relies on each call adding to the array.
    for (AcDbCurve* curve : curves) {
        if (!curve->isClosed())
            open.push_back(curve);
        else if (AcDbRegion::createFromCurves(AcDbVoidPtrArray{curve}, regions) == Acad::eOk)
            used.push_back(curve);
    }
    // Success here says only that the open curves gave regions, not which curves took part;
    // endsMeetOthers therefore decides for each curve whether it is replaced.
    if (!open.empty() &&
        AcDbRegion::createFromCurves(AcDbVoidPtrArray(open.begin(), open.end()), regions) == Acad::eOk)
        for (AcDbCurve* curve : open)
            if (endsMeetOthers(curve, open))
                used.push_back(curve);
    // Erasing waits until all ends have been compared, and comes before the closing loop because
    // it needs the curves open for write. Curves not in `used` are just closed and stay.
    for (AcDbCurve* curve : used)
        curve->erase();
    for (AcDbCurve* curve : curves)
        curve->close();
    if (regions.empty())
        return refuse(L"The objects form no closed planar loop.");
    // The first line reports the regions created and the second those that reached the current
    // space, so the two numbers can differ.
    writeLine(L"\n" + plural(regions.size(), L"loop", L"loops") + L" extracted.\n");
    writeLine(plural(addAll(db, regions), L"Region", L"Regions") + L" created.\n");
}

// Solids of the chosen regions or closed curves, which they replace.
void extrudeCommand() {
    AcApDocument* document = nullptr;
    std::vector<AcDbObjectId> ids;
    if (!chooseInDocument(document, ids))
        return;
    double height = 0;
    // Makes the next prompt refuse zero, which would give a solid without thickness; a negative
    // height is still accepted.
    acedInitGet(RSG_NOZERO, nullptr);
    if (acedGetReal(L"Specify height of extrusion: ", &height) != RTNORM)
        return;
    AcDbDatabase* db = document->database();
    AcAxDocLock lock(db);
    size_t made = 0;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        AcDbVoidPtrArray regions;
        // Tells the two sources apart at clean-up. For a chosen region the array holds the entity
        // itself, which belongs to the drawing and must not be deleted; regions made from a curve
        // are temporary and belong to this loop.
        bool own = false; // regions made here from a curve
        if (AcDbRegion::cast(entity)) {
            regions.push_back(entity);
        } else if (auto* curve = AcDbCurve::cast(entity); curve && curve->isClosed()) {
            own = AcDbRegion::createFromCurves(AcDbVoidPtrArray{curve}, regions) == Acad::eOk;
        }
        // False from the start when the object gave no region, and set to false by any failed
        // extrusion. The source is thus erased only when every one of its regions became a solid;
        // solids already made from it stay even if a later region fails.
        bool extruded = !regions.empty();
        for (void* item : regions) {
            auto* solid = new AcDb3dSolid;
            if (solid->extrude(static_cast<AcDbRegion*>(item), height) != Acad::eOk) {
                delete solid;
                extruded = false;
                continue;
            }
            // The solid takes over the general properties, such as layer and colour, of the object
            // it replaces; this must happen while the source is still open.
            solid->setPropertiesFrom(entity);
            made += addToCurrentSpace(db, solid, false);
        }
        // The temporary regions were never added to the drawing, so they are freed by hand, after
        // the last extrusion has read them.
        if (own)
            for (void* item : regions)
                delete static_cast<AcDbRegion*>(item);
        if (extruded)
            entity->erase();
        entity->close();
    }
    if (made == 0)
        return refuse(L"No region or closed curve could be extruded.");
    writeLine(L"\n" + plural(made, L"solid", L"solids") + L" created.\n");
}

void boxCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    double first[3] = {0, 0, 0}, second[3] = {0, 0, 0}, height = 0;
    if (acedGetPoint(nullptr, L"Specify first corner: ", first) != RTNORM ||
        acedGetPoint(first, L"Specify other corner: ", second) != RTNORM)
        return;
    acedInitGet(RSG_NOZERO, nullptr);
    if (acedGetReal(L"Specify height: ", &height) != RTNORM)
        return;
    // The prompts answer in the current UCS, while the box is built along the world axes, so both
    // corners are converted before their differences are taken.
    const AcGePoint3d a = world(first), b = world(second);
    auto* box = new AcDb3dSolid;
    // Absolute sizes let the corners be picked in any order and the height be negative; the sign
    // of the height comes back in the translation below. Two corners with the same x or y give a
    // zero size, which ends in the refusal.
    if (box->createBox(std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(height)) != Acad::eOk) {
        delete box;
        return refuse(L"The box needs a length, a width and a height.");
    }
    // createBox centres the box on the origin, so it is moved by its wanted centre. Corners
    // (0,0,0) and (10,6,0) with height 4 give the centre (5,3,2); height -4 gives (5,3,-2), so the
    // box hangs below the first corner. The z of the second corner has no effect.
    box->transformBy(
        AcGeMatrix3d::translation(AcGeVector3d((a.x + b.x) / 2, (a.y + b.y) / 2, a.z + height / 2)));
    AcAxDocLock lock(document->database());
    addToCurrentSpace(document->database(), box);
}

// The chosen solids open for write (others left closed and counted).
std::vector<AcDb3dSolid*> openSolids(const std::vector<AcDbObjectId>& ids, size_t& others) {
    // Every solid returned is open for write, and the caller must close it on each path. Objects
    // that cannot be opened are neither returned nor counted in `others`.
    std::vector<AcDb3dSolid*> solids;
    others = 0;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        // An empty solid counts among the others, since it has no body to combine.
        if (auto* solid = AcDb3dSolid::cast(entity); solid && !solid->isNull())
            solids.push_back(solid);
        else
            ++others, entity->close();
    }
    return solids;
}

// Combines each of `tools` into `target` and erases it; the target stays open for the caller.
void combineInto(AcDb3dSolid* target, const std::vector<AcDb3dSolid*>& tools, AcDb::BoolOperType operation) {
    for (AcDb3dSolid* tool : tools) {
        // Callers may pass a list that includes the target itself; without this test it would be
        // combined with itself, then erased and closed while still in use.
        if (tool == target)
            continue;
        // A tool is erased only once its body has gone into the target; after a failure it stays
        // in the drawing. It is closed either way, so callers must not use the tools afterwards.
        if (target->booleanOper(operation, tool) == Acad::eOk)
            tool->erase();
        else
            refuse(L"A solid could not be combined.");
        tool->close();
    }
}

void combineCommand(AcDb::BoolOperType operation) {
    AcApDocument* document = nullptr;
    std::vector<AcDbObjectId> ids;
    if (!chooseInDocument(document, ids))
        return;
    AcAxDocLock lock(document->database());
    size_t others = 0;
    std::vector<AcDb3dSolid*> solids = openSolids(ids, others);
    if (others)
        writeLine(plural(others, L"object was", L"objects were") + L" not a solid.\n");
    // Counted after the non-solids are dropped, so one solid and one line are refused. The single
    // solid that may be open has to be closed first.
    if (solids.size() < 2) {
        for (AcDb3dSolid* solid : solids)
            solid->close();
        return refuse(L"At least 2 solids must be selected.");
    }
    // The first solid opened receives the result and remains as the entity; the others are erased
    // as they are combined.
    combineInto(solids.front(), solids, operation);
    // Intersecting two boxes that lie apart leaves an empty body, which is erased rather than kept
    // as an invisible entity. The test and the erasing need the solid still open.
    if (solids.front()->isNull()) {
        writeLine(L"The solids do not meet: the result is empty and was erased.\n");
        solids.front()->erase();
    }
    solids.front()->close();
}

void subtractCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    writeLine(L"Select solids to subtract from ...\n");
    // Both selections are finished before any solid is opened, so leaving either one empty ends
    // the command with nothing to close.
    std::vector<AcDbObjectId> from = chosenObjects(document), taken;
    if (from.empty())
        return;
    writeLine(L"Select solids to subtract ...\n");
    taken = chosenObjects(document);
    if (taken.empty())
        return;
    AcAxDocLock lock(document->database());
    size_t others = 0, otherTools = 0;
    std::vector<AcDb3dSolid*> targets = openSolids(from, others);
    std::vector<AcDb3dSolid*> tools;
    for (AcDb3dSolid* solid : openSolids(taken, otherTools)) {
        // A solid chosen in both sets counts only as a target, so it is never subtracted from
        // itself.
        if (std::find(targets.begin(), targets.end(), solid) == targets.end())
            tools.push_back(solid);
    }
    // One list can be filled while the other is empty, so both are closed before refusing.
    if (targets.empty() || tools.empty()) {
        for (AcDb3dSolid* solid : targets)
            solid->close();
        for (AcDb3dSolid* solid : tools)
            solid->close();
        return refuse(L"Subtracting needs a solid to subtract from and a solid to subtract.");
    }
    // Every tool comes off the first target; the other targets join it first.
    combineInto(targets.front(), targets, AcDb::kBoolUnite);
    // With targets A and B and tool T, A holds A + B by now, and this step leaves (A + B) - T in
    // it, so T also cuts the part that came from B.
    combineInto(targets.front(), tools, AcDb::kBoolSubtract);
    // Tools that cover the whole target leave an empty body, which is erased while the solid is
    // still open.
    if (targets.front()->isNull()) {
        writeLine(L"Nothing is left: the solid was erased.\n");
        targets.front()->erase();
    }
    targets.front()->close();
}

void listExtents(const AcDbExtents& e, bool threeD) {
    writeLine(L"Bounding box:  X: " + number(e.minPoint().x) + L" -- " + number(e.maxPoint().x) + L"\n");
    writeLine(L"               Y: " + number(e.minPoint().y) + L" -- " + number(e.maxPoint().y) + L"\n");
    if (threeD)
        writeLine(L"               Z: " + number(e.minPoint().z) + L" -- " + number(e.maxPoint().z) + L"\n");
}

void massPropCommand() {
    AcApDocument* document = nullptr;
    std::vector<AcDbObjectId> ids;
    if (!chooseInDocument(document, ids))
        return;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbExtents extents;
        if (auto* solid = AcDb3dSolid::cast(entity)) {
            double volume = 0, moments[3], products[3], principal[3], radii[3];
            AcGePoint3d c;
            AcGeVector3d axes[3];
            // One call fills all the results; the moments, products, axes and radii are needed as
            // arguments, but only volume, extents and centroid are printed.
            if (solid->getMassProp(volume, c, moments, products, principal, axes, radii, extents) ==
                Acad::eOk) {
                writeLine(L"----------------   SOLIDS   ----------------\n");
                writeLine(L"Volume:        " + number(volume) + L"\n");
                listExtents(extents, true);
                writeLine(L"Centroid:      X: " + number(c.x) + L"\n               Y: " + number(c.y) +
                          L"\n               Z: " + number(c.z) + L"\n");
            } else {
                writeLine(L"The solid is empty or not modelled by this host.\n");
            }
        } else if (auto* region = AcDbRegion::cast(entity)) {
            AcGePlane plane;
            double perimeter = 0, area = 0, moments[2], product = 0, principal[2], radii[2];
            AcGePoint2d centroid, low, high;
            AcGeVector2d axes[2];
            AcGePoint3d origin;
            AcGeVector3d u, v;
            if (region->getPlane(plane) == Acad::eOk) {
                // These axes span the region's own plane, so a tilted region is reported in
                // coordinates of that plane. For a region parallel to XY with its normal up, the
                // origin moves under the world origin: (3,2,5) becomes (0,0,5), and a centroid at
                // world (4,6,5) prints as X 4, Y 6.
                plane.getCoordSystem(origin, u, v);
                // In world coordinates when the region lies parallel to the XY plane.
                if (plane.normal().isParallelTo(AcGeVector3d::kZAxis))
                    u = AcGeVector3d::kXAxis,
                    v = plane.normal().z > 0 ? AcGeVector3d::kYAxis : -AcGeVector3d::kYAxis,
                    origin.set(0, 0, origin.z);
            }
            if (region->getAreaProp(origin, u.normal(), v.normal(), perimeter, area, centroid, moments,
                                    product, principal, axes, radii, low, high) == Acad::eOk) {
                writeLine(L"----------------   REGIONS   ----------------\n");
                writeLine(L"Area:          " + number(area) + L"\n");
                writeLine(L"Perimeter:     " + number(perimeter) + L"\n");
                writeLine(L"Bounding box:  X: " + number(low.x) + L" -- " + number(high.x) + L"\n");
                writeLine(L"               Y: " + number(low.y) + L" -- " + number(high.y) + L"\n");
                writeLine(L"Centroid:      X: " + number(centroid.x) + L"\n               Y: " +
                          number(centroid.y) + L"\n");
                writeLine(L"Moments of inertia: X: " + number(moments[0]) + L"\n                    Y: " +
                          number(moments[1]) + L"\n");
                writeLine(L"Product of inertia: XY: " + number(product) + L"\n");
            } else {
                writeLine(L"The region is not modelled by this host.\n");
            }
        } else {
            writeLine(L"The object is not a region or a solid.\n");
        }
        // Every branch above ends here, including those that only print a message, so each opened
        // entity is closed before the next one; a branch must not leave the loop early.
        entity->close();
    }
}

} // namespace

namespace cadhost::detail {

void registerSolidCommands() {
    // UNION and INTERSECT differ only in the operation, which the lambdas bind because the table's
    // handlers take no arguments.
    addHostCommands({
        {L"REGION", regionCommand},
        {L"EXTRUDE", extrudeCommand},
        {L"BOX", boxCommand},
        {L"UNION", [] { combineCommand(AcDb::kBoolUnite); }},
        {L"INTERSECT", [] { combineCommand(AcDb::kBoolIntersect); }},
        {L"SUBTRACT", subtractCommand},
        {L"MASSPROP", massPropCommand},
    });
}

} // namespace cadhost::detail
