// KrRxObjectExtension: a bare protocol-extension class of the gate (parent AcRxObject, no
// pseudo-constructor, no DXF name, proxy flags 0). Other parts of the gate query host classes for it.
#pragma once

#include "host_api.h"

class KrRxObjectExtension : public AcRxObject {
public:
    // The descriptor: looked up once by name in the host's "ClassDictionary" and kept.
    static AcRxClass* desc();
    // Registration: nothing when the kept descriptor is the class of that name in the dictionary;
    // another class of that name is reported ("Class mismatch") and the registration refused (null),
    // the host going on. Otherwise a new class is made and kept. Answers the kept descriptor.
    static AcRxClass* rxInit();
    // Deletes the class this module made and forgets the descriptor.
    static void rxUninit();
};
