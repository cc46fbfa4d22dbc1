// The scoped module resource override.
#include "KrsResourceOverride.h"

#include "KrsGateModule.h"
#include "host_api.h"

// Pushed here and popped in the destructor, so overlapping overrides must end in reverse order.
KrsResourceOverride::KrsResourceOverride() {
    acDocManager->pushResourceHandle(gGateModule.extension.hResource);
}

KrsResourceOverride::~KrsResourceOverride() {
    acDocManager->popResourceHandle();
}
