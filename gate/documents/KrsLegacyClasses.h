// Substitute host classes under the class names of earlier releases, so that old drawings open: each
// is to build an object of a current class (AcDbHugeRadius a KrHugeRadius, AcDbMarker a KrDbMarker,
// KrDbContainer a KrDbContainer2, AcDbRotnParams the old parameter object), and two stand in for the
// host's own table and arc-dimension classes while old drawings are converted. They are registered
// at initialisation and deleted at unload (KrsHostClasses.cpp); their creators and old-record readers
// come with the legacy classes.
#pragma once

#include "kernel/KrsHostClass.h"

class AcDbRotnParams {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
class AcDbHugeRadius {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
class AcDbMarker {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
class KrDbContainer {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
// The stand-in of the host's "AcDbTable" (registered only when old tables are converted).
class KrStubAcDbTable {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
// The stand-in of the host's "AcDbArcDimension" (registered only when old arc dimensions are
// converted): registered under the name "AcDbArcDimension"; while nothing is registered, desc() looks
// for "KrStubAcDbArcDimension".
class KrStubAcDbArcDimension {
public:
    KRS_HOST_CLASS_REGISTRATION()
};
