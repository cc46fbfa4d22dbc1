// The gate has no settings of its own yet: nothing to register, nothing to unsubscribe.
#include "KrsGateSettings.h"

void krsRegisterGateSettings() {}

HRESULT krsUnadviseGateSettings() {
    return S_OK;
}
