// The host classes of the dimensions subsystem: the arc-length dimension KrArcDimension, the jogged
// large-radius dimension KrHugeRadius, the marker KrDbMarker and the association container
// KrDbContainer2. Their classes are registered at initialisation and deleted at unload; desc() is
// what the rest of the gate compares with. The entities and the container come with the dimensions.
#pragma once

#include "kernel/KrsHostClass.h"

class KrArcDimension {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
class KrHugeRadius {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
class KrDbMarker {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
class KrDbContainer2 {
public:
    KRS_HOST_CLASS_REGISTRATION()
};

// The association container's proxy flags: every change is allowed to its proxy.
constexpr int KRS_CONTAINER_PROXY_FLAGS = 3071; // 0xBFF
