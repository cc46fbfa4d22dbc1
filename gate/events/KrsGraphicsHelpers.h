// Helpers the graphics services share: the draw order of entities in their block and the pick
// aperture in drawing units. (The current space and the append are the kernel's, KrsCurrentSpace.h.)
#pragma once

#include "db_ids.h"
#include "windows.h"

// Moves the entities to the top (or the bottom) of the draw order of the block that owns the first
// one, with undo recording off meanwhile. S_FALSE for an empty list, E_FAIL when the first entity
// cannot be opened, else S_OK.
HRESULT krsSetDrawOrder(const AcDbObjectIdArray& ids, bool toTop);
// The host's pick box (PICKBOX pixels, 3 when 0) in drawing units of the active view; 1.0 after an
// error report when there is no working database.
double krsGetPickAperture();
