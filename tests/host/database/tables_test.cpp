// The default drawing, symbol tables and their iterators, dictionaries, Xrecords, draw order.
#include "db_fixture.h"

#include <string>
#include <vector>

namespace krs::test {
namespace {

using DatabaseTables = DbTest;

// Checks symbol tables, dictionaries, Xrecords and draw order through the calls an application
// would make, comparing status codes as well as contents. The fixture's db is the drawing most
// tests work on, and namesOf turns one of its tables into the record names in iteration order, so
// an expected list pins order as well as membership. Objects opened by raw pointer are closed by
// hand, while Opened holds its object for a scope; inner braces therefore end a write open before
// the same object is read again. The text style tests also file the drawing as DWG and DXF and
// read each form into an empty database.
template <class Table> std::vector<std::wstring> namesOf(AcDbDatabase* database, bool skipErased = true) {
    std::vector<std::wstring> names;
    // The pointer's type is what tells getSymbolTable which table to open, so the template
    // argument alone selects it.
    Table* table = nullptr;
    EXPECT_EQ(database->getSymbolTable(table, AcDb::kForRead), Acad::eOk);
    AcDbSymbolTableIterator* it = nullptr;
    // The erased flag goes to both newIterator and step, because placing the iterator and moving
    // it are separate decisions; given in one place only, the other would fall back on its
    // default.
    table->newIterator(it, true, skipErased);
    for (; !it->done(); it->step(true, skipErased)) {
        AcDbSymbolTableRecord* record = nullptr;
        // The last argument lets erased records be opened. With skipErased false the iterator can
        // stop on one, and without the argument there would be no record to take a name from.
        EXPECT_EQ(it->getRecord(record, AcDb::kForRead, true), Acad::eOk);
        names.push_back(record->getName());
        record->close();
    }
    // The iterator belongs to the caller and goes before the table it walks is closed.
    delete it;
    table->close();
    return names;
}

// The lists are compared whole, so an extra, missing or reordered default record fails as surely
// as a misnamed one.
TEST_F(DatabaseTables, TheDefaultDrawing) {
    EXPECT_EQ(namesOf<AcDbBlockTable>(db.get()),
              (std::vector<std::wstring>{L"*Model_Space", L"*Paper_Space"}));
    EXPECT_EQ(namesOf<AcDbLayerTable>(db.get()), (std::vector<std::wstring>{L"0"}));
    EXPECT_EQ(namesOf<AcDbLinetypeTable>(db.get()),
              (std::vector<std::wstring>{L"ByBlock", L"ByLayer", L"Continuous"}));
    EXPECT_EQ(namesOf<AcDbTextStyleTable>(db.get()), (std::vector<std::wstring>{L"Standard"}));
    EXPECT_EQ(namesOf<AcDbDimStyleTable>(db.get()), (std::vector<std::wstring>{L"Standard"}));
    EXPECT_EQ(namesOf<AcDbRegAppTable>(db.get()), (std::vector<std::wstring>{L"ACAD"}));
    // Current settings are ids, so they can be compared directly with the ids of the built-in
    // records.
    EXPECT_EQ(db->clayer(), db->layerZero());
    EXPECT_EQ(db->celtype(), db->byLayerLinetype());
    EXPECT_EQ(recordNameOf(db->textstyle()), L"Standard");
    Opened<AcDbBlockTableRecord> model(db->modelSpaceId(), AcDb::kForRead);
    EXPECT_TRUE(model->isLayout());
    Opened<AcDbDictionary> layouts(db->layoutDictionaryId(), AcDb::kForRead);
    ASSERT_TRUE(layouts);
    EXPECT_TRUE(layouts->has(L"Model"));
    EXPECT_TRUE(layouts->has(L"Layout1"));
    // The link is checked from both ends: the id the layout dictionary gives for "Model" has to be
    // the one the model space block record holds.
    AcDbObjectId modelLayout;
    layouts->getAt(L"Model", modelLayout);
    EXPECT_EQ(model->getLayoutId(), modelLayout);
}

// One layer table stays open for write through all the rows, so what an earlier row added decides
// how a later one fares.
TEST_F(DatabaseTables, AddingRecords) {
    {
        Opened<AcDbLayerTable> layers(db->layerTableId(), AcDb::kForWrite);
        struct Row {
            const char* name;
            const ACHAR* layer;
            Acad::ErrorStatus expected;
            bool dependent = false; // brought by an external reference
        };
        // Order matters here: "WALLS" is a duplicate only because "Walls" went in first, as names
        // compare without case. "part|Walls" is refused for an ordinary record and accepted for a
        // dependent one, with exactly one bar and valid text on both sides.
        const Row rows[] = {
            {"new layer", L"Walls", Acad::eOk},
            {"same name other case", L"WALLS", Acad::eDuplicateKey},
            {"invalid character", L"a<b", Acad::eInvalidSymbolTableName},
            {"second new layer", L"Doors", Acad::eOk},
            {"a bar is the reference's", L"part|Walls", Acad::eInvalidSymbolTableName},
            {"dependent with a bad part", L"part|a<b", Acad::eInvalidSymbolTableName, true},
            {"dependent with two bars", L"a|b|c", Acad::eInvalidSymbolTableName, true},
            {"dependent", L"part|Walls", Acad::eOk, true},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            auto* record = new AcDbLayerTableRecord;
            // The flag is set before the name, so the record is already known as dependent whether
            // setName or add judges the bar.
            if (row.dependent)
                record->setRecordFlags(AcDbSymbolTableRecord::kDependentFlags);
            // A name may be refused by setName or by add. A refusal from setName skips add and
            // counts as the row's result, so the row doesn't depend on which of the two objects.
            const Acad::ErrorStatus named = record->setName(row.layer);
            const Acad::ErrorStatus added = named == Acad::eOk ? layers->add(record) : named;
            EXPECT_EQ(added, row.expected);
            // A successful add hands the record to the database, which leaves it open, so it is
            // closed. A refused record still belongs to the test and has to be deleted.
            if (added == Acad::eOk)
                record->close();
            else
                delete record;
        }
        // The name is a valid one, so the refusal can only come from the record's class: a layer
        // table takes layer records alone.
        auto* wrongKind = new AcDbTextStyleTableRecord;
        wrongKind->setName(L"Mono");
        EXPECT_EQ(layers->add(wrongKind), Acad::eNotThatKindOfClass);
        delete wrongKind;
    }
    // Only the three accepted rows follow layer 0, in the order they were added, and "Walls" keeps
    // its first spelling after the refused "WALLS".
    EXPECT_EQ(namesOf<AcDbLayerTable>(db.get()),
              (std::vector<std::wstring>{L"0", L"Walls", L"Doors", L"part|Walls"}));
}

// The erased point is the middle one, so both a forward and a backward walk have to step over it
// rather than merely start or stop beside it.
TEST_F(DatabaseTables, IteratorsSkipErasedOnlyWhenAsked) {
    const AcDbObjectId a = append(new AcDbPoint);
    const AcDbObjectId b = append(new AcDbPoint);
    const AcDbObjectId c = append(new AcDbPoint);
    { Opened<AcDbObject>(b, AcDb::kForWrite)->erase(); }
    Opened<AcDbBlockTableRecord> model(db->modelSpaceId(), AcDb::kForRead);
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip);
        AcDbBlockTableRecordIterator* it = nullptr;
        model->newIterator(it, true, skip);
        AcDbObjectIdArray seen;
        for (; !it->done(); it->step(true, skip)) {
            AcDbObjectId id;
            // The id is read without opening the entity, so an erased point can be listed like the
            // others.
            it->getEntityId(id);
            seen.append(id);
        }
        delete it;
        const AcDbObjectIdArray expected = skip ? AcDbObjectIdArray{a, c} : AcDbObjectIdArray{a, b, c};
        EXPECT_EQ(seen, expected);
    }
    AcDbBlockTableRecordIterator* backwards = nullptr;
    // With false the iterator starts at the last entity and erased ones are skipped by default.
    // From c, one step back passes the erased b and lands on a.
    model->newIterator(backwards, false);
    EXPECT_EQ(backwards->objectId(), c);
    backwards->step(false);
    EXPECT_EQ(backwards->objectId(), a);
    delete backwards;
}

TEST_F(DatabaseTables, EntitiesTakeTheCurrentProperties) {
    AcDbObjectId walls;
    {
        Opened<AcDbLayerTable> layers(db->layerTableId(), AcDb::kForWrite);
        auto* record = new AcDbLayerTableRecord;
        record->setName(L"Walls");
        // This form of add also returns the new record's id, which setClayer needs below.
        layers->add(walls, record);
        record->close();
    }
    ASSERT_EQ(db->setClayer(walls), Acad::eOk);
    // The id is valid but names a block record, not a layer. The refusal must leave the current
    // layer alone, which the line's layer below confirms.
    EXPECT_EQ(db->setClayer(db->modelSpaceId()), Acad::eInvalidInput);
    const AcDbObjectId id = append(new AcDbLine);
    Opened<AcDbLine> line(id, AcDb::kForWrite);
    EXPECT_EQ(line->layer(), L"Walls");
    EXPECT_EQ(line->linetype(), L"ByLayer");
    // Setting a layer by name looks it up in the drawing and doesn't create it, so an unknown name
    // fails while "0" is found.
    EXPECT_EQ(line->setLayer(L"nothing"), Acad::eKeyNotFound);
    EXPECT_EQ(line->setLayer(L"0"), Acad::eOk);
    // Line weights are a fixed set of values and 7 isn't among them; the cast only gets it past
    // the compiler.
    EXPECT_EQ(line->setLineWeight(AcDb::LineWeight(7)), Acad::eInvalidInput);
    EXPECT_EQ(line->setLinetypeScale(0), Acad::eInvalidInput);
    // Colour indices end at 256, which stands for ByLayer.
    EXPECT_EQ(line->setColorIndex(300), Acad::eInvalidInput);
}

TEST_F(DatabaseTables, DictionariesAndXrecords) {
    Opened<AcDbDictionary> named(db->namedObjectsDictionaryId(), AcDb::kForWrite);
    auto* record = new AcDbXrecord;
    AcDbObjectId id;
    // setAt makes the record part of the database and leaves it open for write, so it can be
    // filled afterwards and must be closed before it is opened again.
    ASSERT_EQ(named->setAt(L"MY_DATA", record, id), Acad::eOk);
    // Each value follows its group code, which decides its type: 300 a string, 90 a long, 40 a
    // real. The final 0 ends the list.
    resbuf* data = acutBuildList(300, L"name", 90, 42, 40, 1.5, 0);
    EXPECT_EQ(record->setFromRbChain(*data), Acad::eOk);
    // The chain stays the caller's to free. The values read back later must therefore come from
    // the record's own copy.
    acutRelRb(data);
    // Group codes from 1000 up are for extended data, so an Xrecord refuses them. The earlier
    // contents survive the refusal, as the read below still finds them.
    resbuf* bad = acutBuildList(1000, L"extended data is not Xrecord data", 0);
    EXPECT_EQ(record->setFromRbChain(*bad), Acad::eInvalidInput);
    acutRelRb(bad);
    record->close();
    // Dictionary keys are found without regard to case.
    EXPECT_TRUE(named->has(L"my_data"));
    AcDbXrecord* back = nullptr;
    ASSERT_EQ(named->getAt(L"MY_DATA", back, AcDb::kForRead), Acad::eOk);
    resbuf* chain = nullptr;
    // rbChain builds a new chain for the caller, who releases it once the values are checked.
    back->rbChain(&chain);
    ASSERT_NE(chain, nullptr);
    EXPECT_STREQ(chain->resval.rstring, L"name");
    EXPECT_EQ(chain->rbnext->resval.rlong, 42);
    EXPECT_EQ(chain->rbnext->rbnext->resval.rreal, 1.5);
    acutRelRb(chain);
    back->close();
    // A new object under the same key replaces (and erases) the old one.
    auto* replacement = new AcDbXrecord;
    AcDbObjectId second;
    ASSERT_EQ(named->setAt(L"MY_DATA", replacement, second), Acad::eOk);
    replacement->close();
    // The first id still names the old object after its key has gone to another, and reports it as
    // erased.
    EXPECT_TRUE(id.isErased());
    AcDbObjectId removed;
    // remove hands back the id it took out, here the replacement's. The key is then free, so a
    // second removal finds nothing.
    EXPECT_EQ(named->remove(L"MY_DATA", removed), Acad::eOk);
    EXPECT_EQ(removed, second);
    EXPECT_FALSE(named->has(L"MY_DATA"));
    EXPECT_EQ(named->remove(L"MY_DATA"), Acad::eKeyNotFound);
}

TEST_F(DatabaseTables, DrawOrder) {
    const AcDbObjectId a = append(new AcDbPoint);
    const AcDbObjectId b = append(new AcDbPoint);
    const AcDbObjectId c = append(new AcDbPoint);
    Opened<AcDbBlockTableRecord> model(db->modelSpaceId(), AcDb::kForWrite);
    AcDbSortentsTable* sortents = nullptr;
    // The last argument says whether to create the table. A block has none until one is asked for,
    // so false reports a missing key and true makes it.
    EXPECT_EQ(model->getSortentsTable(sortents, AcDb::kForWrite, false), Acad::eKeyNotFound);
    ASSERT_EQ(model->getSortentsTable(sortents, AcDb::kForWrite, true), Acad::eOk);
    // The three points start in the order they were appended, a, b, c; moving c to the bottom
    // gives c, a, b.
    EXPECT_EQ(sortents->moveToBottom(AcDbObjectIdArray{c}), Acad::eOk);
    AcDbObjectIdArray order;
    sortents->getFullDrawOrder(order);
    EXPECT_EQ(order, (AcDbObjectIdArray{c, a, b}));
    EXPECT_EQ(sortents->moveToTop(AcDbObjectIdArray{a}), Acad::eOk);
    // The array is both input and output: its ids are rearranged into draw order. After a goes to
    // the top the full order is c, b, a, so {a, c} comes back as {c, a}.
    AcDbObjectIdArray relative{a, c};
    sortents->getRelativeDrawOrder(relative);
    EXPECT_EQ(relative, (AcDbObjectIdArray{c, a}));
    // Only entities of the block can be ordered, and a layer record isn't one.
    EXPECT_EQ(sortents->moveToTop(AcDbObjectIdArray{db->layerZero()}), Acad::eInvalidInput);
    sortents->close();
}

TEST_F(DatabaseTables, ShapeFileStylesKeepTheirFlagInBothFileForms) {
    AcDbTextStyleTable* table = nullptr;
    ASSERT_EQ(db->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
    auto* shapes = new AcDbTextStyleTableRecord;
    shapes->setName(L"Shapes");
    shapes->setIsShapeFile(true);
    shapes->setIsVertical(true);
    AcDbObjectId id;
    ASSERT_EQ(table->add(id, shapes), Acad::eOk);
    // Record and table are closed first, so that nothing is still open for write when the drawing
    // is filed.
    shapes->close();
    table->close();
    std::string dwg, dxf;
    ASSERT_EQ(db->writeDwgBytes(dwg), Acad::eOk);
    ASSERT_EQ(db->writeDxfText(dxf), Acad::eOk);
    for (bool fromDxf : {false, true}) {
        SCOPED_TRACE(fromDxf ? "DXF" : "DWG");
        // The first argument leaves out the default drawing, so the styles found in the copy,
        // Standard included, come from the file.
        AcDbDatabase copy(false, true);
        ASSERT_EQ(fromDxf ? copy.readDxfText(dxf) : copy.readDwgBytes(dwg), Acad::eOk);
        AcDbTextStyleTable* styles = nullptr;
        ASSERT_EQ(copy.getSymbolTable(styles, AcDb::kForRead), Acad::eOk);
        AcDbTextStyleTableRecord* record = nullptr;
        ASSERT_EQ(styles->getAt(L"Shapes", record, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(record->isShapeFile());
        EXPECT_TRUE(record->isVertical());
        record->close();
        // Standard is the counter-check: a reader that set the shape file flag on every style
        // would pass the checks above and fail here.
        ASSERT_EQ(styles->getAt(L"Standard", record, AcDb::kForRead), Acad::eOk);
        EXPECT_FALSE(record->isShapeFile());
        record->close();
        styles->close();
    }
}

TEST_F(DatabaseTables, TextGenerationFlagsAndTrueTypeFacesOfTextStyles) {
    AcDbTextStyleTable* table = nullptr;
    ASSERT_EQ(db->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
    auto* mirror = new AcDbTextStyleTableRecord;
    mirror->setName(L"Mirror");
    mirror->setFlagBits(2 | 4 | 8); // backward and upside down; other bits are not flags of the style
    // A face needs a name. The refused call comes before the good one, so it must not spoil the
    // record for it.
    EXPECT_EQ(mirror->setFont(L"", false, false, 0, 0), Acad::eInvalidInput);
    EXPECT_EQ(mirror->setFont(L"Verdana", true, false, 204, 34), Acad::eOk);
    AcDbObjectId id;
    ASSERT_EQ(table->add(id, mirror), Acad::eOk);
    // The value given was 2 | 4 | 8 = 14; the 8 is dropped, leaving 2 | 4 = 6.
    EXPECT_EQ(mirror->flagBits(), 6);
    std::wstring file, typeface;
    // Each output starts at a value other than the expected one, so the checks pass only if font
    // really writes it.
    bool bold = false, italic = true;
    int charset = 0, pitch = 0;
    mirror->fileName(file);
    // The font file name is derived from the face name, which is what lets the face be found again
    // after filing.
    EXPECT_EQ(file, L"Verdana.ttf");
    ASSERT_EQ(mirror->font(typeface, bold, italic, charset, pitch), Acad::eOk);
    EXPECT_EQ(typeface, L"Verdana");
    EXPECT_TRUE(bold);
    EXPECT_FALSE(italic);
    EXPECT_EQ(charset, 204);
    EXPECT_EQ(pitch, 34);
    mirror->close();
    table->close();
    AcGiTextStyle style;
    // The display style is filled from the record's id, not from the pointer, so the record has to
    // be closed by now.
    ASSERT_EQ(fromAcDbTextStyle(style, id), Acad::eOk);
    EXPECT_TRUE(style.isBackward());
    EXPECT_TRUE(style.isUpsideDown());
    EXPECT_FALSE(style.isShapeFont());
    // Both forms keep the flags and the face (by its font file).
    std::string dwg, dxf;
    ASSERT_EQ(db->writeDwgBytes(dwg), Acad::eOk);
    ASSERT_EQ(db->writeDxfText(dxf), Acad::eOk);
    for (bool fromDxf : {false, true}) {
        SCOPED_TRACE(fromDxf ? "DXF" : "DWG");
        AcDbDatabase copy(false, true);
        ASSERT_EQ(fromDxf ? copy.readDxfText(dxf) : copy.readDwgBytes(dwg), Acad::eOk);
        AcDbTextStyleTable* styles = nullptr;
        ASSERT_EQ(copy.getSymbolTable(styles, AcDb::kForRead), Acad::eOk);
        AcDbTextStyleTableRecord* record = nullptr;
        ASSERT_EQ(styles->getAt(L"Mirror", record, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(record->flagBits(), 6);
        ASSERT_EQ(record->font(typeface, bold, italic, charset, pitch), Acad::eOk);
        EXPECT_EQ(typeface, L"Verdana");
        record->close();
        styles->close();
    }
    // A shape font has no face.
    AcDbTextStyleTableRecord* standard = nullptr;
    // The table pointer is reused: the write open ended above, and this is a fresh open for read.
    ASSERT_EQ(db->getSymbolTable(table, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(table->getAt(L"Standard", standard, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(standard->font(typeface, bold, italic, charset, pitch), Acad::eKeyNotFound);
    standard->close();
    table->close();
}

// No drawing is needed, as the check looks only at the name and the bar setting; hence a plain
// TEST without the fixture.
TEST(SymbolNames, TheHostSaysWhichNamesItTakes) {
    struct Row {
        const wchar_t* name;
        // Whether a vertical bar may appear: "Xref|Walls" is accepted with it and refused without
        // it.
        bool pipeAllowed;
        int result;
    } rows[] = {
        {L"Walls", false, RTNORM},       {L"GOST 2.304", true, RTNORM}, {L"Xref|Walls", true, RTNORM},
        {L"Xref|Walls", false, RTERROR}, {L"", true, RTERROR},          {nullptr, true, RTERROR},
        {L"a<b", true, RTERROR},         {L"a*", true, RTERROR},        {L"semi;colon", true, RTERROR},
        {L"tab\there", true, RTERROR},   {L"\x01", true, RTERROR},      {L"Back\\slash", true, RTERROR}};
    for (const Row& row : rows) {
        // A null name can't be converted for the trace, so it gets a label instead.
        SCOPED_TRACE(row.name ? KrsWinToUtf8(row.name) : "null");
        EXPECT_EQ(acdbSNValid(row.name, row.pipeAllowed), row.result);
    }
    // The length limit is inclusive: 255 characters pass and 256 fail.
    EXPECT_EQ(acdbSNValid(std::wstring(255, L'a').c_str(), true), RTNORM);
    EXPECT_EQ(acdbSNValid(std::wstring(256, L'a').c_str(), true), RTERROR);
    // Control characters are refused too, the bell here like the tab and the character 1 in the
    // rows.
    EXPECT_EQ(acdbSNValid(L"bell\a", true), RTERROR);
}

} // namespace
} // namespace krs::test
