// KrWeakPtrPrivate: the control object of the weak references to one platform object. The
// platform's weak-reference facility creates it and attaches it to the object (IKrObject::weakPtr());
// weak references read m_bAlive. When the watched object is destroyed, its IKrObject part clears
// m_bAlive and releases the control object, which outlives it while weak references hold it.
#pragma once

#include "KRSTypes/IMObject.h"

#include <cstdint>

class KrWeakPtrPrivate : public IMObject {
public:
    KrWeakPtrPrivate() = default;
    KrWeakPtrPrivate(const KrWeakPtrPrivate&) = delete;
    KrWeakPtrPrivate& operator=(const KrWeakPtrPrivate&) = delete;

    ULONG AddRef() override { return static_cast<ULONG>(++m_nRefCount); }
    ULONG Release() override {
        const int32_t count = --m_nRefCount;
        if (count == 0)
            delete this;
        return static_cast<ULONG>(count);
    }

    // true while the watched object exists
    bool m_bAlive = true;

protected:
    virtual ~KrWeakPtrPrivate() = default;

private:
    int32_t m_nRefCount = 1; // the creator's reference
};
