// The gate's settings as the platform start sees them: KRSInit subscribes the parameters sink
// (CParamsManager) and registers the gate's parameter groups and parameters; KRSUnInit unsubscribes
// the sink again.
#pragma once

#include "windows.h"

// Subscribes the parameters sink to the platform context (with the module's cookie), then registers
// the groups and parameters with the platform's parameter registry: the group "1" and parameters 5, 6
// and 7 only when the context has the component "std"; parameter 1038 defaults to false in product
// mode 8. Nothing is registered without a registry.
void krsRegisterGateSettings();
// Unsubscribes the parameters sink (IKrContext::Unadvise); the result of that call.
HRESULT krsUnadviseGateSettings();
