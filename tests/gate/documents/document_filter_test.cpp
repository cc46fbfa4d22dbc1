// The document's object query over model space: visibility, hidden, off and frozen layers, layer
// lists, platform classes, regions, distinct types, bounding-box results, and the main document
// answering for its current space.
#include "IKrObjects/KrBBoxResultList.h"
#include "documents_fixture.h"

#include <functional>
#include "native/KrsNativeFilterServices.h"
#include "native/KrsObjectTypes.h"

namespace krs::test {
namespace {

// Builds a fresh drawing for each test with eight entities whose layer, position and visibility
// are known, then asks the document for the ids that match a filter. SetUp stores the ids in
// fields, and the tests use those fields as expected results. The helpers write straight to the
// database, while the queries go through the document, so the two sides meet only in the ids. The
// layers must exist before the entities that name them, and model must be set before the first
// entity is added, because add takes the target block record from it.
class DocumentFilter : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        krsInstallFilterServices();
        cadhost::newDocument();
        database = acdbHostApplicationServices()->workingDatabase();
        main = gKrDocumentManager.getActiveDocument();
        ASSERT_TRUE(main);
        IKrDocument* space = nullptr;
        ASSERT_EQ(main->getCurrentSpace(&space), S_OK);
        model = space;
        space->Release();
        // The lock lasts until SetUp returns, so it covers the writes made by layer and add below.
        AcAxDocLock lock(database);
        layer(L"A", false, false);
        layer(L"Off", true, false);
        layer(L"Frozen", false, true);
        layer(L"VQ_INVISIBLE", false, false);
        layer(L"RefEdit1", false, false);
        // The bounding boxes of the two lines, 0 to 1 and 5 to 6 on both axes, lie well apart so
        // that a region can pick one without the other.
        lineA = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)), L"0");
        lineB = add(new AcDbLine(AcGePoint3d(5, 5, 0), AcGePoint3d(6, 6, 0)), L"0");
        // With radius 1 around (10, 0) the extents run from 9 to 11 in X and from -1 to 1 in Y;
        // the box test relies on these numbers.
        circle = add(new AcDbCircle(AcGePoint3d(10, 0, 0), AcGeVector3d::kZAxis, 1), L"A");
        onOff = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)), L"Off");
        onFrozen = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 0, 0)), L"Frozen");
        onHidden = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)), L"VQ_INVISIBLE");
        // No row below expects this line, not even the one that keeps hidden layers.
        onRefEdit = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0)), L"RefEdit1");
        auto* hidden = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 7, 0));
        // The line goes on layer 0, which no layer rule excludes here, so its visibility alone
        // decides whether it is found.
        hidden->setVisibility(AcDb::kInvisible);
        invisible = add(hidden, L"0");
    }
    // The document pointers are dropped first, while the filter services and the base fixture are
    // still in place.
    void TearDown() override {
        model = nullptr;
        main = nullptr;
        krsRemoveFilterServices();
        DocumentsTest::TearDown();
    }

    // Returns void because ASSERT_EQ leaves the function with a plain return; add, which returns
    // an id, has to use EXPECT_EQ instead.
    void layer(const wchar_t* name, bool off, bool frozen) {
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, database->layerTableId(), AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbLayerTableRecord;
        record->setName(name);
        record->setIsOff(off);
        record->setIsFrozen(frozen);
        ASSERT_EQ(table->add(record), Acad::eOk);
        record->close();
        table->close();
    }
    krsWorkID add(AcDbEntity* entity, const wchar_t* layerName) {
        // The defaults include the layer, so they are set before setLayer; the other way round,
        // the chosen layer would be overwritten.
        entity->setDatabaseDefaults(database);
        entity->setLayer(layerName);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, gate(model)->m_idTableRecord, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        // Once appended, the entity belongs to the database, so it is closed here and not deleted.
        entity->close();
        space->close();
        return gpIdsManager->getKrsIdByAcadId(id, true);
    }
    // Keeps the order of the ids, so the comparisons check the sequence of the results as well as
    // their membership.
    static std::vector<krsWorkID> listOf(const krsWorkIDArray& ids) {
        std::vector<krsWorkID> list;
        for (int i = 0; i < ids.GetSize(); ++i)
            list.push_back(ids[i]);
        return list;
    }
    // Takes two opposite corners and stores the first as base, with the sides as vectors:
    // region(4, 4, 20, 20) has base (4, 4) and sides (16, 0) and (0, 16).
    static _krsBoundBlock region(double x0, double y0, double x1, double y1) {
        _krsBoundBlock block;
        block.m_bValid = true;
        block.m_bOrtho = true;
        block.m_base = KrGePoint3d(x0, y0, 0);
        block.m_axisX = KrGeVector3d(x1 - x0, 0, 0);
        block.m_axisY = KrGeVector3d(0, y1 - y0, 0);
        return block;
    }
    // Takes ownership of an entity that was never added to a database, and reads its type before
    // deleting it.
    static GUID typeOf(AcDbEntity* entity) {
        const GUID type = KrGetObjectTypeId(entity);
        delete entity;
        return type;
    }

    AcDbDatabase* database = nullptr;
    DocumentPtr main, model;
    krsWorkID lineA, lineB, circle, onOff, onFrozen, onHidden, onRefEdit, invisible;
};

TEST_F(DocumentFilter, TableOfFiltersOverModelSpace) {
    const GUID circleType = typeOf(new AcDbCircle);
    const GUID lineType = typeOf(new AcDbLine);
    struct Row {
        const char* name;
        std::function<void(KrObjFilter&)> set;
        // Listed in the order SetUp adds the entities; an empty list also means that S_FALSE is
        // expected.
        std::vector<krsWorkID> expected;
    };
    const std::vector<Row> rows = {
        {"defaults: visible, not on hidden, off, frozen or RefEdit layers",
         [](KrObjFilter&) {},
         {lineA, lineB, circle}},
        {"invisible entities included",
         [](KrObjFilter& f) { f.m_nFlags |= KrObjFilter::kIncludeInvisible; },
         {lineA, lineB, circle, invisible}},
        {"off and frozen layers kept",
         [](KrObjFilter& f) { f.m_bExcludeOffLayers = false; },
         {lineA, lineB, circle, onOff, onFrozen}},
        {"hidden layers kept",
         [](KrObjFilter& f) { f.m_bExcludeHiddenLayers = false; },
         {lineA, lineB, circle, onHidden}},
        {"layer list",
         [](KrObjFilter& f) {
             // Rows add bits with |= so that the filter's default flags stay set.
             f.m_nFlags |= KrObjFilter::kByLayerNames;
             f.m_LayerNames.Add(KrsStringW(L"A"));
         },
         {circle}},
        {"class list",
         [&](KrObjFilter& f) {
             f.m_nFlags |= KrObjFilter::kByClass;
             // The lines on excluded layers and the invisible one have this type too, but the
             // default rules still drop them.
             f.m_ClassIds.Add(lineType);
         },
         {lineA, lineB}},
        {"class list read with the other bit",
         [&](KrObjFilter& f) {
             f.m_nFlags |= KrObjFilter::kByClassAlso;
             f.m_ClassIds.Add(circleType);
         },
         {circle}},
        {"region holding the first line, its border touched within the tolerance",
         [](KrObjFilter& f) {
             // The box of lineA ends at (1, 1), a gap of 0.00005 on each axis from the region's
             // corner, and still counts as touching.
             f.m_nFlags |= KrObjFilter::kByRegion;
             f.m_Region = region(1.00005, 1.00005, 3, 3);
         },
         {lineA}},
        {"region outside in Y",
         [](KrObjFilter& f) {
             f.m_nFlags |= KrObjFilter::kByRegion;
             // The X range matches lineA exactly, but its box ends at Y 1 and the region starts at
             // Y 2, so an overlap in X is not enough.
             f.m_Region = region(0, 2, 1, 3);
         },
         {}},
        {"class and layer combined",
         [&](KrObjFilter& f) {
             // Both conditions must hold: the visible lines are on layer 0 and the object on layer
             // A is a circle, so nothing is left.
             f.m_nFlags |= KrObjFilter::kByClass | KrObjFilter::kByLayerNames;
             f.m_ClassIds.Add(lineType);
             f.m_LayerNames.Add(KrsStringW(L"A"));
         },
         {}},
        {"class and region combined",
         [&](KrObjFilter& f) {
             f.m_nFlags |= KrObjFilter::kByClass | KrObjFilter::kByRegion;
             f.m_ClassIds.Add(lineType);
             // lineB lies inside, while lineA ends at 1, below the region's start at 4.
             f.m_Region = region(4, 4, 20, 20);
         },
         {lineB}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new filter for each row keeps one row's settings out of the next.
        KrObjFilter filter;
        row.set(filter);
        krsWorkIDArray ids;
        const HRESULT hr = model->getObjByFilter(ids, filter);
        EXPECT_EQ(hr, row.expected.empty() ? S_FALSE : S_OK);
        EXPECT_EQ(listOf(ids), row.expected);
    }
}

TEST_F(DocumentFilter, DistinctTypesGiveOneResultPerType) {
    KrObjFilter filter;
    filter.m_nFlags |= KrObjFilter::kTypeIdsOnly;
    krsWorkIDArray ids;
    ASSERT_EQ(model->getObjByFilter(ids, filter), S_OK);
    // Three objects pass the default filter, two lines and a circle, and they shrink to two types
    // in the order first met.
    ASSERT_EQ(ids.GetSize(), 2);
    // A result here carries the type with -1 and stands for no single entity.
    EXPECT_EQ(ids[0], krsWorkID(typeOf(new AcDbLine), -1));
    EXPECT_EQ(ids[1], krsWorkID(typeOf(new AcDbCircle), -1));
}

TEST_F(DocumentFilter, MainDocumentAnswersForItsCurrentSpaceAndResultsAreAppended) {
    KrObjFilter filter;
    krsWorkIDArray fromMain, fromModel;
    // The filter rejects onOff, so finding it at index 0 can only come from the entry added
    // beforehand. The query then appends three ids, making four against three.
    const krsWorkID before = onOff;
    fromMain.Add(before);
    ASSERT_EQ(main->getObjByFilter(fromMain, filter), S_OK);
    ASSERT_EQ(model->getObjByFilter(fromModel, filter), S_OK);
    ASSERT_EQ(fromMain.GetSize(), fromModel.GetSize() + 1);
    EXPECT_EQ(fromMain[0], before);
    for (int i = 0; i < fromModel.GetSize(); ++i)
        EXPECT_EQ(fromMain[i + 1], fromModel[i]);
}

TEST_F(DocumentFilter, BoxResultsCarryExtentsAndTheMatchedClass) {
    KrBBoxResultList boxes;
    KrObjFilter filter;
    filter.m_nFlags |= KrObjFilter::kByClass;
    const GUID circleType = typeOf(new AcDbCircle);
    filter.m_ClassIds.Add(circleType);
    // The box list is filled by the same call that fills ids, so it must outlive that call.
    filter.m_pBoxList = &boxes;
    krsWorkIDArray ids;
    ASSERT_EQ(model->getObjByFilter(ids, filter), S_OK);
    ASSERT_TRUE(boxes.m_bReceived);
    ASSERT_EQ(boxes.GetSize(), 1);
    const CBBoxUnit* unit = boxes.GetAt(0);
    EXPECT_EQ(unit->m_id, circle);
    EXPECT_EQ(unit->m_classId, circleType);
    // Centre minus radius gives 10 - 1 = 9 in X, and centre plus radius gives 0 + 1 = 1 in Y.
    EXPECT_DOUBLE_EQ(unit->m_minPoint.x, 9);
    EXPECT_DOUBLE_EQ(unit->m_maxPoint.y, 1);
}

} // namespace
} // namespace krs::test
