/*
 * Locks the gate's application record with the host once; a failed lock is tried again next call.
 */
#include "events/KrsKeepGateLoaded.h"

#include "kernel/KrsGateModule.h"

void krsKeepGateLoaded() {
    static bool locked = false;
    if (!locked && gGateModule.applicationRecord && acrxDynamicLinker())
        locked = acrxDynamicLinker()->lockApplication(gGateModule.applicationRecord);
}
