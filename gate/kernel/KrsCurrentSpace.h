// The block the gate appends new entities to: the current space of the working drawing, and the
// append itself.
#pragma once

#include "host_status.h"
#include "windows.h"

class AcDbEntity;
class AcDbObject;
class AcDbObjectId;

// The block name of the space where new entities go: "*Model_Space" in model space (TILEMODE not 0)
// or while a floating viewport of a layout is active (CVPORT not 1); otherwise the name of the
// working database's current layout block (for example "*Paper_Space"). Null when that block cannot
// be read. The text stays valid until the next call (the host's main thread only).
const wchar_t* krsGetCurrentSpaceName();
// Appends `entity` to the block named `blockName` of the working database (the caller holds the
// document lock). S_OK with `id` set; E_INVALIDARG for a null entity or name, E_FAIL when there is no
// working database, no such block or the block refuses the entity (which then stays the caller's).
HRESULT krsAppendEntityToSpace(AcDbEntity* entity, AcDbObjectId& id, const wchar_t* blockName);
// The same append for the graphics services, answering the host status: while it appends,
// gGateIsWriting is set (the host reactor ignores the change). On success the entity is closed and
// `id` (when given) receives its id. The flag is cleared and the block closed on every path; on
// failure the entity stays the caller's, open as it was.
Acad::ErrorStatus krsAppendEntityToSpace(AcDbEntity* entity, AcDbObjectId* id, const wchar_t* blockName);
Acad::ErrorStatus krsAppendEntityToSpace(AcDbObject* entity, AcDbObjectId* id, const wchar_t* blockName);
