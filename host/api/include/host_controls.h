// Controls of the host's user-interface library that applications place in their own dialogs.
#pragma once

#include "db_ids.h"
#include "mfc_controls.h"

// A combo box of the working drawing's linetypes. AddItems fills it with every linetype of the
// linetype table, in table order; an item's data (its cargo) names the linetype, and
// DrawItemImage draws that linetype's pattern into a rectangle: a line through the rectangle's
// middle in the window text colour, the pattern repeated twice across its width (dashes as line
// pieces, dots as one pixel, gaps left out); a continuous linetype as one line.
class CAcUiLineTypeComboBox : public CComboBox {
public:
    CAcUiLineTypeComboBox() = default;

    // Empties the box and adds the working drawing's linetypes; the number of items added.
    virtual int AddItems();
    // The linetype an item's cargo names (null for an index without item).
    AcDbObjectId itemLinetypeId(int index) const;
    // The index of the item of a linetype; -1 when the box has none.
    int findLinetypeItem(const AcDbObjectId& linetype) const;

protected:
    virtual void DrawItemImage(CDC& dc, CRect& rect, DWORD_PTR cargo);
};
