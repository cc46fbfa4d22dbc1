// The factory of raster image reference wrappers (CKrImageRef), registered with the platform's object
// manager at the platform start.
#pragma once

#include "KRSTypes/IKrObject.h"

#include "windows.h"

// {00000025-0001-AAAA-AAAA-050B00000000}
inline constexpr CLSID CLSID_KrImageReference{
    0x00000025, 0x0001, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
// A new raster image reference wrapper with one reference, or a failure and null.
HRESULT krsCreateImageReference(IKrObject** object);
