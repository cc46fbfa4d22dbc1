// A drawing with tables: "Parts" in the standard table style at (10, 20) with three columns and two data
// rows as TABLE makes it (the title merged across), its cells typed (a text, an integer, a real, a
// date, a point), the second data row's quantity right aligned in red and its top edge hidden; and a
// second table style "Narrow" (text height 0.1, flowing up, the title suppressed) with a table of 2 x 2
// in it, whose cells 0,0 to 1,0 are merged. The independent reader's check reads it; the tests file it
// both ways.
#pragma once

#include "drawing_builder.h"

#include "db_table.h"

namespace krs::test {

struct TableDrawing {
    AcDbObjectId parts, narrow, narrowStyle;
};

inline TableDrawing buildTableDrawing(AcDbDatabase* db) {
    TableDrawing made;
    acdbDrawTable(db, AcGePoint3d(10, 20, 0), 3, 2, made.parts);
    AcDbTable* table = nullptr;
    if (acdbOpenObject(table, made.parts, AcDb::kForWrite) == Acad::eOk) {
        table->setTextString(0, 0, L"Parts");
        table->setTextString(1, 0, L"Name");
        table->setTextString(1, 1, L"Count");
        table->setTextString(1, 2, L"Weight");
        table->setTextString(2, 0, L"Bolt M8");
        table->setValue(2, 1, AcValue(int32_t(12)));
        table->setValue(2, 2, AcValue(0.25));
        std::tm date{};
        date.tm_year = 126, date.tm_mon = 11, date.tm_mday = 18, date.tm_hour = 9;
        table->setValue(3, 0, AcValue(date));
        table->setValue(3, 1, AcValue(AcGePoint3d(1, 2, 3)));
        table->setAlignment(3, 1, AcDb::kMiddleRight);
        AcCmColor red;
        red.setColorIndex(1);
        table->setContentColor(3, 1, red);
        table->setGridVisibility(3, 1, AcDb::kTopMask, AcDb::kInvisible);
        table->close();
    }
    auto* style = new AcDbTableStyle;
    style->setTextHeight(0.1, AcDb::kAllRowTypes);
    style->setFlowDirection(AcDb::kBtoT);
    style->suppressTitleRow(true);
    style->setDescription(L"small print");
    style->postTableStyleToDb(db, L"Narrow", made.narrowStyle);
    style->close();
    auto* narrow = new AcDbTable;
    narrow->setDatabaseDefaults(db);
    narrow->setTableStyle(made.narrowStyle);
    narrow->setPosition(AcGePoint3d(30, 0, 0));
    narrow->setSize(2, 2);
    narrow->mergeCells(0, 1, 0, 0);
    narrow->setTextString(0, 0, L"Both rows");
    narrow->setTextString(1, 1, L"x");
    made.narrow = appendTo(db->modelSpaceId(), narrow);
    return made;
}

} // namespace krs::test
