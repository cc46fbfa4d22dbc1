// The host's access to a table's grid, for its files, its picture and the changes of its grid; DXF groups
// of tables and table styles the host keeps as read, in its DWG form.
#pragma once

#include "db_internal.h"

#include "db_table.h"

#include <array>
#include <utility>
#include <vector>

namespace cadhost::db {

// Colours in the DXF groups of tables and table styles: their index (a true colour by its index).
inline int tableColorIndex(const AcCmColor& color) {
    return color.colorIndex();
}
inline AcCmColor tableColorOfIndex(int64_t index) {
    AcCmColor color;
    color.setColorIndex(static_cast<int>(index));
    return color;
}
// Changes of the grid: the cells kept move with their rows and columns; merges are made again from their
// first cells, and a range the change cuts goes.
struct TableAccess {
    static const std::vector<AcDbTable::Cell>& cells(const AcDbTable& t) { return t.cells_; }

    // The grid anew with the sizes given, `keep(row, column)` answering the old cell of each new one
    // (out of the old grid: a new, empty cell).
    template <class Keep>
    static void rebuild(AcDbTable& t, std::vector<double> heights, std::vector<double> widths, Keep keep) {
        const std::vector<AcDbTable::Cell> old = std::move(t.cells_);
        const int oldRows = t.numRows(), oldColumns = t.numColumns();
        const int rows = int(heights.size()), columns = int(widths.size());
        std::vector<AcDbTable::Cell> cells(size_t(rows) * size_t(columns));
        std::vector<std::array<int, 4>> ranges;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                auto [oldRow, oldColumn] = keep(r, c);
                AcDbTable::Cell& cell = cells[size_t(r) * size_t(columns) + size_t(c)];
                if (oldRow >= 0 && oldColumn >= 0 && oldRow < oldRows && oldColumn < oldColumns)
                    cell = old[size_t(oldRow) * size_t(oldColumns) + size_t(oldColumn)];
                if (cell.mergedInto < 0 && (cell.mergeRows > 1 || cell.mergeColumns > 1))
                    ranges.push_back({r, r + cell.mergeRows - 1, c, c + cell.mergeColumns - 1});
                cell.mergeRows = cell.mergeColumns = 1;
                cell.mergedInto = -1;
            }
        t.rowHeights_ = std::move(heights);
        t.columnWidths_ = std::move(widths);
        t.cells_ = std::move(cells);
        for (const auto& range : ranges)
            if (range[1] < rows && range[3] < columns)
                t.mergeCells(range[0], range[1], range[2], range[3]);
    }
};
// Kept DXF groups in DWG: their code, form and value.
inline void fileKept(AcDbDwgFiler* f, const std::vector<AcDbDxfFiler::Item>& kept) {
    f->writeInt32(static_cast<int32_t>(kept.size()));
    for (const AcDbDxfFiler::Item& g : kept) {
        f->writeInt32(g.code);
        f->writeString(g.text);
        f->writePoint3d(AcGePoint3d(g.reals[0], g.reals[1], g.reals[2]));
        f->writeInt64(g.integer);
    }
}
inline void readKept(AcDbDwgFiler* f, std::vector<AcDbDxfFiler::Item>& kept) {
    int32_t count = 0;
    kept.clear();
    if (f->readInt32(&count) != Acad::eOk || !countFits(f, count))
        return;
    for (int32_t i = 0; i < count && f->filerStatus() == Acad::eOk; ++i) {
        AcDbDxfFiler::Item g;
        int32_t code = 0;
        AcGePoint3d p;
        f->readInt32(&code);
        f->readString(g.text);
        f->readPoint3d(&p);
        f->readInt64(&g.integer);
        g.code = code;
        g.reals[0] = p.x, g.reals[1] = p.y, g.reals[2] = p.z;
        kept.push_back(std::move(g));
    }
}

} // namespace cadhost::db
