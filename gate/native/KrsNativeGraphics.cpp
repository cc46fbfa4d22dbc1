// The native gate's graphics service.
#include "native/CKrNativeGate.h"

#include "events/KrsGraphicsFactory.h"

IKrsGraphics* CKrNativeGate::GetGraphics() {
    return krsCreateGraphics();
}
