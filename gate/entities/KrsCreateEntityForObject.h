// The host entity that carries one platform object (a platform entity by the object's type), and the
// explode of a platform entity into the platform objects it gives instead of its primitives.
#pragma once

#include "IKrObjects/IKrObjects.h"
#include "host_api.h"

// 0 with a new host entity (the caller's, in no database) for the object: a host-entity wrapper or a
// geometry object becomes the entity that stands for it; any other platform object is carried by a
// platform entity of its type (a plain krsDbObject for a type without a host class of its own), which
// takes the database defaults and the layer of `reference` (when given). E_FAIL when nothing was made
// (E_INVALIDARG without an object).
HRESULT krsCreateEntityForObject(AcDbEntity*& entity, IKrDbObject* object, const AcDbEntity* reference);

// When the platform entity explodes into platform objects (its answer 0): a host entity for each object
// (one that cannot be made is left out), announced to its object (update), appended to `entities`; true.
// False when it gives its primitives instead (nothing appended).
bool krsExplodeIntoPlatformObjects(IKrEntity* sink, const AcDbEntity* owner, AcDbVoidPtrArray& entities);
