// Viewports from contours (native gate slots 36, 37, 38 and the class's slot 86): the viewport's
// geometry follows the contour's box, the scale and the view centre; outside paper space nothing is
// made; a contour centre under no viewport, or under a viewport of zero height, fails. The contour
// polylines are the platform's polyline type; the document here takes them without host objects.
#include "native/CKrNativeGate.h"

#include "../documents/documents_fixture.h"
#include "IKrObjects/IKrGeometryViews.h"
#include "kernel/CKrsTransactionManager.h"
#include "krsPline3d.h"
#include "support/trace_capture.h"

#include "db_viewport.h"
#include "layouts.h"

namespace krs::test {
namespace {

// Lists the corners in the order given and closes the line by its flag, without repeating the
// first point. The second corner may lie below or left of the first, and equal y values give a
// flat contour of zero height.
krsPline3d rectangle(double x0, double y0, double x1, double y1) {
    KrsArray<KrGePoint3d> points;
    points.Add(KrGePoint3d(x0, y0, 0));
    points.Add(KrGePoint3d(x1, y0, 0));
    points.Add(KrGePoint3d(x1, y1, 0));
    points.Add(KrGePoint3d(x0, y1, 0));
    krsPline3d contour;
    contour.set(points, KrsArray<double>(), KrGeVector3d(0, 0, 1));
    contour.setClosed(true);
    return contour;
}

// Plain copies of what the tests compare, so that the viewport can be closed before any check
// runs.
struct ViewportState {
    AcGePoint3d centre;
    double width = 0, height = 0, scale = 0;
    AcGePoint2d viewCentre;
    bool on = false, locked = false, clipped = false;
};

ViewportState stateOf(const krsWorkID& id) {
    ViewportState state;
    AcDbViewport* viewport = nullptr;
    EXPECT_EQ(acdbOpenObject(viewport, gpIdsManager->getIdByKrsId(id), AcDb::kForRead), Acad::eOk);
    // The failed open is already recorded above; returning the default state avoids a null access
    // and lets the caller's comparisons go on.
    if (!viewport)
        return state;
    // The values are matched to the members by position, so their order must follow the struct.
    state = {viewport->centerPoint(), viewport->width(), viewport->height(),   viewport->customScale(),
             viewport->viewCenter(),  viewport->isOn(),  viewport->isLocked(), viewport->isNonRectClipOn()};
    // A viewport left open for read could not be opened for write later, which scaling it between
    // two reads depends on.
    viewport->close();
    return state;
}

class NativeViewports : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        SharedMonitor().Clear();
        document = cadhost::newDocument();
        ASSERT_NE(document, nullptr);
        // The contours join the document without host objects of their own.
        krplatform::setAnswer("addToDocument", S_OK);
    }
    void TearDown() override {
        // Transactions are ended first, then the ids of this database are dropped while the
        // document still exists; the base class tears down last.
        krsEndAllTransactions();
        gpIdsManager->purgeDatabase(document->database());
        DocumentsTest::TearDown();
    }
    // Makes paper space current. Tests that need something in the model add it before calling
    // this.
    void toLayout() { ASSERT_EQ(acdbLayoutManager()->setCurrentLayout(L"Layout1"), Acad::eOk); }
    // A viewport on the current layout: centre, size, view centre and view height.
    AcDbObjectId viewportAt(AcGePoint3d centre, double width, double height, AcGePoint2d viewCentre,
                            double viewHeight) {
        AcDbDatabase* db = document->database();
        // Writing to the document's database needs the document locked; the lock lasts until the
        // function returns.
        AcAxDocLock lock(db);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->paperSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* viewport = new AcDbViewport;
        viewport->setCenterPoint(centre);
        viewport->setWidth(width);
        viewport->setHeight(height);
        viewport->setViewCenter(viewCentre);
        // A height of 0 leaves the new viewport's own view height in place.
        if (viewHeight > 0)
            viewport->setViewHeight(viewHeight);
        viewport->setOn();
        AcDbObjectId id;
        // Appending passes ownership to the database, so the viewport is closed afterwards and
        // never deleted here.
        EXPECT_EQ(space->appendAcDbEntity(id, viewport), Acad::eOk);
        viewport->close();
        space->close();
        return id;
    }

    AcApDocument* document = nullptr;
};

// Asks all three creation calls while the model is current. Two of them answer 1, a success code
// other than S_OK, and CreateViewport answers E_FAIL, so a caller that tests only for failure
// would miss the first two.
TEST_F(NativeViewports, OutsidePaperSpaceNothingIsMade) {
    krsWorkID made;
    EXPECT_EQ(gKrNativeGate.CreateViewportContour(made, rectangle(0, 0, 10, 10), 1.0, true), 1);
    const double centre[2] = {0, 0};
    // The id belongs to no contour, yet the answer is 1 and not the E_FAIL that the same call
    // gives on a layout: the space is checked before the contour is looked up.
    EXPECT_EQ(gKrNativeGate.CreateViewportForContour(krsNewObjectWorkID(), centre, 1.0), 1);
    // Slot 37 asks for a layout document: the model is refused.
    EXPECT_EQ(gKrNativeGate.CreateViewport(rectangle(0, 0, 10, 10), centre, 1.0, &made, nullptr), E_FAIL);
}

// Centre and size come from the contour's box, while scale and view centre are passed through.
// Corners (20, 10) and (60, 30) give centre (40, 20) and size 40 by 20. Corners (8, 6) and (-2,
// -4) give centre (3, 1) and size 10 by 10, so the size stays positive whatever the corner order.
TEST_F(NativeViewports, ViewportGeometryFromContours) {
    toLayout();
    const struct {
        const char* what;
        krsPline3d contour;
        double viewCentre[2];
        double scale;
        ViewportState expected;
    } cases[] = {
        {"a square at the origin",
         rectangle(0, 0, 10, 10),
         {5, 5},
         1.0,
         {{5, 5, 0}, 10, 10, 1.0, {5, 5}, true, true, true}},
        {"a wide contour, half scale",
         rectangle(20, 10, 60, 30),
         {100, 50},
         0.5,
         {{40, 20, 0}, 40, 20, 0.5, {100, 50}, true, true, true}},
        {"corners given the other way round",
         rectangle(8, 6, -2, -4),
         {0, 0},
         2.0,
         {{3, 1, 0}, 10, 10, 2.0, {0, 0}, true, true, true}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        krsWorkID made;
        ASSERT_EQ(gKrNativeGate.CreateViewport(row.contour, row.viewCentre, row.scale, &made, nullptr), S_OK);
        const ViewportState got = stateOf(made);
        EXPECT_TRUE(got.centre.isEqualTo(row.expected.centre));
        EXPECT_DOUBLE_EQ(got.width, row.expected.width);
        EXPECT_DOUBLE_EQ(got.height, row.expected.height);
        EXPECT_NEAR(got.scale, row.expected.scale, 1e-9);
        EXPECT_TRUE(got.viewCentre.isEqualTo(row.expected.viewCentre));
        EXPECT_EQ(got.on, row.expected.on);
        EXPECT_EQ(got.locked, row.expected.locked);
        EXPECT_EQ(got.clipped, row.expected.clipped);
    }
}

TEST_F(NativeViewports, AViewOfTheWholeModelIsCentredOnItsExtents) {
    {
        // The block around this setup releases the document lock before the layout is switched.
        AcDbDatabase* db = document->database();
        AcAxDocLock lock(db);
        AcDbBlockTableRecord* model = nullptr;
        ASSERT_EQ(acdbOpenObject(model, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        // The only entity this test puts in the model, so its box gives the extents: the centre is
        // ((100+300)/2, (200+260)/2) = (200, 230), which is the view centre expected below.
        auto* line = new AcDbLine(AcGePoint3d(100, 200, 0), AcGePoint3d(300, 260, 0));
        AcDbObjectId id;
        model->appendAcDbEntity(id, line);
        line->close();
        model->close();
    }
    toLayout();
    krsWorkID made;
    ASSERT_EQ(gKrNativeGate.CreateViewportContour(made, rectangle(10, 10, 50, 40), 1.0, true), S_OK);
    const ViewportState got = stateOf(made);
    EXPECT_TRUE(got.centre.isEqualTo(AcGePoint3d(30, 25, 0)));
    EXPECT_TRUE(got.viewCentre.isEqualTo(AcGePoint2d(200, 230)));
    EXPECT_TRUE(got.on);
    // Left unlocked, unlike the viewports from CreateViewport in the table test above.
    EXPECT_FALSE(got.locked);
    EXPECT_TRUE(got.clipped);
}

TEST_F(NativeViewports, AContourUnderNoViewportOrUnderADegenerateOneFails) {
    toLayout();
    krsWorkID made;
    // With false as the last argument the view is taken from a viewport under the contour's
    // centre, here (505, 505), where this test has put none.
    EXPECT_EQ(gKrNativeGate.CreateViewportContour(made, rectangle(500, 500, 510, 510), 1.0, false), E_FAIL);
    EXPECT_EQ(printed, (std::vector<std::wstring>{L"Error: viewport not found"}));
    // A viewport of zero height maps no paper distance to the model: refused, not divided by.
    viewportAt(AcGePoint3d(50, 50, 0), 100, 0, AcGePoint2d(0, 0), 0);
    printed.clear();
    EXPECT_EQ(gKrNativeGate.CreateViewportContour(made, rectangle(45, 50, 55, 50), 1.0, false), E_FAIL);
    // The missing message tells this failure from the one above: it is not reported as a viewport
    // that was not found.
    EXPECT_TRUE(printed.empty());
}

TEST_F(NativeViewports, ScalingChangesSizeAndClipOnlyForAPositiveFactor) {
    toLayout();
    const double centre[2] = {0, 0};
    krsWorkID made;
    ASSERT_EQ(gKrNativeGate.CreateViewport(rectangle(0, 0, 20, 10), centre, 1.0, &made, nullptr), S_OK);
    // The rows build on one another, since all of them scale the same viewport. 20 by 10 becomes
    // 40 by 20; factors 0 and -1 leave that alone and still return S_OK; 0.25 then gives 10 by 5,
    // a quarter of the current size and not of the first one. Reordering the rows would change the
    // expected sizes.
    const struct {
        double factor;
        double width, height;
    } cases[] = {{2.0, 40, 20}, {0.0, 40, 20}, {-1.0, 40, 20}, {0.25, 10, 5}};
    for (const auto& row : cases) {
        SCOPED_TRACE("factor " + std::to_string(row.factor));
        EXPECT_EQ(gKrNativeGate.ScaleViewport(made, row.factor, nullptr), S_OK);
        const ViewportState got = stateOf(made);
        EXPECT_DOUBLE_EQ(got.width, row.width);
        EXPECT_DOUBLE_EQ(got.height, row.height);
    }
    EXPECT_EQ(gKrNativeGate.ScaleViewport(krsNewObjectWorkID(), 2.0, nullptr), E_FAIL);
}

// Passes the contour by work id, so it must be known to the object manager first: create it, set
// its shape, add it, then ask for the viewport.
TEST_F(NativeViewports, AViewportForAnExistingContourTakesItsBox) {
    toLayout();
    IKrObject* created = nullptr;
    ASSERT_EQ(gpKrObjManager->CreateObject(&created, IID_IKrPolyline, nullptr), S_OK);
    MComQIPtr<IKrPolyline> polyline(created);
    ASSERT_TRUE(polyline);
    polyline->setPolyline(rectangle(10, 20, 30, 60));
    const krsWorkID contourId = created->getWorkID();
    ASSERT_EQ(gpKrObjManager->AddObject(created), S_OK);
    // Gives up the reference from CreateObject; from here on the test refers to the contour by its
    // id.
    created->Release();
    const double centre[2] = {7, 8};
    EXPECT_EQ(gKrNativeGate.CreateViewportForContour(contourId, centre, 1.0), S_OK);
    EXPECT_EQ(gKrNativeGate.CreateViewportForContour(krsNewObjectWorkID(), centre, 1.0), E_FAIL);
    // Takes the contour out of the object manager again, so that it does not outlive this test
    // there.
    gpKrObjManager->ObjectRemoved(contourId);
}

} // namespace
} // namespace krs::test
