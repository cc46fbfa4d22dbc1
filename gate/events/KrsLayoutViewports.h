// The paper-space viewports a cursor point can fall in, as the input service searches them: while paper
// space is current (TILEMODE 0, CVPORT 1) every viewport of the layout's paper space except viewport 1,
// otherwise none; the search runs from the last to the first.
#pragma once

#include "acge.h"
#include "host_api.h"

// The viewports of the working drawing's paper space other than viewport 1, in the order of the block;
// empty outside paper space or when the paper-space block cannot be opened (reported).
AcDbObjectIdArray krsLayoutViewports();
// The last of `viewports` whose rectangle holds the point in X and Y (|centre - point| at most half the
// width and half the height), with its display transform; a null id (and the transform untouched) when
// none holds it.
AcDbObjectId krsViewportUnder(const AcDbObjectIdArray& viewports, const AcGePoint3d& point,
                              AcGeMatrix3d& displayTransform);
