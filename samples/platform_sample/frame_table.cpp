// A titled frame's cells (frame_table.h).
#include "frame_table.h"

// Maps a drawing point to a row of the titled frame and tells which cell may be edited in place,
// working from the placement that the derived class supplies.
HRESULT FrameTable::getCellAt(const KrGePoint3d& point, int32_t* row, int32_t* column) {
    if (!row || !column)
        return E_POINTER;
    const KrGeVector3d x = tableXAxis(), y = tableYAxis();
    if (x.lengthSqrd() == 0 || y.lengthSqrd() == 0)
        return S_FALSE;
    const KrGeVector3d offset = point - tableCorner();
    // Dividing by the squared length undoes the axis scale: x = (2,0,0) and offset (6,0,0) give u
    // = 12/4 = 3.
    const double u = offset.dotProduct(x) / x.lengthSqrd(), v = offset.dotProduct(y) / y.lengthSqrd();
    if (u < 0 || u > tableWidth() || v < 0 || v > tableHeight() + titleStripHeight())
        return S_FALSE;
    *row = v >= tableHeight() ? 0 : 1;
    *column = 0;
    return S_OK;
}

HRESULT FrameTable::isCellEditableInPlace(int32_t row, int32_t column) {
    return row == 0 && column == 0 ? S_OK : S_FALSE;
}
