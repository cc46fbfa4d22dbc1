// The global interface pointers of the types library. Each service object of the gate (native gate,
// documents manager, style manager, transaction manager) puts itself into its pointer when it is
// built, keeps the previous value and puts it back when it is destroyed; the platform core does the
// same with its context, object manager, parameter registry and format manager. Read them at each
// use; never cache them. All are null until someone installs an object.
#pragma once

#include "KrTypExport.h"

class IKrContext;
class IKrObjManager;
class IKrStyleManager;
class IKrDocumentsManager;
class IKrsTransactionManager;
class IKrNativeGate;
class IKrDefParamManager;
class IKrFormatManager;

extern "C" {
KRTYP_API extern IKrContext* gpKrContext;
KRTYP_API extern IKrObjManager* gpKrObjManager;
KRTYP_API extern IKrStyleManager* gpKrStyleManager;
KRTYP_API extern IKrDocumentsManager* gpKrDocManager;
KRTYP_API extern IKrsTransactionManager* gpKrTransManager;
KRTYP_API extern IKrNativeGate* gpKrNativeGate;
KRTYP_API extern IKrDefParamManager* gpKrDefParamManager;
KRTYP_API extern IKrFormatManager* gpKrFormatManager;
}
