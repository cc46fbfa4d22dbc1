// Layers as the platform sees them: the snapshot of a host layer, the colour words a layer record
// ignores, and update writing the record back, creating the layer when it is missing.
#include "style_fixture.h"

#include <gtest/gtest.h>

using namespace krs::test;

// Checks layer objects against the layer table of a real drawing. The fixture adds a layer named
// Walls whose colour, weight and flags are all set explicitly. Snapshots are taken from it through
// the style manager, changed in memory and written back with update, which also creates a layer
// that does not exist yet. Setters touch only the object, so the record stays as it was until
// update is called.
class LayerTest : public StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        walls = addRecord<AcDbLayerTable, AcDbLayerTableRecord>(L"Walls");
        // Closed when SetUp ends, so the tests can open the same record again.
        Opened<AcDbLayerTableRecord> layer(walls, AcDb::kForWrite);
        AcCmColor red;
        red.setColorIndex(1);
        layer->setColor(red);
        layer->setLineWeight(AcDb::kLnWt050);
        layer->setIsFrozen(true);
        layer->setIsLocked(true);
        layer->setIsOff(true);
        layer->setIsPlottable(false);
    }

    AcDbObjectId walls;
};

TEST_F(LayerTest, TheSnapshotKeepsTheDrawingsSpelling) {
    // The lookup ignores case, while the name that comes back is the one stored in the drawing.
    auto layer = styles()->getLayer(L"WALLS");
    ASSERT_TRUE(layer);
    EXPECT_STREQ(layer->getName(), L"Walls");
    // Red is in the lowest byte, so colour index 1 reads as 0x000000FF.
    EXPECT_EQ(layer->getColor(), 0x000000FFu);
    EXPECT_EQ(layer->getLineWeight(), 50);
    EXPECT_TRUE(layer->isFrozen());
    EXPECT_TRUE(layer->isLocked());
    EXPECT_TRUE(layer->isOff());
    EXPECT_FALSE(layer->isPlottable());
    EXPECT_EQ(layer->getIID(), IID_IKrLayer);
    void* part = nullptr;
    EXPECT_EQ(layer->QueryInterface(IID_IKrLayer, &part), S_OK);
    EXPECT_EQ(part, static_cast<IKrLayer*>(layer.p));
    // Gives back the reference that QueryInterface added. The smart pointer still holds its own.
    layer->Release();

    EXPECT_FALSE(styles()->getLayer(L"Roof"));
    EXPECT_FALSE(styles()->getLayer(nullptr));
}

TEST_F(LayerTest, TheFourAttributeColourWordsAreIgnored) {
    struct Row {
        uint32_t color;
        uint32_t kept;
    } rows[] = {{0xFC000000, 0x00123456}, {0xFD000000, 0x00123456}, {0xFE000000, 0x00123456},
                {0xFF000000, 0x00123456}, {0xFA000000, 0xFA000000}, {0x00000000, 0x00000000},
                {0x00FFFFFF, 0x00FFFFFF}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.color);
        CKrLayer layer;
        EXPECT_EQ(layer.getColor(), 0x00FFFFFFu);
        // A known colour first, so that an ignored word shows up as this value being kept.
        layer.setColor(0x00123456);
        layer.setColor(row.color);
        EXPECT_EQ(layer.getColor(), row.kept);
    }
    CKrLayer layer;
    layer.setName(L"x");
    // Null does not keep the old name but clears it.
    layer.setName(nullptr);
    EXPECT_STREQ(layer.getName(), L"");
}

TEST_F(LayerTest, UpdateCreatesAMissingLayerWithTheRecordsValues) {
    CKrLayer layer;
    layer.setName(L"Doors");
    layer.setColor(0x0000FF00);
    layer.setLineWeight(35);
    layer.setLocked(true);
    layer.setPlottable(true);
    EXPECT_EQ(layer.update(), S_OK);
    Opened<AcDbLayerTableRecord> record(recordId<AcDbLayerTable>(db.get(), L"Doors"), AcDb::kForRead);
    ASSERT_TRUE(record);
    // Green is in the second byte, and the full value 0x0000FF00 becomes colour index 3.
    EXPECT_EQ(record->color().colorIndex(), 3);
    EXPECT_EQ(record->lineWeight(), AcDb::kLnWt035);
    EXPECT_TRUE(record->isLocked());
    EXPECT_TRUE(record->isPlottable());
    EXPECT_FALSE(record->isFrozen());
    EXPECT_FALSE(record->isOff());
}

TEST_F(LayerTest, UpdateWritesAnExistingLayerAndKeepsItsColourForTheNoFillWord) {
    auto layer = styles()->getLayer(L"walls");
    ASSERT_TRUE(layer);
    // The object stores this word, but update does not write it, so the record keeps index 1 from
    // the fixture.
    layer->setColor(0xFA000000);
    layer->setFrozen(false);
    layer->setOff(false);
    // The host has 30 and 35 but not 32. The distances are 2 and 3, so 30 is written.
    layer->setLineWeight(32);
    EXPECT_EQ(layer->update(), S_OK);
    {
        // The block closes the record before the next update has to open it for writing.
        Opened<AcDbLayerTableRecord> record(walls, AcDb::kForRead);
        EXPECT_EQ(record->color().colorIndex(), 1);
        EXPECT_FALSE(record->isFrozen());
        EXPECT_FALSE(record->isOff());
        // Never changed in the test: update writes the flag back as the snapshot read it.
        EXPECT_TRUE(record->isLocked());
        // The nearest line weight the host has.
        EXPECT_EQ(record->lineWeight(), AcDb::kLnWt030);
    }
    layer->setColor(0x00FF0000);
    EXPECT_EQ(layer->update(), S_OK);
    Opened<AcDbLayerTableRecord> record(walls, AcDb::kForRead);
    // Blue is in the third byte, and full blue becomes index 5.
    EXPECT_EQ(record->color().colorIndex(), 5);
}

TEST_F(LayerTest, UpdateNeedsANameADrawingAndANameTheHostTakes) {
    CKrLayer unnamed;
    EXPECT_EQ(unnamed.update(), E_INVALIDARG);
    CKrLayer refused;
    refused.setName(L"a<b");
    // The host does not allow < in a layer name. The refused layer must leave no record behind.
    EXPECT_EQ(refused.update(), E_FAIL);
    EXPECT_TRUE(recordId<AcDbLayerTable>(db.get(), L"a<b").isNull());
    // Without a working database even a valid name gives E_INVALIDARG, the same code as a missing
    // name.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    CKrLayer named;
    named.setName(L"Doors");
    EXPECT_EQ(named.update(), E_INVALIDARG);
    EXPECT_FALSE(named.loadFromHost(L"Walls"));
}
