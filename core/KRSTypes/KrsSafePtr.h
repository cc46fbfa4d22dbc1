// Guarded helpers through which the smart pointers touch the objects they hold. None lets an
// exception raised by the object escape: a failure is traced to the debug monitor with a text
// beginning "ALERT!" and answered as null, false or E_UNEXPECTED. Null is never a failure.
//
// The guards catch C++ exceptions. Processor faults (a call through a stale object) are signals on
// this platform, not exceptions, so they are not caught here.
#pragma once

#include "windows.h"

#include <type_traits>

// Sends an ALERT text to the debug monitor (flags 0x8040000, colour 190, no file, line 0).
void krsTraceAlert(const wchar_t* text);

namespace krs::safeptr {
// The probe of the validity test. It must never fault itself; it touches nothing, so every
// pointer passes. A probe that raised an exception for an unusable object would make the
// "is invalid" paths of the helpers run.
inline void probe(const volatile void*) {}
} // namespace krs::safeptr

// Validity test: null is valid; a non-null pointer is valid unless its probe raises.
template <class T> bool _safe_isvalid4ptr(T* ptr) {
    if (!ptr)
        return true;
    try {
        krs::safeptr::probe(ptr);
    } catch (...) {
        return false;
    }
    return true;
}

namespace krs::safeptr {
// Steps of _safe_qi4ptr after the IUnknown part is known: QueryInterface inside a guard.
inline void* query(IUnknown* pUnk, REFIID id, HRESULT* result) {
    void* out = nullptr;
    HRESULT hr;
    try {
        hr = pUnk->QueryInterface(id, &out);
    } catch (...) {
        krsTraceAlert(L"ALERT! _safe_qi4ptr, calling [pUnk]->QueryInterface(..)");
        out = nullptr;
        hr = E_UNEXPECTED;
    }
    if (result)
        *result = hr;
    return out;
}

// Null and invalid sources; false when the query must not go on.
template <class T> bool acceptQuerySource(T* ptr, HRESULT* result) {
    if (!ptr) {
        if (result)
            *result = E_POINTER;
        return false;
    }
    if (!_safe_isvalid4ptr(ptr)) {
        krsTraceAlert(L"ALERT! _safe_qi4ptr, [ptr] is invalid");
        if (result)
            *result = E_UNEXPECTED;
        return false;
    }
    return true;
}
} // namespace krs::safeptr

// The interface that ptr's object gives for id, with the reference its QueryInterface added, or
// null. The result code goes through the optional pointer: E_POINTER for a null ptr, E_UNEXPECTED
// for an invalid ptr or a QueryInterface that raised, otherwise the object's own answer.
inline void* _safe_qi4ptr(IUnknown* ptr, REFIID id, HRESULT* result = nullptr) {
    if (!krs::safeptr::acceptQuerySource(ptr, result))
        return nullptr;
    return krs::safeptr::query(ptr, id, result);
}

// The typed form: first converts ptr to its IUnknown part (through the virtual base where the type
// derives virtually), inside a guard.
template <class T>
requires(!std::is_same_v<std::remove_cv_t<T>, IUnknown>) void* _safe_qi4ptr(T* ptr, REFIID id,
                                                                            HRESULT* result = nullptr) {
    if (!krs::safeptr::acceptQuerySource(ptr, result))
        return nullptr;
    IUnknown* pUnk = nullptr;
    try {
        pUnk = static_cast<IUnknown*>(ptr);
    } catch (...) {
        krsTraceAlert(L"ALERT! _safe_qi4ptr, can't change type of [ptr] to <IUnknown*>");
        if (result)
            *result = E_UNEXPECTED;
        return nullptr;
    }
    return krs::safeptr::query(pUnk, id, result);
}

// Adds one reference (IUnknown's AddRef, or operation 0 of an IMObject); true when done or when
// there was nothing to do (null).
template <class T> bool _safe_addref4ptr(T* pUnk) {
    if (!pUnk)
        return true;
    if (!_safe_isvalid4ptr(pUnk)) {
        krsTraceAlert(L"ALERT! _safe_addref4ptr, [pUnk] is invalid");
        return false;
    }
    try {
        pUnk->AddRef();
    } catch (...) {
        krsTraceAlert(L"ALERT! _safe_addref4ptr, calling [pUnk]->AddRef()");
        return false;
    }
    return true;
}

// Releases one reference; the object may be destroyed by the call. True when done or null.
template <class T> bool _safe_release4ptr(T* pUnk) {
    if (!pUnk)
        return true;
    if (!_safe_isvalid4ptr(pUnk)) {
        krsTraceAlert(L"ALERT! _safe_release4ptr, [pUnk] is invalid");
        return false;
    }
    try {
        pUnk->Release();
    } catch (...) {
        krsTraceAlert(L"ALERT! _safe_release4ptr, calling [pUnk]->Release()");
        return false;
    }
    return true;
}
