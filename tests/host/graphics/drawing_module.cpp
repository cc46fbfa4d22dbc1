// An application module for the graphics tests: it registers an entity class of its own
// ("DrawingTestEntity", through newAcRxClass) that draws through its own overrides, and the command
// DRAWINGENTITY ("Centre: ", "Size: ", "Drawing [World/Viewport] <World>: ") that adds one to the
// current space. A world-drawn entity draws a square, a circle through its corners, its label in
// colour 2 and a nested line of its own; a viewport-drawn one answers that it draws per viewport and
// draws a cross ten pixels wide in each. DRAWINGMARK ("Mark at: ") shows a transient mark there (a
// diamond, in every viewport) and DRAWINGUNMARK takes the marks away; an unload takes them too.
#include "host_api.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The perViewport flag decides which of the two draw overrides does the work, and both take their
// shape from center and size. The same three fields are filed by the DWG and DXF overrides, so a
// drawing read back gives the same picture; a field added here has to be added to all four of
// them.
class DrawingTestEntity : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(DrawingTestEntity)
    static AcRxObject* make() { return new DrawingTestEntity; }

    AcGePoint3d center;
    double size = 1;
    int32_t perViewport = 0;

    bool subWorldDraw(AcGiWorldDraw* wd) override {
        // False, returned before anything is drawn, is the answer that leads to subViewportDraw;
        // true at the end says the world drawing is all there is.
        if (perViewport)
            return false;
        // With centre (5,5) and size 2, h is 1: the corners run from (4,4) to (6,6), the first is
        // repeated to close the outline, and the circle's radius is 1.414214.
        const double h = size / 2;
        const AcGePoint3d square[5] = {center + AcGeVector3d(-h, -h, 0), center + AcGeVector3d(h, -h, 0),
                                       center + AcGeVector3d(h, h, 0), center + AcGeVector3d(-h, h, 0),
                                       center + AcGeVector3d(-h, -h, 0)};
        wd->geometry().polyline(5, square);
        wd->geometry().circle(center, h * std::sqrt(2.0), AcGeVector3d::kZAxis);
        // A trait holds for what is drawn after it is set, so the colour in force is kept here and
        // put back once the label is drawn.
        const uint16_t own = wd->subEntityTraits().color();
        wd->subEntityTraits().setColor(2);
        wd->geometry().text(center + AcGeVector3d(-h, -h - size, 0), AcGeVector3d::kZAxis,
                            AcGeVector3d::kXAxis, size / 2, 1, 0, L"custom");
        wd->subEntityTraits().setColor(own);
        // The line belongs to no database and lives on the stack, so it has to be drawn before
        // this method returns.
        AcDbLine diagonal(square[0], square[2]);
        wd->geometry().draw(&diagonal);
        return true;
    }
    void subViewportDraw(AcGiViewportDraw* vd) override {
        AcGePoint2d pixels;
        vd->viewport().getNumPixelsInUnitSquare(center, pixels);
        // The count is pixels per drawing unit, so five pixels either side of the centre at 80 a
        // unit is 0.0625. A count of zero falls back to the entity's size and avoids the division.
        const double h = pixels.x > 0 ? 5 / pixels.x : size / 2;
        const AcGePoint3d across[2] = {center + AcGeVector3d(-h, 0, 0), center + AcGeVector3d(h, 0, 0)};
        const AcGePoint3d up[2] = {center + AcGeVector3d(0, -h, 0), center + AcGeVector3d(0, h, 0)};
        vd->geometry().polyline(2, across);
        vd->geometry().polyline(2, up);
    }
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override {
        // The box is lopsided because the label hangs below the square: for centre (5,5) and size
        // 2 it runs from (4,2) to (6,6).
        const AcGeVector3d h(size / 2, size / 2 + size, 0);
        return extents.set(center - h, center + AcGeVector3d(size / 2, size / 2, 0));
    }
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override {
        // DWG fields carry no tags, so their order is the format: the base class first, then
        // point, double and integer, just as dwgInFields reads them.
        AcDbEntity::dwgOutFields(filer);
        filer->writePoint3d(center);
        filer->writeDouble(size);
        filer->writeInt32(perViewport);
        return filer->filerStatus();
    }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override {
        if (AcDbEntity::dwgInFields(filer) != Acad::eOk)
            return filer->filerStatus();
        filer->readPoint3d(&center);
        filer->readDouble(&size);
        filer->readInt32(&perViewport);
        return filer->filerStatus();
    }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override {
        AcDbEntity::dxfOutFields(filer);
        // The marker keeps codes 10, 40 and 90 apart from the base class's own; dxfInFields looks
        // for the same name before it reads them.
        filer->writeSubclass(L"DrawingTestEntity");
        filer->writePoint3d(10, center);
        filer->writeDouble(40, size);
        filer->writeInt32(90, perViewport);
        return filer->filerStatus();
    }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override {
        if (Acad::ErrorStatus s = AcDbEntity::dxfInFields(filer); s != Acad::eOk)
            return s;
        if (!filer->atSubclassData(L"DrawingTestEntity"))
            return Acad::eBadDxfSequence;
        AcDbDxfFiler::Item item;
        // Items are matched by code, so their order is free, unknown codes are passed over and a
        // missing one leaves the field's default.
        while (filer->readItem(item) == Acad::eOk) {
            if (item.code == 10)
                center.set(item.reals[0], item.reals[1], item.reals[2]);
            else if (item.code == 40)
                size = item.reals[0];
            else if (item.code == 90)
                perViewport = static_cast<int32_t>(item.integer);
        }
        return Acad::eOk;
    }
};
CADHOST_RX_DEFINE_MEMBERS(DrawingTestEntity)

// A transient mark: a diamond of half a unit around its place, in colour 1.
class Mark : public AcGiDrawable {
public:
    explicit Mark(const AcGePoint3d& at) : at_(at) {}
    bool subWorldDraw(AcGiWorldDraw* wd) override {
        wd->subEntityTraits().setColor(1);
        const AcGePoint3d diamond[5] = {at_ + AcGeVector3d(0.5, 0, 0), at_ + AcGeVector3d(0, 0.5, 0),
                                        at_ + AcGeVector3d(-0.5, 0, 0), at_ + AcGeVector3d(0, -0.5, 0),
                                        at_ + AcGeVector3d(0.5, 0, 0)};
        wd->geometry().polyline(5, diamond);
        return true;
    }

private:
    AcGePoint3d at_;
};
// Owns the marks, while the transient manager is handed bare pointers to them.
std::vector<std::unique_ptr<Mark>> marks;

void addMark() {
    double at[3] = {0, 0, 0};
    if (acedGetPoint(nullptr, L"Mark at: ", at) != RTNORM)
        return;
    auto mark = std::make_unique<Mark>(AcGePoint3d(at[0], at[1], at[2]));
    // A mark the manager turns down is not kept and is freed on return. Moving the pointer into
    // the list leaves the mark at the address the manager was given.
    if (acgiGetTransientManager()->addTransient(mark.get(), kAcGiMain, 0, AcGeIntArray()))
        marks.push_back(std::move(mark));
}

void eraseMarks() {
    // The manager lets go of each mark before clear() destroys it; the other way round it would
    // hold dangling pointers.
    for (const std::unique_ptr<Mark>& mark : marks)
        acgiGetTransientManager()->eraseTransient(mark.get(), AcGeIntArray());
    marks.clear();
}

void addEntity() {
    double at[3] = {0, 0, 0};
    double size = 1;
    ACHAR kind[32] = {};
    if (acedGetPoint(nullptr, L"Centre: ", at) != RTNORM || acedGetReal(L"Size: ", &size) != RTNORM)
        return;
    acedInitGet(0, L"World Viewport");
    const int answer = acedGetKword(L"Drawing [World/Viewport] <World>: ", kind, 32);
    // A bare Enter gives RTNONE and means World; a cancel ends the command before anything is
    // allocated.
    if (answer != RTNORM && answer != RTNONE)
        return;
    auto* entity = new DrawingTestEntity;
    entity->center.set(at[0], at[1], at[2]);
    entity->size = size;
    entity->perViewport = answer == RTNORM && kind[0] == L'V';
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcAxDocLock lock(db);
    entity->setDatabaseDefaults(db);
    AcDbBlockTableRecord* space = nullptr;
    // Until the append succeeds the entity belongs to this function, so both failure paths delete
    // it; afterwards the database owns it and it is just closed.
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return;
    }
    AcDbObjectId id;
    if (space->appendAcDbEntity(id, entity) == Acad::eOk)
        entity->close();
    else
        delete entity;
    space->close();
}

} // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    switch (message) {
    case AcRx::kInitAppMsg:
        // Without this the linker would refuse to unload the module.
        acrxDynamicLinker()->unlockApplication(applicationRecord);
        newAcRxClass(L"DrawingTestEntity", L"AcDbEntity", 31, 8, 0, &DrawingTestEntity::make,
                     L"DRAWINGTESTENTITY", L"DrawingTestApp");
        acedRegCmds()->addCommand(L"DRAWINGTEST", L"DRAWINGENTITY", L"DRAWINGENTITY", ACRX_CMD_MODAL,
                                  addEntity);
        acedRegCmds()->addCommand(L"DRAWINGTEST", L"DRAWINGMARK", L"DRAWINGMARK", ACRX_CMD_MODAL, addMark);
        acedRegCmds()->addCommand(L"DRAWINGTEST", L"DRAWINGUNMARK", L"DRAWINGUNMARK", ACRX_CMD_MODAL,
                                  eraseMarks);
        break;
    case AcRx::kUnloadAppMsg:
        // Marks go first, while the code that draws and destroys them is still loaded; the
        // commands and the class follow.
        eraseMarks();
        acedRegCmds()->removeGroup(L"DRAWINGTEST");
        if (auto* cls = AcRxClass::cast(acrxClassDictionary()->at(L"DrawingTestEntity")))
            deleteAcRxClass(cls);
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}
