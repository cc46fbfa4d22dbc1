// CKrPropertySource: the gate's one source of per-object properties for the host's Properties palette
// (IPropertySource), registered under its name "KrPropertySource" for the platform entity class and
// AcDbDimension. Reference counted (one reference at creation, no interlocking); it lives from load to
// unload. The property list (the platform object's properties as palette properties) comes with the
// Properties palette integration; until then it gives none.
#pragma once

#include "host_api.h"
#include "opm.h"

class CKrPropertySource final : public IPropertySource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // A new text "KrPropertySource"; E_POINTER for a null pointer.
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override;
    // E_NOTIMPL until the property list exists.
    HRESULT STDMETHODCALLTYPE GetProperties(IUnknown* object, VARIANT* properties) override;

private:
    ~CKrPropertySource() = default;
    ULONG m_refs = 1;
};
