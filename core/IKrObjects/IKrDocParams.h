// IKrDocParams: the parameter set of one platform document (IKrDocument::params), an object of the
// platform that the gate creates through the object manager. A main document and its sub-documents
// share one. The operations callers use sit at fixed slots (after IKrObject's).
#pragma once

#include "IKrObjects/KrsPlatformInterface.h"

#include <cstdint>

class KRSVariant;

class IKrDocParams : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrDocParams, IKrObject)

    // 0: the document's value of a parameter for a standard (KRS_STANDARD: the current one); S_OK and
    // the value, or a failure and an empty value for a number the document does not know
    virtual HRESULT GetParam(int32_t id, int32_t standard, KRSVariant* value) = 0;
    // 1: the standard's settings of a layer name: a platform colour word and a platform line weight;
    // E_FAIL for a name the standard has no settings for
    virtual HRESULT GetLayerSettings(const wchar_t* layerName, uint32_t* color, int32_t* lineWeight) = 0;
};
KRS_DECLARE_IID(IKrDocParams, IID_IKrDocParams);
