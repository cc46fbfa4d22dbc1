// Layouts: created, made current, renamed and deleted with their reactor events in order; CTAB,
// TILEMODE and CVPORT; viewports on a layout and the viewports under a point.
#include "common/screen_fixture.h"

#include <cmath>

namespace {

using Layouts = krs::test::ScreenTest;

// Writes all events into one list, so a test can check the order between different kinds of events
// as well as their number.
struct Recorder : AcDbLayoutManagerReactor {
    std::vector<std::string> events;
    // A null name becomes an empty string, so that the text can be built without a check in each
    // handler.
    static std::string n(const ACHAR* text) { return KrsWinToUtf8(text ? text : L""); }
    void layoutCreated(const ACHAR* name, const AcDbObjectId&) override {
        events.push_back("created " + n(name));
    }
    void layoutToBeRemoved(const ACHAR* name, const AcDbObjectId&) override {
        events.push_back("toBeRemoved " + n(name));
    }
    void layoutRemoved(const ACHAR* name, const AcDbObjectId&) override {
        events.push_back("removed " + n(name));
    }
    void layoutToBeRenamed(const ACHAR* from, const ACHAR* to, const AcDbObjectId&) override {
        events.push_back("toBeRenamed " + n(from) + " " + n(to));
    }
    void layoutRenamed(const ACHAR* from, const ACHAR* to, const AcDbObjectId&) override {
        events.push_back("renamed " + n(from) + " " + n(to));
    }
    void layoutSwitched(const ACHAR* name, const AcDbObjectId&) override {
        events.push_back("switched " + n(name));
    }
    void refreshLayoutTabs() override { events.push_back("tabs"); }
};

// Returns an empty name when the block cannot be opened. The record is closed again before
// returning, so a caller can use it in the middle of a test.
std::wstring blockName(AcDbObjectId block) {
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, block, AcDb::kForRead) != Acad::eOk)
        return L"";
    std::wstring name = record->getName();
    record->close();
    return name;
}

// Adds a viewport that looks at the model point (50,25) and returns its id. The entity and the
// block are closed again, so callers open the viewport anew when they need it.
AcDbObjectId viewport(AcDbDatabase* db, AcDbObjectId block, AcGePoint3d center, double width, double height) {
    AcAxDocLock lock(db);
    AcDbBlockTableRecord* paper = nullptr;
    EXPECT_EQ(acdbOpenObject(paper, block, AcDb::kForWrite), Acad::eOk);
    auto* vp = new AcDbViewport;
    vp->setDatabaseDefaults(db);
    vp->setCenterPoint(center);
    vp->setWidth(width);
    vp->setHeight(height);
    AcDbObjectId id;
    EXPECT_EQ(paper->appendAcDbEntity(id, vp), Acad::eOk);
    vp->setViewCenter(AcGePoint2d(50, 25));
    // The view is twice as high as the viewport on the paper, which gives a scale of 0.5: a height
    // of 50 shows 100 units of the model.
    vp->setViewHeight(height * 2);
    vp->setOn();
    vp->close();
    paper->close();
    return id;
}

TEST_F(Layouts, ALayoutIsCreatedMadeCurrentAndDeletedWithItsEventsInOrder) {
    Recorder recorder;
    AcDbLayoutManager* manager = acdbHostApplicationServices()->layoutManager();
    // The reactor is a local object and is removed again before the test ends, as the manager
    // would otherwise keep a pointer to it.
    manager->addReactor(&recorder);
    AcDbObjectId layout, block;
    {
        AcAxDocLock lock(db);
        ASSERT_EQ(manager->createLayout(L"Sheet1", layout, block, db), Acad::eOk);
    }
    EXPECT_FALSE(layout.isNull());
    // A layout that is not current has a numbered block. The same block takes the plain name once
    // its layout becomes current, while its id stays the same.
    EXPECT_EQ(blockName(block), L"*Paper_Space0");
    EXPECT_TRUE(manager->layoutExists(L"sheet1", db));
    // Model, Layout1 and the new Sheet1.
    EXPECT_EQ(manager->countLayouts(db), 3);
    // Raises the "tabs" event, which the expected list has between the creation and the switch.
    manager->updateLayoutTabs();

    ASSERT_EQ(manager->setCurrentLayout(L"Sheet1", db), Acad::eOk);
    EXPECT_EQ(textVariable(L"CTAB"), L"Sheet1");
    EXPECT_EQ(shortVariable(L"TILEMODE"), 0);
    EXPECT_EQ(shortVariable(L"CVPORT"), 1);
    // The current paper-space layout's block is "*Paper_Space".
    EXPECT_EQ(manager->getActiveLayoutBTRId(db), block);
    EXPECT_EQ(blockName(block), L"*Paper_Space");
    EXPECT_EQ(db->paperSpaceId(), block);

    // The layout deleted is the current one, so Layout1 becomes current during the deletion. That
    // switch is reported between "toBeRemoved" and "removed".
    ASSERT_EQ(manager->deleteLayout(L"Sheet1", db), Acad::eOk);
    EXPECT_EQ(textVariable(L"CTAB"), L"Layout1");
    EXPECT_TRUE(block.isErased());
    EXPECT_EQ(blockName(db->paperSpaceId()), L"*Paper_Space");
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"created Sheet1", "tabs", "switched Sheet1", "toBeRemoved Sheet1",
                                        "switched Layout1", "removed Sheet1"}));
    manager->removeReactor(&recorder);
    EXPECT_JOURNAL_IN_ORDER(
        hostJournal({"createLayout", "setCurrentLayout", "deleteLayout"}),
        {"createLayout(Sheet1) = 0", "setCurrentLayout(Sheet1) = 0", "deleteLayout(Sheet1) = 0"});
}

TEST_F(Layouts, RefusalsOfTheLayoutManager) {
    AcDbLayoutManager* manager = acdbLayoutManager();
    AcDbObjectId layout, block;
    AcAxDocLock lock(db);
    // The calls run while this table is being filled, in the order of its rows, and the loop below
    // only compares their results. Each call is expected to be refused, so no row changes the
    // drawing for the next one.
    const struct {
        const char* what;
        Acad::ErrorStatus status;
        Acad::ErrorStatus expected;
    } rows[] = {
        {"a name taken", manager->createLayout(L"layout1", layout, block, db), Acad::eDuplicateKey},
        {"a bad name", manager->createLayout(L"a<b", layout, block, db), Acad::eInvalidInput},
        {"deleting the model", manager->deleteLayout(L"Model", db), Acad::eNotApplicable},
        {"deleting the last paper layout", manager->deleteLayout(L"Layout1", db), Acad::eDelLastLayout},
        {"an unknown layout", manager->setCurrentLayout(L"Nothing", db), Acad::eKeyNotFound},
        {"renaming the model", manager->renameLayout(L"Model", L"Other", db), Acad::eNotApplicable},
        {"renaming to Model", manager->renameLayout(L"Layout1", L"model", db), Acad::eNotApplicable},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.status, row.expected);
    }
    // The name is valid and free, so the error can come only from the injected fault. The check
    // after it shows that the failed call left no layout behind.
    cadhost::injectFault("createLayout", Acad::eLockViolation);
    EXPECT_EQ(manager->createLayout(L"Later", layout, block, db), Acad::eLockViolation);
    EXPECT_FALSE(manager->layoutExists(L"Later", db));
}

TEST_F(Layouts, TheLayoutCommandAndTheLayoutVariables) {
    // Creates a layout, renames it and makes it current. Each answer ends with its line, so the
    // new name may contain a space.
    EXPECT_TRUE(run("LAYOUT\nN\nPlan\nLAYOUT\nR\nPlan\nGround plan\nLAYOUT\nS\nGround plan\n"));
    EXPECT_EQ(textVariable(L"CTAB"), L"Ground plan");
    // TILEMODE goes to the model and back to the layout that was current.
    resbuf value{};
    value.restype = RTSHORT;
    value.resval.rint = 1;
    ASSERT_EQ(acedSetVar(L"TILEMODE", &value), RTNORM);
    EXPECT_EQ(textVariable(L"CTAB"), L"Model");
    // The model's view has the viewport number 2, while 1 stands for the paper of a layout.
    EXPECT_EQ(shortVariable(L"CVPORT"), 2);
    value.resval.rint = 0;
    ASSERT_EQ(acedSetVar(L"TILEMODE", &value), RTNORM);
    EXPECT_EQ(textVariable(L"CTAB"), L"Ground plan");
    value.restype = RTSTR;
    // The string field of a resbuf is not const, so the literal needs the cast.
    value.resval.rstring = const_cast<ACHAR*>(L"Layout1");
    ASSERT_EQ(acedSetVar(L"CTAB", &value), RTNORM);
    EXPECT_EQ(textVariable(L"CTAB"), L"Layout1");
    value.resval.rstring = const_cast<ACHAR*>(L"Nothing");
    EXPECT_EQ(acedSetVar(L"CTAB", &value), RTERROR);
    EXPECT_FALSE(run("LAYOUT\nD\nModel\n"));
    EXPECT_TRUE(transcriptHas(L"The Model layout cannot be changed."));
}

TEST_F(Layouts, ViewportsUnderAPointAndTheModelSeenThroughThem) {
    AcDbLayoutManager* manager = acdbLayoutManager();
    // Makes Layout1 current first, so that paperSpaceId() below names its block.
    ASSERT_EQ(manager->setCurrentLayout(L"Layout1", db), Acad::eOk);
    const AcDbObjectId left = viewport(db, db->paperSpaceId(), {50, 50, 0}, 100, 50);
    // The left viewport covers X from 0 to 100 and this one from 90 to 150, both with Y from 25 to
    // 75. The point at X 95 lies in the overlap and is found in both.
    const AcDbObjectId right = viewport(db, db->paperSpaceId(), {120, 50, 0}, 60, 50);
    AcDbObjectIdArray found;
    ASSERT_EQ(manager->getViewportsContainingPoint(AcGePoint3d(95, 50, 0), found, db), Acad::eOk);
    EXPECT_EQ(found.length(), 2);
    // The array still holds the two ids of the call before. One id is expected now, so the call
    // has to replace the contents and not add to them.
    ASSERT_EQ(manager->getViewportsContainingPoint(AcGePoint3d(10, 30, 0), found, db), Acad::eOk);
    ASSERT_EQ(found.length(), 1);
    EXPECT_EQ(found[0], left);
    ASSERT_EQ(manager->getViewportsContainingPoint(AcGePoint3d(500, 500, 0), found, db), Acad::eOk);
    EXPECT_EQ(found.length(), 0);

    // MSPACE makes the first viewport current: the view is its view, pixels are model points.
    EXPECT_TRUE(run("MSPACE\n"));
    EXPECT_EQ(shortVariable(L"CVPORT"), 2);
    resbuf size{};
    ASSERT_EQ(acedGetVar(L"VIEWSIZE", &size), RTNORM);
    // The viewport is 50 high on the paper and its view is twice that.
    EXPECT_DOUBLE_EQ(size.resval.rreal, 100);
    resbuf number{};
    number.restype = RTSHORT;
    // The paper is 1, the left viewport 2 and the right one 3, in the order they were added. The
    // number 9 tried next belongs to no viewport and is refused.
    number.resval.rint = 3;
    EXPECT_EQ(acedSetVar(L"CVPORT", &number), RTNORM);
    number.resval.rint = 9;
    EXPECT_EQ(acedSetVar(L"CVPORT", &number), RTERROR);
    EXPECT_TRUE(run("PSPACE\n"));
    EXPECT_EQ(shortVariable(L"CVPORT"), 1);
    AcDbViewport* vp = nullptr;
    ASSERT_EQ(acdbOpenObject(vp, right, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(vp->number(), 3);
    EXPECT_DOUBLE_EQ(vp->customScale(), 0.5);
    // The paper point at the viewport's centre sees the view centre of the model.
    EXPECT_EQ(vp->paperToModel() * AcGePoint3d(120, 50, 0), AcGePoint3d(50, 25, 0));
    vp->close();
}

TEST_F(Layouts, MviewAddsAViewportThatFitsTheModel) {
    line(0, 0, 200, 100);
    EXPECT_FALSE(run("MVIEW\n")); // on the model: refused
    EXPECT_TRUE(run("LAYOUT\nS\nLayout1\nMVIEW\n10,10\n110,60\n"));
    AcDbBlockTableRecord* paper = nullptr;
    ASSERT_EQ(acdbOpenObject(paper, db->paperSpaceId(), AcDb::kForRead), Acad::eOk);
    // The ids are copied out, so the block can be closed before they are used. Exactly one entity
    // is expected on the paper, the viewport that MVIEW added.
    const AcDbObjectIdArray ids = paper->entityIds();
    paper->close();
    ASSERT_EQ(ids.length(), 1);
    AcDbViewport* vp = nullptr;
    ASSERT_EQ(acdbOpenObject(vp, ids[0], AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(vp->isOn());
    EXPECT_EQ(vp->standardScale(), AcDbViewport::kScaleToFit);
    // The middle of the model's only line, which runs from (0,0) to (200,100).
    EXPECT_EQ(vp->viewCenter(), AcGePoint2d(100, 50));
    EXPECT_DOUBLE_EQ(vp->viewHeight(), 100); // 200 wide in a viewport twice as wide as high
    vp->close();
}

} // namespace
