// PIPE and PIPES: the sample's platform type with a host class of its own and filed properties, added
// to drawings through the document's addObject; registered at KRSInit and taken back at KRSUnInit.
#pragma once

#include "krsWorkID.h"

class IKrContext;
class IKrObjManager;

void registerPipeEntity(IKrContext* context, IKrObjManager* objects);
void unregisterPipeEntity(IKrObjManager* objects);
// The work id of the pipe made last; false when there is none.
bool lastPipeId(krsWorkID& id);
