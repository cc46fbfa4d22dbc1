// The block the gate appends new entities to: the current space of the working drawing, and the
// append itself.
#pragma once

#include "windows.h"

class AcDbEntity;
class AcDbObjectId;

// "*Paper_Space" when the working drawing shows a layout's paper (TILEMODE 0, CVPORT 1), otherwise
// "*Model_Space".
const wchar_t* krsGetCurrentSpaceName();
// Appends `entity` to the block named `blockName` of the working database (the caller holds the
// document lock). S_OK with `id` set; E_INVALIDARG for a null entity or name, E_FAIL when there is no
// working database, no such block or the block refuses the entity (which then stays the caller's).
HRESULT krsAppendEntityToSpace(AcDbEntity* entity, AcDbObjectId& id, const wchar_t* blockName);
