// FRAME: the sample's platform type that draws (a titled frame) and the command that puts one into the
// drawing through the gate, registered at KRSInit and taken back at KRSUnInit.
#pragma once

class IKrContext;
class IKrObjManager;

void registerFrameEntity(IKrContext* context, IKrObjManager* objects);
void unregisterFrameEntity(IKrObjManager* objects);
// The module's host application record: a module whose objects are in a drawing stays loaded until
// the host's end (the drawing may close after the platform has stopped).
void keepFrameModuleRecord(void* applicationRecord);
