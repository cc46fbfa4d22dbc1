// A drawing with a dynamic block: the block "WINDOW" (a rectangle, attribute definitions with each of
// their flags, and three dynamic properties: a real Width with allowed values, a text Glazing and a
// read-only integer Panes) with two references, the second with its Width changed (so it uses an
// anonymous copy of the block). The dynamic block tests and the independent reader's check read it.
#pragma once

#include "drawing_builder.h"

#include "db_dynblock.h"

namespace krs::test {

struct DynamicBlockDrawing {
    AcDbObjectId block, plain, changed;
};

// The attribute definitions of the block: tag, flags to set.
struct AttributeDefinitionCase {
    const wchar_t* tag;
    bool invisible, constant, verifiable, preset, locked, multiline;
};
inline constexpr AttributeDefinitionCase kWindowAttributes[] = {
    {L"MARK", false, false, false, false, false, false},
    {L"HIDDEN", true, false, false, false, false, false},
    {L"MAKER", false, true, false, false, false, false},
    {L"CHECKED", false, false, true, false, false, false},
    {L"PRESET", false, false, false, true, false, false},
    {L"PINNED", false, false, false, false, true, false},
    {L"NOTES", false, false, false, false, false, true},
};

inline DynamicBlockDrawing buildDynamicBlockDrawing(AcDbDatabase* db) {
    DynamicBlockDrawing out;
    {
        AcDbBlockTable* table = nullptr;
        db->getSymbolTable(table, AcDb::kForWrite);
        auto* record = new AcDbBlockTableRecord;
        record->setName(L"WINDOW");
        table->add(out.block, record);
        auto* frame = new AcDbPolyline;
        const AcGePoint2d corners[] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
        for (unsigned i = 0; i < 4; ++i)
            frame->addVertexAt(i, corners[i]);
        frame->setClosed(true);
        record->appendAcDbEntity(frame);
        frame->close();
        double y = 6;
        for (const AttributeDefinitionCase& c : kWindowAttributes) {
            auto* definition = new AcDbAttributeDefinition(AcGePoint3d(0, y, 0), L"value", c.tag, L"Value?");
            definition->setInvisible(c.invisible);
            definition->setConstant(c.constant);
            definition->setVerifiable(c.verifiable);
            definition->setPreset(c.preset);
            definition->setLockPositionInBlock(c.locked);
            definition->convertIntoMTextAttributeDefinition(c.multiline);
            record->appendAcDbEntity(definition);
            definition->close();
            y += 1;
        }
        record->close();
        table->close();
    }
    AcDbDynBlockTableRecord dynamic(out.block);
    AcDbDynBlockPropertyDefinition width{
        L"Width",
        L"Width of the frame",
        AcDbEvalVariant(10.0),
        {AcDbEvalVariant(10.0), AcDbEvalVariant(12.5), AcDbEvalVariant(15.0)}};
    dynamic.setProperty(width);
    dynamic.setProperty({L"Glazing", L"", AcDbEvalVariant(L"double"), {}});
    dynamic.setProperty({L"Panes", L"Number of panes", AcDbEvalVariant(int32_t(2)), {}, true});
    for (AcDbObjectId* reference : {&out.plain, &out.changed}) {
        auto* insert = new AcDbBlockReference(AcGePoint3d(reference == &out.plain ? 0 : 20, 0, 0), out.block);
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite);
        space->appendAcDbEntity(*reference, insert);
        space->close();
        auto* mark = new AcDbAttribute(AcGePoint3d(0, 6, 0), L"W1", L"MARK");
        insert->appendAttribute(mark);
        mark->close();
        insert->close();
    }
    AcDbDynBlockReferencePropertyArray properties;
    AcDbDynBlockReference(out.changed).getBlockProperties(properties);
    for (AcDbDynBlockReferenceProperty& property : properties)
        if (std::wstring(property.propertyName()) == L"Width")
            property.setValue(AcDbEvalVariant(12.5));
    return out;
}

} // namespace krs::test
