// The host's linetype combo box (host_controls.h): the cargo of an item is its linetype's id.
#include "host_controls.h"

#include "db_database.h"
#include "db_symtab.h"
#include "rx_linker.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Fills the combo box with the linetypes of the working database and draws the dash pattern of an
// item. AddItems stores each record's id as a number in the item data, and the lookups and the
// drawing turn it back into an id here, with 0 giving a null id. No record stays open between
// calls, so drawing opens it afresh.
AcDbObjectId idOfCargo(DWORD_PTR cargo) {
    AcDbObjectId id;
    if (cargo)
        id.setFromOldId(static_cast<int64_t>(cargo));
    return id;
}

} // namespace

int CAcUiLineTypeComboBox::AddItems() {
    ResetContent();
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcDbLinetypeTable* table = nullptr;
    if (!database || database->getSymbolTable(table, AcDb::kForRead) != Acad::eOk || !table)
        return 0;
    AcDbSymbolTableIterator* iterator = nullptr;
    const Acad::ErrorStatus es = table->newIterator(iterator);
    // Closed before the result is checked, so that no return below leaves the table open.
    table->close();
    if (es != Acad::eOk || !iterator)
        return 0;
    int added = 0;
    for (; !iterator->done(); iterator->step()) {
        AcDbSymbolTableRecord* record = nullptr;
        if (iterator->getRecord(record, AcDb::kForRead) != Acad::eOk)
            continue;
        std::wstring name;
        record->getName(name);
        const AcDbObjectId id = record->objectId();
        record->close();
        // The cargo goes to the index AddString returns, which in a sorted box need not be the
        // last. A negative index means the item was not added.
        const int index = AddString(name.c_str());
        if (index >= 0) {
            SetItemData(index, static_cast<DWORD_PTR>(id.asOldId()));
            ++added;
        }
    }
    delete iterator;
    return added;
}

AcDbObjectId CAcUiLineTypeComboBox::itemLinetypeId(int index) const {
    if (index < 0 || index >= GetCount())
        return AcDbObjectId();
    return idOfCargo(GetItemData(index));
}

int CAcUiLineTypeComboBox::findLinetypeItem(const AcDbObjectId& linetype) const {
    // A null id matches no item, not even one whose cargo is 0.
    for (int i = 0, count = GetCount(); i < count; ++i)
        if (!linetype.isNull() && itemLinetypeId(i) == linetype)
            return i;
    return -1;
}

void CAcUiLineTypeComboBox::DrawItemImage(CDC& dc, CRect& rect, DWORD_PTR cargo) {
    AcDbLinetypeTableRecord* record = nullptr;
    if (acdbOpenObject(record, idOfCargo(cargo), AcDb::kForRead) != Acad::eOk || !record)
        return;
    const double pattern = record->patternLength();
    std::vector<double> dashes;
    for (int i = 0; i < record->numDashes(); ++i)
        dashes.push_back(record->dashLengthAt(i));
    record->close();

    dc.SaveDC();
    dc.SetDCPenColor(GetSysColor(COLOR_WINDOWTEXT));
    const int y = rect.top + rect.Height() / 2;
    // Without dashes or a positive pattern length a solid line is drawn, which also keeps the
    // division below from having a zero divisor.
    if (dashes.empty() || pattern <= 0.0) {
        dc.MoveTo(rect.left, y);
        dc.LineTo(rect.right, y);
        dc.RestoreDC(-1);
        return;
    }
    // Fits two repeats into the width. With width 100, left edge 0 and dashes 0.5 and -0.25
    // (pattern 0.75), the scale is about 66.7 and lines run from 0 to 33 and from 50 to 83.
    const double scale = rect.Width() / (2.0 * pattern);
    double x = rect.left;
    for (int repeat = 0; repeat < 2; ++repeat)
        for (double dash : dashes) {
            const double length = std::fabs(dash) * scale;
            const int from = static_cast<int>(std::lround(x));
            // A positive value draws a line, zero a dot one pixel wide, and a negative one is a
            // gap that only moves x on.
            if (dash > 0.0) {
                dc.MoveTo(from, y);
                dc.LineTo(std::min(static_cast<int>(std::lround(x + length)), static_cast<int>(rect.right)),
                          y);
            } else if (dash == 0.0) {
                dc.MoveTo(from, y);
                dc.LineTo(from + 1, y);
            }
            x += length;
        }
    dc.RestoreDC(-1);
}
