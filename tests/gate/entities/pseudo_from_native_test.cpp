// Pseudo entities made from plain host entities: the classes taken (exactly the six native ones), the
// geometry and properties carried over, and the hand-over that puts the pseudo entity with its
// platform object in the native entity's place.
#include "entities/KrsPseudoFromNative.h"
#include "entities/krsDbObject.h"
#include "entities/krsPseudoEntities.h"

#include "documents/CIdsManager.h"

#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "database/db_fixture.h"
#include "krplatform_control.h"
#include "line_platform_object.h"
#include "pseudo_classes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The same GUID is the type argument of MarkObject and the key its factory is registered under in
// SetUp, so both must go on using this one constant.
constexpr GUID kMarkType{0x1F3C6B20, 0x7D44, 0x4A51, {0x92, 0x0E, 0x3B, 0x6A, 0x55, 0x81, 0xC2, 0x17}};
using MarkObject = krs::test::LinePlatformObject<IKrEntity, kMarkType>;

// Gives each test a database, a freshly reset platform and the registered pseudo classes. The
// alias below the class only puts the name of the function under test into the test names.
class PseudoFromNativeTest : public krs::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        krplatform::reset();
        // The registration comes after the reset, so that it is made on the platform state the
        // test goes on to use.
        gpKrObjManager->RegisterClass(kMarkType, &MarkObject::create, L"Mark", -1, 0, 0);
        krsDbObject::rxInit();
        krs::test::registerPseudoClasses();
    }
    void TearDown() override {
        // The database goes before the classes and the platform: the hand-over test leaves a
        // pseudo line with a platform object in it, and these should be destroyed while their
        // class is still registered.
        db.reset();
        krs::test::unregisterPseudoClasses();
        krplatform::reset();
        DbTest::TearDown();
    }
};

using krsMakePseudoEntity_ = PseudoFromNativeTest;

// The caller owns the result. The associative flag is set on purpose, so that a test can see
// whether the conversion carries it over.
AcDbHatch* squareHatch() {
    auto* hatch = new AcDbHatch;
    krs::test::fillSquare(*hatch);
    hatch->setAssociative(true);
    return hatch;
}

TEST_F(krsMakePseudoEntity_, EachNativeClassGivesItsPseudoClassAndOthersGiveNothing) {
    // Built ahead of the table because its geometry needs a call to set(); the unique_ptr in its
    // row takes ownership.
    auto* ellipse = new AcDbEllipse;
    ellipse->set(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, AcGeVector3d(3, 0, 0), 0.5, 0.5, 2.0);
    const struct Row {
        const char* name;
        std::unique_ptr<AcDbEntity> native;
        AcRxClass* expected; // null: refused
    } rows[] = {
        {"line", std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)),
         krsPseudoLine::desc()},
        {"circle", std::make_unique<AcDbCircle>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2),
         krsPseudoCircle::desc()},
        {"arc", std::make_unique<AcDbArc>(AcGePoint3d(0, 0, 0), 2, 0, 1), krsPseudoArc::desc()},
        {"polyline", std::make_unique<AcDbPolyline>(), krsPseudoPolyline::desc()},
        {"ellipse", std::unique_ptr<AcDbEntity>(ellipse), krsPseudoEllipse::desc()},
        {"hatch", std::unique_ptr<AcDbEntity>(squareHatch()), krsPseudoHatch::desc()},
        {"pseudo line", std::make_unique<krsPseudoLine>(), nullptr},
        {"platform entity", std::make_unique<krsDbObject>(), nullptr},
        {"text", std::make_unique<AcDbText>(AcGePoint3d(0, 0, 0), L"x"), nullptr},
        {"spline", std::make_unique<AcDbSpline>(), nullptr},
    };
    // The rows that expect null cover an entity that is already pseudo, a platform entity and two
    // host classes that have no pseudo class.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as a non-null junk address, so a refused row passes only if the function itself
        // writes null. The function must store a result on both outcomes, since the unique_ptr
        // below would otherwise delete address 1.
        AcDbEntity* pseudo = reinterpret_cast<AcDbEntity*>(1);
        // The function returns 0 when it made an entity and 1 when it refused the class.
        EXPECT_EQ(krsMakePseudoEntity(pseudo, row.native.get()), row.expected ? 0 : 1);
        // Ownership is taken before the first ASSERT, which may leave the test. After a refusal it
        // holds null and deletes nothing.
        std::unique_ptr<AcDbEntity> owned(pseudo);
        if (!row.expected) {
            EXPECT_EQ(pseudo, nullptr);
            continue;
        }
        ASSERT_NE(pseudo, nullptr);
        // isA() gives the exact class, so a base or a sibling of the expected pseudo class would
        // fail here.
        EXPECT_EQ(pseudo->isA(), row.expected);
        EXPECT_TRUE(pseudo->objectId().isNull()) << "in no database";
        AcGePoint3d nativeStart, madeStart;
        // The condition also fills nativeStart. A hatch is no AcDbCurve, so its cast gives null
        // and the comparison is skipped, as it is for a curve that can't report a start point.
        if (auto* curve = AcDbCurve::cast(row.native.get());
            curve && curve->getStartPoint(nativeStart) == Acad::eOk) {
            ASSERT_EQ(AcDbCurve::cast(pseudo)->getStartPoint(madeStart), Acad::eOk);
            EXPECT_TRUE(madeStart.isEqualTo(nativeStart, AcGeTol()));
        }
    }
}

TEST_F(krsMakePseudoEntity_, APolylineKeepsItsVerticesBulgesWidthsColourAndLayer) {
    // The layer has to exist before setLayer can find it by name.
    krs::test::addTableRecord<AcDbLayerTable, AcDbLayerTableRecord>(db.get(), L"Walls");
    AcDbPolyline polyline;
    // Bulges and widths differ from vertex to vertex, and here the start width 0.5 differs from
    // the end width 1.0, so a shifted index or swapped widths would show.
    polyline.addVertexAt(0, AcGePoint2d(0, 0), 0.25, 0.5, 1.0);
    polyline.addVertexAt(1, AcGePoint2d(4, 0), -0.5, 0, 0);
    polyline.addVertexAt(2, AcGePoint2d(4, 3), 0, 2, 2);
    polyline.setClosed(true);
    polyline.setColorIndex(1);
    polyline.setLayer(L"Walls");
    AcDbEntity* made = nullptr;
    ASSERT_EQ(krsMakePseudoEntity(made, &polyline), 0);
    std::unique_ptr<AcDbEntity> owned(made);
    auto* pseudo = dynamic_cast<krsPseudoPolyline*>(made);
    ASSERT_NE(pseudo, nullptr);
    ASSERT_EQ(pseudo->numVerts(), 3u);
    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        AcGePoint2d a, b;
        double bulgeA = 0, bulgeB = 0, startA = 0, startB = 0, endA = 0, endB = 0;
        polyline.getPointAt(i, a);
        pseudo->getPointAt(i, b);
        polyline.getBulgeAt(i, bulgeA);
        pseudo->getBulgeAt(i, bulgeB);
        polyline.getWidthsAt(i, startA, endA);
        pseudo->getWidthsAt(i, startB, endB);
        // Compared without a tolerance: the vertex data must arrive as the same numbers, not as
        // recomputed ones.
        EXPECT_EQ(a, b);
        EXPECT_EQ(bulgeA, bulgeB);
        EXPECT_EQ(startA, startB);
        EXPECT_EQ(endA, endB);
    }
    EXPECT_TRUE(pseudo->isClosed());
    EXPECT_EQ(pseudo->colorIndex(), 1);
    EXPECT_EQ(pseudo->layer(), L"Walls");
}

TEST_F(krsMakePseudoEntity_, AnAssociativeHatchGivesAPseudoHatchThatIsNotAssociative) {
    std::unique_ptr<AcDbHatch> hatch(squareHatch());
    AcDbEntity* made = nullptr;
    ASSERT_EQ(krsMakePseudoEntity(made, hatch.get()), 0);
    std::unique_ptr<AcDbEntity> owned(made);
    auto* pseudo = dynamic_cast<krsPseudoHatch*>(made);
    ASSERT_NE(pseudo, nullptr);
    // The source hatch was set associative in squareHatch, so the false read here comes from the
    // conversion.
    EXPECT_FALSE(pseudo->associative());
    EXPECT_EQ(pseudo->numLoops(), 1);
}

// A host line becomes a pseudo line carrying a platform object under the line's identity, and its
// explode gives a plain line of the platform geometry again.
TEST_F(krsMakePseudoEntity_, TheHandOverPutsThePseudoEntityWithItsObjectInTheLinesPlace) {
    CIdsManager ids;
    // A local manager stands in for the global one, so the binding made by the hand-over lands in
    // ids, where the test looks it up.
    CIdsManager* previous = gpIdsManager;
    gpIdsManager = &ids;
    const AcDbObjectId id = append(new AcDbLine(AcGePoint3d(1, 2, 0), AcGePoint3d(7, 10, 0)));
    {
        AcDbEntity* native = nullptr;
        // The hand-over needs the native entity open for write; the next test shows the status it
        // gives for one opened for read.
        ASSERT_EQ(acdbOpenObject(native, id, AcDb::kForWrite), Acad::eOk);
        AcDbEntity* pseudo = nullptr;
        ASSERT_EQ(krsMakePseudoEntity(pseudo, native), 0);
        auto* mark = new MarkObject;
        ASSERT_EQ(krsHandOverToPseudo(native, pseudo, mark), Acad::eOk);
        // Gives up only the test's own reference; the object lives on through the pseudo entity,
        // which still returns it after reopening.
        mark->Release();
        // After the hand-over the pseudo entity is the open object under this id, so it is the one
        // to close. Without the close, the open for read below would meet an entity still open for
        // write.
        pseudo->close();
    }
    krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->isA(), krsPseudoLine::desc());
    IKrDbObject* object = dynamic_cast<CKRSEntity2*>(opened.object)->platformObject();
    ASSERT_NE(object, nullptr);
    krsWorkID bound;
    ASSERT_TRUE(ids.LookupByAcadId(id, bound, false));
    // The id must lead to the same work ID the object itself reports, which ties the host's
    // identity to the platform's.
    EXPECT_EQ(bound, object->getWorkID());

    AcDbVoidPtrArray pieces;
    ASSERT_EQ(opened->explode(pieces), Acad::eOk);
    ASSERT_EQ(pieces.size(), 1u);
    // explode returns untyped pointers to new entities that belong to the caller.
    std::unique_ptr<AcDbEntity> piece(static_cast<AcDbEntity*>(pieces[0]));
    EXPECT_EQ(piece->isA(), AcDbLine::desc());
    gpIdsManager = previous;
}

TEST_F(krsMakePseudoEntity_, ARefusedHandOverChangesNothing) {
    const AcDbObjectId id = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    // Open for read is enough to make the pseudo entity, as the native one is only read; it is the
    // hand-over that must refuse.
    krs::test::Opened<AcDbEntity> native(id, AcDb::kForRead);
    AcDbEntity* pseudo = nullptr;
    ASSERT_EQ(krsMakePseudoEntity(pseudo, native.object), 0);
    EXPECT_EQ(krsHandOverToPseudo(native.object, pseudo, nullptr), Acad::eNotOpenForWrite);
    // The entity behind the id must still be the plain line after the refusal.
    EXPECT_EQ(native->isA(), AcDbLine::desc());
}

} // namespace
