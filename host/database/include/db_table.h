// Tables: an AcDbTable is a block reference to an anonymous block "*Tn" of lines and multiline texts
// that the host makes from its grid of cells (rows down from its position, columns along its direction),
// their values, merges, sizes and the overrides of its table style. An AcDbTableStyle (kept in the
// named-objects dictionary's "ACAD_TABLESTYLE" under its name, "Standard" in every drawing that has
// tables) gives the defaults of the title, header and data rows: text style, height, alignment, colours,
// the grid's colours, line weights and visibility, and its cell styles' margins. A cell holds an AcValue.
#pragma once

#include "db_entities.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace cadhost::db {
struct TableAccess;
}

namespace AcDb {
enum CellAlignment : int {
    kTopLeft = 1,
    kTopCenter = 2,
    kTopRight = 3,
    kMiddleLeft = 4,
    kMiddleCenter = 5,
    kMiddleRight = 6,
    kBottomLeft = 7,
    kBottomCenter = 8,
    kBottomRight = 9,
};
// The edges of one cell.
enum CellEdgeMask : int { kTopMask = 1, kRightMask = 2, kBottomMask = 4, kLeftMask = 8 };
// The grid lines of a row type in a table style.
enum GridLineType : int {
    kInvalidGridLine = 0,
    kHorzTop = 1,
    kHorzInside = 2,
    kHorzBottom = 4,
    kVertLeft = 8,
    kVertInside = 16,
    kVertRight = 32,
    kHorzGridLineTypes = 7,
    kVertGridLineTypes = 56,
    kAllGridLineTypes = 63,
};
enum RowType : int { kUnknownRow = 0, kDataRow = 1, kTitleRow = 2, kHeaderRow = 4, kAllRowTypes = 7 };
// Whether rows run down from the table's position (the title at the top) or up.
enum TableFlowDirection : int { kTtoB = 0, kBtoT = 1 };
enum CellMargin : int {
    kCellMarginTop = 1,
    kCellMarginLeft = 2,
    kCellMarginBottom = 4,
    kCellMarginRight = 8,
};
} // namespace AcDb

// A cell's value: nothing, an integer, a real, a text, a date, a 2D or 3D point or an object id, with
// the kind of unit a number measures.
class AcValue {
public:
    enum DataType : int {
        kUnknown = 0,
        kLong = 1,
        kDouble = 2,
        kString = 4,
        kDate = 8,
        kPoint = 0x10,
        k3dPoint = 0x20,
        kObjectId = 0x40,
    };
    enum UnitType : int { kUnitless = 0, kDistance = 1, kAngle = 2, kArea = 4, kVolume = 8 };

    AcValue() = default;
    explicit AcValue(const ACHAR* text);
    explicit AcValue(int32_t value);
    explicit AcValue(double value);
    explicit AcValue(const std::tm& date); // the fields up to the second
    explicit AcValue(const AcGePoint2d& point);
    explicit AcValue(const AcGePoint3d& point);
    explicit AcValue(AcDbObjectId id);

    DataType dataType() const { return type_; }
    UnitType unitType() const { return unit_; }
    void setUnitType(UnitType unit) { unit_ = unit; }
    bool isValid() const { return type_ != kUnknown; }
    void reset() { *this = AcValue(); }

    // The value as its kind (false for another kind; the output is left alone).
    bool get(const ACHAR*& text) const;
    bool get(int32_t& value) const;
    bool get(double& value) const; // a real, or an integer as a real
    bool get(std::tm& date) const;
    bool get(AcGePoint2d& point) const;
    bool get(AcGePoint3d& point) const;
    bool get(AcDbObjectId& id) const;

    // The value as a cell shows it: a text as it is, numbers as the host writes them (up to six
    // decimals, no trailing zeros), a date "YYYY-MM-DD hh:mm:ss", points "(x,y)" and "(x,y,z)", an
    // object id as its handle; empty for no value.
    std::wstring format() const;

    bool operator==(const AcValue& other) const;

    // The host's own: the value filed in DWG (its kind, unit and value) and in DXF (the groups between
    // 300 "CELL_VALUE" and 304 "ACVALUE_END", inclusive).
    void dwgOut(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dwgIn(AcDbDwgFiler* filer);
    void dxfOut(AcDbDxfFiler* filer) const;
    // Reads the groups from `at` (the 300 "CELL_VALUE") to the 304; `at` ends after them. False for
    // groups that are no value (nothing is taken then).
    bool dxfIn(const std::vector<AcDbDxfFiler::Item>& groups, size_t& at, AcDbDxfFiler* filer);

private:
    DataType type_ = kUnknown;
    UnitType unit_ = kUnitless;
    int64_t integer_ = 0; // a long, or a date's seconds since 1970 (UTC fields)
    double reals_[3] = {0, 0, 0};
    std::wstring text_;
    AcDbObjectId id_;
};

class AcDbTableStyle : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbTableStyle)
    AcDbTableStyle();

    const ACHAR* getName() const { return name_.c_str(); }
    Acad::ErrorStatus setName(const ACHAR* name); // not empty
    const ACHAR* description() const { return description_.c_str(); }
    Acad::ErrorStatus setDescription(const ACHAR* description);

    AcDb::TableFlowDirection flowDirection() const { return flow_; }
    Acad::ErrorStatus setFlowDirection(AcDb::TableFlowDirection direction);
    double horzCellMargin() const { return horzMargin_; }
    double vertCellMargin() const { return vertMargin_; }
    Acad::ErrorStatus setHorzCellMargin(double margin); // not negative
    Acad::ErrorStatus setVertCellMargin(double margin);
    bool isTitleSuppressed() const { return suppressTitle_; }
    bool isHeaderSuppressed() const { return suppressHeader_; }
    Acad::ErrorStatus suppressTitleRow(bool suppress);
    Acad::ErrorStatus suppressHeaderRow(bool suppress);

    // The values of a row type (one of title, header, data; data for another value). The setters take
    // a mask of row types.
    AcDbObjectId textStyle(AcDb::RowType rowType = AcDb::kDataRow) const;
    Acad::ErrorStatus setTextStyle(AcDbObjectId style, int rowTypes = AcDb::kAllRowTypes);
    double textHeight(AcDb::RowType rowType = AcDb::kDataRow) const;
    Acad::ErrorStatus setTextHeight(double height, int rowTypes = AcDb::kAllRowTypes); // above 0
    AcDb::CellAlignment alignment(AcDb::RowType rowType = AcDb::kDataRow) const;
    Acad::ErrorStatus setAlignment(AcDb::CellAlignment alignment, int rowTypes = AcDb::kAllRowTypes);
    AcCmColor color(AcDb::RowType rowType = AcDb::kDataRow) const;
    Acad::ErrorStatus setColor(const AcCmColor& color, int rowTypes = AcDb::kAllRowTypes);
    AcCmColor backgroundColor(AcDb::RowType rowType = AcDb::kDataRow) const;
    Acad::ErrorStatus setBackgroundColor(const AcCmColor& color, int rowTypes = AcDb::kAllRowTypes);
    bool isBackgroundColorNone(AcDb::RowType rowType = AcDb::kDataRow) const;
    Acad::ErrorStatus setBackgroundColorNone(bool none, int rowTypes = AcDb::kAllRowTypes);

    // The grid lines of a row type: one line type (the first of the mask) for the getters, a mask of line
    // types and of row types for the setters.
    AcCmColor gridColor(AcDb::GridLineType gridLineType, AcDb::RowType rowType = AcDb::kDataRow) const;
    Acad::ErrorStatus setGridColor(const AcCmColor& color, int gridLineTypes = AcDb::kAllGridLineTypes,
                                   int rowTypes = AcDb::kAllRowTypes);
    AcDb::LineWeight gridLineWeight(AcDb::GridLineType gridLineType,
                                    AcDb::RowType rowType = AcDb::kDataRow) const;
    Acad::ErrorStatus setGridLineWeight(AcDb::LineWeight weight, int gridLineTypes = AcDb::kAllGridLineTypes,
                                        int rowTypes = AcDb::kAllRowTypes);
    AcDb::Visibility gridVisibility(AcDb::GridLineType gridLineType,
                                    AcDb::RowType rowType = AcDb::kDataRow) const;
    Acad::ErrorStatus setGridVisibility(AcDb::Visibility visible, int gridLineTypes = AcDb::kAllGridLineTypes,
                                        int rowTypes = AcDb::kAllRowTypes);

    // Cell styles by name: "_TITLE", "_HEADER" and "_DATA" are always there (the row types'); others
    // are made by createCellStyle ("CellStyle1", ...; or the name given) with the data row's margins.
    Acad::ErrorStatus createCellStyle(std::wstring& name);
    Acad::ErrorStatus createCellStyle(const ACHAR* name);
    bool isCellStyleInUse(const ACHAR* name) const;
    int numCellStyles() const { return static_cast<int>(cellStyles_.size()); }
    // A margin of a cell style (null: "_DATA"); the setter takes a mask of margins. eKeyNotFound for a
    // style the table style does not have.
    Acad::ErrorStatus getMargin(AcDb::CellMargin margin, double& value,
                                const ACHAR* cellStyle = nullptr) const;
    double margin(AcDb::CellMargin margin, const ACHAR* cellStyle = nullptr) const;
    Acad::ErrorStatus setMargin(int margins, double value, const ACHAR* cellStyle = nullptr);

    // Adds the style to the drawing's table style dictionary under `name` (made when missing);
    // eDuplicateKey when the name is taken.
    Acad::ErrorStatus postTableStyleToDb(AcDbDatabase* database, const ACHAR* name, AcDbObjectId& style);
    // The drawing's table style dictionary, made when it is not there; and its standard style, made with it.
    static Acad::ErrorStatus createStyleDictionary(AcDbDatabase* database, AcDbObjectId& dictionary);
    static Acad::ErrorStatus standardStyle(AcDbDatabase* database, AcDbObjectId& style);

    CADHOST_FILED_FROM_LIST(AcDbTableStyle)

    // One row type's values.
    struct RowStyle {
        AcDbObjectId textStyle;
        double textHeight = 0.18;
        AcDb::CellAlignment alignment = AcDb::kTopCenter;
        AcCmColor color, background;
        bool backgroundNone = true;
        AcValue::DataType dataType = AcValue::kString;
        AcValue::UnitType unitType = AcValue::kUnitless;
        AcCmColor gridColor[6];
        AcDb::LineWeight gridWeight[6];
        AcDb::Visibility gridVisible[6];
    };
    struct CellStyle {
        std::wstring name;
        double margins[4]; // top, left, bottom, right
    };

    // The host's own: the values of a row type.
    const RowStyle* rowOf(AcDb::RowType rowType) const;

private:
    template <class Set> Acad::ErrorStatus setRows(int rowTypes, Set set);
    template <class Set> Acad::ErrorStatus setGrid(int gridLineTypes, int rowTypes, Set set);
    CellStyle* cellStyle(const ACHAR* name);
    const CellStyle* cellStyle(const ACHAR* name) const;

    std::wstring name_ = L"Standard", description_;
    AcDb::TableFlowDirection flow_ = AcDb::kTtoB;
    int flags_ = 0;
    double horzMargin_ = 0.06, vertMargin_ = 0.06;
    bool suppressTitle_ = false, suppressHeader_ = false;
    RowStyle rows_[3]; // data, title, header (the order of the file)
    std::vector<CellStyle> cellStyles_;
    std::vector<AcDbDxfFiler::Item> kept_; // groups the host does not read, as filed
};

class AcDbTable : public AcDbBlockReference {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbTable)
    AcDbTable();

    AcDbObjectId tableStyle() const { return style_; }
    // The style (an AcDbTableStyle): its defaults become the table's; overrides stay.
    Acad::ErrorStatus setTableStyle(AcDbObjectId style);
    AcGeVector3d direction() const { return direction_; }
    Acad::ErrorStatus setDirection(const AcGeVector3d& direction); // not parallel to the normal
    AcDb::TableFlowDirection flowDirection() const;
    Acad::ErrorStatus setFlowDirection(AcDb::TableFlowDirection direction);
    double horzCellMargin() const;
    double vertCellMargin() const;
    Acad::ErrorStatus setHorzCellMargin(double margin);
    Acad::ErrorStatus setVertCellMargin(double margin);
    bool isTitleSuppressed() const;
    bool isHeaderSuppressed() const;
    Acad::ErrorStatus suppressTitleRow(bool suppress);
    Acad::ErrorStatus suppressHeaderRow(bool suppress);

    // ---- rows and columns ---------------------------------------------------------------------------------
    int numRows() const { return static_cast<int>(rowHeights_.size()); }
    int numColumns() const { return static_cast<int>(columnWidths_.size()); }
    // The grid anew (empty cells; at least one row and one column), rows as high as a line of the data
    // row's text with its margins, columns 2.5 wide.
    Acad::ErrorStatus setSize(int rows, int columns);
    Acad::ErrorStatus setNumRows(int rows);
    Acad::ErrorStatus setNumColumns(int columns);
    Acad::ErrorStatus insertRows(int row, double height, int count = 1);
    Acad::ErrorStatus deleteRows(int row, int count = 1);
    Acad::ErrorStatus insertColumns(int column, double width, int count = 1);
    Acad::ErrorStatus deleteColumns(int column, int count = 1);
    double rowHeight(int row) const;
    Acad::ErrorStatus setRowHeight(int row, double height); // above 0
    Acad::ErrorStatus setRowHeight(double height);          // every row
    double columnWidth(int column) const;
    Acad::ErrorStatus setColumnWidth(int column, double width); // above 0
    Acad::ErrorStatus setColumnWidth(double width);             // every column
    double width() const;
    double height() const;
    // Which of title, header and data a row is (by the style's suppressions).
    AcDb::RowType rowType(int row) const;

    // ---- merges -------------------------------------------------------------------------------------------
    // Merges the range into its first cell (eInvalidInput for a range out of the grid or one that
    // overlaps another merge partly); unmerging one of its cells undoes it.
    Acad::ErrorStatus mergeCells(int minRow, int maxRow, int minColumn, int maxColumn);
    Acad::ErrorStatus unmergeCells(int minRow, int maxRow, int minColumn, int maxColumn);
    // Whether the cell is in a merged range, and the range.
    bool isMergedCell(int row, int column, int* minRow = nullptr, int* maxRow = nullptr,
                      int* minColumn = nullptr, int* maxColumn = nullptr) const;

    // ---- cells (eInvalidInput, or a default answer, for a cell out of the grid)
    // ------------------------------ The text a cell shows (its value formatted); setting a text makes the
    // value that text.
    std::wstring textString(int row, int column) const;
    Acad::ErrorStatus setTextString(int row, int column, const ACHAR* text);
    AcValue value(int row, int column) const;
    Acad::ErrorStatus setValue(int row, int column, const AcValue& value);
    Acad::ErrorStatus getDataType(int row, int column, AcValue::DataType& type,
                                  AcValue::UnitType& unit) const;
    bool isEmpty(int row, int column) const;
    // Overrides of the style's row values; the getters answer the effective value.
    AcDbObjectId textStyle(int row, int column) const;
    Acad::ErrorStatus setTextStyle(int row, int column, AcDbObjectId style);
    double textHeight(int row, int column) const;
    Acad::ErrorStatus setTextHeight(int row, int column, double height);
    AcDb::CellAlignment alignment(int row, int column) const;
    Acad::ErrorStatus setAlignment(int row, int column, AcDb::CellAlignment alignment);
    AcCmColor contentColor(int row, int column) const;
    Acad::ErrorStatus setContentColor(int row, int column, const AcCmColor& color);
    AcCmColor backgroundColor(int row, int column) const;
    Acad::ErrorStatus setBackgroundColor(int row, int column, const AcCmColor& color);
    bool isBackgroundColorNone(int row, int column) const;
    Acad::ErrorStatus setBackgroundColorNone(int row, int column, bool none);
    // The text's turn in the cell (radians; content 0, the only one).
    double rotation(int row, int column, int content = 0) const;
    Acad::ErrorStatus setRotation(int row, int column, double rotation);
    // The cell style a cell uses (empty: its row type's).
    std::wstring cellStyle(int row, int column) const;
    Acad::ErrorStatus setCellStyle(int row, int column, const ACHAR* cellStyle);
    // A cell's edges (one edge, the first of the mask, for the getters; a mask for the setters).
    AcCmColor gridColor(int row, int column, AcDb::CellEdgeMask edge) const;
    Acad::ErrorStatus setGridColor(int row, int column, int edges, const AcCmColor& color);
    AcDb::LineWeight gridLineWeight(int row, int column, AcDb::CellEdgeMask edge) const;
    Acad::ErrorStatus setGridLineWeight(int row, int column, int edges, AcDb::LineWeight weight);
    AcDb::Visibility gridVisibility(int row, int column, AcDb::CellEdgeMask edge) const;
    Acad::ErrorStatus setGridVisibility(int row, int column, int edges, AcDb::Visibility visible);

    // ---- the picture -------------------------------------------------------------------------------------
    // Makes the table's block anew (in its database; a block of its own, "*Tn", the first time): the
    // visible edges as lines, the texts as multiline texts. Setters mark a resident table to be made
    // anew when it is closed.
    Acad::ErrorStatus recomputeTableBlock(bool forceUpdate = true);
    // The cell at a point (in the table's plane); false when it is outside the grid.
    bool hitTest(const AcGePoint3d& point, int& row, int& column) const;
    // A cell's corner nearest the table's position, in world coordinates.
    AcGePoint3d cellPosition(int row, int column) const;

    CADHOST_FILED_FROM_LIST(AcDbTable)
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& matrix) override;

    // One cell: its value, overrides and edges, and what a file gave that the host does not read.
    struct Edge {
        std::optional<AcCmColor> color;
        std::optional<AcDb::LineWeight> weight;
        std::optional<AcDb::Visibility> visible;
    };
    struct Cell {
        AcValue value;
        std::optional<AcDbObjectId> textStyle;
        std::optional<double> textHeight;
        std::optional<AcDb::CellAlignment> alignment;
        std::optional<AcCmColor> contentColor, background;
        std::optional<bool> backgroundNone;
        double rotation = 0;
        std::wstring cellStyle;
        int mergeRows = 1, mergeColumns = 1; // the size of the range this cell begins (1: none)
        int mergedInto = -1;                 // the index of the range's first cell, for the others
        Edge edges[4];                       // top, right, bottom, left
        std::vector<AcDbDxfFiler::Item> kept;
    };

private:
    friend struct cadhost::db::TableAccess;
    const Cell* cellAt(int row, int column) const;
    Cell* cellAt(int row, int column);
    const AcDbTableStyle* style() const;
    const AcDbTableStyle::RowStyle* rowStyle(int row) const;
    Acad::ErrorStatus changed(); // checks write access and marks the picture for making anew
    void resize(int rows, int columns);

    AcDbObjectId style_;
    AcGeVector3d direction_{1, 0, 0};
    int flags_ = 22;
    std::vector<double> rowHeights_, columnWidths_;
    std::vector<Cell> cells_; // by rows
    std::optional<AcDb::TableFlowDirection> flow_;
    std::optional<double> horzMargin_, vertMargin_;
    std::optional<bool> suppressTitle_, suppressHeader_;
    std::vector<AcDbDxfFiler::Item> kept_; // the table's groups the host does not read, as filed
    bool stale_ = false;
    bool copied_ = false; // a copy shares its original's block until it makes its own
};

// The host's own: a table in `space` (null: model space) at `position` in the drawing's current table
// style, as TABLE makes it: a title row merged across, a header row and `dataRows` data rows of
// `columns` columns (the style's suppressed rows left out).
Acad::ErrorStatus acdbDrawTable(AcDbDatabase* database, const AcGePoint3d& position, int columns,
                                int dataRows, AcDbObjectId& table, AcDbObjectId space = AcDbObjectId());
// The drawing's current table style (CTABLESTYLE): the one set, else "Standard" (made when missing).
AcDbObjectId acdbCurrentTableStyle(AcDbDatabase* database);
Acad::ErrorStatus acdbSetCurrentTableStyle(AcDbDatabase* database, AcDbObjectId style);
// The table style of that name in the drawing's table style dictionary; null when there is none.
AcDbObjectId acdbTableStyleNamed(AcDbDatabase* database, const ACHAR* name);
