// The graphics containers and their managers: one drawing container per space with item ids from one
// counter, the transient container of a document shown through the host's transient manager, their
// records, and the helpers the graphics share (current space, append, draw order, pick aperture).
#include "graphics_fixture.h"

#include "events/KrDbGraphicsContainer.h"
#include "events/KrDbGraphicsContainer3.h"
#include "events/KrsGraphicsContainerFiling.h"
#include "events/KrsGraphicsHelpers.h"
#include "kernel/KrsCurrentSpace.h"
#include "kernel/KrsEventState.h"

#include "IKrObjects/IKrDynInput.h"
#include "db_all.h"

#include <algorithm>

namespace krs::test {
namespace {

// Posts small line geometries through the two graphics managers and reads the result back from the
// database, the host's call journal and the graphics journal. The x given to a line serves as its
// mark, so drawn coordinates tell which field was drawn. Where a manager or helper has changed the
// drawing, krsEndAllTransactions runs before the entities are opened for a check. Item ids are
// compared with an earlier id of the same manager and not with fixed numbers.
krsGeomEntArray lineGeometry(double x) {
    krsGeomEntArray geometry;
    geometry.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(x, 0, 0), KrGePoint3d(x, 1, 0))));
    return geometry;
}

// A dragged object's dynamic input with three fields: a plain one, one skipped and the one typed into,
// each drawn as a line at x = its number.
class ThreeFields : public IKrDynInput {
public:
    ThreeFields() {
        // Field numbers start at 1 and the array at 0: number 2 takes flags[1], kSkip, and number
        // 3 takes flags[2], kHighlighted.
        const uint32_t flags[] = {0, KrDynInputField::kSkip, KrDynInputField::kHighlighted};
        for (int32_t number = 1; number <= 3; ++number) {
            KrDynInputField field;
            field.m_nNumber = number;
            field.m_nFlags = flags[number - 1];
            fields.Add(field);
        }
    }
    const KrDynInputFieldArray* getFields() override { return &fields; }
    // Replaces what the caller's array held. Field 3 becomes a line from (3,0,0) to (3,1,0).
    HRESULT getFieldGeometry(int32_t number, krsGeomEntArray& geometry) override {
        geometry = lineGeometry(number);
        return S_OK;
    }
    KrDynInputFieldArray fields;
};

class GraphicsContainers : public GraphicsServicesTest {
protected:
    void switchToPaper(int viewport) {
        SetShortVariable(L"TILEMODE", 0);
        SetShortVariable(L"CVPORT", viewport);
    }
    // The name of the block that owns the container.
    std::wstring ownerName(AcDbObjectId id) {
        Opened<AcDbEntity> entity(id, AcDb::kForRead);
        Opened<AcDbBlockTableRecord> block(entity->blockId(), AcDb::kForRead);
        return block->getName();
    }
    // Gives -1 when the entity is not a KrDbGraphicsContainer, so a wrong entity cannot pass for
    // an empty container, which gives 0.
    int itemsOf(AcDbObjectId id) {
        Opened<AcDbEntity> entity(id, AcDb::kForRead);
        auto* container = KrDbGraphicsContainer::cast(entity.object);
        return container ? container->items().GetSize() : -1;
    }
};

TEST_F(GraphicsContainers, CurrentSpaceNameFollowsTileModeAndViewport) {
    // The last row repeats the first: the name has to follow the way back from paper space too,
    // and a name remembered from an earlier call would fail there.
    struct Row {
        int tilemode, cvport;
        const wchar_t* name;
    } rows[] = {{1, 2, L"*Model_Space"}, {0, 1, L"*Paper_Space"}, {1, 2, L"*Model_Space"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tilemode * 10 + row.cvport);
        SetShortVariable(L"TILEMODE", row.tilemode);
        // CVPORT is written only in a layout, where 1 means paper space itself; the 2 in the model
        // space rows is not applied.
        if (row.tilemode == 0)
            SetShortVariable(L"CVPORT", row.cvport);
        // Stops the test on null, because building a std::wstring from a null pointer is
        // undefined.
        ASSERT_NE(krsGetCurrentSpaceName(), nullptr);
        EXPECT_EQ(std::wstring(krsGetCurrentSpaceName()), row.name);
    }
}

TEST_F(GraphicsContainers, AppendAlwaysClearsTheWritingFlagAndReleasesTheBlock) {
    AcAxDocLock lock(db);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    AcDbObjectId id;
    // The unknown block comes first, while the line belongs to no drawing. The same line is
    // appended right after, so the failed call must leave it alive and in the caller's hands.
    EXPECT_EQ(krsAppendEntityToSpace(line, &id, L"NoSuchBlock"), Acad::eKeyNotFound);
    EXPECT_FALSE(gGateIsWriting);
    EXPECT_EQ(krsAppendEntityToSpace(line, &id, L"*Model_Space"), Acad::eOk);
    EXPECT_FALSE(gGateIsWriting);
    EXPECT_FALSE(id.isNull());
    // The entity is in a drawing already: the block refuses it; the flag is down and the block closed.
    EXPECT_NE(krsAppendEntityToSpace(static_cast<AcDbObject*>(line), &id, L"*Model_Space"), Acad::eOk);
    EXPECT_FALSE(gGateIsWriting);
    // Opening for write fails while the record is still open elsewhere, so eOk shows that none of
    // the appends left model space open.
    Opened<AcDbBlockTableRecord> model(db->modelSpaceId(), AcDb::kForWrite);
    EXPECT_EQ(model.status, Acad::eOk);
}

TEST_F(GraphicsContainers, OneContainerPerSpaceWithIdsFromOneCounter) {
    // The manager is global and may have given out ids before this test, so the expected ids are
    // counted from here.
    const int32_t first = gKrsGraphicsManager.lastId();
    struct Row {
        int tilemode, cvport;
        const wchar_t* block;
        int entry; // the space's entry
    } rows[] = {{1, 2, L"*Model_Space", 0}, {0, 1, L"*Paper_Space", 1}, {1, 2, L"*Model_Space", 0}};
    std::vector<int> ids;
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.block));
        SetShortVariable(L"TILEMODE", row.tilemode);
        if (row.tilemode == 0)
            SetShortVariable(L"CVPORT", row.cvport);
        krsGeomEntArray geometry = lineGeometry(ids.size());
        // Zero asks for a new item; the manager writes the id it chose through the pointer.
        int id = 0;
        ASSERT_EQ(gKrsGraphicsManager.SetGeometry(&id, &geometry), S_OK);
        ids.push_back(id);
        krsEndAllTransactions();
        const auto& entries = gKrsGraphicsManager.entries();
        // The expected counts are 1, 2 and 2: the third posting returns to model space and must
        // reuse its entry.
        ASSERT_EQ(entries.GetSize(), std::min(static_cast<int>(ids.size()), 2));
        EXPECT_EQ(ownerName(entries[row.entry].m_container), row.block);
    }
    // With a last id of 10 at the start, the three postings get 11, 12 and 13, even though the
    // second one went to paper space.
    EXPECT_EQ(ids, (std::vector<int>{first + 1, first + 2, first + 3})) << "one counter for every space";
    const auto& entries = gKrsGraphicsManager.entries();
    const AcDbObjectId model = entries[0].m_container;
    EXPECT_EQ(itemsOf(model), 2) << "the model space's container holds both of its items";

    // An empty geometry with id 0 creates nothing; with a known id it empties that item, which stays.
    int none = 0;
    krsGeomEntArray empty;
    EXPECT_EQ(gKrsGraphicsManager.SetGeometry(&none, &empty), S_FALSE);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(gKrsGraphicsManager.SetGeometry(&ids[0], &empty), S_OK);
    EXPECT_EQ(gKrsGraphicsManager.SetGeometry(&ids[0], &empty), S_FALSE) << "nothing left to empty";
    EXPECT_EQ(gKrsGraphicsManager.SetGeometry(nullptr, &empty), E_POINTER);

    // Removing the last items erases the container.
    KrsArray<int> both;
    // The first item was emptied above but still counts as an item, so it must be removed too
    // before the container can go. The second id belongs to paper space and is left out.
    both.Add(ids[0]);
    both.Add(ids[2]);
    EXPECT_EQ(gKrsGraphicsManager.RemoveList(both), S_OK);
    EXPECT_EQ(gKrsGraphicsManager.Remove(ids[2]), S_FALSE) << "already gone";
    krsEndAllTransactions();
    // The last argument lets an erased object be opened; without it there would be no object to
    // ask.
    Opened<AcDbEntity> erased(model, AcDb::kForRead, true);
    EXPECT_TRUE(erased->isErased());
}

TEST_F(GraphicsContainers, ContainerRecordsKeepNoItemsAndRefuseNewerVersions) {
    auto* container = static_cast<KrDbGraphicsContainer*>(krsNewGraphicsContainer());
    // Puts one item in, so that the count of 0 after reading shows that the record leaves items
    // out.
    container->items().SetGeometry(1, lineGeometry(0));
    const AcDbObjectId id = append(container);
    // Written and read back: the container comes back, empty.
    std::unique_ptr<AcDbDatabase> copy = [&] {
        std::string data;
        EXPECT_EQ(db->writeDwgBytes(data), Acad::eOk);
        // Reading a drawing needs a database built without the default contents, hence false; true
        // keeps it apart from any document.
        auto read = std::make_unique<AcDbDatabase>(false, true);
        EXPECT_EQ(read->readDwgBytes(data), Acad::eOk);
        return read;
    }();
    AcDbObjectId copied;
    // Object ids differ from one database to another, but handles are saved with the drawing, so
    // the handle finds the copy.
    ASSERT_EQ(copy->getAcDbObjectId(copied, false, id.handle()), Acad::eOk);
    {
        // Kept in an inner scope so that the entity is closed before copy.reset() deletes its
        // database.
        Opened<AcDbEntity> entity(copied, AcDb::kForRead);
        ASSERT_NE(KrDbGraphicsContainer::cast(entity.object), nullptr);
        EXPECT_EQ(KrDbGraphicsContainer::cast(entity.object)->items().GetSize(), 0);
    }

    // The version word: 1 reads, 2 and above are refused, a missing word is a read failure.
    struct Row {
        const char* name;
        std::vector<int32_t> words;
        Acad::ErrorStatus status;
    } rows[] = {{"version 1", {1}, Acad::eOk},
                {"version 2", {2}, Acad::eMakeMeProxy},
                {"no word: a failed read is never eOk", {}, Acad::eEndOfFile}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AcDbDwgFiler filer;
        for (int32_t word : row.words)
            filer.writeInt32(word);
        // Moves back to the first word; otherwise the read would start behind what was just
        // written and version 1 would look like a missing word.
        filer.rewind();
        EXPECT_EQ(krsReadContainerVersion(&filer), row.status);
    }
    copy.reset();
}

TEST_F(GraphicsContainers, TransientContainerLivesWhileItHasItems) {
    krsGeomEntArray geometry = lineGeometry(3);
    int id = 0;
    ASSERT_EQ(gKrsTransientGraphicsManager.SetGeometry(&id, &geometry), S_OK);
    EXPECT_GT(id, 0);
    // Only compared with null: the last removal deletes the container, so this pointer must not be
    // used after it.
    KrDbGraphicsContainer3* container = gKrsTransientGraphicsManager.containerOf(document);
    ASSERT_NE(container, nullptr);
    EXPECT_FALSE(drawnByTransients().empty()) << "drawn when shown";
    EXPECT_EQ(gKrsTransientGraphicsManager.Remove(id + 1000), S_FALSE);
    EXPECT_EQ(gKrsTransientGraphicsManager.Remove(id), S_OK);
    EXPECT_EQ(gKrsTransientGraphicsManager.containerOf(document), nullptr) << "the last removal deletes it";
    // The calls must match in order and number, so an extra update, say one caused by the unknown
    // id, would fail here.
    EXPECT_EQ(hostCalls({"addTransient", "updateTransient", "eraseTransient"}),
              (std::vector<std::string>{"addTransient(KrDbGraphicsContainer3, 4, 0, [2])",
                                        "updateTransient(KrDbGraphicsContainer3, [2])",
                                        "eraseTransient(KrDbGraphicsContainer3, [])"}));
    int again = 0;
    ASSERT_EQ(gKrsTransientGraphicsManager.SetGeometry(&again, &geometry), S_OK);
    // A new container does not restart the numbering: after id 5 comes 6.
    EXPECT_EQ(again, id + 1);
    // This item is left in place; TearDown drops the document's container through RemoveDocument.
    EXPECT_NE(gKrsTransientGraphicsManager.containerOf(document), nullptr)
        << "a new one for the next posting";
}

// A dynamic-input item of the transient container draws the fields its object lists, but not a skipped
// one; an item without an object is nothing to post.
TEST_F(GraphicsContainers, TransientContainerDrawsTheDynamicInputsFields) {
    int none = 0;
    EXPECT_EQ(gKrsTransientGraphicsManager.SetDynamicInput(&none, nullptr), S_FALSE);
    EXPECT_EQ(gKrsTransientGraphicsManager.containerOf(document), nullptr);
    auto* input = new ThreeFields;
    int id = 0;
    ASSERT_EQ(gKrsTransientGraphicsManager.SetDynamicInput(&id, input), S_OK);
    const std::vector<std::string> drawn = drawnByTransients();
    // Searches the descriptions for the point as text. A field's line starts at x = its number, so
    // "(3,0,0)" means field 3.
    const auto drawnAt = [&](const char* point) {
        return std::any_of(drawn.begin(), drawn.end(),
                           [&](const std::string& line) { return line.find(point) != std::string::npos; });
    };
    EXPECT_TRUE(drawnAt("(1,0,0)"));
    EXPECT_FALSE(drawnAt("(2,0,0)")) << "a skipped field";
    EXPECT_TRUE(drawnAt("(3,0,0)"));
    // The item goes before the test gives up the reference it got from new, so the input object
    // outlives its item.
    EXPECT_EQ(gKrsTransientGraphicsManager.Remove(id), S_OK);
    input->Release();
}

TEST_F(GraphicsContainers, PickApertureIsThePickBoxInDrawingUnits) {
    // Drawing units for one unit of PICKBOX. The view stays the same, so the factor holds for the
    // values set below; PICKBOX must not be 0 at this point, as it is the divisor.
    const double scale = krsGetPickAperture() / shortVariable(L"PICKBOX");
    SetShortVariable(L"PICKBOX", 0);
    // A PICKBOX of 0 is treated as 3, so the aperture never shrinks to nothing here.
    EXPECT_DOUBLE_EQ(krsGetPickAperture(), 3 * scale);
    SetShortVariable(L"PICKBOX", 7);
    EXPECT_DOUBLE_EQ(krsGetPickAperture(), 7 * scale);
    // Without a working database the aperture falls back to 1.0 and the failed check is traced.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_DOUBLE_EQ(krsGetPickAperture(), 1.0);
    EXPECT_TRUE(traced(L"RETERRIF3 marco, expr: !pDb "));
    acdbHostApplicationServices()->setWorkingDatabase(db);
}

TEST_F(GraphicsContainers, DrawOrderMovesEntitiesInTheirBlock) {
    const AcDbObjectId first = line(0, 0, 1, 1), second = line(0, 1, 1, 0);
    EXPECT_EQ(krsSetDrawOrder(AcDbObjectIdArray{}, true), S_FALSE);
    EXPECT_EQ(krsSetDrawOrder(AcDbObjectIdArray{first}, true), S_OK);
    krsEndAllTransactions();
    Opened<AcDbBlockTableRecord> model(db->modelSpaceId(), AcDb::kForRead);
    AcDbSortentsTable* table = nullptr;
    ASSERT_EQ(model->getSortentsTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectIdArray order;
    table->getFullDrawOrder(order);
    // The table was handed out open through a plain pointer, so it has to be closed by hand.
    table->close();
    ASSERT_EQ(order.size(), 2u);
    // The full order runs from bottom to top, so the entity moved to the top is the last one.
    // Creation order alone would have put it first.
    EXPECT_EQ(order.back(), first);
    EXPECT_EQ(order.front(), second);
    // An empty list is merely nothing to do, S_FALSE, while a list holding a null id is an error.
    EXPECT_EQ(krsSetDrawOrder(AcDbObjectIdArray{AcDbObjectId::kNull}, true), E_FAIL);
}

} // namespace
} // namespace krs::test
