// The gate's host entry point. The entry point under the profile's name (acrxEntryPoint,
// zcrxEntryPoint) is generated for each deliverable (KrsGateEntryPoint.cpp.in) and calls
// krsGateEntryPoint; the library entry point DllMain is the kernel's (kernel/KrsGateModule.cpp).
#pragma once

#include "host_api.h"
#include "kernel/KrsGateExport.h"

// The host's application messages: kInitAppMsg, kUnloadAppMsg, kLoadDwgMsg and kInitDialogMsg; all
// others are ignored. Answers kRetOK (0) for every message.
AcRx::AppRetCode krsGateEntryPoint(AcRx::AppMsgCode message, void* applicationRecord);
