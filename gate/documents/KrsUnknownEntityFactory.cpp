#include "documents/KrsUnknownEntityFactory.h"

HRESULT krsCreateUnknownEntity(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return E_NOTIMPL;
}
