// MObjPtr: the smart pointer for objects that are only counted, never asked for interfaces: the
// service objects on the IMObject base and the result items of the document's object filter. While
// p is not null it owns one reference. Assignments take the new reference before they give up the
// old one, so assigning the object already held keeps it alive.
#pragma once

#include "KRSTypes/KrsFailure.h"
#include "KRSTypes/KrsSafePtr.h"

#include <cstddef>
#include <type_traits>

#ifndef KRS_TYPES_FILE
#define KRS_TYPES_FILE "KRSTypes"
#endif

template <class T> class MObjPtr {
public:
    MObjPtr() noexcept = default;
    MObjPtr(std::nullptr_t) noexcept {}
    // addRef set: keeps source after a successful AddRef; clear: takes over its reference (Attach).
    MObjPtr(T* source, bool addRef = true) {
        if (!addRef)
            Attach(source);
        else if (_safe_addref4ptr(source))
            p = source;
    }
    MObjPtr(const MObjPtr& source) : MObjPtr(source.p, true) {}

    ~MObjPtr() {
        _safe_release4ptr(p);
        p = nullptr;
    }

    T* operator=(T* source) { return assignByAddRef(source); }
    T* operator=(const MObjPtr& source) { return assignByAddRef(source.p); }
    // From a pointer to a base of T (IUnknown, IMObject): holds the object only when it is a T
    // (run-time cast); an object of another type leaves the pointer empty and its count unchanged.
    template <class B>
    requires(!std::is_convertible_v<B*, T*> && std::is_polymorphic_v<B>) T* operator=(B* source) {
        T* cast = source ? dynamic_cast<T*>(source) : nullptr;
        T* taken = nullptr;
        if (cast && _safe_addref4ptr(source))
            taken = cast;
        T* old = p;
        p = taken;
        _safe_release4ptr(old);
        return p;
    }

    // Takes over ptr's reference (no AddRef) and gives up the one held.
    void Attach(T* ptr) {
        T* old = p;
        p = nullptr;
        if (_safe_isvalid4ptr(ptr))
            p = ptr;
        else
            krsTraceAlert(L"ALERT! MObjPtr::Attach(ptr), [ptr] is invalid");
        _safe_release4ptr(old);
    }

    operator T*() const {
        if (_safe_isvalid4ptr(p))
            return p;
        krsTraceAlert(L"ALERT! MObjPtr::operator T*(), this->p is invalid");
        return nullptr;
    }
    T* operator->() const {
        KRS_ASSERT_AT(p != 0, "(p!=0)", KRS_TYPES_FILE, 1221);
        if (_safe_isvalid4ptr(p))
            return p;
        krsTraceAlert(L"ALERT! MObjPtr::operator ->(), this->p is invalid");
        return nullptr;
    }

    T* p = nullptr;

private:
    T* assignByAddRef(T* source) {
        T* taken = _safe_addref4ptr(source) ? source : nullptr;
        T* old = p;
        p = taken;
        _safe_release4ptr(old);
        return p;
    }
};
