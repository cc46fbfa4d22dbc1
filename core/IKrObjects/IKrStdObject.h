// IKrStdObject: the standard-object interface of a platform object, through which it publishes its
// named features: each named property of its list carries a name, a point (the value's point), a
// direction (the value's vector) and property flags (the property's word: 1 a point feature, 2 a
// direction feature, any other value a point with a direction).
#pragma once

#include "IKrObjects/KrsPlatformInterface.h"

class KrsNamedPropertyList;

// {EB98CA4F-8D76-4D9C-B792-C7A589D93EC5}
inline constexpr const IID& IID_IKrStdObject = CLSID_CKrPropertyListObject;

class IKrStdObject : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrStdObject, IKrObject)

    // 0: the object's named properties (null: none); valid while the object lives unchanged
    virtual const KrsNamedPropertyList* getPropertyList() = 0;
};
KRS_DECLARE_IID(IKrStdObject, IID_IKrStdObject);
