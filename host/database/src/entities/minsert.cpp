// Block references repeated in rows and columns. DXF files them as an INSERT whose subclass is
// "AcDbMInsertBlock" (in place of "AcDbBlockReference"), with the columns (70), rows (71) and their
// spacing (44, 45) after the reference's own groups.
#include "filers/field_list.h"

#include <cmath>

// Adds a grid to a block reference: counts of columns and rows, and the distances between them.
// The constructor replaces unusable arguments with defaults, while the setters refuse them with
// eInvalidInput. One field list serves DWG both ways and DXF output, each time after the base
// class has filed its part. DXF input works differently: the base reads first, and the grid's
// groups are then picked out of those it kept.
CADHOST_RX_DEFINE_MEMBERS(AcDbMInsertBlock)

AcDbMInsertBlock::AcDbMInsertBlock(const AcGePoint3d& position, AcDbObjectId block, int columns, int rows,
                                   double columnSpacing, double rowSpacing)
    : AcDbBlockReference(position, block), columns_(columns > 0 ? columns : 1), rows_(rows > 0 ? rows : 1),
      columnSpacing_(std::isfinite(columnSpacing) ? columnSpacing : 0),
      rowSpacing_(std::isfinite(rowSpacing) ? rowSpacing : 0) {}

Acad::ErrorStatus AcDbMInsertBlock::setColumns(int columns) {
    // The counts are filed as int16, so 32767 is the largest that fits.
    if (columns < 1 || columns > 32767)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, columns_, columns);
}
Acad::ErrorStatus AcDbMInsertBlock::setRows(int rows) {
    if (rows < 1 || rows > 32767)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, rows_, rows);
}
Acad::ErrorStatus AcDbMInsertBlock::setColumnSpacing(double spacing) {
    // NaN and infinities are refused; zero and negative spacings pass.
    if (!std::isfinite(spacing))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, columnSpacing_, spacing);
}
Acad::ErrorStatus AcDbMInsertBlock::setRowSpacing(double spacing) {
    if (!std::isfinite(spacing))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, rowSpacing_, spacing);
}

namespace cadhost::db {

// The rows go to DXF after the reference's groups, in its subclass; reading takes them from the
// groups the reference's subclass left (dxfInFields below).
template <> const FieldList& FieldsOf<AcDbMInsertBlock>::list() {
    using M = AcDbMInsertBlock;
    // Each entry gives the DXF group, then the DWG slot: the column spacing is group 44 and slot
    // 2. Changing a slot changes the DWG layout for writing and reading alike.
    static const FieldList fields({
        int16(70, 0, &M::columns_),
        int16(71, 1, &M::rows_),
        real(44, 2, &M::columnSpacing_),
        real(45, 3, &M::rowSpacing_),
    });
    return fields;
}

} // namespace cadhost::db

using cadhost::db::FieldsOf;

Acad::ErrorStatus AcDbMInsertBlock::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbBlockReference::dwgOutFields(filer);
    return FieldsOf<AcDbMInsertBlock>::list().dwgOut(*this, filer);
}
Acad::ErrorStatus AcDbMInsertBlock::dwgInFields(AcDbDwgFiler* filer) {
    // The grid's fields follow the reference's in the stream, so they are not read once the base
    // has failed.
    if (AcDbBlockReference::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    return FieldsOf<AcDbMInsertBlock>::list().dwgIn(*this, filer);
}
Acad::ErrorStatus AcDbMInsertBlock::dxfOutFields(AcDbDxfFiler* filer) const {
    AcDbBlockReference::dxfOutFields(filer);
    return FieldsOf<AcDbMInsertBlock>::list().dxfOut(*this, filer);
}
Acad::ErrorStatus AcDbMInsertBlock::dxfInFields(AcDbDxfFiler* filer) {
    if (Acad::ErrorStatus status = AcDbBlockReference::dxfInFields(filer); status != Acad::eOk)
        return status;
    cadhost::db::KeptGroups* kept = impl()->kept.get();
    // With no kept groups there is nothing to take, and the counts and spacings stay as they were.
    if (!kept)
        return Acad::eOk;
    for (cadhost::db::KeptGroups::Subclass& subclass : kept->subclasses) {
        if (subclass.marker != L"AcDbBlockReference")
            continue;
        // Returning true claims a group for the grid; false leaves it among the kept ones.
        cadhost::db::takeGroups(subclass.groups, [&](const cadhost::db::DxfItem& g) {
            switch (g.code) {
            case 70:
                // A count of 0 or less becomes 1, as in the constructor, so the grid has at least
                // one column.
                columns_ = g.integer > 0 ? int(g.integer) : 1;
                return true;
            case 71:
                rows_ = g.integer > 0 ? int(g.integer) : 1;
                return true;
            case 44:
                columnSpacing_ = g.reals[0];
                return true;
            case 45:
                rowSpacing_ = g.reals[0];
                return true;
            default:
                return false;
            }
        });
    }
    return Acad::eOk;
}
