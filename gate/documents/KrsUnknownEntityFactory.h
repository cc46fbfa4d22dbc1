// The factory of wrappers of host entities whose class the platform does not know ("Non VQ
// entity", CKrUnknownEntity), registered with the platform's object manager at the platform start.
#pragma once

#include "KRSTypes/IKrObject.h"

#include "windows.h"

// {00000001-FEFE-AAAA-AAAA-050B00000000}
inline constexpr CLSID CLSID_KrUnknownEntity{
    0x00000001, 0xFEFE, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
// A new wrapper of a host entity of an unknown class with one reference, or a failure and null.
HRESULT krsCreateUnknownEntity(IKrObject** object);
