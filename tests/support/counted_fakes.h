// Counted fake objects for the smart-pointer tests: they count references without ever freeing
// themselves (a count of 0 means "would be destroyed"), answer a chosen set of ids, and can be told
// to throw from QueryInterface, AddRef or Release.
#pragma once

#include "KRSTypes/IMObject.h"
#include "windows.h"

#include <stdexcept>
#include <vector>

namespace krs::test {

// What a fake throws when told to.
struct FakeFault : std::runtime_error {
    FakeFault() : std::runtime_error("fake object fault") {}
};

// The counting and fault switches shared by the fakes.
struct FakeCounter {
    int count = 1; // the creator's reference
    int queries = 0;
    bool throwOnQuery = false;
    bool throwOnAddRef = false;
    bool throwOnRelease = false;

    ULONG addRef() {
        if (throwOnAddRef)
            throw FakeFault();
        return static_cast<ULONG>(++count);
    }
    ULONG release() {
        if (throwOnRelease)
            throw FakeFault();
        return static_cast<ULONG>(--count);
    }
};

// A COM object with one interface (IUnknown or a plain COM interface derived from it) that answers
// the ids in `answers` with itself.
template <class Interface = IUnknown> class CountedUnknown : public Interface, public FakeCounter {
public:
    explicit CountedUnknown(std::vector<GUID> ids = {IID_IUnknown}) : answers(std::move(ids)) {}
    virtual ~CountedUnknown() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        ++queries;
        if (throwOnQuery)
            throw FakeFault();
        if (!out)
            return E_POINTER;
        *out = nullptr;
        for (const GUID& answer : answers)
            if (IsEqualGUID(answer, id)) {
                *out = static_cast<Interface*>(this);
                addRef();
                return S_OK;
            }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    std::vector<GUID> answers;
};

// A counted service object on the minimal IMObject base.
class CountedService : public IMObject, public FakeCounter {
public:
    virtual ~CountedService() = default;
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
};

// Another service type, for run-time casts that must fail.
class OtherCountedService : public IMObject, public FakeCounter {
public:
    virtual ~OtherCountedService() = default;
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
};

} // namespace krs::test
