// The factory of the low-level gate (IKrLowLevelGate): a new CKrLowLevelGate per request, with one
// reference. The platform start registers it under the interface type at KRSInit.
#pragma once

#include "KRSTypes/IKrObject.h"

#include "windows.h"

// {00000044-0001-AAAA-AAAA-050B00000000}
inline constexpr CLSID CLSID_KrLowLevelGate{
    0x00000044, 0x0001, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
// The low-level gate with one reference, or a failure and null.
HRESULT krsCreateLowLevelGate(IKrObject** object);
