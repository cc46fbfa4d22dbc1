// The entities whose persistent reactors are not all attached yet (an object they refer to has no host
// object yet): the host reactor keeps the list, empties it at every command start and synchronises
// them again at the command's end. The wrappers below it queue their work ids here.
#pragma once

#include "krstempl/krsWorkIDMap.h"

// The host reactor's list while it is installed, else null.
extern krsWorkIDMap* gpPendingReactorSync;

// Queues an entity's work id (nothing while no list is installed).
void krsQueueReactorSync(const krsWorkID& id);
