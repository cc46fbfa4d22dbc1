// KrRxObjectExtension: a bare protocol-extension class of the gate (parent AcRxObject, no
// pseudo-constructor, no DXF name, proxy flags 0). Other parts of the gate query host classes for it.
#pragma once

#include "host_api.h"

class KrRxObjectExtension : public AcRxObject {
public:
    // The descriptor: looked up once by name in the host's "ClassDictionary" and kept.
    static AcRxClass* desc();
    // Registration: with a descriptor kept and a class of the name in the dictionary, nothing when it is
    // the kept one; another one is a clash, which aborts the host with "Class mismatch" where the build
    // profile says so. Otherwise a new class is made and kept. Answers the kept descriptor.
    static AcRxClass* rxInit();
    // Deletes the class and forgets the descriptor.
    static void rxUninit();
};
