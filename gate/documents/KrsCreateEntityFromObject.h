// The host entity that stands for one platform object: the entity of a geometry object, a platform
// entity for a host-entity wrapper of the platform's own kind, or (with the dimension subsystem) a
// host dimension for a platform dimension.
#pragma once

#include "IKrObjects/IKrObjects.h"
#include "host_api.h"

// 1 when the object is a host-entity wrapper already bound to a host entity (nothing made); 0 with a
// new entity (the caller's, in no database); E_FAIL when nothing was made.
HRESULT krsCreateEntityFromObject(AcDbEntity*& entity, IKrObject* object, AcDbEntity* reference);
