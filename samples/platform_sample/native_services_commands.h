// The sample's platform commands over the native gate's object services: KINDS (the platform kind,
// handle and draw order of objects from the pickfirst set or chosen at the command line) and TOTOP
// (an object found by its handle moved to the top of the draw order) SYSVAR (a host system
// variable set and read by its number) and PROGRESS (a loop reported through the progress meter).
#pragma once

#include "krsWorkIDArray.h"

class IKrContext;
class IKrNativeGate;

void registerNativeServicesCommands(IKrContext* context);
// The work ids of the pickfirst set, else of the objects chosen at the command line; false for none.
bool chooseObjects(IKrNativeGate* gate, krsWorkIDArray& ids);
