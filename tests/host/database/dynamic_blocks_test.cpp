// Dynamic blocks: the properties a block defines and the values of its references (read, changed,
// refused), the anonymous copy a changed reference uses, attribute definitions' flags, and both filing
// forms; dynamic-block data of other programs comes back unchanged.
#include "dynamic_block_drawing.h"

#include <map>

namespace krs::test {
namespace {

using DynamicBlocks = DbTest;

// Returns the reference's properties keyed by name, so that the tests can look them up without
// depending on their order. The map comes from a new getBlockProperties call, so calling this
// again after setValue reads what the reference holds by then, not the earlier values.
std::map<std::wstring, AcDbDynBlockReferenceProperty> propertiesOf(AcDbObjectId reference) {
    AcDbDynBlockReferencePropertyArray properties;
    AcDbDynBlockReference(reference).getBlockProperties(properties);
    std::map<std::wstring, AcDbDynBlockReferenceProperty> out;
    for (const AcDbDynBlockReferenceProperty& property : properties)
        out[property.propertyName()] = property;
    return out;
}

// Both references are compared with one table: a row holds what the block defines (type, allowed
// count, read-only, description) and the value each reference should show. Only Width differs, as
// the builder changed it to 12.5 in the second reference.
TEST_F(DynamicBlocks, PropertiesOfTheReferences) {
    const DynamicBlockDrawing drawing = buildDynamicBlockDrawing(db.get());
    EXPECT_TRUE(AcDbDynBlockTableRecord(drawing.block).isDynamicBlock());
    EXPECT_FALSE(AcDbDynBlockTableRecord(db->modelSpaceId()).isDynamicBlock());
    // Values are kept as text because the three properties have three data types: the real 10.0
    // prints as "10" and the integer 2 as "2", so one pair of columns serves them all.
    const struct {
        const wchar_t* name;
        AcDb::DwgDataType type;
        std::wstring plain, changed;
        size_t allowed;
        bool readOnly;
        const wchar_t* description;
    } rows[] = {
        {L"Width", AcDb::kDwgReal, L"10", L"12.5", 3, false, L"Width of the frame"},
        {L"Glazing", AcDb::kDwgText, L"double", L"double", 0, false, L""},
        {L"Panes", AcDb::kDwgInt32, L"2", L"2", 0, true, L"Number of panes"},
    };
    // The sizes are asserted before the rows are walked, and the loop then uses at(), which throws
    // on a missing name instead of adding an empty property to the map.
    const auto plain = propertiesOf(drawing.plain), changed = propertiesOf(drawing.changed);
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(changed.size(), 3u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const AcDbDynBlockReferenceProperty& p = plain.at(row.name);
        EXPECT_EQ(p.propertyType(), row.type);
        EXPECT_EQ(p.value().toString(), row.plain);
        EXPECT_EQ(changed.at(row.name).value().toString(), row.changed);
        // An empty list of allowed values is no error: Glazing and Panes were defined with none,
        // so the call still returns eOk and leaves the array at size 0, while Width gives its
        // three.
        AcDbEvalVariantArray allowed;
        EXPECT_EQ(p.getAllowedValues(allowed), Acad::eOk);
        EXPECT_EQ(allowed.size(), row.allowed);
        EXPECT_EQ(p.readOnly(), row.readOnly);
        EXPECT_STREQ(p.description(), row.description);
    }
    // The changed reference uses an anonymous copy of the block; the other the block itself.
    AcDbDynBlockReference first(drawing.plain), second(drawing.changed);
    // dynamicBlockTableRecord gives the defining block for both references, whatever block they
    // draw with; anonymousBlockTableRecord is null as long as a reference has no changed value.
    EXPECT_EQ(first.dynamicBlockTableRecord(), drawing.block);
    EXPECT_TRUE(first.anonymousBlockTableRecord().isNull());
    EXPECT_EQ(second.dynamicBlockTableRecord(), drawing.block);
    // The builder makes a single change, so the first anonymous name is the one in use here.
    EXPECT_EQ(recordNameOf(second.anonymousBlockTableRecord()), L"*U1");
    Opened<AcDbBlockTableRecord> copy(second.anonymousBlockTableRecord(), AcDb::kForRead);
    ASSERT_TRUE(copy);
    Opened<AcDbBlockTableRecord> original(drawing.block, AcDb::kForRead);
    // The copy must bring all entities along: the frame and the seven attribute definitions, eight
    // in all.
    EXPECT_EQ(copy->entityIds().size(), original->entityIds().size());
}

// The rows run in order against the same reference, so state carries over. The refused values come
// first and must leave the defaults 10, double and 2; the accepted ones come last, because Width
// would no longer read 10 after the change to 15.
TEST_F(DynamicBlocks, RefusedValues) {
    const DynamicBlockDrawing drawing = buildDynamicBlockDrawing(db.get());
    const struct {
        const wchar_t* name;
        AcDbEvalVariant value;
        Acad::ErrorStatus status;
        std::wstring after;
    } rows[] = {
        {L"Panes", AcDbEvalVariant(int32_t(3)), Acad::eNotApplicable, L"2"}, // read-only
        {L"Width", AcDbEvalVariant(11.0), Acad::eInvalidInput, L"10"},       // not allowed
        {L"Width", AcDbEvalVariant(L"wide"), Acad::eInvalidInput, L"10"},    // another kind
        {L"Glazing", AcDbEvalVariant(2.0), Acad::eInvalidInput, L"double"},  // another kind
        {L"Glazing", AcDbEvalVariant(L"triple"), Acad::eOk, L"triple"},      // any text
        {L"Width", AcDbEvalVariant(15.0), Acad::eOk, L"15"},                 // allowed
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::wstring(row.name) + L" " + row.value.toString());
        // Taken again for each row and not const, as setValue is called on the property object.
        // The value afterwards is read through a second call, which proves that the reference
        // itself changed or stayed, not just this object.
        auto properties = propertiesOf(drawing.plain);
        EXPECT_EQ(properties.at(row.name).setValue(row.value), row.status);
        EXPECT_EQ(propertiesOf(drawing.plain).at(row.name).value().toString(), row.after);
    }
    // Back to the block and its defaults.
    EXPECT_EQ(recordNameOf(AcDbDynBlockReference(drawing.plain).anonymousBlockTableRecord()), L"*U2");
    // The reference gives up its copy and all its changes together: Width goes from 15 back to 10.
    // The name was *U2 because *U1 belongs to the other reference, and the two accepted changes
    // before this used up only one number.
    EXPECT_EQ(AcDbDynBlockReference(drawing.plain).resetBlock(), Acad::eOk);
    EXPECT_TRUE(AcDbDynBlockReference(drawing.plain).anonymousBlockTableRecord().isNull());
    EXPECT_EQ(propertiesOf(drawing.plain).at(L"Width").value().toString(), L"10");
}

// Each row breaks one rule of setProperty and is otherwise valid, so its status can come from that
// rule alone. The last row has a sound definition, and what is refused there is the target, model
// space.
TEST_F(DynamicBlocks, DefinitionsRefused) {
    const DynamicBlockDrawing drawing = buildDynamicBlockDrawing(db.get());
    AcDbDynBlockTableRecord dynamic(drawing.block);
    const struct {
        const char* what;
        AcDbDynBlockPropertyDefinition property;
        AcDbObjectId block;
        Acad::ErrorStatus status;
    } rows[] = {
        {"empty name", {L"", L"", AcDbEvalVariant(1.0), {}}, drawing.block, Acad::eInvalidInput},
        {"blank in name", {L"Two words", L"", AcDbEvalVariant(1.0), {}}, drawing.block, Acad::eInvalidInput},
        {"no default", {L"Depth", L"", AcDbEvalVariant(), {}}, drawing.block, Acad::eInvalidInput},
        {"default not allowed",
         {L"Depth", L"", AcDbEvalVariant(1.0), {AcDbEvalVariant(2.0)}},
         drawing.block,
         Acad::eInvalidInput},
        {"allowed of another kind",
         {L"Depth", L"", AcDbEvalVariant(1.0), {AcDbEvalVariant(L"1")}},
         drawing.block,
         Acad::eInvalidInput},
        {"a layout", {L"Depth", L"", AcDbEvalVariant(1.0), {}}, db->modelSpaceId(), Acad::eNotApplicable},
    };
    // The wrapper is made anew in each turn because the rows do not all aim at the same block.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(AcDbDynBlockTableRecord(row.block).setProperty(row.property), row.status);
    }
    // A refused definition must leave nothing behind: the count is still that of Width, Glazing
    // and Panes, with no Depth among them.
    EXPECT_EQ(dynamic.properties().size(), 3u);
    // Replaced by name, in any case.
    EXPECT_EQ(dynamic.setProperty({L"WIDTH", L"", AcDbEvalVariant(1.0), {}}), Acad::eOk);
    // Matching names with regard to case would give four properties here. The replacement also
    // keeps the place of the old one, index 0, and takes over the new spelling.
    ASSERT_EQ(dynamic.properties().size(), 3u);
    EXPECT_EQ(dynamic.properties()[0].name, L"WIDTH");
}

// Saves the drawing and reads it into a second database, once in each form, then checks there what
// the builder set here: the changed reference with its two blocks, the property values and the
// flags of the attribute definitions.
TEST_F(DynamicBlocks, BothFilingFormsKeepValuesAndFlags) {
    const DynamicBlockDrawing drawing = buildDynamicBlockDrawing(db.get());
    for (bool dxf : {false, true}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        auto copy = readBack(dxf);
        // Object ids belong to one database, so the id from the original must be turned into the
        // copy's own before anything is opened there.
        const AcDbObjectId changed = idIn(copy.get(), drawing.changed);
        AcDbDynBlockReference reference(changed);
        ASSERT_TRUE(reference.isDynamicBlock());
        // The blocks are compared by name since the copy's record ids cannot equal those of the
        // original database.
        EXPECT_EQ(recordNameOf(reference.dynamicBlockTableRecord()), L"WINDOW");
        EXPECT_EQ(recordNameOf(reference.anonymousBlockTableRecord()), L"*U1");
        const auto properties = propertiesOf(changed);
        ASSERT_EQ(properties.size(), 3u);
        EXPECT_EQ(properties.at(L"Width").value().toString(), L"12.5");
        EXPECT_TRUE(properties.at(L"Panes").readOnly());
        AcDbEvalVariantArray allowed;
        properties.at(L"Width").getAllowedValues(allowed);
        EXPECT_EQ(allowed.size(), 3u);
        // The attribute definitions' flags.
        Opened<AcDbBlockTableRecord> block(idIn(copy.get(), drawing.block), AcDb::kForRead);
        ASSERT_TRUE(block);
        // Counts attribute definitions only, so that it can index kWindowAttributes. The frame is
        // an entity of the block too, but it does not open as an AcDbAttributeDefinition and is
        // passed over. This relies on the file keeping the order in which the builder appended
        // them.
        size_t row = 0;
        for (const AcDbObjectId& id : block->entityIds()) {
            Opened<AcDbAttributeDefinition> definition(id, AcDb::kForRead);
            if (!definition)
                continue;
            // Stops the test before an unexpected extra definition would index past the end of the
            // table; the check after the loop catches the opposite case, too few.
            ASSERT_LT(row, std::size(kWindowAttributes));
            const AttributeDefinitionCase& c = kWindowAttributes[row++];
            SCOPED_TRACE(c.tag);
            EXPECT_STREQ(definition->tagConst(), c.tag);
            EXPECT_EQ(definition->isInvisible(), c.invisible);
            EXPECT_EQ(definition->isConstant(), c.constant);
            EXPECT_EQ(definition->isVerifiable(), c.verifiable);
            EXPECT_EQ(definition->isPreset(), c.preset);
            EXPECT_EQ(definition->lockPositionInBlock(), c.locked);
            EXPECT_EQ(definition->isMTextAttributeDefinition(), c.multiline);
        }
        EXPECT_EQ(row, std::size(kWindowAttributes));
    }
}

// Neither object is in a database: setAttributeFromBlock works on the two in memory. The attribute
// takes over the multiline kind and the lock as they are at the time of the call.
TEST_F(DynamicBlocks, AttributesTakeTheDefinitionsKindAndLock) {
    AcDbAttributeDefinition definition(AcGePoint3d(1, 2, 0), L"text", L"NOTE", L"Note?");
    definition.convertIntoMTextAttributeDefinition();
    definition.setLockPositionInBlock(true);
    AcDbAttribute attribute;
    ASSERT_EQ(attribute.setAttributeFromBlock(&definition, AcGeMatrix3d::kIdentity), Acad::eOk);
    EXPECT_TRUE(attribute.isMTextAttribute());
    EXPECT_TRUE(attribute.lockPositionInBlock());
    // The argument defaults to true, as the call above shows; false turns the definition back into
    // a single-line one.
    definition.convertIntoMTextAttributeDefinition(false);
    EXPECT_FALSE(definition.isMTextAttributeDefinition());
}

// An extension dictionary entry of a kind this host does not read (another program's dynamic-block
// data) is kept as it was read.
TEST_F(DynamicBlocks, OtherDynamicBlockDataRoundTrips) {
    const DynamicBlockDrawing drawing = buildDynamicBlockDrawing(db.get());
    {
        // The block itself is only read; what changes is its extension dictionary. Nothing here
        // creates that dictionary, so the test needs the one the builder's dynamic properties left
        // on the block and asserts that it opened.
        Opened<AcDbBlockTableRecord> block(drawing.block, AcDb::kForRead);
        Opened<AcDbDictionary> dictionary(block->extensionDictionary(), AcDb::kForWrite);
        ASSERT_TRUE(dictionary);
        auto* other = new AcDbXrecord;
        // acutBuildList takes a variable argument list, so each value must have the C++ type its
        // group code calls for: a 32-bit integer after 90, a double after 40. The final 0 ends the
        // list.
        resbuf* data = acutBuildList(1, L"ACAD_ENHANCEDBLOCK graph", 90, int32_t(7), 40, 2.5, 0);
        AcDbObjectId id;
        ASSERT_EQ(dictionary->setAt(L"ACAD_ENHANCEDBLOCK", other, id), Acad::eOk);
        ASSERT_EQ(other->setFromRbChain(*data), Acad::eOk);
        // The chain still belongs to the test, which frees it once the Xrecord has been filled
        // from it.
        acutRelRb(data);
        other->close();
    }
    std::string first, second;
    ASSERT_EQ(db->writeDxfText(first), Acad::eOk);
    auto copy = readBack(true);
    ASSERT_EQ(copy->writeDxfText(second), Acad::eOk);
    // Equal texts alone would also pass if both lacked the entry, so its content is looked for in
    // the first as well.
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("ACAD_ENHANCEDBLOCK graph"), std::string::npos);
}

} // namespace
} // namespace krs::test
