// Tables: the grid of cells, their values and overrides, merges and sizes. The style's row values answer
// where a cell has no override of its own.
#include "table_entities/table_access.h"

#include "db_table.h"

#include <algorithm>
#include <array>
#include <cmath>

// Holds a table's grid and answers what each cell shows and how. Cells lie row by row in one
// vector beside the row heights and column widths, so the column count turns a row and column into
// an index. Getters look for an override in the cell or the table first, then ask the table style,
// through the type of the row (title, header or data) where the value belongs to a cell. Setters
// write only after changed() has granted write access and set stale_. Inserting and deleting rows
// or columns goes through TableAccess::rebuild, which makes the cells and merges anew.
CADHOST_RX_DEFINE_MEMBERS(AcDbTable)

namespace cadhost::db {
namespace {

constexpr double kDefaultColumnWidth = 2.5;

// The slot in a cell's edges array: 0 top, 1 right, 2 bottom, 3 left. It expects one edge bit; of
// several, the first in that order wins, and a mask without the first three answers left.
int edgeIndex(int edge) {
    return edge & AcDb::kTopMask ? 0 : edge & AcDb::kRightMask ? 1 : edge & AcDb::kBottomMask ? 2 : 3;
}
// The style's grid line of a cell's edge: outer edges are the table's top, bottom, left and right lines.
AcDb::GridLineType gridLineOf(const AcDbTable& table, int row, int column, int edge) {
    // In a table of 4 rows and 3 columns, the right edge of cell (0, 2) is kVertRight, since 2 is
    // the last column, while the right edge of (0, 1) is kVertInside. The bottom edge of row 3 is
    // kHorzBottom.
    switch (edgeIndex(edge)) {
    case 0:
        return row == 0 ? AcDb::kHorzTop : AcDb::kHorzInside;
    case 2:
        return row == table.numRows() - 1 ? AcDb::kHorzBottom : AcDb::kHorzInside;
    case 3:
        return column == 0 ? AcDb::kVertLeft : AcDb::kVertInside;
    default:
        return column == table.numColumns() - 1 ? AcDb::kVertRight : AcDb::kVertInside;
    }
}
// The place of a grid line in the row style's gridColor, gridWeight and gridVisible arrays. The
// numbers must stay in step with the order of those arrays; kVertRight takes the default branch
// and answers 5.
int gridSlot(AcDb::GridLineType type) {
    switch (type) {
    case AcDb::kHorzTop:
        return 0;
    case AcDb::kHorzInside:
        return 1;
    case AcDb::kHorzBottom:
        return 2;
    case AcDb::kVertLeft:
        return 3;
    case AcDb::kVertInside:
        return 4;
    default:
        return 5;
    }
}

} // namespace
} // namespace cadhost::db

AcDbTable::AcDbTable() {
    // Goes to resize directly, without the write check of setSize. The single row has a height of
    // 0 until setSize or setRowHeight gives it one.
    resize(1, 1);
}

// Drops the whole grid: values, overrides and merges go, and the columns take the default width
// again. Row heights are left at 0 for the caller to fill. It neither checks the sizes nor asks
// for write access, so callers do both first.
void AcDbTable::resize(int rows, int columns) {
    rowHeights_.assign(size_t(rows), 0.0);
    columnWidths_.assign(size_t(columns), cadhost::db::kDefaultColumnWidth);
    cells_.assign(size_t(rows) * size_t(columns), Cell());
}

// Setters call this after testing the cell and before the first write, so a refused write access
// leaves the table as it was.
Acad::ErrorStatus AcDbTable::changed() {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    stale_ = true;
    return Acad::eOk;
}

// The bounds check that the cell methods rely on: null stands for a cell outside the grid. The
// pointer leads into cells_, so it must not be kept across resize or rebuild, which replace that
// storage.
const AcDbTable::Cell* AcDbTable::cellAt(int row, int column) const {
    if (row < 0 || column < 0 || row >= numRows() || column >= numColumns())
        return nullptr;
    // With 3 columns, cell (2, 1) is at 2 * 3 + 1 = 7. mergedInto uses the same numbering.
    return &cells_[size_t(row) * columnWidths_.size() + size_t(column)];
}
AcDbTable::Cell* AcDbTable::cellAt(int row, int column) {
    // Casting const away is sound here because this overload runs only on a table that is not
    // const itself.
    return const_cast<Cell*>(static_cast<const AcDbTable*>(this)->cellAt(row, column));
}

const AcDbTableStyle* AcDbTable::style() const {
    return cadhost::db::objectOf<AcDbTableStyle>(style_);
}
// Takes any row number, since rowType answers kDataRow for rows outside the grid. Getters may
// therefore call it without a valid cell and still get a style value. The default style is held by
// reference to a heap object, so it is not destroyed at process exit.
const AcDbTableStyle::RowStyle* AcDbTable::rowStyle(int row) const {
    // A table without a style answers the standard values (a style of no drawing, kept for the process).
    static const AcDbTableStyle& kDefaults = *new AcDbTableStyle;
    const AcDbTableStyle* s = style();
    if (!s)
        s = &kDefaults;
    return s->rowOf(rowType(row));
}

Acad::ErrorStatus AcDbTable::setTableStyle(AcDbObjectId style) {
    // A null id is accepted and takes the style away; the getters then use their standard values.
    // An id that does not lead to a table style is refused before anything changes.
    if (!style.isNull() && !cadhost::db::objectOf<AcDbTableStyle>(style))
        return Acad::eNotThatKindOfClass;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    style_ = style;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTable::setDirection(const AcGeVector3d& direction) {
    const AcGeVector3d n = normal();
    // Takes out the part along the normal, so the direction lies in the table's plane. With normal
    // (0, 0, 1), the direction (3, 4, 5) becomes (3, 4, 0) and is stored as (0.6, 0.8, 0).
    AcGeVector3d inPlane = direction - n * direction.dotProduct(n);
    // A direction parallel to the normal leaves no length in the plane and could not be made a
    // unit vector; NaN and infinite input fails the first test.
    if (!std::isfinite(inPlane.length()) || inPlane.length() < 1e-12)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    direction_ = inPlane.normal();
    return Acad::eOk;
}
AcDb::TableFlowDirection AcDbTable::flowDirection() const {
    const AcDbTableStyle* s = style();
    // The table's own value wins, then the style's, then a fixed one. The margins below follow the
    // same order.
    return flow_ ? *flow_ : s ? s->flowDirection() : AcDb::kTtoB;
}
Acad::ErrorStatus AcDbTable::setFlowDirection(AcDb::TableFlowDirection direction) {
    if (direction != AcDb::kTtoB && direction != AcDb::kBtoT)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    flow_ = direction;
    return Acad::eOk;
}
double AcDbTable::horzCellMargin() const {
    const AcDbTableStyle* s = style();
    return horzMargin_ ? *horzMargin_ : s ? s->horzCellMargin() : 0.06;
}
double AcDbTable::vertCellMargin() const {
    const AcDbTableStyle* s = style();
    return vertMargin_ ? *vertMargin_ : s ? s->vertCellMargin() : 0.06;
}
Acad::ErrorStatus AcDbTable::setHorzCellMargin(double margin) {
    // Zero is a valid margin. The finite test is needed as well, because NaN would pass the
    // comparison with 0.
    if (!std::isfinite(margin) || margin < 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    horzMargin_ = margin;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTable::setVertCellMargin(double margin) {
    if (!std::isfinite(margin) || margin < 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    vertMargin_ = margin;
    return Acad::eOk;
}
bool AcDbTable::isTitleSuppressed() const {
    const AcDbTableStyle* s = style();
    // The first test asks whether the table has a setting of its own, not whether it is true: a
    // stored false shows the title even if the style suppresses it. With neither setting nor
    // style, the title is shown.
    return suppressTitle_ ? *suppressTitle_ : s && s->isTitleSuppressed();
}
bool AcDbTable::isHeaderSuppressed() const {
    const AcDbTableStyle* s = style();
    return suppressHeader_ ? *suppressHeader_ : s && s->isHeaderSuppressed();
}
Acad::ErrorStatus AcDbTable::suppressTitleRow(bool suppress) {
    // Changing this shifts the row types: the header moves between rows 0 and 1, and cells without
    // overrides take other style values. Row heights and cell contents stay where they are.
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    suppressTitle_ = suppress;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTable::suppressHeaderRow(bool suppress) {
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    suppressHeader_ = suppress;
    return Acad::eOk;
}

// ---- rows and columns
// ---------------------------------------------------------------------------------------

Acad::ErrorStatus AcDbTable::setSize(int rows, int columns) {
    // At the upper limit the grid has 32767 * 32767 = 1,073,676,289 cells, so a cell index as kept
    // in mergedInto still fits an int.
    if (rows < 1 || columns < 1 || rows > 32767 || columns > 32767)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    resize(rows, columns);
    // The last row's style sizes all rows. With title and header shown, that is the data style
    // from three rows on.
    const AcDbTableStyle::RowStyle* data = rowStyle(rows - 1);
    // A text height of 0.2 and a margin of 0.06 give 0.2 * 1.5 + 2 * 0.06 = 0.42.
    const double height = data->textHeight * 1.5 + 2 * vertCellMargin(); // a line of text and its margins
    std::fill(rowHeights_.begin(), rowHeights_.end(), height);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTable::setNumRows(int rows) {
    if (rows < 1)
        return Acad::eInvalidInput;
    // Growth appends rows with the height of the last one. insertRows takes only heights above 0,
    // so that row needs its height before the table grows this way.
    if (rows > numRows())
        return insertRows(numRows(), numRows() ? rowHeights_.back() : 1.0, rows - numRows());
    // Shrinking cuts from the end: from 5 rows to 3, deleteRows(3, 2) takes rows 3 and 4. An equal
    // count changes nothing and does not ask for write access.
    return rows < numRows() ? deleteRows(rows, numRows() - rows) : Acad::eOk;
}
Acad::ErrorStatus AcDbTable::setNumColumns(int columns) {
    if (columns < 1)
        return Acad::eInvalidInput;
    if (columns > numColumns())
        return insertColumns(numColumns(),
                             numColumns() ? columnWidths_.back() : cadhost::db::kDefaultColumnWidth,
                             columns - numColumns());
    return columns < numColumns() ? deleteColumns(columns, numColumns() - columns) : Acad::eOk;
}

Acad::ErrorStatus AcDbTable::insertRows(int row, double height, int count) {
    // A row equal to numRows() is allowed and appends at the end.
    if (row < 0 || row > numRows() || count < 1 || !std::isfinite(height) || height <= 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    // Works on a copy, because rebuild still reads the old row and column counts from the table
    // before it stores the new sizes.
    std::vector<double> heights = rowHeights_;
    heights.insert(heights.begin() + row, size_t(count), height);
    // The function maps each new cell to the old one it comes from; (-1, -1) asks for an empty
    // cell. With row 1 and count 2, new rows 1 and 2 are empty, and new row 3 takes old row 1.
    cadhost::db::TableAccess::rebuild(*this, std::move(heights), columnWidths_, [&](int r, int c) {
        return r >= row && r < row + count ? std::pair{-1, -1} : std::pair{r < row ? r : r - count, c};
    });
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTable::deleteRows(int row, int count) {
    // At least one row must remain, so deleting them all is refused; deleteColumns keeps the same
    // rule for columns.
    if (row < 0 || count < 1 || row + count > numRows() || count >= numRows())
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    std::vector<double> heights = rowHeights_;
    heights.erase(heights.begin() + row, heights.begin() + row + count);
    // Each new row from the cut on reads further down the old grid: with row 1 and count 2, new
    // row 1 takes old row 3.
    cadhost::db::TableAccess::rebuild(*this, std::move(heights), columnWidths_, [&](int r, int c) {
        return std::pair{r < row ? r : r + count, c};
    });
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTable::insertColumns(int column, double width, int count) {
    if (column < 0 || column > numColumns() || count < 1 || !std::isfinite(width) || width <= 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    std::vector<double> widths = columnWidths_;
    widths.insert(widths.begin() + column, size_t(count), width);
    // The same mapping as in insertRows, over columns. The cells have to be laid out again even
    // for columns added at the end, since the index of every cell below the first row depends on
    // the column count.
    cadhost::db::TableAccess::rebuild(*this, rowHeights_, std::move(widths), [&](int r, int c) {
        return c >= column && c < column + count ? std::pair{-1, -1}
                                                 : std::pair{r, c < column ? c : c - count};
    });
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTable::deleteColumns(int column, int count) {
    if (column < 0 || count < 1 || column + count > numColumns() || count >= numColumns())
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    std::vector<double> widths = columnWidths_;
    widths.erase(widths.begin() + column, widths.begin() + column + count);
    cadhost::db::TableAccess::rebuild(*this, rowHeights_, std::move(widths), [&](int r, int c) {
        return std::pair{r, c < column ? c : c + count};
    });
    return Acad::eOk;
}

double AcDbTable::rowHeight(int row) const {
    // A row outside the grid answers 0, which no setter accepts as a height, so callers can tell
    // the two apart once heights are set.
    return row >= 0 && row < numRows() ? rowHeights_[size_t(row)] : 0.0;
}
Acad::ErrorStatus AcDbTable::setRowHeight(int row, double height) {
    if (row < 0 || row >= numRows() || !std::isfinite(height) || height <= 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    rowHeights_[size_t(row)] = height;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTable::setRowHeight(double height) {
    if (!std::isfinite(height) || height <= 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    std::fill(rowHeights_.begin(), rowHeights_.end(), height);
    return Acad::eOk;
}
double AcDbTable::columnWidth(int column) const {
    return column >= 0 && column < numColumns() ? columnWidths_[size_t(column)] : 0.0;
}
Acad::ErrorStatus AcDbTable::setColumnWidth(int column, double width) {
    if (column < 0 || column >= numColumns() || !std::isfinite(width) || width <= 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    columnWidths_[size_t(column)] = width;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTable::setColumnWidth(double width) {
    if (!std::isfinite(width) || width <= 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    std::fill(columnWidths_.begin(), columnWidths_.end(), width);
    return Acad::eOk;
}
double AcDbTable::width() const {
    double sum = 0;
    for (double w : columnWidths_)
        sum += w;
    return sum;
}
double AcDbTable::height() const {
    double sum = 0;
    for (double h : rowHeights_)
        sum += h;
    return sum;
}
// With the title shown, row 0 is the title and row 1 the header; with the title suppressed, row 0
// is the header. There is at most one header row, and any other number, even one outside the grid,
// counts as data.
AcDb::RowType AcDbTable::rowType(int row) const {
    int first = 0;
    if (!isTitleSuppressed()) {
        if (row == 0)
            return AcDb::kTitleRow;
        first = 1;
    }
    if (!isHeaderSuppressed() && row == first)
        return AcDb::kHeaderRow;
    return AcDb::kDataRow;
}

// ---- merges
// -------------------------------------------------------------------------------------------------

Acad::ErrorStatus AcDbTable::mergeCells(int minRow, int maxRow, int minColumn, int maxColumn) {
    // Both corners in the grid and in order mean that each cell between them exists, so the loops
    // below need no further null checks.
    if (!cellAt(minRow, minColumn) || !cellAt(maxRow, maxColumn) || minRow > maxRow || minColumn > maxColumn)
        return Acad::eInvalidInput;
    // A range may take whole merges in; one it cuts is refused.
    for (int r = minRow; r <= maxRow; ++r)
        for (int c = minColumn; c <= maxColumn; ++c) {
            int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
            if (isMergedCell(r, c, &r0, &r1, &c0, &c1) &&
                (r0 < minRow || r1 > maxRow || c0 < minColumn || c1 > maxColumn))
                return Acad::eInvalidInput;
        }
    // Comes after the overlap test, so a refused range leaves the table unmarked and its merges
    // whole.
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    // The first cell's index, which the covered cells keep in mergedInto. In a grid of 4 columns,
    // merging rows 1 to 2 and columns 1 to 2 gives 1 * 4 + 1 = 5, and cells 6, 9 and 10 point to
    // 5. The index holds only for this column count, which is why rebuild merges again after a
    // change of the grid.
    const int first = minRow * numColumns() + minColumn;
    for (int r = minRow; r <= maxRow; ++r)
        for (int c = minColumn; c <= maxColumn; ++c) {
            Cell* cell = cellAt(r, c);
            // Clears the spans of merges taken in whole, so only the new first cell carries a
            // size. Values and overrides of covered cells are kept and show up again after
            // unmerging.
            cell->mergeRows = cell->mergeColumns = 1;
            cell->mergedInto = r * numColumns() + c == first ? -1 : first;
        }
    Cell* head = cellAt(minRow, minColumn);
    // The span counts rows and columns including the first cell. A range of one cell gets 1 by 1,
    // which isMergedCell does not count as a merge.
    head->mergeRows = maxRow - minRow + 1;
    head->mergeColumns = maxColumn - minColumn + 1;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTable::unmergeCells(int minRow, int maxRow, int minColumn, int maxColumn) {
    if (!cellAt(minRow, minColumn) || !cellAt(maxRow, maxColumn))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    for (int r = minRow; r <= maxRow; ++r)
        for (int c = minColumn; c <= maxColumn; ++c) {
            int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
            if (!isMergedCell(r, c, &r0, &r1, &c0, &c1))
                continue;
            // Releases the whole merge, even the part outside the given range; a merge cannot
            // remain in part. Its other cells then no longer count as merged, and the outer loops
            // pass over them.
            for (int i = r0; i <= r1; ++i)
                for (int j = c0; j <= c1; ++j) {
                    Cell* cell = cellAt(i, j);
                    cell->mergeRows = cell->mergeColumns = 1;
                    cell->mergedInto = -1;
                }
        }
    return Acad::eOk;
}
// Works from any cell of a merge, the first or a covered one, and answers inclusive limits. Each
// pointer may be null, and none is written when the answer is false.
bool AcDbTable::isMergedCell(int row, int column, int* minRow, int* maxRow, int* minColumn,
                             int* maxColumn) const {
    const Cell* cell = cellAt(row, column);
    if (!cell)
        return false;
    int headRow = row, headColumn = column;
    // A covered cell has no span of its own, so the first cell is looked up: with 4 columns, 5
    // gives row 5 / 4 = 1 and column 5 % 4 = 1.
    if (cell->mergedInto >= 0) {
        headRow = cell->mergedInto / numColumns();
        headColumn = cell->mergedInto % numColumns();
        cell = cellAt(headRow, headColumn);
    }
    if (!cell || (cell->mergeRows <= 1 && cell->mergeColumns <= 1))
        return false;
    if (minRow)
        *minRow = headRow;
    if (maxRow)
        *maxRow = headRow + cell->mergeRows - 1;
    if (minColumn)
        *minColumn = headColumn;
    if (maxColumn)
        *maxColumn = headColumn + cell->mergeColumns - 1;
    return true;
}

// ---- cells
// --------------------------------------------------------------------------------------------------

std::wstring AcDbTable::textString(int row, int column) const {
    const Cell* cell = cellAt(row, column);
    return cell ? cell->value.format() : std::wstring();
}
Acad::ErrorStatus AcDbTable::setTextString(int row, int column, const ACHAR* text) {
    // Null and empty text both store a default AcValue instead of an empty string.
    return setValue(row, column, text && *text ? AcValue(text) : AcValue());
}
AcValue AcDbTable::value(int row, int column) const {
    const Cell* cell = cellAt(row, column);
    return cell ? cell->value : AcValue();
}
Acad::ErrorStatus AcDbTable::setValue(int row, int column, const AcValue& value) {
    // Writes to exactly the cell named. A covered cell of a merge is not redirected to the first
    // one, here or in the getters.
    Cell* cell = cellAt(row, column);
    if (!cell)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    cell->value = value;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTable::getDataType(int row, int column, AcValue::DataType& type,
                                         AcValue::UnitType& unit) const {
    const Cell* cell = cellAt(row, column);
    if (!cell)
        return Acad::eInvalidInput;
    // A cell with a value answers that value's own type; only without one does the row style
    // decide. For a cell outside the grid both outputs stay untouched.
    if (cell->value.isValid()) {
        type = cell->value.dataType();
        unit = cell->value.unitType();
    } else {
        type = rowStyle(row)->dataType;
        unit = rowStyle(row)->unitType;
    }
    return Acad::eOk;
}
bool AcDbTable::isEmpty(int row, int column) const {
    const Cell* cell = cellAt(row, column);
    return !cell || !cell->value.isValid();
}

// Makes a getter and setter for one optional field of a cell. The getter tests whether the field
// is set, not its value, so a stored false still overrides the style. CHECK is an expression over
// the setter's parameter, which must keep the name value, and it runs before the cell is looked
// up.
#define CADHOST_TABLE_CELL_OVERRIDE(TYPE, GET, SET, FIELD, STYLE_VALUE, CHECK)                               \
    TYPE AcDbTable::GET(int row, int column) const {                                                         \
        const Cell* cell = cellAt(row, column);                                                              \
        if (cell && cell->FIELD)                                                                             \
            return *cell->FIELD;                                                                             \
        return rowStyle(row)->STYLE_VALUE;                                                                   \
    }                                                                                                        \
    Acad::ErrorStatus AcDbTable::SET(int row, int column, TYPE value) {                                      \
        if (!(CHECK))                                                                                        \
            return Acad::eInvalidInput;                                                                      \
        Cell* cell = cellAt(row, column);                                                                    \
        if (!cell)                                                                                           \
            return Acad::eInvalidInput;                                                                      \
        if (Acad::ErrorStatus s = changed(); s != Acad::eOk)                                                 \
            return s;                                                                                        \
        cell->FIELD = value;                                                                                 \
        return Acad::eOk;                                                                                    \
    }

// The finite test refuses an infinite height, which the comparison alone would let through. The
// alignment check relies on the enumerators running without gaps from kTopLeft to kBottomRight.
CADHOST_TABLE_CELL_OVERRIDE(double, textHeight, setTextHeight, textHeight, textHeight,
                            std::isfinite(value) && value > 0)
CADHOST_TABLE_CELL_OVERRIDE(AcDb::CellAlignment, alignment, setAlignment, alignment, alignment,
                            value >= AcDb::kTopLeft && value <= AcDb::kBottomRight)
CADHOST_TABLE_CELL_OVERRIDE(bool, isBackgroundColorNone, setBackgroundColorNone, backgroundNone,
                            backgroundNone, true)
#undef CADHOST_TABLE_CELL_OVERRIDE

AcDbObjectId AcDbTable::textStyle(int row, int column) const {
    const Cell* cell = cellAt(row, column);
    if (cell && cell->textStyle)
        return *cell->textStyle;
    const AcDbObjectId style = rowStyle(row)->textStyle;
    // A row style without a text style falls back to the database's current one; a table outside a
    // database answers the null id.
    return style.isNull() && database() ? database()->textstyle() : style;
}
Acad::ErrorStatus AcDbTable::setTextStyle(int row, int column, AcDbObjectId style) {
    Cell* cell = cellAt(row, column);
    if (!cell)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    cell->textStyle = style;
    return Acad::eOk;
}
AcCmColor AcDbTable::contentColor(int row, int column) const {
    const Cell* cell = cellAt(row, column);
    return cell && cell->contentColor ? *cell->contentColor : rowStyle(row)->color;
}
Acad::ErrorStatus AcDbTable::setContentColor(int row, int column, const AcCmColor& color) {
    Cell* cell = cellAt(row, column);
    if (!cell)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    cell->contentColor = color;
    return Acad::eOk;
}
AcCmColor AcDbTable::backgroundColor(int row, int column) const {
    const Cell* cell = cellAt(row, column);
    return cell && cell->background ? *cell->background : rowStyle(row)->background;
}
Acad::ErrorStatus AcDbTable::setBackgroundColor(int row, int column, const AcCmColor& color) {
    Cell* cell = cellAt(row, column);
    if (!cell)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    cell->background = color;
    // Giving a colour also turns the fill on for this cell. Without this, a style with no
    // background would still make isBackgroundColorNone answer true and contradict the colour just
    // set.
    cell->backgroundNone = false;
    return Acad::eOk;
}
// Rotation has no counterpart in the row style, so the cell's own value is the whole answer. The
// last parameter is not used.
double AcDbTable::rotation(int row, int column, int) const {
    const Cell* cell = cellAt(row, column);
    return cell ? cell->rotation : 0.0;
}
Acad::ErrorStatus AcDbTable::setRotation(int row, int column, double rotation) {
    Cell* cell = cellAt(row, column);
    if (!cell || !std::isfinite(rotation))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    cell->rotation = rotation;
    return Acad::eOk;
}
std::wstring AcDbTable::cellStyle(int row, int column) const {
    const Cell* cell = cellAt(row, column);
    // An empty name means no override, and the name then follows the row type, so it changes when
    // the title or header is suppressed.
    if (cell && !cell->cellStyle.empty())
        return cell->cellStyle;
    switch (rowType(row)) {
    case AcDb::kTitleRow:
        return L"_TITLE";
    case AcDb::kHeaderRow:
        return L"_HEADER";
    default:
        return L"_DATA";
    }
}
Acad::ErrorStatus AcDbTable::setCellStyle(int row, int column, const ACHAR* cellStyle) {
    Cell* cell = cellAt(row, column);
    if (!cell)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = changed(); s != Acad::eOk)
        return s;
    // Null is turned into an empty string, which gives the cell back its name by row type.
    cell->cellStyle = cellStyle ? cellStyle : L"";
    return Acad::eOk;
}

AcCmColor AcDbTable::gridColor(int row, int column, AcDb::CellEdgeMask edge) const {
    const Cell* cell = cellAt(row, column);
    // Neighbouring cells keep their shared line separately: an override on the bottom edge of row
    // 0 is not seen through the top edge of row 1.
    if (cell && cell->edges[cadhost::db::edgeIndex(edge)].color)
        return *cell->edges[cadhost::db::edgeIndex(edge)].color;
    // Two numberings meet here: the cell's edges have four slots by side, the style's lines six by
    // their place in the table. The edge must first become a line type before it can index the
    // style's array.
    return rowStyle(row)->gridColor[cadhost::db::gridSlot(cadhost::db::gridLineOf(*this, row, column, edge))];
}
AcDb::LineWeight AcDbTable::gridLineWeight(int row, int column, AcDb::CellEdgeMask edge) const {
    const Cell* cell = cellAt(row, column);
    if (cell && cell->edges[cadhost::db::edgeIndex(edge)].weight)
        return *cell->edges[cadhost::db::edgeIndex(edge)].weight;
    return rowStyle(row)
        ->gridWeight[cadhost::db::gridSlot(cadhost::db::gridLineOf(*this, row, column, edge))];
}
AcDb::Visibility AcDbTable::gridVisibility(int row, int column, AcDb::CellEdgeMask edge) const {
    const Cell* cell = cellAt(row, column);
    if (cell && cell->edges[cadhost::db::edgeIndex(edge)].visible)
        return *cell->edges[cadhost::db::edgeIndex(edge)].visible;
    return rowStyle(row)
        ->gridVisible[cadhost::db::gridSlot(cadhost::db::gridLineOf(*this, row, column, edge))];
}

namespace cadhost::db {
namespace {
// Runs set on each edge named in the mask, so the three setters below share one loop.
template <class Set> Acad::ErrorStatus setEdges(AcDbTable::Cell* cell, int edges, Set set) {
    // Bits above the lowest four are ignored, but at least one of the four must be set.
    if (!cell || (edges & 15) == 0)
        return Acad::eInvalidInput;
    // The loop relies on the edge masks being the four lowest bits. The mask 5 (1 + 4) reaches top
    // and bottom, slots 0 and 2.
    for (int i = 0; i < 4; ++i)
        if (edges & (1 << i))
            set(cell->edges[edgeIndex(1 << i)]);
    return Acad::eOk;
}
} // namespace
} // namespace cadhost::db

Acad::ErrorStatus AcDbTable::setGridColor(int row, int column, int edges, const AcCmColor& color) {
    // The cell is tested before changed() is called, so a position outside the grid does not mark
    // the table. The setters for line weight and visibility do the same.
    if (Acad::ErrorStatus s = cellAt(row, column) ? changed() : Acad::eInvalidInput; s != Acad::eOk)
        return s;
    return cadhost::db::setEdges(cellAt(row, column), edges, [&](Edge& e) { e.color = color; });
}
Acad::ErrorStatus AcDbTable::setGridLineWeight(int row, int column, int edges, AcDb::LineWeight weight) {
    if (Acad::ErrorStatus s = cellAt(row, column) ? changed() : Acad::eInvalidInput; s != Acad::eOk)
        return s;
    return cadhost::db::setEdges(cellAt(row, column), edges, [&](Edge& e) { e.weight = weight; });
}
Acad::ErrorStatus AcDbTable::setGridVisibility(int row, int column, int edges, AcDb::Visibility visible) {
    // The parameter is an enum, which a cast can fill with other numbers, so only the two known
    // values are let into the cell.
    if (visible != AcDb::kVisible && visible != AcDb::kInvisible)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = cellAt(row, column) ? changed() : Acad::eInvalidInput; s != Acad::eOk)
        return s;
    return cadhost::db::setEdges(cellAt(row, column), edges, [&](Edge& e) { e.visible = visible; });
}
