// Appending a platform object to a drawing's model space inside a new krsDbObject: the entry a
// platform module calls (found by name in the gate module) until the platform's own adding of objects
// to documents reaches the gate.
#pragma once

#include "kernel/KrsGateExport.h"

#include "host_api.h"
#include "windows.h"

class IKrDbObject;

// The entity takes a reference on the object and is closed, which binds the object's work id to the
// new host id. E_INVALIDARG without an object or a drawing (none given and no working drawing),
// E_FAIL when the model space cannot be opened or refuses the entity. The new host id goes to `id`
// when given.
extern "C" KRS_GATE_EXPORT HRESULT krsAppendPlatformObject(IKrDbObject* object, AcDbDatabase* database,
                                                           AcDbObjectId* id);
