#include "documents/KrsBlockReferenceFactory.h"

HRESULT krsCreateBlockReference(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return E_NOTIMPL;
}
