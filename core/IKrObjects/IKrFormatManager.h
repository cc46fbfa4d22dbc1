// IKrFormatManager: the platform's formats of drawing units and sheets, reached through the types
// library's global gpKrFormatManager. A plain table of operations; slot 1 converts a value into the
// drawing's units, slot 2 finds the sheet format around a point (the zoom of the edit clicks frames
// it). The other slots are placeholders until their callers declare them.
#pragma once

#include "IKrObjects/KrsPlaceholderSlot.h"
#include "KrGeL.h"

#include "windows.h"

#include <cstdint>

class IKrDbEntity;

// {F000001C-0004-AAAA-AAAA-050B00000000}: the kind of the platform's sheet formats.
inline constexpr GUID KRS_FORMAT_KIND{
    0xF000001C, 0x0004, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};

class IKrFormatManager {
public:
    KRS_PLACEHOLDER_SLOT(IKrFormatManager, 0)
    // 1: the factor of the drawing units for a value (the native gate passes value, 0, value)
    virtual double GetUnitsFactor(double value, int32_t kind, double reference) = 0;
    // 2: the sheet format (a platform entity of the format kind) whose extents, placed by its placement
    // matrix, hold the point in x and y, with a reference; S_FALSE and null when there is none
    virtual HRESULT GetFormatAt(const KrGePoint3d& point, IKrDbEntity** format) = 0;

protected:
    IKrFormatManager() = default;
    ~IKrFormatManager() = default;
};
