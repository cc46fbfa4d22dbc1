// The factory of block reference wrappers (CKrBlockRef), registered with the platform's object
// manager at the platform start.
#pragma once

#include "KRSTypes/IKrObject.h"

#include "windows.h"

// {00000015-0001-AAAA-AAAA-050B00000000}
inline constexpr CLSID CLSID_KrBlockReference{
    0x00000015, 0x0001, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
// A new block reference wrapper with one reference, or a failure and null.
HRESULT krsCreateBlockReference(IKrObject** object);
