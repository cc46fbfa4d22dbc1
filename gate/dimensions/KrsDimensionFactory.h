// The factory of the platform dimension type over host dimensions. It comes with the dimensions;
// until then it creates nothing and answers E_NOTIMPL.
#pragma once

#include "KRSTypes/IKrObject.h"

#include "windows.h"

// {00000011-0001-AAAA-AAAA-050B00000000}
inline constexpr CLSID CLSID_KrDbDimensionType{
    0x00000011, 0x0001, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
// A new platform dimension with one reference, or a failure and null.
HRESULT krsCreateDimension(IKrObject** object);
