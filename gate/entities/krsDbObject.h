// The platform entity host's custom entity krsDbObject (parent AcDbCurve): it carries one platform
// object in a host drawing. Its class is registered at initialisation and deleted at unload; desc() is
// the class every class the native gate registers for a platform type derives from. The entity itself
// (construction, the mixin, filing, drawing) comes with the platform entity host and completes this
// declaration.
#pragma once

#include "kernel/KrsHostClass.h"

class krsDbObject {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
