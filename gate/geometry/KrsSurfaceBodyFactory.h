// The factory of surface bodies (KrAcadSurfaceBodyImpl), registered with the platform's object
// manager at the platform's start. The ZWCAD build has no surface bodies.
#pragma once

#include "KRSTypes/IKrObject.h"

#include "windows.h"

// {10000202-0018-AAAA-AAAA-050B00000000}
inline constexpr CLSID CLSID_KrSurfaceBody{
    0x10000202, 0x0018, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
// A new surface body with one reference (result 0); E_NOTIMPL and null in the ZWCAD build.
HRESULT krsCreateSurfaceBody(IKrObject** object);
