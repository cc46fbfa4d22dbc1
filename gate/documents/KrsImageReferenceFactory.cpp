#include "documents/KrsImageReferenceFactory.h"

HRESULT krsCreateImageReference(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return E_NOTIMPL;
}
