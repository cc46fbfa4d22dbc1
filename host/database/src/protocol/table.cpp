// The entity protocol of tables: as block references of their picture (edges, snaps, the insertion point
// as grip, explode into the picture's lines and texts), and LIST with the style, the grid's size and the
// cells' texts.
#include "protocol/native.h"

#include "db_table.h"

namespace cadhost::db::protocol {
namespace {

// Treats a table as a block reference by forwarding geometry, grips, stretching, snaps, explode
// and plane to the protocol registered for that class. The entity is passed on unchanged, which
// works because a table is itself derived from a block reference. Only the listing is the table's
// own: it prints the style and overall size, then walks the grid row by row.
class TableProtocol : public Native {
public:
    // Looks the protocol up on each call instead of storing it at start-up, since the order in
    // which static objects of different source files are initialised is not fixed. If nothing is
    // registered, a plain Native answers with the base behaviour, so callers get a valid reference
    // either way.
    static const Native& reference() {
        static const Native none;
        const Native* found = nativeNamed(L"AcDbBlockReference");
        return found ? *found : none;
    }
    geo::Pieces edges(const AcDbEntity& entity) const override { return reference().edges(entity); }
    Acad::ErrorStatus explode(const AcDbEntity& entity, AcDbVoidPtrArray& entities) const override {
        return reference().explode(entity, entities);
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        reference().gripPoints(entity, points);
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        return reference().moveGripPoints(entity, indices, offset);
    }
    void stretchPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        reference().stretchPoints(entity, points);
    }
    Acad::ErrorStatus moveStretchPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                        const AcGeVector3d& offset) const override {
        return reference().moveStretchPoints(entity, indices, offset);
    }
    // Has to be forwarded together with snapPoints, so that the choice of edge snapping matches
    // the protocol that supplies the points.
    bool snapsOnEdges() const override { return reference().snapsOnEdges(); }
    void snapPoints(const AcDbEntity& entity, AcDb::OsnapMode mode, const SnapQuery& query,
                    AcGePoint3dArray& points) const override {
        reference().snapPoints(entity, mode, query, points);
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        return reference().plane(entity, plane, planarity);
    }
    void list(const AcDbEntity& entity) const override {
        const auto& table = static_cast<const AcDbTable&>(entity);
        // The style may not resolve to an object; the listing then shows a question mark instead
        // of dereferencing null.
        const auto* style = objectOf<AcDbTableStyle>(table.tableStyle());
        listLine(L"    style " + std::wstring(style ? style->getName() : L"?") + L"  rows " +
                 std::to_wstring(table.numRows()) + L"  columns " + std::to_wstring(table.numColumns()));
        listLine(L"    position " + pointText(table.position()) + L"  width " + number(table.width()) +
                 L"  height " + number(table.height()));
        for (int r = 0; r < table.numRows(); ++r)
            for (int c = 0; c < table.numColumns(); ++c) {
                // The range starts as the cell itself and is passed by address for isMergedCell to
                // report the merged block's first and last row and column.
                int r0 = r, r1 = r, c0 = c, c1 = c;
                const bool merged = table.isMergedCell(r, c, &r0, &r1, &c0, &c1);
                // A merged block is listed once, at its first cell. For a block from 0,0 to 0,2
                // the cells 0,1 and 0,2 are skipped because c0 = 0 differs from their column.
                if (merged && (r0 != r || c0 != c))
                    continue;
                const std::wstring text = table.textString(r, c);
                // Empty single cells are left out to keep the list short, but an empty merged
                // block is still printed since its extent is information in itself.
                if (text.empty() && !merged)
                    continue;
                std::wstring line = L"    cell " + std::to_wstring(r) + L"," + std::to_wstring(c);
                // Adds the block's last cell, so the example above reads "cell 0,0 to 0,2"; rows
                // and columns count from 0.
                if (merged)
                    line += L" to " + std::to_wstring(r1) + L"," + std::to_wstring(c1);
                listLine(line + L"  \"" + text + L"\"");
            }
    }
};

const TableProtocol kTable;
const bool kTableRegistered = registerNative(L"AcDbTable", &kTable);

} // namespace
} // namespace cadhost::db::protocol
