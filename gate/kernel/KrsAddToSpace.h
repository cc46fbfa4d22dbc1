// Appending a new host entity to a block table record through the gate's transactions: the one way
// the gate's wrappers and services put entities they make into a space or block.
#pragma once

#include "host_api.h"

// Opens `blockId` for write through the gate transaction, appends `entity` when the object is a block
// table record and closes it. True with `id` set on success; on failure the entity stays the caller's.
bool AddToSpace(AcDbEntity* entity, AcDbObjectId& id, AcDbObjectId blockId);
