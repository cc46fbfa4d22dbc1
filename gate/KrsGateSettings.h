// The gate's settings as the platform start sees them: KRSInit registers the gate's parameter groups
// and subscribes the parameters sink; KRSUnInit unsubscribes it again.
#pragma once

#include "windows.h"

// Registers the gate's settings with the platform's parameter manager and subscribes the parameters
// sink to the platform context.
void krsRegisterGateSettings();
// Unsubscribes the parameters sink (IKrContext::Unadvise); the result of that call.
HRESULT krsUnadviseGateSettings();
