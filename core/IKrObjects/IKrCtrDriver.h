// IKrCtrDriver: the constraint driver of a platform entity. Every operation is left to the class.
// (The platform spells "Constriants" so in two names.)
#pragma once

#include "IKrObjects/KrsPlatformInterface.h"
#include "krsWorkIDArray.h"

#include <cstdint>

class IKrCtrDriver : public virtual IKrObject {
public:
    // 0-5
    virtual HRESULT applyConstriants() = 0;
    virtual HRESULT updateConstriants(bool force) = 0;
    virtual HRESULT installConstraints() = 0;
    virtual HRESULT eraseSetupConstraints() = 0;
    virtual HRESULT eraseAll() = 0;
    virtual HRESULT getObjectsConnectedTo(krsWorkIDArray& ids, const wchar_t* kind, int32_t first,
                                          int32_t second) = 0;

    KRS_PLATFORM_INTERFACE(IKrCtrDriver, IKrObject)
};
KRS_DECLARE_IID(IKrCtrDriver, IID_IKrCtrDriver);
