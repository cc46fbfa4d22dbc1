// Filing tables. DXF ACAD_TABLE: after the block reference's groups, the table's: version, style,
// block, direction, flags, the row and column counts, the override flags, each row's height (141) and
// column's width (142), then each cell from 171 (its kind, flags, merge, autofit, the merged range's
// size, overrides, rotation, text, its overrides and edges, its value between 300 "CELL_VALUE" and
// 304 "ACVALUE_END"), then the table's own overrides of its style. Groups the host does not read are
// kept with their cell (or the table) and written back after the host's. DWG files the same values.
#include "filers/field_list.h"
#include "table_entities/table_access.h"

namespace cadhost::db {
namespace {

using Cell = AcDbTable::Cell;

// The edges' DXF groups, top, right, bottom, left: colour, line weight, visibility.
constexpr int kEdgeColor[4] = {69, 65, 66, 68};
// The position in these arrays is also the index into Cell::edges, and the table's picture counts
// its edges in the same order, so the three arrays must keep it.
constexpr int kEdgeWeight[4] = {279, 275, 276, 278};
constexpr int kEdgeVisible[4] = {289, 285, 286, 288};

// On success edge is the index into Cell::edges and what is 0 for colour, 1 for line weight, 2 for
// visibility; 275 gives edge 1 and what 1. On failure edge is left at 4, so it must not be used as
// an index.
bool isEdgeGroup(int code, int& edge, int& what) {
    for (edge = 0; edge < 4; ++edge) {
        what = code == kEdgeColor[edge]     ? 0
               : code == kEdgeWeight[edge]  ? 1
               : code == kEdgeVisible[edge] ? 2
                                            : -1;
        if (what >= 0)
            return true;
    }
    return false;
}

// The flags of a cell's overrides, as the file keeps them.
int overrideFlags(const Cell& c) {
    // A bit says only that an override is present, not what it holds. Each edge property has four
    // bits in a row, one per edge: colour 0x40 to 0x200, weight 0x400 to 0x2000, visibility 0x4000
    // to 0x20000. A weight on the right edge (e = 1) is 0x800. The highest bits do not fit 16
    // bits, so the flags are written as a 32-bit group.
    int flags = 0;
    flags |= c.alignment ? 0x01 : 0;
    flags |= c.backgroundNone ? 0x02 : 0;
    flags |= c.background ? 0x04 : 0;
    flags |= c.contentColor ? 0x08 : 0;
    flags |= c.textStyle ? 0x10 : 0;
    flags |= c.textHeight ? 0x20 : 0;
    for (int e = 0; e < 4; ++e)
        flags |= c.edges[e].color ? 0x40 << e : 0, flags |= c.edges[e].weight ? 0x400 << e : 0,
            flags |= c.edges[e].visible ? 0x4000 << e : 0;
    return flags;
}

// A text in groups of 250 characters: 2 for all but the last, 1 for the last.
void writeChunked(AcDbDxfFiler* f, const std::wstring& text) {
    // 600 characters go out as 250 and 250 under code 2 and 100 under code 1. Exactly 250 make a
    // single group 1, and an empty text still writes one empty group 1. The subtraction cannot
    // wrap, as at moves on only when more than 250 characters remain.
    size_t at = 0;
    while (text.size() - at > 250) {
        f->writeString(2, text.substr(at, 250));
        at += 250;
    }
    f->writeString(1, text.substr(at));
}

// Groups of a cell (those a table's own overrides after the cells do not use).
bool isTableGroup(int code) {
    return code == 70 || code == 40 || code == 41 || code == 280 || code == 281;
}

// The 171 has to come first: readCell takes the next 171 as the end of the cell before it. The
// overrides are written only where they are set, because on reading it is the presence of a group
// that sets the override.
void writeCell(const Cell& c, AcDbDxfFiler* f) {
    f->writeInt16(171, 1);
    f->writeInt32(172, 0);
    // True both for the first cell of a range and for the cells it covers.
    const bool merged = c.mergedInto >= 0 || c.mergeRows > 1 || c.mergeColumns > 1;
    f->writeInt16(173, merged ? 1 : 0);
    f->writeInt16(174, 0);
    // The first cell of a range 2 rows high and 3 columns wide writes 175 = 3 and 176 = 2. A cell
    // it covers writes 0 for both, which readCell turns back into a size of 1 by 1.
    f->writeInt16(175, static_cast<int16_t>(c.mergedInto >= 0 ? 0 : c.mergeColumns));
    f->writeInt16(176, static_cast<int16_t>(c.mergedInto >= 0 ? 0 : c.mergeRows));
    f->writeInt32(91, overrideFlags(c));
    f->writeInt32(178, 0);
    f->writeDouble(145, c.rotation);
    // Only a value that can be had as a string is written as plain text. The full value follows
    // further down, and readCell prefers it to this text.
    const ACHAR* text = nullptr;
    if (c.value.get(text))
        writeChunked(f, text);
    if (c.textStyle)
        f->writeString(7, recordName(*c.textStyle));
    if (c.textHeight)
        f->writeDouble(140, *c.textHeight);
    if (c.alignment)
        f->writeInt16(170, static_cast<int16_t>(*c.alignment));
    // A colour goes out as its index alone; readCell makes the colour again from that index.
    if (c.contentColor)
        f->writeInt16(64, static_cast<int16_t>(c.contentColor->colorIndex()));
    if (c.background)
        f->writeInt16(63, static_cast<int16_t>(c.background->colorIndex()));
    // The group has the opposite sense to the field: 0 means no background. readCell turns it
    // round in the same way.
    if (c.backgroundNone)
        f->writeInt16(283, *c.backgroundNone ? 0 : 1);
    for (int e = 0; e < 4; ++e) {
        if (c.edges[e].color)
            f->writeInt16(kEdgeColor[e], static_cast<int16_t>(c.edges[e].color->colorIndex()));
        if (c.edges[e].weight)
            f->writeInt16(kEdgeWeight[e], static_cast<int16_t>(*c.edges[e].weight));
        if (c.edges[e].visible)
            f->writeInt16(kEdgeVisible[e], *c.edges[e].visible == AcDb::kVisible ? 1 : 0);
    }
    if (!c.cellStyle.empty())
        f->writeString(303, c.cellStyle);
    if (c.value.isValid())
        c.value.dxfOut(f);
    // The kept groups come last but before the next 171, so they are read back into the same cell.
    for (const DxfItem& g : c.kept)
        f->writeItem(g);
}

// One cell's groups from `at` (its 171) up to the next cell or the table's own groups.
void readCell(Cell& c, const DxfGroups& groups, size_t& at, bool last, AcDbDxfFiler* f) {
    // The text and the merge values are collected here and applied after the loop, so the groups
    // of a cell may come in any order.
    std::wstring text;
    bool hasText = false, hasValue = false;
    int mergeColumns = 1, mergeRows = 1, merged = 0;
    // Without this step the loop would stop at once on the cell's own 171.
    ++at; // the 171
    while (at < groups.size()) {
        const DxfItem& g = groups[at];
        // Only the last cell can be followed by the table's own overrides, so only there do codes
        // 70, 40, 41, 280 and 281 end the cell. In an earlier cell they are kept with it like
        // other unread groups.
        if (g.code == 171 || (last && isTableGroup(g.code)))
            break;
        int edge = 0, what = 0;
        // When the value is read, the continue skips the step at the foot of the loop, so dxfIn
        // itself must leave at beyond the value's last group. When it is refused, the 300 falls
        // through to the switch and is kept.
        if (g.code == 300 && g.text == L"CELL_VALUE") {
            if (c.value.dxfIn(groups, at, f)) {
                hasValue = true;
                continue;
            }
        }
        switch (g.code) {
        // These are dropped and not kept, because writeCell writes them anew itself; kept, they
        // would appear twice in the next file. The overrides of 91 are known from the groups that
        // are present.
        case 172:
        case 174:
        case 178:
        case 91:
            break;
        case 173:
            merged = static_cast<int>(g.integer);
            break;
        case 175:
            mergeColumns = static_cast<int>(g.integer);
            break;
        case 176:
            mergeRows = static_cast<int>(g.integer);
            break;
        case 145:
            c.rotation = g.reals[0];
            break;
        // The pieces made by writeChunked are joined in the order they arrive, whichever of the
        // two codes they have.
        case 1:
        case 2:
            text += g.text, hasText = true;
            break;
        // The file holds the style's name, so it is looked up in the text styles of the drawing
        // being read. A filer without a database leaves the override unset.
        case 7:
            if (f->database())
                c.textStyle = findRecord(f->database()->textStyleTableId(), g.text);
            break;
        case 140:
            c.textHeight = g.reals[0];
            break;
        // A value outside 1 to 9 is ignored and the cell goes without an override. The table's
        // picture works out column and row from this number as (n - 1) % 3 and (n - 1) / 3, so 5
        // is the middle of the cell.
        case 170:
            if (g.integer >= 1 && g.integer <= 9)
                c.alignment = static_cast<AcDb::CellAlignment>(g.integer);
            break;
        case 64:
            c.contentColor = tableColorOfIndex(g.integer);
            break;
        case 63:
            c.background = tableColorOfIndex(g.integer);
            break;
        case 283:
            c.backgroundNone = g.integer == 0;
            break;
        case 303:
            c.cellStyle = g.text;
            break;
        default:
            if (isEdgeGroup(g.code, edge, what)) {
                if (what == 0)
                    c.edges[edge].color = tableColorOfIndex(g.integer);
                else if (what == 1)
                    c.edges[edge].weight = static_cast<AcDb::LineWeight>(g.integer);
                else
                    c.edges[edge].visible = g.integer ? AcDb::kVisible : AcDb::kInvisible;
            } else {
                c.kept.push_back(g);
            }
        }
        ++at;
    }
    // The plain text counts only when no CELL_VALUE block was read, so a number or other typed
    // value is not replaced by its text form.
    if (!hasValue && hasText && !text.empty())
        c.value = AcValue(text.c_str());
    // The merged range's size, for its first cell; the others are found by it.
    c.mergeRows = merged && mergeRows > 0 ? mergeRows : 1;
    // Without the merged flag, or with a size of 0 as covered cells have it, the size is 1 by 1.
    // That keeps a covered cell from being taken for the first cell of a range when dxfIn links
    // the ranges.
    c.mergeColumns = merged && mergeColumns > 0 ? mergeColumns : 1;
}

// An optional value is filed as a flag and then, only if the flag is set, the value. DWG data has
// no group codes to find the place again, so each reader must take exactly what its writer put.
void fileOptionalColor(AcDbDwgFiler* f, const std::optional<AcCmColor>& color) {
    f->writeBool(color.has_value());
    if (color)
        fileColor(f, *color);
}
// The old value is cleared whatever the flag says, so reading into a cell already in use leaves no
// override behind.
void readOptionalColor(AcDbDwgFiler* f, std::optional<AcCmColor>& color) {
    bool has = false;
    f->readBool(&has);
    color.reset();
    if (has) {
        AcCmColor value;
        readColor(f, value);
        color = value;
    }
}
// Enumerations and booleans alike go out as 32-bit integers; readOptionalInt casts them back to
// the field's type.
template <class T> void fileOptionalInt(AcDbDwgFiler* f, const std::optional<T>& value) {
    f->writeBool(value.has_value());
    if (value)
        f->writeInt32(static_cast<int32_t>(*value));
}
// has and v start at defaults, so a failed read leaves the value unset instead of holding
// something arbitrary.
template <class T> void readOptionalInt(AcDbDwgFiler* f, std::optional<T>& value) {
    bool has = false;
    int32_t v = 0;
    f->readBool(&has);
    value.reset();
    if (has && f->readInt32(&v) == Acad::eOk)
        value = static_cast<T>(v);
}
void fileOptionalReal(AcDbDwgFiler* f, const std::optional<double>& value) {
    f->writeBool(value.has_value());
    if (value)
        f->writeDouble(*value);
}
void readOptionalReal(AcDbDwgFiler* f, std::optional<double>& value) {
    bool has = false;
    double v = 0;
    f->readBool(&has);
    value.reset();
    if (has && f->readDouble(&v) == Acad::eOk)
        value = v;
}
// The order here is the format: dwgInCell must read the same fields in the same order, and a field
// added to one must be added at the same place in the other.
void dwgOutCell(const Cell& c, AcDbDwgFiler* f) {
    c.value.dwgOut(f);
    f->writeBool(c.textStyle.has_value());
    if (c.textStyle)
        f->writeHardPointerId(*c.textStyle);
    fileOptionalReal(f, c.textHeight);
    fileOptionalInt(f, c.alignment);
    fileOptionalColor(f, c.contentColor);
    fileOptionalColor(f, c.background);
    fileOptionalInt(f, c.backgroundNone);
    f->writeDouble(c.rotation);
    f->writeString(c.cellStyle);
    f->writeInt32(c.mergeRows);
    f->writeInt32(c.mergeColumns);
    // The link to the range's first cell is filed as it stands, so reading DWG needs no pass to
    // link merged ranges, as dxfIn does.
    f->writeInt32(c.mergedInto);
    for (const AcDbTable::Edge& e : c.edges) {
        fileOptionalColor(f, e.color);
        fileOptionalInt(f, e.weight);
        fileOptionalInt(f, e.visible);
    }
    fileKept(f, c.kept);
}
// Mirrors dwgOutCell field by field. The text style is read only when its flag was set, since
// otherwise no id was written.
void dwgInCell(Cell& c, AcDbDwgFiler* f) {
    c.value.dwgIn(f);
    bool hasStyle = false;
    f->readBool(&hasStyle);
    c.textStyle.reset();
    if (hasStyle) {
        AcDbObjectId id;
        f->readHardPointerId(&id);
        c.textStyle = id;
    }
    readOptionalReal(f, c.textHeight);
    readOptionalInt(f, c.alignment);
    readOptionalColor(f, c.contentColor);
    readOptionalColor(f, c.background);
    readOptionalInt(f, c.backgroundNone);
    f->readDouble(&c.rotation);
    f->readString(c.cellStyle);
    f->readInt32(&c.mergeRows);
    f->readInt32(&c.mergeColumns);
    f->readInt32(&c.mergedInto);
    for (AcDbTable::Edge& e : c.edges) {
        readOptionalColor(f, e.color);
        readOptionalInt(f, e.weight);
        readOptionalInt(f, e.visible);
    }
    readKept(f, c.kept);
}

} // namespace

// The table's groups in one part (cells are a list of lists no row can say).
template <> const FieldList& FieldsOf<AcDbTable>::list() {
    using T = AcDbTable;
    // Built once, at the first call, and shared by all tables, so the functions in it keep no
    // state and work only on the table and filer they are given.
    static const FieldList fields({
        marker(L"AcDbTable"),
        part<T>(0,
                {.dwgOut =
                     [](const T& t, AcDbDwgFiler* f) {
                         f->writeHardPointerId(t.style_);
                         f->writeVector3d(t.direction_);
                         // The counts must go before the heights, widths and cells, which are
                         // written without lengths of their own: the reader sizes its arrays from
                         // these counts.
                         f->writeInt32(t.flags_);
                         f->writeInt32(t.numRows());
                         f->writeInt32(t.numColumns());
                         for (double h : t.rowHeights_)
                             f->writeDouble(h);
                         for (double w : t.columnWidths_)
                             f->writeDouble(w);
                         for (const Cell& c : t.cells_)
                             dwgOutCell(c, f);
                         fileOptionalInt(f, t.flow_);
                         fileOptionalReal(f, t.horzMargin_);
                         fileOptionalReal(f, t.vertMargin_);
                         fileOptionalInt(f, t.suppressTitle_);
                         fileOptionalInt(f, t.suppressHeader_);
                         fileKept(f, t.kept_);
                     },
                 .dwgIn =
                     [](T& t, AcDbDwgFiler* f) {
                         // The counts start at 0, so a failed read is refused by the check below.
                         int32_t rows = 0, columns = 0;
                         f->readHardPointerId(&t.style_);
                         f->readVector3d(&t.direction_);
                         f->readInt32(&t.flags_);
                         f->readInt32(&rows);
                         f->readInt32(&columns);
                         // Each cell takes bytes: counts beyond what the data can hold are refused.
                         const int64_t cells = int64_t(rows) * int64_t(columns);
                         // The product is taken in 64 bits: 70000 by 70000 is 4,900,000,000, which
                         // would overflow 32 bits. It is held against INT32_MAX before it is
                         // narrowed for countFits.
                         if (rows < 1 || columns < 1 || cells > INT32_MAX || !countFits(f, int32_t(cells))) {
                             f->setFilerStatus(Acad::eDwgCorrupt);
                             return;
                         }
                         // Sizing comes first, as the loops below run over the table's own arrays
                         // and read one entry for each place in them.
                         t.resize(rows, columns);
                         for (double& h : t.rowHeights_)
                             f->readDouble(&h);
                         for (double& w : t.columnWidths_)
                             f->readDouble(&w);
                         for (Cell& c : t.cells_)
                             dwgInCell(c, f);
                         readOptionalInt(f, t.flow_);
                         readOptionalReal(f, t.horzMargin_);
                         readOptionalReal(f, t.vertMargin_);
                         readOptionalInt(f, t.suppressTitle_);
                         readOptionalInt(f, t.suppressHeader_);
                         readKept(f, t.kept_);
                         // The values just read are those the table's block was made from, so
                         // closing the table does not remake the block on their account.
                         t.stale_ = false;
                         // A copy (a clone, a copy by a command) makes a block of its own when it is closed.
                         t.copied_ = f->filerType() != AcDb::kFileFiler && f->filerType() != AcDb::kUndoFiler;
                     },
                 .dxfOut =
                     [](const T& t, AcDbDxfFiler* f) {
                         // This first 280 is the version. The same code after the cells says
                         // whether the title is suppressed, so the two are told apart by position
                         // alone.
                         f->writeInt16(280, 0);
                         f->writeObjectId(342, t.style_);
                         f->writeObjectId(343, t.blockTableRecord());
                         f->writeVector3d(11, t.direction_);
                         f->writeInt32(90, t.flags_);
                         f->writeInt32(91, t.numRows());
                         f->writeInt32(92, t.numColumns());
                         for (int code : {93, 94, 95, 96})
                             f->writeInt32(code, 0);
                         for (double h : t.rowHeights_)
                             f->writeDouble(141, h);
                         for (double w : t.columnWidths_)
                             f->writeDouble(142, w);
                         for (const Cell& c : t.cells_)
                             writeCell(c, f);
                         if (t.flow_)
                             f->writeInt16(70, static_cast<int16_t>(*t.flow_));
                         if (t.horzMargin_)
                             f->writeDouble(40, *t.horzMargin_);
                         if (t.vertMargin_)
                             f->writeDouble(41, *t.vertMargin_);
                         // Written after the last cell, where the reader takes 280 as the title's
                         // override and not as the version.
                         if (t.suppressTitle_)
                             f->writeInt16(280, *t.suppressTitle_ ? 1 : 0);
                         if (t.suppressHeader_)
                             f->writeInt16(281, *t.suppressHeader_ ? 1 : 0);
                         for (const DxfItem& g : t.kept_)
                             f->writeItem(g);
                     },
                 .dxfIn =
                     [](T& t, DxfGroups& groups, AcDbDxfFiler* f) {
                         int rows = 0, columns = 0;
                         // The heights and widths are held aside because the table can be sized
                         // only once both counts are known and checked.
                         std::vector<double> heights, widths;
                         size_t at = 0;
                         bool versionRead = false;
                         // Emptied first, so that reading into a table again does not double the
                         // groups it kept.
                         t.kept_.clear();
                         // The table's values up to the first cell.
                         for (; at < groups.size() && groups[at].code != 171; ++at) {
                             const DxfItem& g = groups[at];
                             switch (g.code) {
                             // The first 280 is passed over as the version, which dxfOut writes
                             // itself; another one before the cells is kept.
                             case 280:
                                 if (versionRead)
                                     t.kept_.push_back(g);
                                 versionRead = true;
                                 break;
                             case 342:
                                 t.style_ = f->idOf(g);
                                 break;
                             case 343:
                                 // A block already given by the block reference's own groups
                                 // stands; 343 serves only when there was none.
                                 if (t.blockTableRecord().isNull())
                                     t.AcDbBlockReference::setBlockTableRecord(f->idOf(g));
                                 break;
                             case 11:
                                 t.direction_.set(g.reals[0], g.reals[1], g.reals[2]);
                                 break;
                             case 90:
                                 t.flags_ = static_cast<int>(g.integer);
                                 break;
                             case 91:
                                 rows = static_cast<int>(g.integer);
                                 break;
                             case 92:
                                 columns = static_cast<int>(g.integer);
                                 break;
                             case 93:
                             case 94:
                             case 95:
                             case 96:
                                 break;
                             case 141:
                                 heights.push_back(g.reals[0]);
                                 break;
                             case 142:
                                 widths.push_back(g.reals[0]);
                                 break;
                             default:
                                 t.kept_.push_back(g);
                             }
                         }
                         // Counts beyond what the groups can hold are refused before anything is made.
                         if (rows < 1 || columns < 1 || size_t(rows) > groups.size() ||
                             size_t(columns) > groups.size() ||
                             size_t(rows) * size_t(columns) > groups.size()) {
                             // Each cell needs at least its 171, so a table of 100 by 50 cannot
                             // come from fewer than 5000 groups. Testing each count alone first
                             // keeps the product within range. On refusal the table keeps the size
                             // it had.
                             groups.clear();
                             return;
                         }
                         t.resize(rows, columns);
                         // Heights beyond the row count are ignored, and rows without one keep
                         // what resize gave them; the widths below go the same way.
                         for (size_t i = 0; i < heights.size() && i < t.rowHeights_.size(); ++i)
                             t.rowHeights_[i] = heights[i];
                         for (size_t i = 0; i < widths.size() && i < t.columnWidths_.size(); ++i)
                             t.columnWidths_[i] = widths[i];
                         const size_t count = t.cells_.size();
                         // readCell moves at on to the next 171, so the loop ends when the cells
                         // are filled or the groups run out. Cells without groups stay as resize
                         // left them.
                         for (size_t i = 0; i < count && at < groups.size() && groups[at].code == 171; ++i)
                             readCell(t.cells_[i], groups, at, i + 1 == count, f);
                         // Merged ranges: their other cells point to their first.
                         for (int r = 0; r < rows; ++r)
                             for (int c = 0; c < columns; ++c) {
                                 // Cells are numbered row by row. In a table of 4 columns a 2 by 2
                                 // range starting at row 1, column 1 has its first cell at 1 * 4 +
                                 // 1 = 5, and cells 6, 9 and 10 get mergedInto = 5. A cell already
                                 // covered is skipped, so it cannot start a range of its own.
                                 const Cell& head = t.cells_[size_t(r * columns + c)];
                                 if (head.mergedInto >= 0 || (head.mergeRows <= 1 && head.mergeColumns <= 1))
                                     continue;
                                 // The range is cut off at the table's edge, as the sizes come
                                 // from the file and may reach beyond the cells there are.
                                 for (int i = r; i < r + head.mergeRows && i < rows; ++i)
                                     for (int j = c; j < c + head.mergeColumns && j < columns; ++j)
                                         if (i != r || j != c)
                                             t.cells_[size_t(i * columns + j)].mergedInto = r * columns + c;
                             }
                         // The table's own overrides, and what the host does not read.
                         for (; at < groups.size(); ++at) {
                             const DxfItem& g = groups[at];
                             // Any value other than that of kBtoT is read as top to bottom.
                             if (g.code == 70)
                                 t.flow_ = g.integer == AcDb::kBtoT ? AcDb::kBtoT : AcDb::kTtoB;
                             else if (g.code == 40)
                                 t.horzMargin_ = g.reals[0];
                             else if (g.code == 41)
                                 t.vertMargin_ = g.reals[0];
                             else if (g.code == 280)
                                 t.suppressTitle_ = g.integer != 0;
                             else if (g.code == 281)
                                 t.suppressHeader_ = g.integer != 0;
                             else
                                 t.kept_.push_back(g);
                         }
                         // By now each group has been read, passed over or kept, so none is left
                         // in the list.
                         groups.clear();
                         t.stale_ = false;
                     }}),
    });
    return fields;
}

} // namespace cadhost::db

CADHOST_DEFINE_FILING(AcDbTable, AcDbBlockReference)
