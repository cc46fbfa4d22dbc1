// IKrAutoFree: marks an object the platform frees by itself. One operation, unnamed in this host.
#pragma once

#include "IKrObjects/KrsPlatformInterface.h"

#include <cstdint>

class IKrAutoFree : public virtual IKrObject {
public:
    // 0
    virtual int32_t reserved0() { return 0; }

    KRS_PLATFORM_INTERFACE(IKrAutoFree, IKrObject)
};
KRS_DECLARE_IID(IKrAutoFree, IID_IKrAutoFree);
