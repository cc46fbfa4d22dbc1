// Native gate slots answered by the host database utilities: the drawing export (slot 1) and the
// hatch patterns (slots 64 and 65).
#include "native/CKrNativeGate.h"
#include "native/KrsDwgExport.h"

#include "documents/CIdsManager.h"
#include "geometry/KrsHatchPatterns.h"

HRESULT CKrNativeGate::KRSExportToFile(const krsWorkIDArray& ids, KrsDwgExportOptions* options) {
    if (!options)
        return E_POINTER;
    AcDbObjectIdArray hostIds;
    if (gpIdsManager && ids.GetSize() > 0) {
        AcDbObjectIdArray all;
        gpIdsManager->getIdsByKrsIds(all, ids);
        for (const AcDbObjectId& id : all)
            if (!id.isNull())
                hostIds.append(id);
    }
    if (ids.GetSize() > 0 && hostIds.isEmpty())
        return E_FAIL;
    return krsExportToDwg(hostIds, *options);
}

HRESULT CKrNativeGate::UnnamedSlot64(void*) {
    KRSASSERT(FALSE);
    return E_FAIL;
}

HRESULT CKrNativeGate::GetHatchPatterns(int32_t kind, KrsArray<KrsStringW>* names) {
    return krsGetHatchPatterns(kind, names);
}
