// The factory of surface bodies. They come with the geometry conversion; until then the factory
// creates nothing and answers E_NOTIMPL.
#pragma once

#include "KRSTypes/IKrObject.h"

#include "windows.h"

// {10000202-0018-AAAA-AAAA-050B00000000}
inline constexpr CLSID CLSID_KrSurfaceBody{
    0x10000202, 0x0018, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
// A new surface body with one reference, or a failure and null.
HRESULT krsCreateSurfaceBody(IKrObject** object);
