// Substitute host classes under the class names of earlier releases, so that old drawings open: each
// is to build an object of a current class (AcDbHugeRadius a KrHugeRadius, AcDbMarker a KrDbMarker,
// KrDbContainer a KrDbContainer2, AcDbRotnParams the old parameter object), and two stand in for the
// host's own table and arc-dimension classes while old drawings are converted. They are registered
// at initialisation and deleted at unload (KrsHostClasses.cpp). The old parameter object reads its
// record here; the creators of the dimension, marker, container and table classes come with the
// classes they make.
#pragma once

#include "host_api.h"
#include "kernel/KrsHostClass.h"

// The platform's parameters of an old drawing: read only. Its record (a version, a byte count and
// the parameter stream's bytes) is kept per database until the drawing has opened; then the bytes
// become the drawing's platform stream "KRS_PARAMS_DATA" and the object's place goes to an erased
// host object (krsConvertOpenedDrawing).
class AcDbRotnParams : public AcDbObject {
public:
    KRS_HOST_CLASS_REGISTRATION()
    AcRxClass* isA() const override { return desc(); }
    // eMakeMeProxy for a version above 1 or an empty parameter block (nothing kept); the filer's
    // status for a record that cannot be read (a block length checked before anything is allocated).
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
};

// The parameter blocks read while `database` was read become its platform stream "KRS_PARAMS_DATA"
// (the last one read wins), and each object's place goes to an erased host object. The number of
// objects converted.
int krsConvertOpenedDrawing(AcDbDatabase* database);
// Parameter blocks read and not yet converted (of any database), for tests.
int krsPendingRotnParams();
// Forgets the pending blocks of a database that goes away unconverted.
void krsForgetRotnParams(AcDbDatabase* database);

// The old-table converter: the export "KrConvertAcDbTable" of "krAcAppGate.dll" when that module is
// already loaded (the gate never loads it), looked up at every call, with the six arguments passed
// through; E_FAIL without the module or the export.
HRESULT krsConvertOldTable(AcDbDwgFiler* filer, void* a, void* b, void* c, void* d, void* e);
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
// The stand-in of the host's "AcDbTable" (registered only when old tables are converted): its objects
// are platform entities of the table type read by the table converter (entities/KrsTableSubstitute.cpp).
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
