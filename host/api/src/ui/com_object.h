// A reference-counted COM object of the host answering IUnknown and its own interfaces, and the
// IDispatch stubs of automation objects (late binding is not offered).
#pragma once

#include "oleauto_variant.h"

#include <atomic>
#include <initializer_list>
#include <utility>

namespace cadhost::detail {

// Counts the references of a COM object and answers QueryInterface for IUnknown and the ids that
// the derived class accepts in answers(); DispatchObject supplies that answer for IDispatch and
// one id of its own. An object starts with one reference that belongs to its creator and deletes
// itself when Release brings the count to zero, so it must be made with new. Held keeps one such
// reference for a scope and gives it back in its destructor.
template <class Interface> class ComObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Each accepted id gets the same Interface pointer, so answers() may accept only
        // interfaces that Interface itself derives from.
        if (IsEqualIID(riid, IID_IUnknown) || answers(riid)) {
            *out = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because references_ is gone once the object has deleted
        // itself.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;
    // The interface ids this object answers besides IUnknown.
    virtual bool answers(REFIID riid) const = 0;

private:
    std::atomic<ULONG> references_{1};
};

// IDispatch with late binding refused.
template <class Interface> class DispatchObject : public ComObject<Interface> {
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

protected:
    bool answers(REFIID riid) const override {
        return IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, ownIid());
    }
    virtual const IID& ownIid() const = 0;
};

// A held reference, released when the holder goes.
template <class T> class Held {
public:
    Held() = default;
    // Pass false to take over a reference the caller already owns, such as the first one of a new
    // object.
    explicit Held(T* object, bool addReference = true) : object_(object) {
        if (object_ && addReference)
            object_->AddRef();
    }
    Held(const Held& other) : Held(other.object_) {}
    // The by-value parameter holds the new reference before the swap and releases the old one on
    // return, so self-assignment works too.
    Held& operator=(Held other) {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Held() {
        if (object_)
            object_->Release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // The caller takes over the reference and must release it.
    T* detach() { return std::exchange(object_, nullptr); }

private:
    T* object_ = nullptr;
};

} // namespace cadhost::detail
