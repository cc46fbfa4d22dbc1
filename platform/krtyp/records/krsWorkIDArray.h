// krsWorkIDArray: the platform's list of work ids, exactly a KrsArray of krsWorkID (20-byte stride,
// the array's four-field header), as it crosses interface calls.
#pragma once

#include "krsWorkID.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsWorkIdElements.h"

class krsWorkIDArray : public KrsArray<krsWorkID> {
public:
    krsWorkIDArray() = default;
    krsWorkIDArray(const krsWorkIDArray& other) : KrsArray<krsWorkID>() { *this = other; }
    krsWorkIDArray& operator=(const krsWorkIDArray& other) {
        KrsArray<krsWorkID>::operator=(other);
        return *this;
    }
};
