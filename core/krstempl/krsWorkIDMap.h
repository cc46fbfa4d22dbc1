// krsWorkIDMap: a map from work id to work id (the key hashed by reference, the XOR of its GUID's
// four words; keys equal by GUID), with node blocks of 10 and raw access on.
#pragma once

#include "krsWorkID.h"
#include "krstempl/KrsMap.h"
#include "krstempl/KrsWorkIdElements.h"

class krsWorkIDMap : public KrsMap<krsWorkID, const krsWorkID&, krsWorkID, const krsWorkID&> {
    using Base = KrsMap<krsWorkID, const krsWorkID&, krsWorkID, const krsWorkID&>;

public:
    krsWorkIDMap() : Base(10, true) {}
    krsWorkIDMap(const krsWorkIDMap& other) : krsWorkIDMap() { Base::operator=(other); }
    krsWorkIDMap& operator=(const krsWorkIDMap& other) {
        Base::operator=(other);
        return *this;
    }

    // The id stored as its own value.
    void SetAtSelf(const krsWorkID& id) { SetAt(id, id); }
};
