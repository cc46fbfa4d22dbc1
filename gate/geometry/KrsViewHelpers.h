// The display transform of a paper-space viewport, the scale of the active platform view, and the size
// of the host's snap markers in a viewport.
#pragma once

#include "acge.h"
#include "host_api.h"

// The matrix that maps model coordinates seen through the viewport to paper coordinates; `matrix`
// is left unchanged when the viewport cannot be opened.
void krsGetViewportTransform(AcDbObjectId viewportId, AcGeMatrix3d& matrix);
// The scale of the active document's native view: 1 / the larger of its X and Y axis lengths; 1.0
// when there is no active document or view.
double krsGetActiveViewScale();
// The host's snap-marker size (pixels) in drawing units of the viewport being drawn: divided by the
// pixels per drawing unit in Y at the world point (1, 1, 0), perspective included. 0 without a context or
// when the viewport reports no pixels (the markers are then drawn at their own size).
double krsGetOsnapGlyphSize(AcGiViewportDraw* viewportDraw);
