// The current view: pixels and world points, the UCS, the view variables, ZOOM, display colours and
// display updates.
#include "common/screen_fixture.h"

#include <cmath>

namespace {

using CurrentView = krs::test::ScreenTest;

// Drives the simulated host through its view functions and commands and checks what comes back in
// pixels, world points and system variables. The helpers turn host calls into plain points and
// numbers: worldAt asks for the world point of a pixel, the other two read a system variable. They
// check with EXPECT because googletest's ASSERT macros cannot be used in functions that return a
// value. The tests share the document opened by the fixture and its starting view, of height 10
// about the origin. Within a test the steps build on one another, so their order matters.
AcGePoint3d worldAt(int x, int y) {
    ads_point world{};
    EXPECT_TRUE(acedCoordFromPixelToWorld(0, POINT{x, y}, world));
    return AcGePoint3d(world[0], world[1], world[2]);
}

// The result buffer starts zeroed and the check is not fatal, so a failed read is reported under
// the variable's name and the caller still gets a point to compare.
AcGePoint3d pointVariable(const wchar_t* name) {
    resbuf rb{};
    EXPECT_EQ(acedGetVar(name, &rb), RTNORM) << name;
    return AcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
}

// resval is a union, so this fits only variables that hold a real; a point or an integer read
// through rreal would give a meaningless number.
double realVariable(const wchar_t* name) {
    resbuf rb{};
    EXPECT_EQ(acedGetVar(name, &rb), RTNORM) << name;
    return rb.resval.rreal;
}

TEST_F(CurrentView, PixelsAndWorldPointsOfTheDefaultView) {
    // A view of height 10 about the origin in 1280 by 800 pixels: 80 pixels a unit.
    const struct {
        // Worked for pixel 720,320: (720 - 640) / 80 = 1 in x and (400 - 320) / 80 = 1 in y. Pixel
        // y grows downwards and world y upwards, hence the reversed subtraction.
        int x, y;
        AcGePoint3d world;
    } rows[] = {{640, 400, {0, 0, 0}}, {0, 0, {-8, 5, 0}}, {1280, 800, {8, -5, 0}}, {720, 320, {1, 1, 0}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        EXPECT_EQ(worldAt(row.x, row.y), row.world);
        const ads_point world{row.world.x, row.world.y, row.world.z};
        POINT pixel{};
        // The way back must land on the very pixel the row started from.
        ASSERT_TRUE(acedCoordFromWorldToPixel(0, world, pixel));
        EXPECT_EQ(pixel.x, row.x);
        EXPECT_EQ(pixel.y, row.y);
    }
    EXPECT_EQ(pointVariable(L"SCREENSIZE"), AcGePoint3d(1280, 800, 0));
    EXPECT_DOUBLE_EQ(realVariable(L"VIEWSIZE"), 10);
    EXPECT_FALSE(acedCoordFromPixelToWorld(1, POINT{0, 0}, nullptr));
}

TEST_F(CurrentView, NonSquarePixelsStretchOnlyTheXDirection) {
    cadhost::setScreenSize(1280, 800, 2.0);
    const AcGePoint3d w0 = worldAt(0, 0), w100 = worldAt(100, 100);
    // Pixels per unit from the vertical difference stays 80; horizontally a pixel is twice as wide.
    EXPECT_DOUBLE_EQ(100 / std::fabs(w100.y - w0.y), 80);
    // 100 pixels at 80 a unit are 1.25 units, doubled by the pixel's aspect of 2.0 to 2.5.
    EXPECT_DOUBLE_EQ(w100.x - w0.x, 2.5);
}

TEST_F(CurrentView, TheUcsMovesTheViewVariablesAndIsKeptPerView) {
    AcGeMatrix3d ucs = AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0));
    ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
    AcGeMatrix3d read;
    ASSERT_EQ(acedGetCurrentUCS(read), Acad::eOk);
    EXPECT_EQ(read, ucs);
    EXPECT_EQ(pointVariable(L"UCSORG"), AcGePoint3d(10, 0, 0));
    EXPECT_EQ(pointVariable(L"VIEWCTR"), AcGePoint3d(-10, 0, 0)); // the view centre in the UCS
    // A scaling by zero has no inverse, so it cannot serve as a coordinate system and is refused.
    EXPECT_EQ(acedSetCurrentUCS(AcGeMatrix3d::scaling(0)), Acad::eInvalidInput);
    // The UCS command goes back to the world.
    EXPECT_TRUE(run("UCS\nW\n"));
    ASSERT_EQ(acedGetCurrentUCS(read), Acad::eOk);
    EXPECT_EQ(read, AcGeMatrix3d::kIdentity);
    EXPECT_TRUE(run("UCS\n5,5\n"));
    EXPECT_EQ(pointVariable(L"UCSORG"), AcGePoint3d(5, 5, 0));
    cadhost::closeDocument(document);
    // With the document closed, setting a UCS fails, while reading still succeeds and gives the
    // identity, not the 5,5 origin set just before.
    EXPECT_EQ(acedSetCurrentUCS(ucs), Acad::eNoDocument);
    ASSERT_EQ(acedGetCurrentUCS(read), Acad::eOk);
    EXPECT_EQ(read, AcGeMatrix3d::kIdentity);
}

TEST_F(CurrentView, ZoomByCentreWindowScalePreviousAndExtents) {
    // This line is the drawing's only content and so fixes the extents that the last row zooms to.
    line(0, 0, 100, 20);
    // Taken after the line is added, so that only redraws made by the zooms are counted below.
    const int redraws = cadhost::displayCounts().redraws;
    struct Row {
        const char* what;
        std::vector<const wchar_t*> tokens;
        AcGePoint3d centre;
        double height;
    };
    // Each row starts from the view the row before it left, so rows cannot be reordered. The
    // screen is 1.6 times as wide as high: the 40 by 10 window needs a height of 40 / 1.6 = 25,
    // and the extents, 100 wide, need 100 / 1.6 = 62.5. The scales work on the current height: 25
    // / 2 = 12.5, then 12.5 / 0.5 = 25.
    const Row rows[] = {
        {"centre keeps the height", {L"_zoom", L"_c", L"10,20", L""}, {10, 20, 0}, 10},
        {"centre with a height", {L"_zoom", L"_c", L"0,0", L"4"}, {0, 0, 0}, 4},
        {"window of 40 by 10", {L"_zoom", L"_w", L"0,0", L"40,10"}, {20, 5, 0}, 25},
        {"scale by two", {L"_zoom", L"_s", L"2x"}, {20, 5, 0}, 12.5},
        {"a factor typed at once", {L"_zoom", L"0.5x"}, {20, 5, 0}, 25},
        {"previous", {L"_zoom", L"_p"}, {20, 5, 0}, 12.5},
        {"extents", {L"_zoom", L"_e"}, {50, 10, 0}, 62.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        resbuf* chain = nullptr;
        // tail points at the link to fill next, first the head and then the rbnext of the newest
        // buffer, so the tokens stay in typing order.
        resbuf** tail = &chain;
        for (const wchar_t* token : row.tokens) {
            *tail = acutBuildList(RTSTR, token, 0);
            tail = &(*tail)->rbnext;
        }
        EXPECT_EQ(acedCmd(chain), RTNORM);
        acutRelRb(chain);
        EXPECT_EQ(pointVariable(L"VIEWCTR"), row.centre);
        EXPECT_DOUBLE_EQ(realVariable(L"VIEWSIZE"), row.height);
    }
    EXPECT_EQ(cadhost::displayCounts().redraws, redraws + 7);
    EXPECT_EQ(cadhost::errorCount(), 0);
}

TEST_F(CurrentView, ZoomRefusesAnswersThatDoNotFit) {
    // The word "large" is refused and asked for again; 2x then halves the height from 10 to 5. The
    // zoom is carried out, yet run reports false because an error was counted.
    EXPECT_FALSE(run("ZOOM\nC\n1,1\nlarge\n2x\n"));
    EXPECT_EQ(pointVariable(L"VIEWCTR"), AcGePoint3d(1, 1, 0));
    EXPECT_DOUBLE_EQ(realVariable(L"VIEWSIZE"), 5);
    EXPECT_TRUE(transcriptHas(L"Requires a height or a magnification (nX)."));
    EXPECT_EQ(cadhost::errorCount(), 1);
    // ZOOM Previous without a previous view says so.
    cadhost::closeDocument(document);
    // The zoom above changed the view of the first document, so a new one is needed to have no
    // previous view.
    cadhost::newDocument();
    EXPECT_FALSE(run("ZOOM\nP\n"));
    EXPECT_TRUE(transcriptHas(L"No previous view saved."));
}

TEST_F(CurrentView, ColoursUpdatesRedrawsAndRegenerations) {
    AcColorSettings colors{};
    ASSERT_TRUE(acedGetCurrentColors(&colors));
    EXPECT_EQ(colors.dwGfxModelBkColor, 0x000000u);
    EXPECT_EQ(colors.dwGfxLayoutBkColor, 0xFFFFFFu);
    colors.dwGfxModelBkColor = 0x203040;
    ASSERT_TRUE(acedSetCurrentColors(&colors));
    AcColorSettings read{};
    ASSERT_TRUE(acedGetCurrentColors(&read));
    EXPECT_EQ(read.dwGfxModelBkColor, 0x203040u);
    // The fault makes the following read fail, although the same call has just succeeded.
    cadhost::injectFault("acedGetCurrentColors", 0);
    EXPECT_FALSE(acedGetCurrentColors(&read));

    const AcDbObjectId id = line(0, 0, 1, 1);
    acedUpdateDisplay();
    acedUpdateDisplay();
    EXPECT_TRUE(run("REDRAW\nREGEN\n"));
    EXPECT_EQ(cadhost::displayCounts().updates, 2);
    EXPECT_EQ(cadhost::displayCounts().redraws, 1);
    // The counters are separate: REGEN adds to regens and leaves redraws at the 1 that REDRAW
    // made.
    EXPECT_EQ(cadhost::displayCounts().regens, 1);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(entity->drawCount(), 2); // drawn when it was added, and again by the regeneration
    entity->close();
    ads_name name{};
    acdbGetAdsName(name, id);
    EXPECT_EQ(acedRedraw(name, 1), RTNORM);
    EXPECT_EQ(acedRedraw(nullptr, 0), RTNORM);
    // Both acedRedraw calls succeed, but together they raise the count by just one, from 1 to 2.
    EXPECT_EQ(cadhost::displayCounts().redraws, 2);
}

} // namespace
