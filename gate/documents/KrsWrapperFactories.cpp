#include "documents/KrsWrapperFactories.h"

HRESULT krsCreateDbObjectWrapper(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return E_NOTIMPL;
}

HRESULT krsCreateDbEntityWrapper(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return E_NOTIMPL;
}
