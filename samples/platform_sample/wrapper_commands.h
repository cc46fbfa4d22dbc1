// WRAPPERS, WRAPEDIT and WRAPFIELD: the drawing's host entities seen as platform objects through the
// native gate and the host-object wrappers.
#pragma once

#include "IKrObjects/IKrObjects.h"
#include "host_api.h"

#include <vector>

class IKrContext;

// The host ids of the working drawing's model space entities, in drawing order.
std::vector<AcDbObjectId> modelSpaceEntities();
// The platform object of a host entity through the native gate (null when the gate has none).
MComQIPtr<IKrDbEntity> platformEntity(AcDbObjectId id);

// Registers the three commands through the context.
void registerWrapperCommands(IKrContext* context);
