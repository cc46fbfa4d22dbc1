// The scoped module resource override.
#include "kernel/KrsResourceOverride.h"

#include "kernel/KrsGateModule.h"
#include "host_api.h"

KrsResourceOverride::KrsResourceOverride() {
    acDocManager->pushResourceHandle(gGateModule.extension.hResource);
}

KrsResourceOverride::~KrsResourceOverride() {
    // Pops whatever handle is on top, so overrides must end in the reverse order of their
    // creation.
    acDocManager->popResourceHandle();
}
