// The native gate's selection services' module state: the objects waiting for the "EraseObj"
// command, and the switch that has direct deletes erase at once instead.
#pragma once

#include "krsWorkIDArray.h"

// Filled by the native gate's direct delete; "EraseObj" erases and empties it.
extern KrsArray<krsWorkID> gKrsPendingDelete;
// Not 0: direct deletes erase the host entities at once.
extern int gKrsDirectErase;

// The body of the platform command "EraseObj": the pending objects are erased through the platform
// object manager, last to first, and the list is emptied.
void krsEraseObjCommand(void* data);
