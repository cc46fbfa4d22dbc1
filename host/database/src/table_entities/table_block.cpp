// The table's picture, made as the host's TABLE command makes it: in an anonymous block "*Tn" of the
// table's own, in the table's frame (x along its direction, rows down from its position, or up with the
// flow from bottom to top), the visible cell edges as lines and each cell's text as a multiline text at
// the cell's alignment within its margins, all on layer "0". A shared edge is drawn once, as the top or
// left edge of the cell below or to the right (its own override first, then the neighbour's). A row grows
// to fit the lines of its texts. A copied table makes a block of its own the first time.
#include "blocks/anonymous_blocks.h"
#include "table_entities/table_access.h"

#include <cmath>
#include <memory>

namespace cadhost::db {
namespace {

// A cell's rectangle in the table's frame.
struct Box {
    double left, right, top, bottom;
};

int textLines(const std::wstring& text) {
    int lines = 1;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == L'\\' && text[i + 1] == L'P')
            ++lines;
    return text.empty() ? 0 : lines;
}

class TablePicture {
public:
    TablePicture(const AcDbTable& table, AcDbDatabase* db) : t_(table), db_(db) {
        const bool down = t_.flowDirection() == AcDb::kTtoB;
        double y = 0;
        rowTops_.push_back(0);
        for (int r = 0; r < t_.numRows(); ++r) {
            y += down ? -t_.rowHeight(r) : t_.rowHeight(r);
            rowTops_.push_back(y);
        }
        double x = 0;
        columnLefts_.push_back(0);
        for (int c = 0; c < t_.numColumns(); ++c)
            columnLefts_.push_back(x += t_.columnWidth(c));
    }

    Box box(int r0, int r1, int c0, int c1) const {
        const double a = rowTops_[size_t(r0)], b = rowTops_[size_t(r1) + 1];
        return {columnLefts_[size_t(c0)], columnLefts_[size_t(c1) + 1], std::max(a, b), std::min(a, b)};
    }

    void make() {
        for (int r = 0; r < t_.numRows(); ++r)
            for (int c = 0; c < t_.numColumns(); ++c) {
                int r0 = r, r1 = r, c0 = c, c1 = c;
                if (t_.isMergedCell(r, c, &r0, &r1, &c0, &c1) && (r0 != r || c0 != c))
                    continue; // drawn with its range's first cell
                const Box b = box(r0, r1, c0, c1);
                const bool down = t_.flowDirection() == AcDb::kTtoB;
                // The edge toward row 0 and the left edge always; the far edges at the grid's end.
                edge(r, c, down ? AcDb::kTopMask : AcDb::kBottomMask, r0 - 1, c,
                     down ? AcDb::kBottomMask : AcDb::kTopMask, {b.left, down ? b.top : b.bottom},
                     {b.right, down ? b.top : b.bottom});
                edge(r, c, AcDb::kLeftMask, r, c0 - 1, AcDb::kRightMask, {b.left, b.bottom}, {b.left, b.top});
                if (r1 == t_.numRows() - 1)
                    edge(r, c, down ? AcDb::kBottomMask : AcDb::kTopMask, -1, -1, AcDb::kTopMask,
                         {b.left, down ? b.bottom : b.top}, {b.right, down ? b.bottom : b.top});
                if (c1 == t_.numColumns() - 1)
                    edge(r, c, AcDb::kRightMask, -1, -1, AcDb::kLeftMask, {b.right, b.bottom},
                         {b.right, b.top});
                text(r, c, b);
            }
    }

    std::vector<std::unique_ptr<AcDbEntity>>& entities() { return entities_; }

private:
    // An edge of cell (r, c) from a to b, unless it is invisible; the neighbour's override of its own side
    // answers where the cell has none.
    void edge(int r, int c, AcDb::CellEdgeMask mask, int nr, int nc, AcDb::CellEdgeMask neighbourMask,
              AcGePoint2d a, AcGePoint2d b) {
        const AcDbTable::Cell* own = cellOf(r, c);
        const AcDbTable::Cell* other = cellOf(nr, nc);
        const int i = mask == AcDb::kTopMask      ? 0
                      : mask == AcDb::kRightMask  ? 1
                      : mask == AcDb::kBottomMask ? 2
                                                  : 3;
        const int j = neighbourMask == AcDb::kTopMask      ? 0
                      : neighbourMask == AcDb::kRightMask  ? 1
                      : neighbourMask == AcDb::kBottomMask ? 2
                                                           : 3;
        const bool useOther = own && other && !own->edges[i].visible && other->edges[j].visible;
        const AcDb::Visibility visible = useOther ? *other->edges[j].visible : t_.gridVisibility(r, c, mask);
        if (visible != AcDb::kVisible)
            return;
        const AcCmColor color = own && !own->edges[i].color && other && other->edges[j].color
                                    ? *other->edges[j].color
                                    : t_.gridColor(r, c, mask);
        const AcDb::LineWeight weight = own && !own->edges[i].weight && other && other->edges[j].weight
                                            ? *other->edges[j].weight
                                            : t_.gridLineWeight(r, c, mask);
        auto* line = new AcDbLine(AcGePoint3d(a.x, a.y, 0), AcGePoint3d(b.x, b.y, 0));
        add(line, color, weight);
    }
    const AcDbTable::Cell* cellOf(int r, int c) const {
        if (r < 0 || c < 0 || r >= t_.numRows() || c >= t_.numColumns())
            return nullptr;
        return &TableAccess::cells(t_)[size_t(r) * size_t(t_.numColumns()) + size_t(c)];
    }
    void text(int r, int c, const Box& b) {
        const std::wstring contents = t_.textString(r, c);
        if (contents.empty())
            return;
        const double h = t_.horzCellMargin(), v = t_.vertCellMargin();
        const AcDb::CellAlignment alignment = t_.alignment(r, c);
        const int column = (alignment - 1) % 3, row = (alignment - 1) / 3;
        const double x = column == 0 ? b.left + h : column == 1 ? (b.left + b.right) / 2 : b.right - h;
        const double y = row == 0 ? b.top - v : row == 1 ? (b.top + b.bottom) / 2 : b.bottom + v;
        auto* text = new AcDbMText;
        text->setContents(contents.c_str());
        text->setTextHeight(t_.textHeight(r, c));
        text->setAttachment(static_cast<AcDbMText::AttachmentPoint>(alignment));
        text->setLocation(AcGePoint3d(x, y, 0));
        text->setWidth(std::max(b.right - b.left - 2 * h, 0.0));
        if (t_.rotation(r, c) != 0)
            text->setRotation(t_.rotation(r, c));
        const AcDbObjectId style = t_.textStyle(r, c);
        if (!style.isNull() && !style.isErased())
            text->setTextStyle(style);
        add(text, t_.contentColor(r, c), AcDb::kLnWtByBlock);
    }
    void add(AcDbEntity* entity, const AcCmColor& color, AcDb::LineWeight weight) {
        entity->setLayer(db_->layerZero());
        entity->setColor(color);
        entity->setLineWeight(weight);
        entity->setLinetype(db_->byBlockLinetype());
        entities_.emplace_back(entity);
    }

    const AcDbTable& t_;
    AcDbDatabase* db_;
    std::vector<double> rowTops_, columnLefts_;
    std::vector<std::unique_ptr<AcDbEntity>> entities_;
};

} // namespace
} // namespace cadhost::db

Acad::ErrorStatus AcDbTable::recomputeTableBlock(bool) {
    AcDbDatabase* db = database();
    if (!db)
        return Acad::eNoDatabase;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    cadhost::db::HostWork work;
    if (style_.isNull())
        style_ = acdbCurrentTableStyle(db);
    // Rows grow to fit their texts' lines (a line is 1.5 times its height apart, as multiline texts set it).
    for (int r = 0; r < numRows(); ++r)
        for (int c = 0; c < numColumns(); ++c) {
            int r0 = r, r1 = r;
            if (isMergedCell(r, c, &r0, &r1) && r0 != r1)
                continue;
            const int lines = cadhost::db::textLines(textString(r, c));
            if (lines == 0)
                continue;
            const double needed = textHeight(r, c) * (1 + 1.5 * (lines - 1)) + 2 * vertCellMargin();
            if (rowHeights_[size_t(r)] < needed)
                rowHeights_[size_t(r)] = needed;
        }
    cadhost::db::TablePicture picture(*this, db);
    picture.make();
    AcDbObjectId blockId = blockTableRecord();
    auto* block = cadhost::db::objectOf<AcDbBlockTableRecord>(blockId);
    if (!block || blockId.isErased() || copied_) {
        blockId = cadhost::db::newAnonymousBlock(db, L"*T");
        block = cadhost::db::objectOf<AcDbBlockTableRecord>(blockId);
        if (!block)
            return Acad::eNoDatabase;
        AcDbBlockReference::setBlockTableRecord(blockId);
    }
    cadhost::db::replaceBlockEntities(db, blockId, picture.entities());
    AcDbBlockReference::setRotation(std::atan2(direction_.y, direction_.x));
    stale_ = copied_ = false;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTable::subClose() {
    // A table changed while it was open for write shows the change: its block is made anew.
    if ((stale_ || copied_ || blockTableRecord().isNull()) && isWriteEnabled() && isDatabaseResident() &&
        database()->impl()->reading == 0)
        recomputeTableBlock(true);
    return AcDbBlockReference::subClose();
}

Acad::ErrorStatus AcDbTable::subTransformBy(const AcGeMatrix3d& matrix) {
    if (Acad::ErrorStatus s = AcDbBlockReference::subTransformBy(matrix); s != Acad::eOk)
        return s;
    direction_.set(std::cos(AcDbBlockReference::rotation()), std::sin(AcDbBlockReference::rotation()), 0);
    return Acad::eOk;
}

AcGePoint3d AcDbTable::cellPosition(int row, int column) const {
    if (!cellAt(row, column))
        return position();
    const bool down = flowDirection() == AcDb::kTtoB;
    double x = 0, y = 0;
    for (int c = 0; c < column; ++c)
        x += columnWidth(c);
    for (int r = 0; r < row; ++r)
        y += down ? -rowHeight(r) : rowHeight(r);
    AcGePoint3d local(x, y, 0);
    local.transformBy(blockTransform());
    return local;
}

bool AcDbTable::hitTest(const AcGePoint3d& point, int& row, int& column) const {
    AcGePoint3d local = point;
    local.transformBy(blockTransform().inverse());
    const bool down = flowDirection() == AcDb::kTtoB;
    const double along = local.x, across = down ? -local.y : local.y;
    if (along < 0 || across < 0)
        return false;
    double x = 0;
    for (column = 0; column < numColumns(); ++column)
        if (along <= (x += columnWidth(column)))
            break;
    double y = 0;
    for (row = 0; row < numRows(); ++row)
        if (across <= (y += rowHeight(row)))
            break;
    if (row >= numRows() || column >= numColumns())
        return false;
    int r0 = row, c0 = column;
    if (isMergedCell(row, column, &r0, nullptr, &c0))
        row = r0, column = c0;
    return true;
}
