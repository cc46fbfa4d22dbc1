// The cells of a platform table as the gate asks for them: an object that answers IKrTable (IKrObjects.h)
// registers this part for IID_IKrTable. The gate asks for the cell at a point of the table's own
// coordinates and whether that cell is edited in place (a Ctrl+click on it edits it there). Kept apart
// from IKrObjects.h, which nearly every source includes.
#pragma once

#include "IKrObjects/IKrObjects.h"

struct IKrTableCells : public IKrTable {
    // the cell (row, column) at the point; S_FALSE when no cell is there
    virtual HRESULT getCellAt(const KrGePoint3d& /*point*/, int32_t* /*row*/, int32_t* /*column*/) {
        return E_NOTIMPL;
    }
    // S_OK when the cell is edited in place, S_FALSE when it is not
    virtual HRESULT isCellEditableInPlace(int32_t /*row*/, int32_t /*column*/) { return E_NOTIMPL; }

protected:
    ~IKrTableCells() = default;
};
