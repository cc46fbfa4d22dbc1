// The match-properties protocol: the host's MATCHPROP command copies the properties of a source
// entity to a target through the AcDbMatchProperties extension of the target's class (queryX).
#pragma once

#include "db_all.h"

// Flags of the properties the person chose to copy.
constexpr unsigned int kColorFlag = 0x1;
constexpr unsigned int kLayerFlag = 0x2;
constexpr unsigned int kLtypeFlag = 0x4;
constexpr unsigned int kLtscaleFlag = 0x10;
constexpr unsigned int kLweightFlag = 0x100;

class AcDbMatchProperties : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbMatchProperties)
    // Copies the chosen properties of `source` to `target` (open for write).
    virtual void copyProperties(AcDbEntity* source, AcDbEntity* target, unsigned int flags) const = 0;
};
