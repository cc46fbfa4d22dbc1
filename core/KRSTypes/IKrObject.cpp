/*
 * Gives an object its lifetime and its interface lookup. Constructors fill two parallel arrays
 * through registerInterface, and isKindOf and getInterface scan them from the end; QueryInterface
 * answers from its own fixed pair of ids instead. Release starts the destruction, during which the
 * destructor marks an attached control object dead.
 */
#include "KRSTypes/IKrObject.h"

const krsWorkID krsNullWorkID{};

IKrObject::IKrObject() : m_nRefCount(1) {
    m_IIDs.SetSize(0, 10);
    registerInterface(IID_IUnknown, this);
    registerInterface(IID_IKrObject, this);
}

IKrObject::~IKrObject() {
    KrWeakPtrPrivate* control = m_pWeakPtr.p;
    if (control && _safe_isvalid4ptr(control)) {
        // The flag goes down before the pointer is dropped, because that release may be the last
        // and delete the control object.
        control->m_bAlive = false;
        m_pWeakPtr = static_cast<KrWeakPtrPrivate*>(nullptr);
    }
}

void IKrObject::registerInterface(REFIID id, const void* part) {
    m_IIDs.Add(id);
    // A part lying 16 bytes before this object is stored as -16. Both arrays must grow together,
    // since getInterface uses one index for both.
    m_Offsets.Add(static_cast<const char*>(part) - reinterpret_cast<const char*>(this));
}

HRESULT IKrObject::QueryInterface(REFIID id, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (IsEqualGUID(id, IID_IKrObject) || IsEqualGUID(id, IID_IUnknown)) {
        *out = this;
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG IKrObject::AddRef() {
    return static_cast<ULONG>(++m_nRefCount);
}

ULONG IKrObject::Release() {
    const int32_t count = --m_nRefCount;
    if (count != 0)
        return static_cast<ULONG>(count);
    krsDeletingDestructor(this, 1);
    return 0;
}

const IID& IKrObject::getIID() {
    return IID_IKrObject;
}

const krsWorkID& IKrObject::getWorkID() {
    return krsNullWorkID;
}

bool IKrObject::isKindOf(REFIID id) const {
    const GUID* ids = m_IIDs.GetData();
    for (intptr_t i = m_IIDs.GetSize() - 1; i >= 0; --i)
        if (IsEqualGUID(ids[i], id))
            return true;
    return false;
}

void* IKrObject::getInterface(REFIID id) {
    const GUID* ids = m_IIDs.GetData();
    const intptr_t* offsets = m_Offsets.GetData();
    for (intptr_t i = m_IIDs.GetSize() - 1; i >= 0; --i)
        if (IsEqualGUID(ids[i], id))
            return reinterpret_cast<char*>(this) + offsets[i];
    return nullptr;
}

void IKrObject::stateHook() {}
