// The gate's host entry point and the symbols the gate module exports. The entry point under the
// profile's name (acrxEntryPoint, zcrxEntryPoint) is generated with the profile and calls
// krsGateEntryPoint; the library entry point DllMain is KrsGateModule.cpp's.
#pragma once

#include "host_api.h"

// A symbol other modules and the host find in the gate module by name.
#define KRS_GATE_EXPORT __attribute__((visibility("default")))

// The host's application messages: kInitAppMsg, kUnloadAppMsg, kLoadDwgMsg and kInitDialogMsg; all
// others are ignored. Answers kRetOK (0) for every message.
AcRx::AppRetCode krsGateEntryPoint(AcRx::AppMsgCode message, void* applicationRecord);
