/*
 * Defines the library's shared interface pointers, which start null, so code must test them before
 * a first call.
 */
#include "KrTypGlobals.h"

IKrContext* gpKrContext = nullptr;
IKrObjManager* gpKrObjManager = nullptr;
IKrStyleManager* gpKrStyleManager = nullptr;
IKrDocumentsManager* gpKrDocManager = nullptr;
IKrsTransactionManager* gpKrTransManager = nullptr;
IKrNativeGate* gpKrNativeGate = nullptr;
IKrDefParamManager* gpKrDefParamManager = nullptr;
IKrFormatManager* gpKrFormatManager = nullptr;
