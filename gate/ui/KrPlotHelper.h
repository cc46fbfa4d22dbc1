// The document plotter KrPlotHelper: the platform creates it through the factory the gate registers
// under CLSID_KrPlotHelper at start-up. The plotter comes with the plotting helper; until then the
// factory creates nothing.
#pragma once

#include "KRSTypes/IKrObject.h"

#include "windows.h"

// {3A1B6A23-8D11-4E44-B96A-55D03E44E8BB}
inline constexpr CLSID CLSID_KrPlotHelper{
    0x3A1B6A23, 0x8D11, 0x4E44, {0xB9, 0x6A, 0x55, 0xD0, 0x3E, 0x44, 0xE8, 0xBB}};

// The factory: a new plotter with one reference, or a failure and null (E_NOTIMPL while the plotter
// is not built).
HRESULT krsCreatePlotHelper(IKrObject** object);
