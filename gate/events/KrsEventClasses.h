// The host classes of the host-events subsystem: the highlight primitive KRSHLPrimitive and the two
// graphics containers (parent AcDbEntity each). Their classes are registered at initialisation and
// deleted at unload; the entities come with the highlight and transient graphics.
#pragma once

#include "kernel/KrsHostClass.h"

class KRSHLPrimitive {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
class KrDbGraphicsContainer {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
class KrDbGraphicsContainer3 {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
