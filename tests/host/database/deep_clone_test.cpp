// Deep clone: objects with what they own and what they refer to, cloned within a drawing
// (deepCloneObjects) and into another one (wblockCloneObjects), with the id map's entries checked, the
// editor reactors' events, a veto that takes the clones back, and the duplicate-record modes.
#include "host/database/db_fixture.h"

#include <map>

namespace krs::test {
namespace {

using DeepClone = DbTest;

// A block "TAG" with a line, and in model space a reference to it with two attributes and an entity
// with an extension dictionary holding an xrecord.
struct Sample {
    // These ids belong to the drawing that was given to buildSample, so a second sample in another
    // drawing has ids of its own.
    AcDbObjectId block, reference, line, tagged;
    AcDbObjectIdArray attributes;
    // Both hang from the `tagged` circle: the dictionary is its extension dictionary, and the
    // xrecord is filed in it under "NOTE".
    AcDbObjectId dictionary, xrecord;
};

// Builds the sample in whichever drawing it is given, which lets a test put a second "TAG" block
// into a target. The block is made first because the reference needs its id, and each scope closes
// its container before the next step opens another.
Sample buildSample(AcDbDatabase* db) {
    Sample s;
    {
        Opened<AcDbBlockTable> blocks(db->blockTableId(), AcDb::kForWrite);
        auto* record = new AcDbBlockTableRecord;
        record->setName(L"TAG");
        EXPECT_EQ(blocks->add(s.block, record), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        EXPECT_EQ(record->appendAcDbEntity(line), Acad::eOk);
        line->close();
        record->close();
    }
    {
        Opened<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForWrite);
        auto* reference = new AcDbBlockReference(AcGePoint3d(5, 5, 0), s.block);
        EXPECT_EQ(space->appendAcDbEntity(s.reference, reference), Acad::eOk);
        // The order matters: attributes[0] is "A" and attributes[1] is "B", and the first test
        // matches the clone's attributes to these by position.
        for (const wchar_t* tag : {L"A", L"B"}) {
            auto* attribute = new AcDbAttribute(AcGePoint3d(5, 6, 0), L"value", tag);
            AcDbObjectId id;
            EXPECT_EQ(reference->appendAttribute(id, attribute), Acad::eOk);
            s.attributes.append(id);
            attribute->close();
        }
        reference->close();
        auto* tagged = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2);
        EXPECT_EQ(space->appendAcDbEntity(s.tagged, tagged), Acad::eOk);
        // Called after the circle has joined the drawing, since the dictionary is itself a
        // database object and needs one to live in.
        EXPECT_EQ(tagged->createExtensionDictionary(), Acad::eOk);
        s.dictionary = tagged->extensionDictionary();
        tagged->close();
    }
    Opened<AcDbDictionary> dictionary(s.dictionary, AcDb::kForWrite);
    auto* xrecord = new AcDbXrecord;
    resbuf* data = acutBuildList(1, L"kept", RTNONE);
    xrecord->setFromRbChain(*data);
    // The xrecord keeps its own copy of the data, so the list built here has to be released by its
    // builder.
    acutRelRb(data);
    EXPECT_EQ(dictionary->setAt(L"NOTE", xrecord, s.xrecord), Acad::eOk);
    xrecord->close();
    return s;
}

// Copies the map into one that can be searched by source object, keyed by the stub behind each
// source id. It holds every entry the iterator gives, so an object that is not found in it took no
// part in the cloning.
std::map<AcDbStub*, AcDbIdPair> entriesOf(const AcDbIdMapping& map) {
    std::map<AcDbStub*, AcDbIdPair> entries;
    for (AcDbIdMappingIter it(map); !it.done(); it.next()) {
        AcDbIdPair pair;
        EXPECT_TRUE(it.getMap(pair));
        entries[pair.key().stub()] = pair;
    }
    return entries;
}

// Notes the name of each deep clone callback in the order they arrive, and can stop the operation:
// whatever `veto` holds is handed back at the translation step, where eOk lets the cloning go on.
class CloneEvents : public AcEditorReactor {
public:
    std::vector<std::string> heard;
    Acad::ErrorStatus veto = Acad::eOk;
    void beginDeepClone(AcDbDatabase*, AcDbIdMapping&) override { heard.push_back("beginDeepClone"); }
    void beginDeepCloneXlation(AcDbIdMapping&, Acad::ErrorStatus* status) override {
        heard.push_back("beginDeepCloneXlation");
        *status = veto;
    }
    void abortDeepClone(AcDbIdMapping&) override { heard.push_back("abortDeepClone"); }
    void endDeepClone(AcDbIdMapping&) override { heard.push_back("endDeepClone"); }
};

TEST_F(DeepClone, WithinADrawingClonesWhatObjectsOwnAndKeepsOtherReferences) {
    const Sample s = buildSample(db.get());
    CloneEvents events;
    // The reactor is a local object, so it has to be removed again before the test ends, or the
    // editor would be left with a dangling pointer.
    acedEditor()->addReactor(&events);
    AcDbIdMapping map;
    // Only the reference and the circle are asked for, and those two are the primary entries;
    // whatever else is cloned comes along because one of them owns it.
    ASSERT_EQ(db->deepCloneObjects({s.reference, s.tagged}, db->modelSpaceId(), map), Acad::eOk);
    acedEditor()->removeReactor(&events);
    EXPECT_EQ(events.heard,
              (std::vector<std::string>{"beginDeepClone", "beginDeepCloneXlation", "endDeepClone"}));
    EXPECT_EQ(map.deepCloneContext(), AcDb::kDcCopy);

    const auto entries = entriesOf(map);
    // Primary: the two entities; cloned with them: the attributes, the sequence end, the extension
    // dictionary and its xrecord. The block is referred to, not owned: it is not in the map.
    struct Row {
        const char* what;
        AcDbObjectId key;
        bool primary;
    };
    for (const Row& row :
         {Row{"reference", s.reference, true}, Row{"circle", s.tagged, true},
          Row{"attribute A", s.attributes[0], false}, Row{"attribute B", s.attributes[1], false},
          Row{"extension dictionary", s.dictionary, false}, Row{"xrecord", s.xrecord, false}}) {
        SCOPED_TRACE(row.what);
        auto it = entries.find(row.key.stub());
        // Must be a fatal check, as the lines below read through the iterator.
        ASSERT_NE(it, entries.end());
        EXPECT_TRUE(it->second.isCloned());
        EXPECT_EQ(it->second.isPrimary(), row.primary);
        // Cloning inside one drawing has to give a new object there: a different id, but the same
        // database.
        EXPECT_NE(it->second.value(), row.key);
        EXPECT_EQ(it->second.value().database(), db.get());
    }
    EXPECT_EQ(entries.count(s.block.stub()), 0u);

    // A pair is made with its key alone, and compute() fills in the value and flags from the map,
    // returning false if the key is not there.
    AcDbIdPair reference(s.reference, {}, false), circle(s.tagged, {}, false),
        dictionary(s.dictionary, {}, false);
    ASSERT_TRUE(map.compute(reference) && map.compute(circle) && map.compute(dictionary));
    {
        Opened<AcDbBlockReference> copy(reference.value(), AcDb::kForRead);
        // The block was only referred to, so the clone draws from the same block as its source.
        EXPECT_EQ(copy->blockTableRecord(), s.block);
        EXPECT_EQ(copy->ownerId(), db->modelSpaceId());
        std::unique_ptr<AcDbObjectIterator> it(copy->attributeIterator());
        int count = 0;
        // `count` steps along with the iterator, so the clone's first attribute is compared with
        // the clone of "A" and its second with that of "B".
        for (; !it->done(); it->step(), ++count) {
            AcDbIdPair attribute(s.attributes[count], {}, false);
            ASSERT_TRUE(map.compute(attribute));
            EXPECT_EQ(it->objectId(), attribute.value());
            Opened<AcDbAttribute> opened(it->objectId(), AcDb::kForRead);
            EXPECT_EQ(opened->ownerId(), reference.value());
        }
        // Also catches an iterator that ends too soon, for which the checks in the loop would pass
        // without having run.
        EXPECT_EQ(count, 2);
    }
    Opened<AcDbCircle> copy(circle.value(), AcDb::kForRead);
    // The link is checked from both ends: the circle's clone points at the cloned dictionary, and
    // that dictionary names the clone as its owner.
    EXPECT_EQ(copy->extensionDictionary(), dictionary.value());
    Opened<AcDbDictionary> copiedDictionary(dictionary.value(), AcDb::kForRead);
    EXPECT_EQ(copiedDictionary->ownerId(), circle.value());
    AcDbObjectId note;
    ASSERT_EQ(copiedDictionary->getAt(L"NOTE", note), Acad::eOk);
    EXPECT_NE(note, s.xrecord);
}

TEST_F(DeepClone, IntoAnotherDrawingClonesReferredRecordsByName) {
    const Sample s = buildSample(db.get());
    AcDbDatabase target(true, true);
    AcDbIdMapping map;
    // Only the reference is named, but it cannot stand in another drawing without its block and
    // layer, so these enter the map as well.
    ASSERT_EQ(db->wblockCloneObjects({s.reference}, target.modelSpaceId(), map, AcDb::kDrcIgnore), Acad::eOk);
    const auto entries = entriesOf(map);
    // The block came with its line; layer "0" is the target's own.
    AcDbIdPair block(s.block, {}, false), layer(db->layerZero(), {}, false),
        reference(s.reference, {}, false);
    ASSERT_TRUE(map.compute(block) && map.compute(layer) && map.compute(reference));
    EXPECT_TRUE(block.isCloned());
    EXPECT_FALSE(block.isPrimary());
    // An entry that is not cloned still translates: references to the source's layer "0" are led
    // to the record the target already had.
    EXPECT_FALSE(layer.isCloned());
    EXPECT_EQ(layer.value(), target.layerZero());
    EXPECT_EQ(recordNameOf(block.value()), L"TAG");
    Opened<AcDbBlockTableRecord> copiedBlock(block.value(), AcDb::kForRead);
    ASSERT_EQ(copiedBlock->entityIds().length(), 1);
    EXPECT_EQ(copiedBlock->entityIds()[0].database(), &target);
    Opened<AcDbBlockReference> copy(reference.value(), AcDb::kForRead);
    // The clone's references must have been translated to the target's records; an id left over
    // from the source drawing would point into the wrong database.
    EXPECT_EQ(copy->blockTableRecord(), block.value());
    EXPECT_EQ(copy->layerId(), target.layerZero());
    std::unique_ptr<AcDbObjectIterator> it(copy->attributeIterator());
    for (; !it->done(); it->step())
        EXPECT_EQ(it->objectId().database(), &target);
}

// A dimension's block is its own: a clone, in the same drawing or another, draws from a block of its
// own in its drawing, never the source's.
TEST_F(DeepClone, ADimensionsCloneHasABlockOfItsOwn) {
    const AcDbObjectId dimension = append(
        new AcDbRotatedDimension(0, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(5, 3, 0)));
    AcDbObjectId sourceBlock;
    {
        Opened<AcDbDimension> source(dimension, AcDb::kForRead);
        sourceBlock = source->dimBlockId();
    }
    // The later comparison with the source's block would prove nothing if the dimension had no
    // block to begin with.
    ASSERT_FALSE(sourceBlock.isNull());
    AcDbDatabase target(true, true);
    struct Row {
        const char* name;
        AcDbDatabase* into;
    };
    // The same dimension is cloned twice, and `into` selects both the call to make and the
    // database in which the results must lie.
    for (const Row& row : {Row{"within the drawing", db.get()}, Row{"into another drawing", &target}}) {
        SCOPED_TRACE(row.name);
        AcDbIdMapping map;
        const Acad::ErrorStatus status =
            row.into == db.get()
                ? db->deepCloneObjects({dimension}, db->modelSpaceId(), map)
                : db->wblockCloneObjects({dimension}, target.modelSpaceId(), map, AcDb::kDrcIgnore);
        ASSERT_EQ(status, Acad::eOk);
        AcDbIdPair pair(dimension, {}, false);
        ASSERT_TRUE(map.compute(pair) && pair.isCloned() && pair.isPrimary());
        Opened<AcDbRotatedDimension> copy(pair.value(), AcDb::kForRead);
        ASSERT_TRUE(copy);
        // The dimension's own geometry has to survive as well as its block: the line point is the
        // (5,3,0) it was made with.
        EXPECT_EQ(copy->dimLinePoint(), AcGePoint3d(5, 3, 0));
        const AcDbObjectId block = copy->dimBlockId();
        ASSERT_FALSE(block.isNull());
        EXPECT_NE(block, sourceBlock);
        EXPECT_EQ(block.database(), row.into);
        Opened<AcDbBlockTableRecord> record(block, AcDb::kForRead);
        // An empty block would let the loop below pass without checking anything.
        EXPECT_TRUE(record->hasEntities());
        for (const AcDbObjectId& id : record->entityIds())
            EXPECT_EQ(id.database(), row.into);
    }
}

TEST_F(DeepClone, DuplicateRecordModesNameOrReuseTheTargetsRecord) {
    const Sample s = buildSample(db.get());
    struct Row {
        AcDb::DuplicateRecordCloning drc;
        const wchar_t* name;
        bool cloned;
    };
    // With "TAG" already in the target, ignoring keeps the target's record and clones nothing,
    // mangling adds a clone named "$0$TAG" beside it, and replacing puts a clone under the plain
    // name.
    for (const Row& row : {Row{AcDb::kDrcIgnore, L"TAG", false}, Row{AcDb::kDrcMangleName, L"$0$TAG", true},
                           Row{AcDb::kDrcReplace, L"TAG", true}}) {
        SCOPED_TRACE(row.name);
        // Each mode gets a new target, so a record left by one row cannot change the name or
        // outcome of the next.
        AcDbDatabase target(true, true);
        // Gives the target a "TAG" block of its own; without that clash the modes would have
        // nothing to decide.
        buildSample(&target);
        AcDbIdMapping map;
        ASSERT_EQ(db->wblockCloneObjects({s.reference}, target.modelSpaceId(), map, row.drc), Acad::eOk);
        AcDbIdPair block(s.block, {}, false);
        ASSERT_TRUE(map.compute(block));
        EXPECT_EQ(block.isCloned(), row.cloned);
        EXPECT_EQ(recordNameOf(block.value()), row.name);
        EXPECT_EQ(block.value().database(), &target);
    }
}

TEST_F(DeepClone, AVetoAtTranslationTakesTheClonesBack) {
    const Sample s = buildSample(db.get());
    CloneEvents events;
    events.veto = Acad::eInvalidInput;
    acedEditor()->addReactor(&events);
    AcDbIdMapping map;
    // The status set by the reactor comes back as the result of the whole call.
    EXPECT_EQ(db->deepCloneObjects({s.tagged}, db->modelSpaceId(), map), Acad::eInvalidInput);
    acedEditor()->removeReactor(&events);
    EXPECT_EQ(events.heard,
              (std::vector<std::string>{"beginDeepClone", "beginDeepCloneXlation", "abortDeepClone"}));
    AcDbIdPair circle(s.tagged, {}, false);
    // The map still holds the pair after the abort, which is how the test reaches the clone. Its
    // id remains valid, but the object behind it is erased.
    ASSERT_TRUE(map.compute(circle));
    EXPECT_TRUE(circle.value().isErased());
}

TEST_F(DeepClone, RefusesOwnersAndIdsOfTheWrongDrawing) {
    const Sample s = buildSample(db.get());
    AcDbDatabase other(true, true);
    AcDbIdMapping map;
    // The new owner must be in the drawing that does the cloning, and the next call shows that a
    // null owner has an error of its own.
    EXPECT_EQ(db->deepCloneObjects({s.tagged}, other.modelSpaceId(), map), Acad::eWrongDatabase);
    EXPECT_EQ(db->deepCloneObjects({s.tagged}, AcDbObjectId(), map), Acad::eNullObjectId);
    // The opposite rule holds for wblock: the owner has to be in another drawing than the source.
    EXPECT_EQ(db->wblockCloneObjects({s.tagged}, db->modelSpaceId(), map, AcDb::kDrcIgnore),
              Acad::eWrongDatabase);
    // Here the owner fits the drawing called on but the source id does not, so the ids are checked
    // as well as the owner.
    EXPECT_EQ(other.deepCloneObjects({s.tagged}, other.modelSpaceId(), map), Acad::eWrongDatabase);
    // One map served all four calls, so a count of zero shows that each was refused before
    // anything was entered.
    EXPECT_EQ(map.numEntries(), 0);
}

} // namespace
} // namespace krs::test
