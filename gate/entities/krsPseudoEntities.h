// The six pseudo entities: native host entities (line, circle, arc, lightweight polyline, ellipse,
// hatch) that also carry one platform object. Their classes are registered at initialisation, in this
// order, and deleted at unload; the entities themselves come with the platform entity host.
#pragma once

#include "kernel/KrsHostClass.h"

class krsPseudoLine {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
class krsPseudoCircle {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
class krsPseudoArc {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
class krsPseudoPolyline {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
class krsPseudoEllipse {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
class krsPseudoHatch {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
