// Whether a host object belongs to the platform, by its host class.
#pragma once

#include "host_api.h"

// The platform entity (krsDbObject and every class derived from it, and any class whose name begins
// with "krsDbObject"), the pseudo entities (names beginning with "krsPseudo") and the gate's other
// custom classes: KrArcDimension, KrHugeRadius, KrDbMarker, KRSHLPrimitive, KrDbGraphicsContainer.
bool krsIsPlatformFamilyObject(const AcRxObject* object);
// Objects that already carry a platform object: the platform entity (any derived class) and exactly
// the six pseudo entity classes (not classes derived from them).
bool krsIsPlatformManagedEntity(const AcRxObject* object);
// The platform entity itself: krsDbObject and every class derived from it.
bool krsIsPlatformEntity(const AcRxObject* object);
