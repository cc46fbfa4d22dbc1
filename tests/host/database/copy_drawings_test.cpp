// Copying between drawings: wblock into a new drawing (whole, chosen entities, a block) and insert of
// another drawing's model space (as a block, or transformed), with the references made the target's.
#include "db_fixture.h"

namespace krs::test {
namespace {

using CopyingDrawings = DbTest;

// Returns -1 when the record can't be opened, so a failure is not mistaken for an empty model
// space. It counts the ids as listed, without leaving out erased ones.
int modelSpaceCount(AcDbDatabase* database) {
    Opened<AcDbBlockTableRecord> space(database->modelSpaceId(), AcDb::kForRead);
    return space ? static_cast<int>(space->entityIds().length()) : -1;
}

// The linetype must be an id of the same drawing as the layer table. The check inside is an EXPECT
// because an ASSERT can't be used in a function that returns a value.
AcDbObjectId addLayer(AcDbDatabase* database, const wchar_t* name, AcDbObjectId linetype) {
    Opened<AcDbLayerTable> layers(database->layerTableId(), AcDb::kForWrite);
    auto* layer = new AcDbLayerTableRecord;
    layer->setName(name);
    layer->setLinetypeObjectId(linetype);
    AcDbObjectId id;
    EXPECT_EQ(layers->add(id, layer), Acad::eOk);
    // Once added, the record belongs to the drawing, so it is closed here and not deleted.
    layer->close();
    return id;
}

TEST_F(CopyingDrawings, WblockMakesANewDrawingOfTheWholeOfChosenEntitiesOrOfABlock) {
    // The line is the entity chosen below; the point is there to be left out, so the whole drawing
    // has two entities and the chosen one has one.
    const AcDbObjectId kept = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    append(new AcDbPoint(AcGePoint3d(5, 5, 0)));

    AcDbDatabase* whole = nullptr;
    ASSERT_EQ(db->wblock(whole), Acad::eOk);
    // The new drawing comes back through a raw pointer and is the caller's to delete, so an owner
    // takes it straight after the call.
    std::unique_ptr<AcDbDatabase> wholeOwner(whole);
    EXPECT_EQ(modelSpaceCount(whole), 2);

    AcDbDatabase* chosen = nullptr;
    AcDbObjectIdArray ids;
    ids.append(kept);
    // The point given here becomes the insertion base of the new drawing, checked below through
    // insbase.
    ASSERT_EQ(db->wblock(chosen, ids, AcGePoint3d(1, 2, 3)), Acad::eOk);
    std::unique_ptr<AcDbDatabase> chosenOwner(chosen);
    // Ids are counted one by one, skipping erased ones, so that only entities really present in
    // the copy add to the total.
    int live = 0;
    for (const AcDbObjectId& id :
         Opened<AcDbBlockTableRecord>(chosen->modelSpaceId(), AcDb::kForRead)->entityIds())
        live += !id.isErased();
    EXPECT_EQ(live, 1);
    EXPECT_EQ(chosen->insbase(), AcGePoint3d(1, 2, 3));

    // A block's entities land in the new drawing's model space.
    AcDbObjectId blockId;
    // The block is made from the whole copy and so holds the line and the point. That is why
    // writing the block out again must give two live entities.
    ASSERT_EQ(db->insert(blockId, L"PART", whole, true), Acad::eOk);
    AcDbDatabase* ofBlock = nullptr;
    ASSERT_EQ(db->wblock(ofBlock, blockId), Acad::eOk);
    std::unique_ptr<AcDbDatabase> ofBlockOwner(ofBlock);
    live = 0;
    for (const AcDbObjectId& id :
         Opened<AcDbBlockTableRecord>(ofBlock->modelSpaceId(), AcDb::kForRead)->entityIds())
        live += !id.isErased();
    EXPECT_EQ(live, 2);
    // The journal is narrowed to the wblock calls, so the insert in between doesn't show. The
    // entries stand in call order, one for each form of the call.
    EXPECT_EQ(hostJournal({"wblock("}).entries(),
              (std::vector<std::string>{"wblock(whole drawing)", "wblock(1 objects)", "wblock(block)"}));
}

TEST_F(CopyingDrawings, WblockRefusesIdsOfAnotherDrawingOrOutsideModelSpace) {
    auto other = std::make_unique<AcDbDatabase>(true, true);
    AcDbObjectIdArray foreign;
    // The point is appended to the other drawing, so its id is valid but belongs to the wrong
    // database for db.
    foreign.append(append(new AcDbPoint, other.get()));
    AcDbDatabase* output = nullptr;
    EXPECT_EQ(db->wblock(output, foreign, AcGePoint3d()), Acad::eWrongDatabase);
    EXPECT_EQ(output, nullptr);

    AcDbObjectIdArray paper;
    {
        // The entity is put into paper space by hand, in a scope of its own so that the space is
        // closed again before wblock runs. The id belongs to the right drawing this time, so only
        // the space it lies in can cause the refusal.
        Opened<AcDbBlockTableRecord> space(db->paperSpaceId(), AcDb::kForWrite);
        auto* point = new AcDbPoint;
        AcDbObjectId id;
        ASSERT_EQ(space->appendAcDbEntity(id, point), Acad::eOk);
        point->close();
        paper.append(id);
    }
    EXPECT_EQ(db->wblock(output, paper, AcGePoint3d()), Acad::eInvalidInput);
    EXPECT_EQ(output, nullptr);
}

TEST_F(CopyingDrawings, InsertCopiesEntitiesWithTheirLayersAndLinetypesFoundOrMadeByName) {
    auto source = std::make_unique<AcDbDatabase>(true, true);
    const AcDbObjectId sourceLayer = addLayer(source.get(), L"PARTS", source->continuousLinetype());
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
    // The defaults come first because they set the layer too; called after setLayer they would
    // replace PARTS with the source's current layer.
    line->setDatabaseDefaults(source.get());
    line->setLayer(sourceLayer);
    append(line, source.get());

    AcDbObjectId blockId;
    ASSERT_EQ(db->insert(blockId, L"PART", source.get(), true), Acad::eOk);
    EXPECT_EQ(blockId.database(), db.get());
    Opened<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    // An ASSERT, because the next line takes the first id without looking at the length.
    ASSERT_EQ(block->entityIds().length(), 1);
    Opened<AcDbEntity> copy(block->entityIds()[0], AcDb::kForRead);
    EXPECT_EQ(copy->layerId().database(), db.get());
    EXPECT_EQ(recordNameOf(copy->layerId()), L"PARTS");
    Opened<AcDbLayerTableRecord> layer(copy->layerId(), AcDb::kForRead);
    // The source layer used the source's own Continuous linetype. The copied layer must point at
    // the one of the same name in db, not back into the source.
    EXPECT_EQ(layer->linetypeObjectId(), db->continuousLinetype());
    // The source is as it was.
    EXPECT_EQ(modelSpaceCount(source.get()), 1);

    // The three refusals: the name PART is taken by the insert above, a drawing can't be inserted
    // into itself, and a null source is no database.
    AcDbObjectId again;
    EXPECT_EQ(db->insert(again, L"PART", source.get(), true), Acad::eDuplicateKey);
    EXPECT_EQ(db->insert(again, L"SELF", db.get(), true), Acad::eInvalidInput);
    EXPECT_EQ(db->insert(again, L"NONE", nullptr, true), Acad::eNoDatabase);
}

TEST_F(CopyingDrawings, InsertTransformsIntoModelSpaceAndClonesWhatEntitiesReferTo) {
    auto source = std::make_unique<AcDbDatabase>(true, true);
    append(new AcDbPoint(AcGePoint3d(1, 1, 0)), source.get());
    AcGeMatrix3d shift;
    // A new matrix is the identity, and row 0, column 3 is its X translation, so the point at (1,
    // 1, 0) must arrive at (11, 1, 0).
    shift(0, 3) = 10;
    ASSERT_EQ(db->insert(shift, source.get(), true), Acad::eOk);
    ASSERT_EQ(modelSpaceCount(db.get()), 1);
    {
        Opened<AcDbPoint> point(
            Opened<AcDbBlockTableRecord>(db->modelSpaceId(), AcDb::kForRead)->entityIds()[0], AcDb::kForRead);
        EXPECT_EQ(point->position(), AcGePoint3d(11, 1, 0));
    }

    // A text, which refers to its style, is cloned too.
    append(new AcDbText(AcGePoint3d(0, 0, 0), L"note"), source.get());
    EXPECT_EQ(db->insert(shift, source.get(), true), Acad::eOk);
    // The second insert copies both source entities again, the point as well as the text: 1 + 2 =
    // 3. The text was appended last, so it is ids[2] below.
    EXPECT_EQ(modelSpaceCount(db.get()), 3);
    const AcDbObjectIdArray ids =
        Opened<AcDbBlockTableRecord>(db->modelSpaceId(), AcDb::kForRead)->entityIds();
    Opened<AcDbText> text(ids[2], AcDb::kForRead);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->position(), AcGePoint3d(10, 0, 0));
}

// The editor reactors hear a wblock as the host tells it: beginWblock with the base point, wblockNotice, the
// deep clone's events with a map of the source's objects to the copy's (the kept entities primary), then
// endWblock; a veto of the translation takes the wblock back (abortWblock, no drawing).
class WblockEvents : public AcEditorReactor {
public:
    std::vector<std::string> heard;
    // The status handed back when the translation begins; eOk lets the clone go on, and another
    // value stops it.
    Acad::ErrorStatus veto = Acad::eOk;
    AcGePoint3d base;
    int primary = 0, entries = 0;
    // Starts as a plain copy, so that finding kDcWblock afterwards proves beginDeepClone set it.
    AcDb::DeepCloneType context = AcDb::kDcCopy;
    void beginWblock(AcDbDatabase*, AcDbDatabase*, const AcGePoint3d*& point) override {
        heard.push_back("beginWblock");
        // The point itself is copied, not its address, so base can still be read after the wblock
        // has returned.
        base = *point;
    }
    void wblockNotice(AcDbDatabase*) override { heard.push_back("wblockNotice"); }
    void beginDeepClone(AcDbDatabase*, AcDbIdMapping& map) override {
        heard.push_back("beginDeepClone");
        context = map.deepCloneContext();
    }
    // The map is counted here because its pairs are already in it at this event. The primary count
    // is reset first, since the loop adds to it and the same reactor hears more than one wblock.
    void otherWblock(AcDbDatabase*, AcDbIdMapping& map, AcDbDatabase*) override {
        heard.push_back("otherWblock");
        entries = map.numEntries();
        primary = 0;
        for (AcDbIdMappingIter it(map); !it.done(); it.next()) {
            AcDbIdPair pair;
            it.getMap(pair);
            primary += pair.isPrimary();
        }
    }
    void beginDeepCloneXlation(AcDbIdMapping&, Acad::ErrorStatus* status) override {
        heard.push_back("beginDeepCloneXlation");
        *status = veto;
    }
    void abortDeepClone(AcDbIdMapping&) override { heard.push_back("abortDeepClone"); }
    void endDeepClone(AcDbIdMapping&) override { heard.push_back("endDeepClone"); }
    void endWblock(AcDbDatabase*) override { heard.push_back("endWblock"); }
    void abortWblock(AcDbDatabase*) override { heard.push_back("abortWblock"); }
};

TEST_F(CopyingDrawings, WblockTellsTheEditorReactors) {
    const AcDbObjectId kept = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    append(new AcDbPoint(AcGePoint3d(5, 5, 0)));
    WblockEvents events;
    // The reactor is a local variable and the editor is given its address, so it has to be removed
    // before the test ends.
    acedEditor()->addReactor(&events);
    AcDbDatabase* chosen = nullptr;
    ASSERT_EQ(db->wblock(chosen, AcDbObjectIdArray{kept}, AcGePoint3d(1, 2, 3)), Acad::eOk);
    std::unique_ptr<AcDbDatabase> chosenOwner(chosen);
    EXPECT_EQ(events.heard,
              (std::vector<std::string>{"beginWblock", "wblockNotice", "beginDeepClone", "otherWblock",
                                        "beginDeepCloneXlation", "endDeepClone", "endWblock"}));
    EXPECT_EQ(events.base, AcGePoint3d(1, 2, 3));
    EXPECT_EQ(events.context, AcDb::kDcWblock);
    EXPECT_EQ(events.primary, 1); // the line; the point is not kept
    EXPECT_GT(events.entries, 1); // the tables and records came too

    // Emptied so that the second list holds only the events of the vetoed wblock.
    events.heard.clear();
    events.veto = Acad::eNotApplicable;
    AcDbDatabase* whole = nullptr;
    // The reactor's own status comes back as the result of the wblock, and no drawing is handed
    // out.
    EXPECT_EQ(db->wblock(whole), Acad::eNotApplicable);
    EXPECT_EQ(whole, nullptr);
    acedEditor()->removeReactor(&events);
    EXPECT_EQ(events.heard,
              (std::vector<std::string>{"beginWblock", "wblockNotice", "beginDeepClone", "otherWblock",
                                        "beginDeepCloneXlation", "abortDeepClone", "abortWblock"}));
}

} // namespace
} // namespace krs::test
