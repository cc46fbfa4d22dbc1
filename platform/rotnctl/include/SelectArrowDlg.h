// The controls library's arrowhead chooser: a small window at a screen point that shows the arrowhead
// kinds an object allows and lets the person choose one.
#pragma once

#include "IKrObjects/IKrArrowHost.h"
#include "RotnCtl.h"

// Shows the chooser for `count` kinds (`allowed`; none: every kind, 0 to 23), the current one being
// *kind, at (x, y) in screen coordinates, owned by `parent`. 0 and the chosen kind in *kind when the
// person chose one; 1 when the chooser was closed without a choice; E_INVALIDARG for no kind pointer.
ROTNCTL_API HRESULT SelectArrowDlg(KRS_ARROW* kind, int32_t x, int32_t y, const KRS_ARROW* allowed,
                                   int32_t count, HWND parent);
