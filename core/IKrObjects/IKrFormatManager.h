// IKrFormatManager: the platform's formats of drawing units and sheets, reached through the types
// library's global gpKrFormatManager. A plain table of operations; slot 1 converts a value into the
// drawing's units. The other slots are placeholders until their callers declare them.
#pragma once

#include "IKrObjects/KrsPlaceholderSlot.h"

#include "windows.h"

#include <cstdint>

class IKrFormatManager {
public:
    KRS_PLACEHOLDER_SLOT(IKrFormatManager, 0)
    // 1: the factor of the drawing units for a value (the native gate passes value, 0, value)
    virtual double GetUnitsFactor(double value, int32_t kind, double reference) = 0;

protected:
    IKrFormatManager() = default;
    ~IKrFormatManager() = default;
};
