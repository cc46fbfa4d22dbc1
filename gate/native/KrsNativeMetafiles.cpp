// The native gate's metafile operations: answered by the metafile export of the user interface.
#include "native/CKrNativeGate.h"

#include "ui/KrsMetafileExport.h"

HRESULT CKrNativeGate::createEmf(HENHMETAFILE* metafile, const KrEmfOptions* options) {
    return krsCreateEmfOfSelection(metafile, options);
}

HRESULT CKrNativeGate::createEmf(HENHMETAFILE* metafile, KrsArray<krsWorkID>* ids,
                                 const KrEmfOptions* options) {
    return krsCreateEmfOfObjects(metafile, ids, options);
}

HRESULT CKrNativeGate::createEmf(HENHMETAFILE* metafile, const krsWorkID& document,
                                 const KrEmfOptions* options) {
    return krsCreateEmfOfDocument(metafile, document, options);
}
