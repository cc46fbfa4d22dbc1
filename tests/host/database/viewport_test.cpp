// Viewport entities: their values kept through both drawing forms, and the values they refuse.
#include "db_fixture.h"

namespace {

// Builds a viewport in paper space, writes the drawing as DWG and as DXF, reads both into fresh
// databases and checks the viewport there. The copy's viewport is looked up by handle, because an
// object id belongs to one database. The values in expectSame repeat those set in build, so the
// two must change together. The second test sets bad values on a viewport that is in no database.
class ViewportEntities : public krs::test::DbTest {
protected:
    // A layout's viewport with every property set, clipped by a polyline of the layout.
    AcDbObjectId build() {
        AcDbBlockTableRecord* paper = nullptr;
        EXPECT_EQ(acdbOpenObject(paper, db->paperSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* contour = new AcDbPolyline;
        contour->setDatabaseDefaults(db.get());
        contour->addVertexAt(0, AcGePoint2d(0, 0));
        contour->addVertexAt(1, AcGePoint2d(30, 0));
        contour->addVertexAt(2, AcGePoint2d(30, 20));
        contour->setClosed(true);
        AcDbObjectId clip;
        // From here the database owns the polyline, so it is closed and not deleted; clip receives
        // its id.
        paper->appendAcDbEntity(clip, contour);
        contour->close();
        auto* vp = new AcDbViewport;
        vp->setDatabaseDefaults(db.get());
        AcDbObjectId id;
        paper->appendAcDbEntity(id, vp);
        vp->setCenterPoint(AcGePoint3d(15, 10, 0));
        vp->setWidth(30);
        vp->setHeight(20);
        vp->setViewCenter(AcGePoint2d(7.5, -2.25));
        vp->setViewTarget(AcGePoint3d(1, 2, 3));
        vp->setViewDirection(AcGeVector3d(1, 1, 1));
        vp->setTwistAngle(0.5);
        vp->setPerspectiveOn();
        vp->setLensLength(35);
        vp->setCustomScale(0.25);
        vp->setLocked();
        // Needs the polyline's id, which is why the contour is appended before the viewport.
        vp->setNonRectClipEntityId(clip);
        vp->setNonRectClipOn();
        vp->setOn();
        vp->close();
        paper->close();
        return id;
    }

    static void expectSame(AcDbDatabase* database, AcDbHandle handle) {
        AcDbObjectId id;
        // A failed ASSERT leaves this function alone: the caller's loop still goes on to the other
        // form.
        ASSERT_EQ(database->getAcDbObjectId(id, false, handle), Acad::eOk);
        AcDbViewport* vp = nullptr;
        ASSERT_EQ(acdbOpenObject(vp, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(vp->centerPoint(), AcGePoint3d(15, 10, 0));
        EXPECT_DOUBLE_EQ(vp->width(), 30);
        EXPECT_DOUBLE_EQ(vp->height(), 20);
        EXPECT_EQ(vp->viewCenter(), AcGePoint2d(7.5, -2.25));
        EXPECT_EQ(vp->viewTarget(), AcGePoint3d(1, 2, 3));
        EXPECT_EQ(vp->viewDirection(), AcGeVector3d(1, 1, 1));
        EXPECT_NEAR(vp->twistAngle(), 0.5, 1e-12);
        EXPECT_TRUE(vp->isPerspectiveOn());
        EXPECT_DOUBLE_EQ(vp->lensLength(), 35);
        // build never sets this value: a height of 20 at a custom scale of 0.25 shows 20 / 0.25 =
        // 80 units of the model.
        EXPECT_DOUBLE_EQ(vp->viewHeight(), 80);
        EXPECT_DOUBLE_EQ(vp->customScale(), 0.25);
        EXPECT_TRUE(vp->isLocked());
        EXPECT_TRUE(vp->isNonRectClipOn());
        EXPECT_TRUE(vp->isOn());
        EXPECT_FALSE(vp->nonRectClipEntityId().isNull());
        // The reference must lead into the copy; an id still pointing into the source drawing
        // would not be null either.
        EXPECT_EQ(vp->nonRectClipEntityId().database(), database);
        AcDbEntity* clip = nullptr;
        EXPECT_EQ(acdbOpenObject(clip, vp->nonRectClipEntityId(), AcDb::kForRead), Acad::eOk);
        if (clip) {
            EXPECT_TRUE(clip->isKindOf(AcDbPolyline::desc()));
            clip->close();
        }
        vp->close();
    }
};

TEST_F(ViewportEntities, AViewportRoundTripsThroughBothDrawingForms) {
    const AcDbObjectId id = build();
    for (const bool dxf : {false, true}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        std::string bytes;
        ASSERT_EQ(dxf ? db->writeDxfText(bytes) : db->writeDwgBytes(bytes), Acad::eOk);
        // Starts without the default drawing, as the read supplies the contents.
        AcDbDatabase copy(false, true);
        ASSERT_EQ(dxf ? copy.readDxfText(bytes) : copy.readDwgBytes(bytes), Acad::eOk);
        expectSame(&copy, id.handle());
    }
}

TEST_F(ViewportEntities, ViewportsRefuseValuesTheyCannotTake) {
    auto* vp = new AcDbViewport;
    EXPECT_EQ(vp->setWidth(-1), Acad::eInvalidInput);
    EXPECT_EQ(vp->setViewHeight(0), Acad::eInvalidInput);
    EXPECT_EQ(vp->setViewDirection(AcGeVector3d(0, 0, 0)), Acad::eInvalidInput);
    EXPECT_EQ(vp->setLensLength(-5), Acad::eInvalidInput);
    EXPECT_EQ(vp->setCustomScale(0), Acad::eInvalidInput);
    EXPECT_EQ(vp->number(), -1); // not in a layout
    EXPECT_FALSE(vp->isOn());
    // Never appended to a database, so the test still owns it and deletes it instead of closing
    // it.
    delete vp;
}

} // namespace
