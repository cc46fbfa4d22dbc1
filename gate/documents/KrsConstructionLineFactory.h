// The factory of the construction-line service object (CKrConstructionLine), registered with the
// platform's object manager at the platform start.
#pragma once

#include "KRSTypes/IKrObject.h"

#include "windows.h"

// {00000001-000B-AAAA-AAAA-050B00000000}
inline constexpr CLSID CLSID_KrConstructionLine{
    0x00000001, 0x000B, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
// A new construction line with one reference, or a failure and null.
HRESULT krsCreateConstructionLine(IKrObject** object);
