// Concrete classes on the prototype bases for tests: what the host-object wrappers implement
// answers E_NOTIMPL or a neutral value.
#pragma once

#include "documents/CDbEntityPrototype.h"
#include "documents/CDbObjectPrototype.h"

namespace krs::test {

// Completes the prototype bases so that tests can create objects of them without a host.
// WrapperOperations takes the prototype as its template parameter, so one set of overrides serves
// both the object and the entity prototype, and TestEntity adds the answers for layer, colour,
// linetype and hyperlink. The setters store nothing, so a getter gives the same neutral value
// before and after a set.
template <class Base> class WrapperOperations : public Base {
public:
    // Reads the count without changing it. The base depends on the template parameter, so the
    // member is found only through this->.
    int32_t count() const { return this->m_nRefCount; }

    MComQIPtr<IKrDocument, IID_IKrDocument> getDocument() override { return nullptr; }
    krsWorkID getDocumentID() override { return krsWorkID(); }
    HRESULT addReference(const krsWorkID&) override { return E_NOTIMPL; }
    HRESULT removeReference(const krsWorkID&) override { return E_NOTIMPL; }
    HRESULT getReferences(krsWorkIDArray&) override { return E_NOTIMPL; }
    HRESULT updateFromNative() override { return E_NOTIMPL; }
};

class TestObject : public WrapperOperations<CDbObjectPrototype> {};

class TestEntity : public WrapperOperations<CDbEntityPrototype> {
public:
    HRESULT setLayer(const wchar_t*) override { return E_NOTIMPL; }
    KrsStringW getLayer() override { return KrsStringW(); }
    HRESULT setColor(uint32_t) override { return E_NOTIMPL; }
    uint32_t getColor() override { return 0; }
    HRESULT setLinetype(int32_t) override { return E_NOTIMPL; }
    int32_t getLinetype() override { return 0; }
    HRESULT setLinetypeName(const wchar_t*) override { return E_NOTIMPL; }
    KrsStringW getLinetypeName() override { return KrsStringW(); }
    HRESULT setLinetypeScale(double) override { return E_NOTIMPL; }
    double getLinetypeScale() override { return 0; }
    HRESULT setLineWeight(int32_t) override { return E_NOTIMPL; }
    int32_t getLineWeight() override { return 0; }
    KrsStringW getHyperlink() override { return KrsStringW(); }
};

} // namespace krs::test
