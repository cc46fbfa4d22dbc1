// IKrPropertySource: named properties of a platform object, by kind. The defaults offer nothing:
// E_NOTIMPL, which callers take as a normal answer.
#pragma once

#include "IKrObjects/KrsPlatformImport.h"
#include "IKrObjects/KrsPlatformInterface.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class KRSVariant;      // the types library's typed value
struct KrPropertyInfo; // the description of one property (gate/documents/KrPropertyInfo.h)

// Property kinds: bit values in the kind argument of every property call. Other bits are passed on.
enum krsPropertyType : int32_t {
    kKrsPropStdGeometry = 0x1000, // the standard geometry properties
    kKrsPropNative = 0x2000,      // the host object's own properties
    kKrsPropFieldValues = 0x10000,
    kKrsPropFieldCodes = 0x20000,
};

// The types library's reset of a typed value to empty (type 0).
KRS_PLATFORM_IMPORT void krsClearVariant(KRSVariant& value);

class IKrPropertySource : public virtual IKrObject {
public:
    // 0: the names of the properties of the kind; the default empties the list
    virtual HRESULT getProperties(KrsArray<KrsStringW>& names, krsPropertyType /*kind*/) {
        names.RemoveAll();
        return E_NOTIMPL;
    }
    // 1: the default leaves the value empty
    virtual HRESULT getProperty(const wchar_t* /*name*/, krsPropertyType /*kind*/, KRSVariant& value) {
        krsClearVariant(value);
        return E_NOTIMPL;
    }
    // 2
    virtual HRESULT setProperty(const wchar_t* /*name*/, krsPropertyType /*kind*/,
                                const KRSVariant& /*value*/) {
        return E_NOTIMPL;
    }
    // 3
    virtual HRESULT getPropertyInfo(const wchar_t* /*name*/, KrPropertyInfo& /*info*/,
                                    krsPropertyType /*kind*/) {
        return E_NOTIMPL;
    }

    KRS_PLATFORM_INTERFACE(IKrPropertySource, IKrObject)
};
KRS_DECLARE_IID(IKrPropertySource, IID_IKrPropertySource);
