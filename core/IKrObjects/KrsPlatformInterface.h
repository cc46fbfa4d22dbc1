// The parts every platform interface that derives from IKrObject carries: the registration of its
// id at the end of its constructor, its link of the QueryInterface chain (its own id gives its own
// part with a reference added; any other id goes on to the interface it derives from), getIID and
// the virtual destructor. Write it first in the class body:
//
//     class IKrDocument : public virtual IKrObject {
//         KRS_PLATFORM_INTERFACE(IKrDocument, IKrObject)
//         ... own operations in slot order ...
//     };
//
// An implementing class that answers a class id of its own puts itself in front of the chain the
// same way (KRS_PLATFORM_CLASS_ID), and a class that implements several interfaces overrides
// QueryInterface and getIID once for all of them.
#pragma once

#include "IKrObjects/KrsInterfaceIds.h"
#include "KRSTypes/IKrObject.h"

#define KRS_PLATFORM_QUERY_LINK_(Name, id, Base)                                                             \
    HRESULT QueryInterface(REFIID riid, void** out) override {                                               \
        if (!out)                                                                                            \
            return E_POINTER;                                                                                \
        *out = nullptr;                                                                                      \
        if (IsEqualGUID(riid, id)) {                                                                         \
            *out = static_cast<Name*>(this);                                                                 \
            AddRef();                                                                                        \
            return S_OK;                                                                                     \
        }                                                                                                    \
        return Base::QueryInterface(riid, out);                                                              \
    }

// The parts of KRS_PLATFORM_INTERFACE other than the QueryInterface link, for an interface whose
// query goes on elsewhere than to the interface it derives from.
#define KRS_PLATFORM_INTERFACE_PARTS(Name)                                                                   \
public:                                                                                                      \
    Name() {                                                                                                 \
        registerInterface(IID_##Name, static_cast<Name*>(this));                                             \
    }                                                                                                        \
    Name(const Name&) = delete;                                                                              \
    Name& operator=(const Name&) = delete;                                                                   \
    ~Name() override = default;                                                                              \
    const IID& getIID() override {                                                                           \
        return IID_##Name;                                                                                   \
    }

#define KRS_PLATFORM_INTERFACE(Name, Base)                                                                   \
    KRS_PLATFORM_INTERFACE_PARTS(Name)                                                                       \
    KRS_PLATFORM_QUERY_LINK_(Name, IID_##Name, Base)

// For an implementing class with a class id: registers the id for the whole object and answers it
// in QueryInterface before the interface it derives from. The constructor calls
// KRS_REGISTER_CLASS_ID(Name) at its end.
#define KRS_PLATFORM_CLASS_ID(Name, classId, Base) KRS_PLATFORM_QUERY_LINK_(Name, classId, Base)
#define KRS_REGISTER_CLASS_ID(Name, classId) registerInterface(classId, static_cast<Name*>(this))
