// The display transform of a paper-space viewport and the scale of the active platform view.
#pragma once

#include "acge.h"
#include "host_api.h"

// The matrix that maps model coordinates seen through the viewport to paper coordinates; `matrix`
// is left unchanged when the viewport cannot be opened.
void krsGetViewportTransform(AcDbObjectId viewportId, AcGeMatrix3d& matrix);
// The scale of the active document's native view: 1 / the larger of its X and Y axis lengths; 1.0
// when there is no active document or view.
double krsGetActiveViewScale();
