// The property source: identity and reference count.
#include "properties/CKrPropertySource.h"

HRESULT CKrPropertySource::QueryInterface(REFIID id, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The output is already null here, so a refused interface never leaves a stale pointer behind.
    if (id != IID_IPropertySource && id != IID_IUnknown)
        return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IPropertySource*>(this);
    return S_OK;
}

ULONG CKrPropertySource::AddRef() {
    return ++m_refs;
}

ULONG CKrPropertySource::Release() {
    // The count is copied first because the member is gone after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CKrPropertySource::get_Name(BSTR* name) {
    if (!name)
        return E_POINTER;
    *name = SysAllocString(L"KrPropertySource");
    return S_OK;
}

// Leaves the caller's VARIANT untouched, so it must not be read after this result.
HRESULT CKrPropertySource::GetProperties(IUnknown*, VARIANT*) {
    return E_NOTIMPL;
}
