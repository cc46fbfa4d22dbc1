// The gate's platform entries, exported by every gate deliverable: the platform core calls KRSInit
// once the module is loaded, KRSReInit once every platform module has run KRSInit, and KRSUnInit
// before the module is unloaded. KRSInit subscribes the events sink and registers the settings, the
// gate's platform commands and the factories of its object types; KRSReInit loads the resource
// module, switches the context menus and mouse-hook editing on and makes the commands kept while the
// context had the flag 0x1000000 host commands; KRSUnInit takes all of that down again.
#pragma once

#include "start/KrsGateEntry.h"

#include "windows.h"

#include <cstdint>

extern "C" {
// Its result carries nothing (S_OK).
KRS_GATE_EXPORT HRESULT KRSInit();
// 1 when the mouse-hook editing is on at the end, -1 when its hook could not be installed.
KRS_GATE_EXPORT int32_t KRSReInit();
// The result of unsubscribing the events sink.
KRS_GATE_EXPORT HRESULT KRSUnInit();
}

// The product's resource module, loaded at KRSReInit (null when it could not be loaded).
extern HMODULE ghResourceModule;

// The type ids the gate has registered with the object manager and not yet unregistered, in order.
int krsRegisteredFactoryCount();
GUID krsRegisteredFactory(int index);
