// The drawing standards: the platform's linetypes, text style and settings written into a drawing.
// They come with the host database utilities; until then applying them answers E_NOTIMPL and
// changes nothing.
#pragma once

#include "host_api.h"

#include "windows.h"

// Applies the drawing standards to the database (interactive: the user is asked; quiet: no
// messages).
HRESULT krsApplyDrawingStandards(AcDbDatabase* database, int interactive, int quiet);
// Loads standard linetypes from the standard's linetype file into the database: index 0 the
// standard's set, another index the standard linetype of that code. Loads nothing until the drawing
// standards are built.
void krsLoadStandardLinetypes(AcDbDatabase* database, int32_t index);
