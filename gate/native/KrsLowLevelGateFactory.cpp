#include "native/KrsLowLevelGateFactory.h"

HRESULT krsCreateLowLevelGate(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return E_NOTIMPL;
}
