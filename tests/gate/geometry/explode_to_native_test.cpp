// Explode to native entities: a platform entity of each kind of platform geometry replaced by the
// native entities of that geometry, the entities refused, block references with their attributes,
// the owner's properties, the draw order, and every platform object of a drawing exploded at once.
#include "geometry/KrsExplodeToNative.h"

#include "entities/KrsAppendPlatformObject.h"
#include "entities/krsDbObject.h"
#include "kernel/KrsGateOperation.h"

#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "database/db_fixture.h"
#include "krplatform_control.h"
#include "krsPline3d.h"
#include "support/plain_db_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The id is used in two places: getIID answers it for a live object and SetUp registers the
// factory under it, so both have to keep using this one constant.
constexpr GUID kShapeType{0x3A77C1D0, 0x52E4, 0x4B18, {0xA6, 0x0F, 0x2D, 0x91, 0x4E, 0x73, 0x08, 0xB5}};

// A platform entity whose view holds one list of platform geometry.
class ShapeObject : public krs::test::PlainDbEntity {
public:
    // The default empty list lets create() build an object with no arguments. The view is released
    // only after m_pStdGeometry has taken it, because that Release gives up the reference that
    // came from new.
    explicit ShapeObject(const krsGeomEntArray& list = krsGeomEntArray()) {
        auto* view = new IKrEntity;
        view->m_Geometry = list;
        m_pStdGeometry = view;
        view->Release();
    }
    const IID& getIID() override { return kShapeType; }
    // Factory for the registration in SetUp. It hands the reference from new to the caller without
    // a Release, and the object starts with an empty geometry list.
    static HRESULT create(IKrObject** object) {
        *object = static_cast<IKrDbObject*>(new ShapeObject);
        return S_OK;
    }
};

// Lists the class names in the order in which the block's iterator gives the entities. That
// iterator passes over erased entities by default, so an exploded source drops out of the list
// while its natives show up.
std::vector<std::wstring> classesIn(AcDbDatabase* database, AcDbObjectId space) {
    std::vector<std::wstring> names;
    krs::test::Opened<AcDbBlockTableRecord> block(space, AcDb::kForRead);
    AcDbBlockTableRecordIterator* walk = nullptr;
    block->newIterator(walk);
    // newIterator leaves the iterator for the caller to delete, and the unique_ptr does that on
    // return.
    std::unique_ptr<AcDbBlockTableRecordIterator> entities(walk);
    for (; !entities->done(); entities->step()) {
        krs::test::Opened<AcDbEntity> entity(entities->objectId(), AcDb::kForRead);
        names.emplace_back(entity->isA()->name());
    }
    (void)database;
    return names;
}

class ExplodeToNativeTest : public krs::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        krplatform::reset();
        krsDbObject::rxInit();
        gpKrObjManager->RegisterClass(kShapeType, &ShapeObject::create, L"Shape", -1, 0, 0);
    }
    // The drawing goes first because its entities still hold platform objects. They have to be let
    // go before the platform state they belong to is reset.
    void TearDown() override {
        db.reset();
        krplatform::reset();
        DbTest::TearDown();
    }
    // Puts the shape into the drawing inside a platform entity and returns that entity's id. The
    // local reference is released after the append, so only the drawing keeps the shape. The check
    // is an EXPECT because an ASSERT cannot be used in a function that returns a value; after a
    // failure the id stays null and the test goes on.
    AcDbObjectId appendShape(const krsGeomEntArray& list) {
        auto* shape = new ShapeObject(list);
        AcDbObjectId id;
        EXPECT_EQ(krsAppendPlatformObject(shape, db.get(), &id), S_OK);
        shape->Release();
        return id;
    }
    AcDbObjectId appendShape(const KrsEntityGeometry& geometry) {
        krsGeomEntArray list;
        list.Add(geometry);
        return appendShape(list);
    }
};

using krsExplodeToNative_ = ExplodeToNativeTest;

TEST_F(krsExplodeToNative_, EachKindOfPlatformGeometryBecomesItsNativeEntity) {
    KrsArray<KrGePoint3d> vertices;
    for (const KrGePoint3d& p : {KrGePoint3d(0, 0, 0), KrGePoint3d(4, 0, 0), KrGePoint3d(4, 3, 0)})
        vertices.Add(p);
    // Three points in the plane z = 0, no bulges and a Z normal make a flat polyline of straight
    // segments, for which the row below expects the lightweight AcDbPolyline.
    krsPline3d polyline;
    polyline.set(vertices, KrsArray<double>(), KrGeVector3d::kZAxis);
    const struct Row {
        const char* name;
        KrsEntityGeometry geometry;
        std::vector<std::wstring> natives;
    } rows[] = {
        {"line", KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(3, 4, 0))), {L"AcDbLine"}},
        {"circle",
         KrsEntityGeometry(KrGeCircArc3d(KrGePoint3d(1, 1, 0), KrGeVector3d::kZAxis, 2)),
         {L"AcDbCircle"}},
        {"arc",
         KrsEntityGeometry(
             KrGeCircArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 2, 0, 1.5)),
         {L"AcDbArc"}},
        {"elliptical arc",
         KrsEntityGeometry(
             KrGeEllipArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d::kXAxis, KrGeVector3d::kYAxis, 3, 1, 0, 2)),
         {L"AcDbEllipse"}},
        {"polyline", KrsEntityGeometry(polyline), {L"AcDbPolyline"}},
    };
    // The rows share one model space, so each pass has to leave it empty for the exact list
    // comparison of the next one.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AcDbObjectId id = appendShape(row.geometry);
        ASSERT_EQ(krsExplodeToNative(id, false, false), S_OK);
        {
            // The third argument allows an erased entity to be opened. Without it the open would
            // fail here, since the source is erased by a successful explode.
            krs::test::Opened<AcDbEntity> exploded(id, AcDb::kForRead, true);
            EXPECT_TRUE(exploded->isErased());
        }
        EXPECT_EQ(classesIn(db.get(), db->modelSpaceId()), row.natives);
        // If the comparison above fails, this tells a platform container left in the space apart
        // from a native entity of the wrong class.
        for (const std::wstring& name : classesIn(db.get(), db->modelSpaceId()))
            EXPECT_NE(name, L"krsDbObject");
        // Clear the space for the next row.
        krs::test::Opened<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForRead);
        // Erasing only marks an entity, so the walk can go on while its entities are erased. If
        // the line of the first row stayed, the circle row would list AcDbLine and AcDbCircle
        // instead of AcDbCircle alone.
        AcDbBlockTableRecordIterator* walk = nullptr;
        space->newIterator(walk);
        std::unique_ptr<AcDbBlockTableRecordIterator> entities(walk);
        for (; !entities->done(); entities->step()) {
            krs::test::Opened<AcDbEntity> entity(entities->objectId(), AcDb::kForWrite);
            entity->erase();
        }
    }
}

// The polyline is refused with all three switches false, by the single and by the deep explode
// alike. The hatch is refused with the fifth argument true and the line with the fourth, so in
// those two calls the switch matters.
TEST_F(krsExplodeToNative_, PolylinesAlwaysAndHatchesWhenKeptAreRefused) {
    AcDbPolyline polyline;
    polyline.addVertexAt(0, AcGePoint2d(0, 0));
    polyline.addVertexAt(1, AcGePoint2d(1, 0));
    AcDbHatch hatch;
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    AcDbVoidPtrArray pieces;
    EXPECT_EQ(krsExplodeEntity(&polyline, pieces, db.get(), false, false, false), E_FAIL);
    EXPECT_EQ(krsExplodeDeep(&polyline, pieces, db.get(), false, false, false), E_FAIL);
    EXPECT_EQ(krsExplodeEntity(&hatch, pieces, db.get(), false, true, false), E_FAIL);
    EXPECT_EQ(krsExplodeEntity(&line, pieces, db.get(), true, false, false), E_FAIL) << "not the platform's";
    EXPECT_EQ(krsExplodeDeep(nullptr, pieces, db.get(), false, false, false), E_FAIL);
    // One array is passed to all five calls, so this single check shows that none of the refusals
    // left a piece behind.
    EXPECT_TRUE(pieces.empty());
}

TEST_F(krsExplodeToNative_, APieceOnLayerZeroInheritsTheOwnersLayerAndByBlockProperties) {
    const AcDbObjectId layerA =
        krs::test::addTableRecord<AcDbLayerTable, AcDbLayerTableRecord>(db.get(), L"A");
    // Layer B must exist in the drawing before onB can be put on it by name.
    krs::test::addTableRecord<AcDbLayerTable, AcDbLayerTableRecord>(db.get(), L"B");
    AcDbLine owner(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    owner.setLayer(layerA);
    owner.setColorIndex(1);
    AcDbLine onZero, onB;
    onZero.setLayer(L"0");
    // Colour index 0 is ByBlock, which takes the colour of whatever contains the entity, here the
    // owner's 1. Index 3 on the other line is a colour of its own and has to survive.
    onZero.setColorIndex(0);
    onB.setLayer(L"B");
    onB.setColorIndex(3);
    // Layer and colour are decided from the piece itself: onZero gives up layer 0 and ByBlock for
    // A and 1, while onB has neither and keeps B and 3.
    krsInheritOwnerProperties(&onZero, &owner);
    krsInheritOwnerProperties(&onB, &owner);
    EXPECT_EQ(onZero.layer(), L"A");
    EXPECT_EQ(onZero.colorIndex(), 1);
    EXPECT_EQ(onB.layer(), L"B");
    EXPECT_EQ(onB.colorIndex(), 3);
}

// The reference offers four candidates: the line and the attribute definition of its block, and
// its own visible and hidden attributes. Only the visible attribute and the line may come out as
// pieces.
TEST_F(krsExplodeToNative_, AVisibleAttributeBecomesATextAndDefinitionsVanish) {
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord;
    block->setName(L"TAG");
    AcDbObjectId blockId;
    ASSERT_EQ(table->add(blockId, block), Acad::eOk);
    table->close();
    block->appendAcDbEntity(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    block->appendAcDbEntity(new AcDbAttributeDefinition(AcGePoint3d(0, 1, 0), L"v", L"T", L"?"));
    block->close();
    auto* reference = new AcDbBlockReference(AcGePoint3d(10, 0, 0), blockId);
    const AcDbObjectId referenceId = append(reference);
    {
        // The inner scope closes the reference after writing, so that it can be opened again for
        // reading below.
        krs::test::Opened<AcDbBlockReference> opened(referenceId, AcDb::kForWrite);
        auto* shown = new AcDbAttribute(AcGePoint3d(10, 1, 0), L"shown", L"T");
        opened->appendAttribute(shown);
        shown->close();
        auto* hidden = new AcDbAttribute(AcGePoint3d(10, 2, 0), L"hidden", L"H");
        hidden->setInvisible(true);
        opened->appendAttribute(hidden);
        hidden->close();
    }
    krs::test::Opened<AcDbBlockReference> opened(referenceId, AcDb::kForRead);
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(krsExplodeEntity(opened.object, pieces, db.get(), false, false, false), S_OK);
    ASSERT_EQ(pieces.size(), 2u);
    // The pieces are not in a drawing, so the caller owns them and the unique_ptrs delete them.
    // The order counts too: the attribute's text comes before the geometry of the block.
    std::unique_ptr<AcDbEntity> text(static_cast<AcDbEntity*>(pieces[0]));
    std::unique_ptr<AcDbEntity> line(static_cast<AcDbEntity*>(pieces[1]));
    ASSERT_NE(AcDbText::cast(text.get()), nullptr);
    EXPECT_STREQ(AcDbText::cast(text.get())->textStringConst(), L"shown");
    EXPECT_EQ(line->isA(), AcDbLine::desc());
}

// The shape is appended between two lines. Its replacement is created later than both, so without
// care for the order it would be drawn last, above the line that should cover it.
TEST_F(krsExplodeToNative_, ThePiecesTakeTheExplodedEntitysPlaceInTheDrawOrder) {
    const AcDbObjectId below = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    const AcDbObjectId shape =
        appendShape(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(3, 4, 0))));
    const AcDbObjectId above = append(new AcDbLine(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0)));
    ASSERT_EQ(krsExplodeToNative(shape, true, true), S_OK);
    krs::test::Opened<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForRead);
    AcDbSortentsTable* order = nullptr;
    // The table is asked for without a request to create it, so the explode must have left one in
    // the space.
    ASSERT_EQ(space->getSortentsTable(order, AcDb::kForRead), Acad::eOk);
    AcDbObjectIdArray drawn;
    order->getFullDrawOrder(drawn);
    order->close();
    AcDbObjectIdArray live;
    for (const AcDbObjectId& id : drawn) {
        // An erased entity does not open for read, so the exploded shape is dropped here if the
        // order still lists it. What remains should be below, the new piece, above.
        krs::test::Opened<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity)
            live.append(id);
    }
    ASSERT_EQ(live.length(), 3);
    EXPECT_EQ(live[0], below);
    EXPECT_NE(live[1], shape);
    EXPECT_EQ(live[2], above);
}

TEST_F(krsExplodeToNative_, ExplodeAllCountsWhatItExplodedAndErasesContainers) {
    appendShape(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(3, 4, 0))));
    appendShape(KrsEntityGeometry(KrGeCircArc3d(KrGePoint3d(1, 1, 0), KrGeVector3d::kZAxis, 2)));
    // Starting from -1 makes a count that was never written differ from a real count of 0.
    int exploded = -1;
    ASSERT_EQ(krsExplodeAll(db.get(), true, &exploded), S_OK);
    EXPECT_EQ(exploded, 2);
    // The global has to read 0 after the run, so whatever an explode of the whole drawing does to
    // it must be undone before the call returns.
    EXPECT_EQ(gGateOperation, 0);
    // The natives stand in the order of the shapes they came from: the line first, then the
    // circle.
    EXPECT_EQ(classesIn(db.get(), db->modelSpaceId()),
              (std::vector<std::wstring>{L"AcDbLine", L"AcDbCircle"}));

    // The second run finds only native entities. It still succeeds and must overwrite the 2 of the
    // first run with 0.
    ASSERT_EQ(krsExplodeAll(db.get(), true, &exploded), S_OK);
    EXPECT_EQ(exploded, 0) << "nothing left";
}

// A platform object whose explode fails stays in the drawing and is not counted.
TEST_F(krsExplodeToNative_, AnObjectThatDoesNotExplodeIsNotCounted) {
    appendShape(krsGeomEntArray()); // no geometry: nothing to append, still exploded
    auto* empty = new krsDbObject;  // no platform object: the entity has no explode
    const AcDbObjectId stays = append(empty);
    int exploded = -1;
    ASSERT_EQ(krsExplodeAll(db.get(), true, &exploded), S_OK);
    // Two containers were in the drawing and one exploded, so the count is 1. The one that could
    // not be exploded does not turn the result of the whole run into a failure.
    EXPECT_EQ(exploded, 1);
    krs::test::Opened<AcDbEntity> kept(stays, AcDb::kForRead);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->isErased());
}

} // namespace
