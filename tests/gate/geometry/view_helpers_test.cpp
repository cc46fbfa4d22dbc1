// The display transform of paper-space viewports, the scale of the active view, and the undo
// recording guard.
#include "geometry/KrsUndoRecordingGuard.h"
#include "geometry/KrsViewHelpers.h"
#include "geometry_fixture.h"

#include <cmath>
#include <stdexcept>

namespace {

using krs::test::GeometryTest;

struct ViewSetting {
    AcGeVector3d direction;
    AcGePoint3d target;
    AcGePoint2d viewCenter;
    double twist = 0;
    bool perspective = false;
};

class ViewportTransform : public GeometryTest {
protected:
    // A viewport of 40 x 20 paper units at (100, 50) showing 80 model units in height (scale 1/4).
    AcDbObjectId addViewport(const ViewSetting& view) {
        AcDbBlockTableRecord* paper = nullptr;
        EXPECT_EQ(acdbOpenObject(paper, db->paperSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* vp = new AcDbViewport;
        vp->setDatabaseDefaults(db.get());
        AcDbObjectId id;
        EXPECT_EQ(paper->appendAcDbEntity(id, vp), Acad::eOk);
        vp->setCenterPoint(AcGePoint3d(100, 50, 0));
        vp->setWidth(40);
        vp->setHeight(20);
        vp->setViewHeight(80);
        vp->setViewDirection(view.direction);
        vp->setViewTarget(view.target);
        vp->setViewCenter(view.viewCenter);
        vp->setTwistAngle(view.twist);
        if (view.perspective)
            vp->setPerspectiveOn();
        vp->close();
        paper->close();
        return id;
    }
    static void expectMaps(const AcGeMatrix3d& m, const AcGePoint3d& model, const AcGePoint3d& paper) {
        AcGePoint3d mapped = model;
        mapped.transformBy(m);
        EXPECT_NEAR(mapped.x, paper.x, 1e-9);
        EXPECT_NEAR(mapped.y, paper.y, 1e-9);
        EXPECT_NEAR(mapped.z, paper.z, 1e-9);
    }
};

TEST_F(ViewportTransform, LookingDownUpAndObliquely) {
    // Looking down: model (x, y) -> paper centre + (x - target - view centre) / 4.
    {
        SCOPED_TRACE("down");
        AcGeMatrix3d m;
        krsGetViewportTransform(addViewport({{0, 0, 1}, {10, 20, 0}, {2, 4}}), m);
        expectMaps(m, {10, 20, 0}, {100 - 0.5, 50 - 1, 0});
        expectMaps(m, {14, 20, 0}, {100 + 0.5, 50 - 1, 0});
        expectMaps(m, {12, 24, 0}, {100, 50, 0});
        expectMaps(m, {12, 24, 8}, {100, 50, 2});
    }
    // Looking up: X and Z reversed, Y kept.
    {
        SCOPED_TRACE("up");
        AcGeMatrix3d m;
        krsGetViewportTransform(addViewport({{0, 0, -1}, {0, 0, 0}, {0, 0}}), m);
        expectMaps(m, {0, 0, 0}, {100, 50, 0});
        expectMaps(m, {4, 0, 0}, {99, 50, 0});
        expectMaps(m, {0, 4, 0}, {100, 51, 0});
        expectMaps(m, {0, 0, 4}, {100, 50, -1});
    }
    // Oblique, direction (1, -1, 1): X = Z x d = (1, 1, 0)/sqrt2, Z = d/sqrt3, Y = Z x X.
    {
        SCOPED_TRACE("oblique");
        const AcGePoint3d target(1, 2, 3);
        AcGeMatrix3d m;
        krsGetViewportTransform(addViewport({{1, -1, 1}, target, {0, 0}}), m);
        const AcGeVector3d x = AcGeVector3d(1, 1, 0).normal();
        const AcGeVector3d z = AcGeVector3d(1, -1, 1).normal();
        const AcGeVector3d y = z.crossProduct(x);
        for (const AcGeVector3d offset :
             {AcGeVector3d(3, 0, 0), AcGeVector3d(0, 5, -2), AcGeVector3d(1, 1, 1)}) {
            SCOPED_TRACE(testing::Message() << offset.x << "," << offset.y << "," << offset.z);
            const AcGePoint3d paper(100 + offset.dotProduct(x) / 4, 50 + offset.dotProduct(y) / 4,
                                    offset.dotProduct(z) / 4);
            expectMaps(m, target + offset, paper);
        }
    }
    // Twisted by a quarter turn about the view direction: the model's X axis points up the paper.
    {
        SCOPED_TRACE("twist");
        AcGeMatrix3d m;
        krsGetViewportTransform(addViewport({{0, 0, 1}, {0, 0, 0}, {0, 0}, M_PI / 2}), m);
        expectMaps(m, {4, 0, 0}, {100, 51, 0});
        expectMaps(m, {0, 4, 0}, {99, 50, 0});
    }
}

TEST_F(ViewportTransform, PerspectiveKeepsTheTargetPlaneCentre) {
    AcGeMatrix3d m;
    krsGetViewportTransform(addViewport({{0, 0, 10}, {0, 0, 0}, {0, 0}, 0, true}), m);
    AcGePoint3d target(0, 0, 0);
    // The homogeneous result of the target: its w is D / L, so the projected point is the paper centre.
    const double w =
        m.entry[3][0] * target.x + m.entry[3][1] * target.y + m.entry[3][2] * target.z + m.entry[3][3];
    ASSERT_NE(w, 0);
    const double px = (m.entry[0][0] * target.x + m.entry[0][1] * target.y + m.entry[0][3]) / w;
    const double py = (m.entry[1][0] * target.x + m.entry[1][1] * target.y + m.entry[1][3]) / w;
    EXPECT_NEAR(px, 100, 1e-9);
    EXPECT_NEAR(py, 50, 1e-9);
    EXPECT_NE(m.entry[3][2], 0);
}

TEST_F(ViewportTransform, UnreadableOrEmptyViewportsLeaveTheMatrix) {
    AcGeMatrix3d m = AcGeMatrix3d::translation(AcGeVector3d(1, 2, 3));
    const AcGeMatrix3d before = m;
    krsGetViewportTransform(AcDbObjectId(), m);
    EXPECT_EQ(m, before);
    krsGetViewportTransform(db->layerZero(), m); // no viewport
    EXPECT_EQ(m, before);
    // A new viewport has no size yet.
    AcDbBlockTableRecord* paper = nullptr;
    ASSERT_EQ(acdbOpenObject(paper, db->paperSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* vp = new AcDbViewport;
    AcDbObjectId id;
    ASSERT_EQ(paper->appendAcDbEntity(id, vp), Acad::eOk);
    vp->close();
    paper->close();
    krsGetViewportTransform(id, m);
    EXPECT_EQ(m, before);
}

using ActiveViewScale = GeometryTest;

TEST_F(ActiveViewScale, ScaleOfTheViewMatrixAndItsFallBacks) {
    documents.viewStatus = KrsDocumentServices::kViewMatrixOk;
    documents.viewMatrix = KrGeMatrix3d::scaling(0.25);
    EXPECT_DOUBLE_EQ(krsGetActiveViewScale(), 4.0);
    documents.viewMatrix = KrGeMatrix3d();
    documents.viewMatrix.entry[0][0] = 2; // X longer than Y
    documents.viewMatrix.entry[1][1] = 0.5;
    EXPECT_DOUBLE_EQ(krsGetActiveViewScale(), 0.5);

    documents.viewStatus = KrsDocumentServices::kNoActiveDocument;
    EXPECT_DOUBLE_EQ(krsGetActiveViewScale(), 1.0);
    EXPECT_TRUE(reported(L"RETERRIF3 marco, expr: !pAD.p "));
    documents.viewStatus = KrsDocumentServices::kNoView;
    EXPECT_DOUBLE_EQ(krsGetActiveViewScale(), 1.0);
    EXPECT_TRUE(reported(L"RETERRIF3 marco, expr: !pV.p "));
    krsSetDocumentServices(nullptr);
    EXPECT_DOUBLE_EQ(krsGetActiveViewScale(), 1.0);
}

// A viewport of a given scale, as the host hands one to an entity it draws; it remembers what it was asked.
class ScaledViewportDraw : public AcGiViewportDraw, public AcGiViewport {
public:
    AcGePoint2d pixels;
    mutable AcGePoint3d askedAt;
    mutable bool askedWithPerspective = false;
    AcGiViewport& viewport() const override { return const_cast<ScaledViewportDraw&>(*this); }
    void getNumPixelsInUnitSquare(const AcGePoint3d& point, AcGePoint2d& area,
                                  bool perspective) const override {
        askedAt = point;
        askedWithPerspective = perspective;
        area = pixels;
    }
};

using OsnapGlyphSize = GeometryTest;

TEST_F(OsnapGlyphSize, TheMarkerSizeInUnitsOfTheViewportsYScale) {
    struct Row {
        int glyph;
        AcGePoint2d pixels;
        double size;
    };
    const Row rows[] = {
        {5, {4, 4}, 1.25},                     // the host's own marker size
        {10, {100, 8}, 1.25},                  // Y, not X
        {10, {4, 0.5}, 20},   {10, {4, 0}, 0}, // a viewport that reports no pixels
        {10, {4, -2}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.glyph);
        SCOPED_TRACE(row.pixels.y);
        ASSERT_TRUE(acdbCustomOsnapManager()->setOsnapGlyphSize(row.glyph));
        ScaledViewportDraw draw;
        draw.pixels = row.pixels;
        EXPECT_DOUBLE_EQ(krsGetOsnapGlyphSize(&draw), row.size);
        EXPECT_EQ(draw.askedAt, AcGePoint3d(1, 1, 0));
        EXPECT_TRUE(draw.askedWithPerspective);
    }
    EXPECT_EQ(krsGetOsnapGlyphSize(nullptr), 0);
    EXPECT_FALSE(acdbCustomOsnapManager()->setOsnapGlyphSize(0));
    EXPECT_FALSE(acdbCustomOsnapManager()->setOsnapGlyphSize(21));
    EXPECT_EQ(acdbCustomOsnapManager()->osnapGlyphSize(), 10);
}

using UndoRecordingGuard = GeometryTest;

TEST_F(UndoRecordingGuard, RestoresRecordingOnEveryPath) {
    ASSERT_TRUE(db->undoRecording());
    {
        KrsUndoRecordingGuard guard(db.get());
        EXPECT_FALSE(db->undoRecording());
    }
    EXPECT_TRUE(db->undoRecording());

    // Released early: on again at once, and the end of the scope changes nothing more.
    {
        KrsUndoRecordingGuard guard(db.get());
        guard.release();
        EXPECT_TRUE(db->undoRecording());
        db->disableUndoRecording(true);
    }
    EXPECT_FALSE(db->undoRecording());

    // A database that records nothing stays so.
    {
        KrsUndoRecordingGuard guard(db.get());
        EXPECT_FALSE(db->undoRecording());
    }
    EXPECT_FALSE(db->undoRecording());
    db->disableUndoRecording(false);

    // Left by an exception.
    EXPECT_THROW(
        {
            KrsUndoRecordingGuard guard(db.get());
            EXPECT_FALSE(db->undoRecording());
            throw std::runtime_error("leaving");
        },
        std::runtime_error);
    EXPECT_TRUE(db->undoRecording());

    KrsUndoRecordingGuard none(nullptr);
    none.release();
}

} // namespace
