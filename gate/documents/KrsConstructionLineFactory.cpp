#include "documents/KrsConstructionLineFactory.h"

HRESULT krsCreateConstructionLine(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return E_NOTIMPL;
}
