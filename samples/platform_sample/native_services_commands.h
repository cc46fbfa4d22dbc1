// The sample's platform commands over the native gate's object services: KINDS (the platform kind,
// handle and draw order of objects from the pickfirst set or chosen at the command line) and TOTOP
// (an object found by its handle moved to the top of the draw order) SYSVAR (a host system
// variable set and read by its number) and PROGRESS (a loop reported through the progress meter).
#pragma once

class IKrContext;

void registerNativeServicesCommands(IKrContext* context);
