/*
 * Creates a low-level gate on the heap and passes it out as IKrObject.
 */
#include "native/KrsLowLevelGateFactory.h"

#include "native/KrsLowLevelGate.h"

HRESULT krsCreateLowLevelGate(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = static_cast<IKrLowLevelGate*>(new CKrLowLevelGate);
    return S_OK;
}
