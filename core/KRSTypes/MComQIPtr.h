// MComQIPtr: the smart pointer for objects with IUnknown semantics (the platform interfaces, the
// implementing classes that answer a class id, any interface with QueryInterface). It is typed by
// the pointee I and the id it asks for, by default the id declared for I (KRS_DECLARE_IID), so two
// instances with one type and different ids are different types.
//
// While p is not null it owns one reference. Every assignment asks the source's QueryInterface for
// the id again (it never shares a pointer by AddRef); construction from an I pointer and copy
// construction keep the source after an AddRef. Assignment and Attach take the new pointer before
// they give up the old one, so assigning the object already held keeps it alive.
#pragma once

#include "KRSTypes/KrsFailure.h"
#include "KRSTypes/KrsSafePtr.h"
#include "windows.h"

#include <cstddef>
#include <type_traits>

// The id declared with a type: KrsIIDOf<T>::value. Specialise with KRS_DECLARE_IID(Type, id);
// the type may still be incomplete there.
template <class T> struct KrsIIDOf;
#define KRS_DECLARE_IID(Type, id)                                                                            \
    template <> struct KrsIIDOf<Type> { static constexpr const IID& value = id; }

KRS_DECLARE_IID(IUnknown, IID_IUnknown);

// Header positions of the smart pointers' assertion sites.
#define KRS_TYPES_FILE "KRSTypes"

template <class I, const IID& piid = KrsIIDOf<I>::value> class MComQIPtr {
public:
    MComQIPtr() noexcept = default;
    MComQIPtr(std::nullptr_t) noexcept {}
    // From an I pointer: keeps it after a successful AddRef.
    MComQIPtr(I* source) {
        if (_safe_addref4ptr(source))
            p = source;
    }
    MComQIPtr(const MComQIPtr& source) : MComQIPtr(source.p) {}
    // From any other interface pointer: asks it for the id.
    template <class U>
    requires(!std::is_same_v<U, I>) MComQIPtr(U* source) : p(static_cast<I*>(_safe_qi4ptr(source, piid))) {}
    // From a smart pointer of another type: asks its object for the id.
    template <class U, const IID& uid>
    MComQIPtr(const MComQIPtr<U, uid>& source) : p(static_cast<I*>(_safe_qi4ptr(source.p, piid))) {}

    ~MComQIPtr() {
        _safe_release4ptr(p);
        p = nullptr;
    }

    // Every assignment queries, the smart pointer's own type included; answers the new p.
    I* operator=(const MComQIPtr& source) { return assignByQuery(source.p); }
    template <class U> I* operator=(U* source) { return assignByQuery(source); }
    template <class U, const IID& uid> I* operator=(const MComQIPtr<U, uid>& source) {
        return assignByQuery(source.p);
    }
    I* operator=(std::nullptr_t) {
        I* old = p;
        p = nullptr;
        _safe_release4ptr(old);
        return p;
    }

    // Hands the reference to the caller; nothing is released.
    I* Detach() {
        I* held = p;
        p = nullptr;
        return held;
    }
    // Takes over ptr's reference (no AddRef) and gives up the one held.
    void Attach(I* ptr) {
        I* old = p;
        p = nullptr;
        if (_safe_isvalid4ptr(ptr))
            p = ptr;
        else
            krsTraceAlert(L"ALERT! MComQIPtr::Attach(ptr), [ptr] is invalid");
        _safe_release4ptr(old);
    }
    // Calls the held object's Release directly (no guard, no trace) and empties the pointer.
    void Release() {
        I* held = p;
        p = nullptr;
        if (held)
            held->Release();
    }

    operator I*() const {
        if (_safe_isvalid4ptr(p))
            return p;
        krsTraceAlert(L"ALERT! MComQIPtr::operator T*(), this->p is invalid");
        return nullptr;
    }
    I* operator->() const {
        KRS_ASSERT_AT(p != 0, "(p!=0)", KRS_TYPES_FILE, 497);
        if (_safe_isvalid4ptr(p))
            return p;
        krsTraceAlert(L"ALERT! MComQIPtr::operator ->(), this->p is invalid");
        return nullptr;
    }
    explicit operator bool() const {
        if (!p)
            return false;
        if (_safe_isvalid4ptr(p))
            return true;
        krsTraceAlert(L"ALERT! MComQIPtr::operator bool(), this->p is invalid");
        return false;
    }
    bool operator!() const { return !static_cast<bool>(*this); }
    // For out parameters: the callee stores a pointer that already carries its reference, so the
    // smart pointer should be empty; a held pointer is reported and not released.
    I** operator&() {
        KRS_ASSERT_AT(p == 0, "(p==0)", KRS_TYPES_FILE, 492);
        return &p;
    }
    bool operator==(I* other) const { return p == other; }

    I* p = nullptr;

private:
    template <class U> I* assignByQuery(U* source) {
        I* taken = static_cast<I*>(_safe_qi4ptr(source, piid));
        I* old = p;
        p = taken;
        _safe_release4ptr(old);
        return p;
    }
};
