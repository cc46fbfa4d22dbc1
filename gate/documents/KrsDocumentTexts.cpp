/*
 * Looks up string-table texts through the instance handle of the gate module.
 */
#include "KrsDocumentTexts.h"

#include "KRSTypes/KrsResources.h"
#include "kernel/KrsGateModule.h"

KrsStringW krsDocumentText(UINT id) {
    return KrsStringW(static_cast<const wchar_t*>(KrLoadString(gGateModule.instance, id)));
}
