// The match-properties extension of krsDbObject: the host's MATCHPROP command copies a source
// entity's properties to a platform entity through it. One module-level object, added to the class
// krsDbObject at initialisation (addX) and removed at unload (delX).
#pragma once

#include "host_api.h"

class CBaseMatchProperties : public AcDbMatchProperties {
public:
    // The host properties chosen in `flags` (colour, line weight, layer, linetype, linetype scale, in
    // this order) and the visibility, always, sub-entities included; then, when both entities carry
    // platform objects with platform entities, the target's takes the source's properties and the
    // target object updates itself.
    void copyProperties(AcDbEntity* source, AcDbEntity* target, unsigned int flags) const override;
};

extern CBaseMatchProperties gBaseMatchProperties;
