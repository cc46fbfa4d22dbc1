// A titled frame seen as a table of one column (IKrTable, its cells IKrTableCells): row 0 the title strip
// above the outline, edited in place (a Ctrl+click on the title runs the platform's in-place edit); row 1 the
// frame's inside, which is not.
#pragma once

#include "IKrObjects/IKrTableCells.h"

class FrameTable : public IKrTableCells {
public:
    // The cell at a point of the drawing, from the frame's placement.
    HRESULT getCellAt(const KrGePoint3d& point, int32_t* row, int32_t* column) override;
    HRESULT isCellEditableInPlace(int32_t row, int32_t column) override;

protected:
    ~FrameTable() = default;
    // The frame's placement: its corner, axes (carrying its scale), size and the title strip's height.
    virtual KrGePoint3d tableCorner() const = 0;
    virtual KrGeVector3d tableXAxis() const = 0;
    virtual KrGeVector3d tableYAxis() const = 0;
    virtual double tableWidth() const = 0;
    virtual double tableHeight() const = 0;
    virtual double titleStripHeight() const = 0;
};
