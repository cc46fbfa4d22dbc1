// Tables and table styles as host classes: cell values, the grid (merges, rows and columns in and out),
// the style's defaults under the cells' overrides, the picture in the table's block, filing both ways, a
// table from another program with groups the host does not read, and bad input.
#include "db_fixture.h"
#include "table_drawing.h"

#include <map>

namespace krs::test {
namespace {

using TableEntities = DbTest;

// The object of an id when it is of class T (opened for read and closed again: resident objects stay).
template <class T> T* readable(AcDbObjectId id) {
    T* object = nullptr;
    // Opening as T fails for an object of another class, which is how tableContents tells tables
    // from styles by trying one after the other.
    if (id.isNull() || acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    // The pointer belongs to the database and is good only while that lives; callers must not
    // delete it or write through it.
    object->close();
    return object;
}

// Counts the entities of a block by class name, erased ones left out; the map is empty when the
// block cannot be opened. Tests compare it with the lines and texts a table's picture should have.
std::map<std::wstring, int> blockKinds(AcDbObjectId block) {
    std::map<std::wstring, int> kinds;
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, block, AcDb::kForRead) != Acad::eOk)
        return kinds;
    for (const AcDbObjectId& id : record->entityIds())
        if (!id.isErased())
            ++kinds[id.objectClass()->name()];
    record->close();
    return kinds;
}

TEST_F(TableEntities, ValuesOfEveryKindFormatAndAnswerTheirKind) {
    // tm counts years from 1900 and months from 0, so 126 and 11 are December 2026.
    std::tm date{};
    date.tm_year = 126, date.tm_mon = 11, date.tm_mday = 18, date.tm_hour = 9, date.tm_min = 5,
    date.tm_sec = 7;
    // The sum 0.1 + 0.2 is 0.30000000000000004 as a double and shows as 0.3, so format() rounds.
    // The empty value is the one row that isValid() must deny.
    const struct Row {
        const char* name;
        AcValue value;
        AcValue::DataType type;
        const wchar_t* shown;
    } rows[] = {
        {"nothing", AcValue(), AcValue::kUnknown, L""},
        {"text", AcValue(L"Bolt"), AcValue::kString, L"Bolt"},
        {"integer", AcValue(int32_t(-12)), AcValue::kLong, L"-12"},
        {"real", AcValue(0.1 + 0.2), AcValue::kDouble, L"0.3"},
        {"date", AcValue(date), AcValue::kDate, L"2026-12-18 09:05:07"},
        {"2D point", AcValue(AcGePoint2d(1.5, -2)), AcValue::kPoint, L"(1.5,-2)"},
        {"3D point", AcValue(AcGePoint3d(1, 2, 3)), AcValue::k3dPoint, L"(1,2,3)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.value.dataType(), row.type);
        EXPECT_EQ(row.value.format(), row.shown);
        EXPECT_EQ(row.value.isValid(), row.type != AcValue::kUnknown);
    }
    double real = 0;
    EXPECT_TRUE(AcValue(int32_t(4)).get(real)); // an integer answers as a real
    EXPECT_EQ(real, 4);
    const ACHAR* text = nullptr;
    EXPECT_FALSE(AcValue(2.5).get(text));
    std::tm back{};
    ASSERT_TRUE(AcValue(date).get(back));
    // Only the six fields that were set are compared; the weekday, day of the year and daylight
    // flag of `back` may differ from `date`.
    EXPECT_EQ(std::tuple(back.tm_year, back.tm_mon, back.tm_mday, back.tm_hour, back.tm_min, back.tm_sec),
              std::tuple(126, 11, 18, 9, 5, 7));
}

TEST_F(TableEntities, TableIsMadeAsTableMakesIt) {
    const TableDrawing made = buildTableDrawing(db.get());
    AcDbTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, made.parts, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(table->numRows(), 4);
    EXPECT_EQ(table->numColumns(), 3);
    EXPECT_EQ(table->rowType(0), AcDb::kTitleRow);
    EXPECT_EQ(table->rowType(1), AcDb::kHeaderRow);
    EXPECT_EQ(table->rowType(3), AcDb::kDataRow);
    int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
    // Asked at the last cell of the title, the answer is the whole merged range, rows 0 to 0 and
    // columns 0 to 2, not only that cell.
    ASSERT_TRUE(table->isMergedCell(0, 2, &r0, &r1, &c0, &c1));
    EXPECT_EQ(std::tuple(r0, r1, c0, c1), std::tuple(0, 0, 0, 2));
    EXPECT_FALSE(table->isMergedCell(1, 1));
    // The style's defaults under the cells' own overrides.
    auto* style = readable<AcDbTableStyle>(table->tableStyle());
    ASSERT_NE(style, nullptr);
    EXPECT_STREQ(style->getName(), L"Standard");
    // Cell (3, 0) has no alignment or colour of its own and shows the style's; (3, 1) was given
    // both.
    EXPECT_EQ(table->alignment(3, 0), style->alignment(AcDb::kDataRow));
    EXPECT_EQ(table->alignment(3, 1), AcDb::kMiddleRight);
    EXPECT_EQ(table->alignment(0, 0), AcDb::kMiddleCenter);
    EXPECT_EQ(table->textHeight(0, 0), 0.25);
    EXPECT_EQ(table->contentColor(3, 1).colorIndex(), 1);
    EXPECT_TRUE(table->contentColor(3, 0).isByBlock());
    EXPECT_EQ(table->gridVisibility(3, 1, AcDb::kTopMask), AcDb::kInvisible);
    EXPECT_EQ(table->gridVisibility(3, 1, AcDb::kLeftMask), AcDb::kVisible);
    EXPECT_EQ(table->cellStyle(0, 0), L"_TITLE");
    AcValue::DataType type = AcValue::kUnknown;
    AcValue::UnitType unit = AcValue::kUnitless;
    ASSERT_EQ(table->getDataType(2, 1, type, unit), Acad::eOk);
    EXPECT_EQ(type, AcValue::kLong);
    EXPECT_EQ(table->textString(2, 2), L"0.25");
    // The picture: a block "*T..." of the visible edges and a text per filled cell, at the table's position.
    const AcDbObjectId block = table->blockTableRecord();
    auto* record = readable<AcDbBlockTableRecord>(block);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::wstring(record->getName()).substr(0, 2), L"*T");
    // A 4 x 3 grid has 5·3 + 4·4 = 31 cell edges; the merged title and the hidden edge bring the
    // lines down to 26. Of the 12 cells, the two swallowed by the title and the unset (3, 2) have
    // no text, which leaves 9.
    EXPECT_EQ(blockKinds(block), (std::map<std::wstring, int>{{L"AcDbLine", 26}, {L"AcDbMText", 9}}));
    EXPECT_TRUE(table->cellPosition(0, 0).isEqualTo(AcGePoint3d(10, 20, 0)));
    int row = -1, column = -1;
    // The cell's position is its top left corner, on the grid lines, so the point is moved 0.1
    // right and down to lie inside.
    EXPECT_TRUE(table->hitTest(table->cellPosition(2, 1) + AcGeVector3d(0.1, -0.1, 0), row, column));
    EXPECT_EQ(std::pair(row, column), std::pair(2, 1));
    EXPECT_TRUE(table->hitTest(AcGePoint3d(17, 19.9, 0), row, column)); // in the merged title
    EXPECT_EQ(std::pair(row, column), std::pair(0, 0));
    EXPECT_FALSE(table->hitTest(AcGePoint3d(9, 19, 0), row, column));
    table->close();
    // The second style's table flows up with no title row.
    ASSERT_EQ(acdbOpenObject(table, made.narrow, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(table->rowType(0), AcDb::kHeaderRow);
    EXPECT_EQ(table->flowDirection(), AcDb::kBtoT);
    EXPECT_EQ(table->textHeight(1, 1), 0.1);
    // A 2 x 2 grid has 12 cell edges, and the merge of column 0 brings the lines to 10; the two
    // texts are "Both rows" and "x".
    EXPECT_EQ(blockKinds(table->blockTableRecord()),
              (std::map<std::wstring, int>{{L"AcDbLine", 10}, {L"AcDbMText", 2}}));
    table->close();
}

// Everything the tables and their styles hold, to compare a drawing read back with the one written.
std::vector<std::wstring> tableContents(AcDbDatabase* database) {
    // One line of text per table, cell, picture and style, with names and values but no ids.
    // to_wstring writes reals with six decimals, so a smaller change would not show.
    std::vector<std::wstring> lines;
    for (const AcDbObjectId& id : database->allObjectIds()) {
        if (id.isErased())
            continue;
        if (auto* table = readable<AcDbTable>(id)) {
            std::wstring line = L"table " + std::to_wstring(table->numRows()) + L"x" +
                                std::to_wstring(table->numColumns()) + L" flow " +
                                std::to_wstring(table->flowDirection());
            auto* style = readable<AcDbTableStyle>(table->tableStyle());
            line += L" style " + std::wstring(style ? style->getName() : L"?");
            for (int r = 0; r < table->numRows(); ++r)
                line += L" h" + std::to_wstring(table->rowHeight(r));
            for (int c = 0; c < table->numColumns(); ++c)
                line += L" w" + std::to_wstring(table->columnWidth(c));
            lines.push_back(line);
            for (int r = 0; r < table->numRows(); ++r)
                for (int c = 0; c < table->numColumns(); ++c) {
                    int r1 = -1, c1 = -1;
                    const bool merged = table->isMergedCell(r, c, nullptr, &r1, nullptr, &c1);
                    AcValue::DataType type = AcValue::kUnknown;
                    AcValue::UnitType unit = AcValue::kUnitless;
                    table->getDataType(r, c, type, unit);
                    lines.push_back(
                        L"  " + std::to_wstring(r) + L"," + std::to_wstring(c) + L" [" +
                        table->textString(r, c) + L"] type " + std::to_wstring(type) + L" align " +
                        std::to_wstring(table->alignment(r, c)) + L" color " +
                        std::to_wstring(table->contentColor(r, c).colorIndex()) + L" top " +
                        std::to_wstring(table->gridVisibility(r, c, AcDb::kTopMask)) +
                        (merged ? L" merged to " + std::to_wstring(r1) + L"," + std::to_wstring(c1) : L""));
                }
            lines.push_back(L"  block " +
                            std::to_wstring(blockKinds(table->blockTableRecord())[L"AcDbLine"]) + L" lines");
        } else if (auto* style = readable<AcDbTableStyle>(id)) {
            lines.push_back(L"style " + std::wstring(style->getName()) + L" [" + style->description() +
                            L"] " + std::to_wstring(style->textHeight(AcDb::kDataRow)) + L" " +
                            std::to_wstring(style->flowDirection()) + L" " +
                            std::to_wstring(style->isTitleSuppressed()));
        }
    }
    // Sorted, so two databases that list their objects in different orders still compare equal.
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(TableEntities, FiledBothWaysAsTheirClasses) {
    buildTableDrawing(db.get());
    const std::vector<std::wstring> written = tableContents(db.get());
    // Two empty lists would be equal, so the comparison below means something only if there is
    // content.
    ASSERT_FALSE(written.empty());
    for (bool dxf : {true, false}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        std::unique_ptr<AcDbDatabase> copy = readBack(dxf);
        EXPECT_EQ(tableContents(copy.get()), written);
        // Written again, the drawing reads the same (nothing is lost on the way).
        std::string first, second;
        // `first` is written from the copy, not from the original, so the two files compared have
        // both been through a read; the equality is byte for byte.
        ASSERT_EQ(dxf ? copy->writeDxfText(first) : copy->writeDwgBytes(first), Acad::eOk);
        auto again = std::make_unique<AcDbDatabase>(false, true);
        ASSERT_EQ(dxf ? again->readDxfText(first) : again->readDwgBytes(first), Acad::eOk);
        ASSERT_EQ(dxf ? again->writeDxfText(second) : again->writeDwgBytes(second), Acad::eOk);
        EXPECT_EQ(first, second);
    }
}

TEST_F(TableEntities, GridChangesKeepCellsAndMerges) {
    // Never added to a database, so the test owns it and deletes it at the end.
    auto* table = new AcDbTable;
    ASSERT_EQ(table->setSize(3, 3), Acad::eOk);
    // Arguments are first and last row, then first and last column: the merge covers (1, 1) to (2,
    // 2).
    ASSERT_EQ(table->mergeCells(1, 2, 1, 2), Acad::eOk);
    table->setTextString(1, 1, L"merged");
    table->setTextString(0, 2, L"corner");
    // A range that cuts another merge is refused; one out of the grid too.
    EXPECT_EQ(table->mergeCells(0, 1, 0, 1), Acad::eInvalidInput);
    EXPECT_EQ(table->mergeCells(0, 3, 0, 0), Acad::eInvalidInput);
    EXPECT_EQ(table->setTextString(3, 0, L"x"), Acad::eInvalidInput);
    EXPECT_EQ(table->setSize(0, 2), Acad::eInvalidInput);
    EXPECT_EQ(table->setRowHeight(0, 0), Acad::eInvalidInput);
    // Two rows of height 0.5 go in before row 0, so everything moves down by two: "corner" from
    // (0, 2) to (2, 2), the merge from rows 1 and 2 to rows 3 and 4.
    ASSERT_EQ(table->insertRows(0, 0.5, 2), Acad::eOk);
    EXPECT_EQ(table->numRows(), 5);
    EXPECT_EQ(table->textString(2, 2), L"corner");
    int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
    ASSERT_TRUE(table->isMergedCell(4, 2, &r0, &r1, &c0, &c1));
    EXPECT_EQ(std::tuple(r0, r1, c0, c1), std::tuple(3, 4, 1, 2));
    EXPECT_EQ(table->rowHeight(0), 0.5);
    // One column in front moves the others right by one: the merged text goes from (3, 1) to (3,
    // 2), and the merge now spans columns 2 and 3.
    ASSERT_EQ(table->insertColumns(0, 1.0), Acad::eOk);
    EXPECT_EQ(table->textString(3, 2), L"merged");
    EXPECT_TRUE(table->isMergedCell(4, 3));
    // Deleting a row of the merge takes the merge away, the cells stay.
    ASSERT_EQ(table->deleteRows(4), Acad::eOk);
    EXPECT_FALSE(table->isMergedCell(3, 2));
    EXPECT_EQ(table->textString(3, 2), L"merged");
    ASSERT_EQ(table->deleteColumns(0, 1), Acad::eOk);
    EXPECT_EQ(table->numColumns(), 3);
    EXPECT_EQ(table->textString(2, 2), L"corner");
    // Four rows are left by now, 3 + 2 - 1, and this would delete them all.
    EXPECT_EQ(table->deleteRows(0, 4), Acad::eInvalidInput); // a table keeps a row
    ASSERT_EQ(table->unmergeCells(0, 0, 0, 0), Acad::eOk);
    delete table;
}

TEST_F(TableEntities, ExplodesIntoItsLinesAndTexts) {
    const TableDrawing made = buildTableDrawing(db.get());
    AcDbTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, made.parts, AcDb::kForRead), Acad::eOk);
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(table->explode(pieces), Acad::eOk);
    std::map<std::wstring, int> kinds;
    for (void* piece : pieces) {
        // explode hands over new entities that belong to the caller, so each is deleted once
        // counted. The counts must equal those of the table's block.
        auto* entity = static_cast<AcDbEntity*>(piece);
        ++kinds[entity->isA()->name()];
        delete entity;
    }
    EXPECT_EQ(kinds, (std::map<std::wstring, int>{{L"AcDbLine", 26}, {L"AcDbMText", 9}}));
    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    ASSERT_EQ(table->getGripPoints(grips, modes, ids), Acad::eOk);
    ASSERT_FALSE(grips.empty());
    EXPECT_TRUE(grips[0].isEqualTo(AcGePoint3d(10, 20, 0)));
    table->close();
}

TEST_F(TableEntities, CopyMakesABlockOfItsOwn) {
    const TableDrawing made = buildTableDrawing(db.get());
    AcDbTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, made.narrow, AcDb::kForRead), Acad::eOk);
    const AcDbObjectId block = table->blockTableRecord();
    // The clone belongs to no database until append, so its text can be changed without opening it
    // and without touching the original.
    auto* copy = AcDbTable::cast(table->clone());
    table->close();
    ASSERT_NE(copy, nullptr);
    copy->setTextString(1, 1, L"changed");
    const AcDbObjectId copyId = append(copy);
    ASSERT_EQ(acdbOpenObject(copy, copyId, AcDb::kForRead), Acad::eOk);
    // With a shared block the copy's new text would show in the original's picture too.
    EXPECT_NE(copy->blockTableRecord(), block);
    EXPECT_EQ(copy->textString(0, 0), L"Both rows");
    copy->close();
    // The original's picture is its own still.
    ASSERT_EQ(acdbOpenObject(table, made.narrow, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(table->blockTableRecord(), block);
    EXPECT_EQ(table->textString(1, 1), L"x");
    table->close();
}

// An ACAD_TABLE of another program: a cell with a block (groups the host does not read) and groups of the
// table after the host's; read as a table, written back with them.
TEST_F(TableEntities, ForeignGroupsAreKeptWithTheirCell) {
    buildTableDrawing(db.get());
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    // The first cell of the first table gets a block scale (144) and the table a group of its own (342
    // stays the style).
    const size_t cell = text.find("171\n1\n");
    ASSERT_NE(cell, std::string::npos);
    // The pattern found is six characters long, so the new group lands right behind the cell's
    // type group and has to be kept inside that cell.
    text.insert(cell + 6, "144\n1.5\n");
    auto copy = std::make_unique<AcDbDatabase>(false, true);
    ASSERT_EQ(copy->readDxfText(text), Acad::eOk);
    std::string written;
    ASSERT_EQ(copy->writeDxfText(written), Acad::eOk);
    EXPECT_NE(written.find("144\n1.5"), std::string::npos);
    std::string dwg;
    ASSERT_EQ(copy->writeDwgBytes(dwg), Acad::eOk);
    auto viaDwg = std::make_unique<AcDbDatabase>(false, true);
    ASSERT_EQ(viaDwg->readDwgBytes(dwg), Acad::eOk);
    std::string again;
    ASSERT_EQ(viaDwg->writeDxfText(again), Acad::eOk);
    // The whole file is compared, so the added group must also come back from DWG at the same
    // place.
    EXPECT_EQ(again, written);
}

TEST_F(TableEntities, StyleGroupsTheHostDoesNotReadAreKept) {
    buildTableDrawing(db.get());
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    const size_t style = text.find("AcDbTableStyle\n");
    ASSERT_NE(style, std::string::npos);
    // The marker with its newline is 15 characters; the group goes in ahead of the style's own.
    text.insert(style + 15, "290\n1\n");
    auto copy = std::make_unique<AcDbDatabase>(false, true);
    ASSERT_EQ(copy->readDxfText(text), Acad::eOk);
    for (bool dxf : {true, false}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        std::string written;
        ASSERT_EQ(dxf ? copy->writeDxfText(written) : copy->writeDwgBytes(written), Acad::eOk);
        auto again = std::make_unique<AcDbDatabase>(false, true);
        ASSERT_EQ(dxf ? again->readDxfText(written) : again->readDwgBytes(written), Acad::eOk);
        std::string out;
        // Both passes end as DXF text, because the group can be searched for there by its code and
        // value, whichever form it went through.
        ASSERT_EQ(again->writeDxfText(out), Acad::eOk);
        EXPECT_NE(out.find("290\n1\n"), std::string::npos);
    }
}

TEST_F(TableEntities, BadCountsAreRefusedWithoutMakingTheGrid) {
    buildTableDrawing(db.get());
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    // Row and column counts no file of this size can hold.
    const size_t rows = text.find("\n 91\n4\n");
    ASSERT_NE(rows, std::string::npos);
    // The seven characters replaced are the group code, the count of 4 and their newlines. Two
    // thousand million still fits a signed 32-bit integer (2147483647 at most), so the number
    // itself can be parsed and only its size is wrong.
    text.replace(rows, 7, "\n 91\n2000000000\n");
    auto copy = std::make_unique<AcDbDatabase>(false, true);
    // A bad count does not fail the drawing: it is still read, and no table may come out with more
    // than the four rows that were written.
    ASSERT_EQ(copy->readDxfText(text), Acad::eOk);
    for (const AcDbObjectId& id : copy->allObjectIds())
        if (auto* table = readable<AcDbTable>(id)) {
            EXPECT_LE(table->numRows(), 4);
        }
}

TEST_F(TableEntities, StylesLiveInTheirDictionaryAndRefuseBadValues) {
    AcDbObjectId standard;
    ASSERT_EQ(AcDbTableStyle::standardStyle(db.get(), standard), Acad::eOk);
    EXPECT_EQ(acdbCurrentTableStyle(db.get()), standard);
    auto* style = new AcDbTableStyle;
    AcDbObjectId id;
    // The refused style stays with the test, which goes on with it and posts it as "Mine" below.
    EXPECT_EQ(style->postTableStyleToDb(db.get(), L"Standard", id), Acad::eDuplicateKey);
    EXPECT_EQ(style->setTextHeight(0), Acad::eInvalidInput);
    // CellAlignment runs from 1 to 9, top left to bottom right.
    EXPECT_EQ(style->setAlignment(AcDb::CellAlignment(10)), Acad::eInvalidInput);
    EXPECT_EQ(style->setGridColor(AcCmColor(), 0), Acad::eInvalidInput);
    std::wstring name;
    // This overload makes the name itself and returns it through its argument; the one below takes
    // a name and refuses one already in use.
    ASSERT_EQ(style->createCellStyle(name), Acad::eOk);
    EXPECT_EQ(name, L"CellStyle1");
    EXPECT_EQ(style->createCellStyle(L"_DATA"), Acad::eDuplicateKey);
    // Masks can be joined: left and right become 0.5 while the top keeps its default of 0.06.
    ASSERT_EQ(style->setMargin(AcDb::kCellMarginLeft | AcDb::kCellMarginRight, 0.5, name.c_str()), Acad::eOk);
    EXPECT_EQ(style->margin(AcDb::kCellMarginLeft, name.c_str()), 0.5);
    EXPECT_EQ(style->margin(AcDb::kCellMarginTop, name.c_str()), 0.06);
    double margin = 0;
    EXPECT_EQ(style->getMargin(AcDb::kCellMarginLeft, margin, L"nothing"), Acad::eKeyNotFound);
    ASSERT_EQ(style->setGridVisibility(AcDb::kInvisible, AcDb::kHorzInside, AcDb::kDataRow), Acad::eOk);
    // Without a row type the data rows answer, so the change shows here while the title rows keep
    // their own setting.
    EXPECT_EQ(style->gridVisibility(AcDb::kHorzInside), AcDb::kInvisible);
    EXPECT_EQ(style->gridVisibility(AcDb::kHorzInside, AcDb::kTitleRow), AcDb::kVisible);
    ASSERT_EQ(style->postTableStyleToDb(db.get(), L"Mine", id), Acad::eOk);
    style->close();
    EXPECT_EQ(acdbSetCurrentTableStyle(db.get(), id), Acad::eOk);
    EXPECT_EQ(acdbCurrentTableStyle(db.get()), id);
    EXPECT_EQ(acdbSetCurrentTableStyle(db.get(), db->layerZero()), Acad::eInvalidInput);
    // The cell style and its margins come back from a file.
    for (bool dxf : {true, false}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        std::unique_ptr<AcDbDatabase> copy = readBack(dxf);
        auto* read = readable<AcDbTableStyle>(idIn(copy.get(), id));
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(read->getName(), L"Mine");
        // The values checked were changed from their defaults; a default would come back even if
        // the file left it out.
        EXPECT_EQ(read->margin(AcDb::kCellMarginRight, L"CellStyle1"), 0.5);
        EXPECT_EQ(read->gridVisibility(AcDb::kHorzInside), AcDb::kInvisible);
    }
}

} // namespace
} // namespace krs::test
