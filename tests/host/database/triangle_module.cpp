// An application module with an entity class of its own, registered with newAcRxClass: a triangle that
// answers the entity protocol through its overrides (snaps, grips in both forms with a button and a menu
// grip, stretch, explode, intersections, transformation, listing, filing), and the command TRIANGLE
// that draws one from three points. The host's tests and console scenarios use it as an application's
// custom entity.
#include "host_api.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Implements a triangle as an entity whose whole state is three corners; lines, centroid, extents,
// snaps and grips are computed from them when asked for. The host enters through acrxEntryPoint,
// and handle registers the class and the command on load and withdraws them on unload. The command
// collects three points, fills a new triangle and gives it to the model space, after which the
// host reaches it through the overrides. The overrides that move corners first ask
// assertWriteEnabled, so a triangle not open for write is left unchanged. Corner order is shared
// by filing, edges and grips and has to stay the same in all of them.
class TestTriangle : public AcDbEntity {
public:
    // desc and isA are defined below the class. make is the factory given to newAcRxClass, so that
    // a reader can create a triangle first and fill it from the file afterwards.
    CADHOST_RX_DECLARE_MEMBERS(TestTriangle)
    static AcRxObject* make() { return new TestTriangle; }

    // The index has meaning: edge i starts at corner i, and grip and stretch indices are corner
    // indices. The default is a right triangle with sides 3, 4 and 5.
    AcGePoint3d corners[3] = {AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(0, 3, 0)};

    // The mean of the corners; for the default triangle this is (4/3, 1, 0).
    AcGePoint3d centroid() const {
        return AcGePoint3d((corners[0].x + corners[1].x + corners[2].x) / 3,
                           (corners[0].y + corners[1].y + corners[2].y) / 3,
                           (corners[0].z + corners[1].z + corners[2].z) / 3);
    }
    // The modulo closes the outline, as edge 2 runs from corner 2 back to corner 0. The line is
    // new and outside any database, so the caller has to delete it or pass it on.
    AcDbLine* edge(int i) const { return new AcDbLine(corners[i], corners[(i + 1) % 3]); }

    // ---- filing ---------------------------------------------------------------------------------------
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* f) const override {
        // DWG fields carry no tags, so the base class's data and then the corners must be written
        // in exactly the order dwgInFields reads them.
        AcDbEntity::dwgOutFields(f);
        for (const AcGePoint3d& p : corners)
            f->writePoint3d(p);
        return f->filerStatus();
    }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* f) override {
        // If the base part fails, the filer no longer stands at the corners, so none are read.
        if (AcDbEntity::dwgInFields(f) != Acad::eOk)
            return f->filerStatus();
        for (AcGePoint3d& p : corners)
            f->readPoint3d(&p);
        return f->filerStatus();
    }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* f) const override {
        AcDbEntity::dxfOutFields(f);
        // The marker separates these groups from those of the base class, which may use the same
        // codes. All three corners share code 10, so their order alone tells them apart.
        f->writeSubclass(L"TestTriangle");
        for (const AcGePoint3d& p : corners)
            f->writePoint3d(10, p);
        return f->filerStatus();
    }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* f) override {
        if (Acad::ErrorStatus s = AcDbEntity::dxfInFields(f); s != Acad::eOk)
            return s;
        // The reader must stand at the marker dxfOutFields wrote; otherwise the groups that follow
        // aren't the corners.
        if (!f->atSubclassData(L"TestTriangle"))
            return Acad::eBadDxfSequence;
        AcDbDxfFiler::Item item;
        // The count moves only on code 10, so other groups are passed over. It is tested before
        // readItem, so nothing after the third point is consumed.
        for (int i = 0; i < 3 && f->readItem(item) == Acad::eOk;)
            if (item.code == 10)
                corners[i++].set(item.reals[0], item.reals[1], item.reals[2]);
        return Acad::eOk;
    }

    // ---- geometry -------------------------------------------------------------------------------------
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& e) const override {
        // addPoint can only enlarge the box, so whatever the caller passed in is cleared first.
        e = AcDbExtents();
        for (const AcGePoint3d& p : corners)
            e.addPoint(p);
        return Acad::eOk;
    }
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override {
        if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
            return s;
        // Everything else is derived from the corners, so transforming them transforms the entity.
        for (AcGePoint3d& p : corners)
            p.transformBy(m);
        return Acad::eOk;
    }
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& parts) const override {
        for (int i = 0; i < 3; ++i) {
            AcDbLine* line = edge(i);
            // The lines take over the triangle's layer, colour and other common properties. They
            // are then the receiver's, and this triangle stays as it is.
            line->setPropertiesFrom(this);
            parts.push_back(line);
        }
        return Acad::eOk;
    }
    void subList() const override {
        AcDbEntity::subList();
        // Rounds to six decimals and avoids a printed "-0": -1e-9 rounds to -0.0, and adding 0.0
        // makes it plain 0.
        const auto shown = [](double v) { return std::round(v * 1e6) / 1e6 + 0.0; };
        acutPrintf(L"    triangle (%g,%g) (%g,%g) (%g,%g)\n", shown(corners[0].x), shown(corners[0].y),
                   shown(corners[1].x), shown(corners[1].y), shown(corners[2].x), shown(corners[2].y));
    }
    Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const override {
        plane = AcGePlane(corners[0], corners[1], corners[2]);
        planarity = AcDb::kPlanar;
        return Acad::eOk;
    }

    // ---- snaps: ends, midpoints, the centroid as centre, the nearest point of an edge
    // ------------------------
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d& pick,
                                        const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& points,
                                        AcDbIntArray&) const override {
        // One point per edge for the end, midpoint and nearest modes. Taking only the start of
        // each edge gives each corner once.
        for (int i = 0; i < 3; ++i) {
            const AcGePoint3d a = corners[i], b = corners[(i + 1) % 3];
            if (mode == AcDb::kOsModeEnd)
                points.push_back(a);
            else if (mode == AcDb::kOsModeMid)
                points.push_back(a + (b - a) * 0.5);
            else if (mode == AcDb::kOsModeNear) {
                // t is the pick projected onto the edge, limited to 0 to 1 to stay between its
                // ends. On the edge from (0,0) to (4,0), a pick at (1,2) gives 4/16 = 0.25 and the
                // point (1,0), while (6,1) gives 24/16 = 1.5, cut to 1, and the point (4,0). With
                // equal corners 0/0 is NaN, which fmin replaces by 1, so the result is the corner
                // itself.
                const AcGeVector3d d = b - a;
                const double t = std::fmax(0, std::fmin(1, (pick - a).dotProduct(d) / d.lengthSqrd()));
                points.push_back(a + d * t);
            }
        }
        // The centroid belongs to no edge, so it is added once, after the loop.
        if (mode == AcDb::kOsModeCen)
            points.push_back(centroid());
        return Acad::eOk;
    }

    // ---- intersections: those of its edges
    // ------------------------------------------------------------------
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* other, AcDb::Intersect type,
                                       AcGePoint3dArray& points, Adesk::GsMarker,
                                       Adesk::GsMarker otherMarker) const override {
        if (!other)
            return Acad::eNullEntityPointer;
        // Each edge is intersected as a temporary line and adds to the same array. The edges have
        // no marker of their own, hence 0, while the other entity's marker is passed through.
        for (int i = 0; i < 3; ++i) {
            AcDbLine* line = edge(i);
            line->intersectWith(other, type, points, 0, otherMarker);
            delete line;
        }
        return Acad::eOk;
    }
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* other, AcDb::Intersect type, const AcGePlane& plane,
                                       AcGePoint3dArray& points, Adesk::GsMarker,
                                       Adesk::GsMarker otherMarker) const override {
        if (!other)
            return Acad::eNullEntityPointer;
        // Works as the form above, with the projection plane handed on to each edge.
        for (int i = 0; i < 3; ++i) {
            AcDbLine* line = edge(i);
            line->intersectWith(other, type, plane, points, 0, otherMarker);
            delete line;
        }
        return Acad::eOk;
    }

    // ---- grips: points, and grip data with a tooltip per corner, a button and a menu
    // --------------------------
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& points, AcDbIntArray&,
                                       AcDbIntArray&) const override {
        // The points are appended in corner order, so the indices subMoveGripPointsAt receives can
        // be used as corner indices.
        points.insert(points.end(), std::begin(corners), std::end(corners));
        return Acad::eOk;
    }
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override {
        if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
            return s;
        // Indices outside 0 to 2 are ignored and the rest still move.
        for (int i : indices)
            if (i >= 0 && i < 3)
                corners[i] += offset;
        return Acad::eOk;
    }
    // Defined after the grip callbacks, because it needs their names.
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, double, int, const AcGeVector3d&,
                                       int) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& appData, const AcGeVector3d& offset,
                                          int) override {
        if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
            return s;
        for (void* data : appData) {
            // The application data is a small number stored in the pointer, never an address to
            // follow. 1 to 3 mean corners 0 to 2; the button's 4 and the menu grip's 5 move
            // nothing.
            const auto which = reinterpret_cast<intptr_t>(data);
            if (which >= 1 && which <= 3)
                corners[which - 1] += offset;
        }
        return Acad::eOk;
    }
    void subGripStatus(AcDb::GripStat status) override {
        acutPrintf(L"Triangle grips: %s\n", status == AcDb::kGripsDone ? L"done" : L"to be deleted");
    }
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& points) const override {
        // Stretch points are the grip points in the same order, which is why
        // subMoveStretchPointsAt can hand its indices straight to subMoveGripPointsAt.
        points.insert(points.end(), std::begin(corners), std::end(corners));
        return Acad::eOk;
    }
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override {
        return subMoveGripPointsAt(indices, offset);
    }
};

AcRxClass* TestTriangle::desc() {
    static AcRxClassRef descriptor;
    // The name has to match the one given to newAcRxClass in handle, or the descriptor wouldn't be
    // that of the registered class.
    return descriptor.get(L"TestTriangle");
}
AcRxClass* TestTriangle::isA() const {
    return desc();
}

// ---- grip callbacks
// -------------------------------------------------------------------------------------------
const ACHAR* cornerTip(AcDbGripData* grip) {
    // Static, so the returned pointer outlives the call; it holds only until the next tip is made.
    static std::wstring tip;
    tip = L"corner " + std::to_wstring(reinterpret_cast<intptr_t>(grip->appData()));
    return tip.c_str();
}

AcDbGripOperations::ReturnValue buttonPressed(AcDbGripData*, const AcDbObjectId&, int) {
    acutPrintf(L"The triangle's button was pressed.\n");
    // Asks the host to fetch the entity's grips again after the press.
    return AcDbGripOperations::eGetNewGripPoints;
}

void menuItemChosen(unsigned int item) {
    acutPrintf(L"The triangle's menu item %u was chosen.\n", item);
}

AcDbGripOperations::ReturnValue menuOfGrip(AcDbGripDataArray&, const AcDbObjectIdArray&, ACHAR*& menuName,
                                           HMENU& menu, ContextMenuItemIndexPtr& callback) {
    // The host destroys the menu when the person has chosen.
    menu = CreatePopupMenu();
    // 101 and 102 are the numbers menuItemChosen receives for the chosen line.
    AppendMenuW(menu, MF_STRING, 101, L"Rotate");
    AppendMenuW(menu, MF_STRING, 102, L"Mirror");
    // The menu is supplied as a handle, so no menu name is given.
    menuName = nullptr;
    callback = menuItemChosen;
    return AcDbGripOperations::eOk;
}

Acad::ErrorStatus TestTriangle::subGetGripPoints(AcDbGripDataPtrArray& grips, double, int,
                                                 const AcGeVector3d&, int) const {
    for (intptr_t i = 0; i < 3; ++i) {
        // Numbering from 1 keeps the first corner's data from being a null pointer, and matches
        // the range tested in subMoveGripPointsAt and the number in the tip.
        auto* grip = new AcDbGripData(corners[i], reinterpret_cast<void*>(i + 1));
        grip->setToolTipFunc(cornerTip);
        grips.push_back(grip);
    }
    auto* button = new AcDbGripData(centroid(), reinterpret_cast<void*>(intptr_t(4)), buttonPressed);
    // A trigger grip acts when it is clicked and isn't dragged, so buttonPressed runs at once.
    button->setTriggerGrip(true);
    grips.push_back(button);
    // Set one unit along X from corner 1, at (5,0,0) for the default triangle, so it doesn't cover
    // that corner's own grip.
    auto* menu = new AcDbGripData(corners[1] + AcGeVector3d(1, 0, 0), reinterpret_cast<void*>(intptr_t(5)));
    menu->setRtClk(menuOfGrip);
    // Treats making the grip hot like a right click, so an ordinary pick opens the menu too.
    menu->setMapGripHotToRtClk(true);
    grips.push_back(menu);
    return Acad::eOk;
}

// ---- the command TRIANGLE
// ------------------------------------------------------------------------------------------
void triangleCommand() {
    // Until the append succeeds the triangle belongs to this function, so every early exit deletes
    // it.
    auto* triangle = new TestTriangle;
    double point[3];
    for (int i = 0; i < 3; ++i) {
        // The first prompt has no base point. Later ones pass the previous corner as base, and the
        // same array then receives the new point.
        if (acedGetPoint(i ? point : nullptr, L"Specify a corner: ", point) != RTNORM) {
            delete triangle;
            return;
        }
        triangle->corners[i].set(point[0], point[1], point[2]);
    }
    AcApDocument* document = acDocManager->curDocument();
    AcDbDatabase* db = document ? document->database() : nullptr;
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    // The lock comes before the space is opened for write and lasts until the function returns,
    // after the space is closed.
    AcAxDocLock lock(db);
    // db is tested first, so with no document it is never used to find the model space.
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete triangle;
        return;
    }
    // Gives the triangle the drawing's current layer, colour and other properties before it joins
    // the space.
    triangle->setDatabaseDefaults(db);
    // Once appended, the triangle is the database's and is only closed; after a refusal it is
    // still ours to delete.
    if (space->appendAcDbEntity(id, triangle) == Acad::eOk)
        triangle->close();
    else
        delete triangle;
    space->close();
}

AcRx::AppRetCode handle(AcRx::AppMsgCode message, void* applicationRecord) {
    switch (message) {
    case AcRx::kInitAppMsg:
        // Lets the host unload the module later; it would otherwise stay locked in memory.
        acrxDynamicLinker()->unlockApplication(applicationRecord);
        // The class is registered before the command that creates its objects, and unloading goes
        // the other way round: first the command group, then the class.
        newAcRxClass(L"TestTriangle", L"AcDbEntity", 31, 8, 0, &TestTriangle::make, L"TESTTRIANGLE",
                     L"TriangleApp");
        acedRegCmds()->addCommand(L"TRIANGLE_APP", L"TRIANGLE", L"TRIANGLE", ACRX_CMD_MODAL, triangleCommand);
        break;
    case AcRx::kUnloadAppMsg:
        acedRegCmds()->removeGroup(L"TRIANGLE_APP");
        // The lookup may find nothing; the cast then gives null and the deletion is skipped.
        if (auto* cls = AcRxClass::cast(acrxClassDictionary()->at(L"TestTriangle")))
            deleteAcRxClass(cls);
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}

} // namespace

// C linkage keeps the exported name unmangled, since the host finds the entry point by that name;
// the work is done in handle.
extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    return handle(message, applicationRecord);
}
