// What a platform entity draws beyond its own list: the view geometry of an entity that draws per
// viewport with its placement, the masking outlines in the background colour (and as wipeouts when
// exploded), the second list of a marked object, and the contour a trim or an extend works on.
#include "entities/KrsAppendPlatformObject.h"
#include "entities/krsDbObject.h"
#include "kernel/KrsEventState.h"

#include "IKrObjects/IKrGeometryViews.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "database/db_fixture.h"
#include "krplatform_control.h"
#include "line_platform_object.h"
#include "recording_draw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr GUID kPanelType{0x5A1D0C32, 0x7E2B, 0x4F60, {0x91, 0x3C, 0x2D, 0x4E, 0x5F, 0x60, 0x71, 0x83}};

// A view that masks a square, gives a placed line per viewport, a second list and a contour.
class PanelView : public IKrCdEntity {
public:
    HRESULT getViewGeometry(KrsViewParameters& view, krsGeomEntArray& list) override {
        told = view;
        view.transform.setToTranslation(KrGeVector3d(100, 0, 0));
        list.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0))));
        return S_OK;
    }
    HRESULT getMaskingOutlines(KrsArray<krsPline3d>& outlines) override {
        outlines.RemoveAll();
        outlines.Add(krs::test::polylineOf({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true));
        outlines.Add(krs::test::polylineOf({{0, 0, 0}, {1, 0, 0}})); // two points: nothing
        return S_OK;
    }
    int32_t getSecondGeometry(krsGeomEntArray& list) override {
        if (!second)
            return 0;
        list.Add(KrsEntityGeometry(KrGeCircArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d::kZAxis, 3)));
        return 1;
    }
    HRESULT getContour(KrsEntityGeometry& contour) override {
        contour = KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(-10, 2, 0), KrGePoint3d(10, 2, 0)));
        return S_OK;
    }
    KrsViewParameters told;
    bool second = false;
};
using PanelObject = krs::test::LinePlatformObject<PanelView, kPanelType>;

class ViewGeometryTest : public krs::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        krplatform::reset();
        krsDbObject::rxInit();
        gpKrObjManager->RegisterClass(kPanelType, &PanelObject::create, L"Panel", -1, 0, 0);
    }
    void TearDown() override {
        gKrsEventState.commandKind = 0;
        db.reset();
        krplatform::reset();
        DbTest::TearDown();
    }
    AcDbObjectId appendPanel(bool perViewport) {
        panel = new PanelObject;
        if (perViewport)
            panel->view->m_nFlags |= 0x100;
        AcDbObjectId id;
        EXPECT_EQ(krsAppendPlatformObject(panel, db.get(), &id), S_OK);
        panel->Release();
        return id;
    }
    PanelObject* panel = nullptr;
};

TEST_F(ViewGeometryTest, PerViewportEntitiesDrawTheirViewGeometryOverTheirMasks) {
    const AcDbObjectId id = appendPanel(true);
    krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);
    krs::test::RecordingDraw world;
    EXPECT_FALSE(opened->worldDraw(world.world())); // the host asks each viewport instead
    EXPECT_TRUE(world.drawn.empty());

    krs::test::RecordingDraw viewport;
    opened->viewportDraw(viewport.perViewport());
    EXPECT_FALSE(panel->view->told.hasViewportObject);
    EXPECT_EQ(panel->view->told.customScale, 1.0);
    ASSERT_EQ(viewport.drawn.size(), 2u);
    // The mask: a filled face of the square's corners in the model background, in the placement.
    const krs::test::DrawnPrimitive& mask = viewport.drawn[0];
    EXPECT_EQ(mask.kind, "shell");
    EXPECT_EQ(mask.fill, kAcGiFillAlways);
    EXPECT_EQ(mask.color, AcCmEntityColor(0, 0, 0));
    EXPECT_TRUE(mask.points.front().isEqualTo(AcGePoint3d(100, 0, 0)));
    EXPECT_TRUE(std::any_of(mask.points.begin(), mask.points.end(),
                            [](const AcGePoint3d& p) { return p.isEqualTo(AcGePoint3d(104, 4, 0)); }));
    // Then the view geometry, numbered.
    EXPECT_EQ(viewport.drawn[1].kind, "polyline");
    EXPECT_TRUE(viewport.drawn[1].points[1].isEqualTo(AcGePoint3d(101, 0, 0)));
    EXPECT_EQ(viewport.drawn[1].marker, KRS_FIRST_MARKER);

    // Exploded, the mask becomes a wipeout before the entity's own pieces.
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(opened->explode(pieces), Acad::eOk);
    ASSERT_FALSE(pieces.empty());
    std::vector<std::wstring> classes;
    for (void* piece : pieces) {
        std::unique_ptr<AcDbEntity> entity(static_cast<AcDbEntity*>(piece));
        classes.push_back(entity->isA()->name());
    }
    EXPECT_EQ(classes.front(), L"AcDbWipeout");
    EXPECT_EQ(classes.back(), L"AcDbLine");
}

TEST_F(ViewGeometryTest, AMarkedObjectDrawsItsListHighlightedThenTheSecondList) {
    const AcDbObjectId id = appendPanel(false);
    krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);
    struct Row {
        const char* name;
        bool marked, second;
        std::vector<std::string> kinds;
    } rows[] = {
        {"unmarked", false, true, {"polyline"}},
        {"marked without a second list", true, false, {"polyline"}},
        {"marked with a second list", true, true, {"polyline", "circle"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        panel->m_lStatus = row.marked ? (panel->m_lStatus | 0x10) : (panel->m_lStatus & ~0x10);
        panel->view->second = row.second;
        krs::test::RecordingDraw world;
        EXPECT_TRUE(opened->worldDraw(world.world()));
        std::vector<std::string> kinds;
        for (const krs::test::DrawnPrimitive& p : world.drawn)
            kinds.push_back(p.kind);
        EXPECT_EQ(kinds, row.kinds);
        if (row.marked && row.second) // the entity's own list in the highlight's line weight
            EXPECT_EQ(world.drawn[0].lineWeight, AcDb::kLnWt100);
    }
}

TEST_F(ViewGeometryTest, TrimAndExtendIntersectTheContour) {
    const AcDbObjectId id = appendPanel(false);
    const AcDbObjectId lineId = append(new AcDbLine(AcGePoint3d(5, -5, 0), AcGePoint3d(5, 5, 0)));
    krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);
    krs::test::Opened<AcDbEntity> line(lineId, AcDb::kForRead);
    AcGePoint3dArray points;
    EXPECT_EQ(opened->intersectWith(line.object, AcDb::kOnBothOperands, points, KRS_FIRST_MARKER, 0),
              Acad::eOk);
    ASSERT_EQ(points.size(), 1u); // the drawn line (1,2)-(7,10) at x = 5
    EXPECT_TRUE(points[0].isEqualTo(AcGePoint3d(5, 7.333333333333333, 0)));

    gKrsEventState.commandKind = 32;
    points.clear();
    EXPECT_EQ(opened->intersectWith(line.object, AcDb::kOnBothOperands, points, 0, 0), Acad::eOk);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(points[0].isEqualTo(AcGePoint3d(5, 2, 0)));
}

} // namespace
