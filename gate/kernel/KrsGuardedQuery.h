// An interface query that may lead back to the object that asks (a view asking its owner, which asks
// the view): the platform's recursion register keeps the pair (object, id) under a key of the asking
// implementation while the query runs, and a query of the same pair meanwhile answers E_NOINTERFACE.
#pragma once

#include "KrQueryRecursion.h"

#include "windows.h"

#include <cstdint>

// Runs `query` (an HRESULT of no arguments) under the guard; an exception counts as E_UNEXPECTED
// (with `*out` null). `key` is the address of something of the asking implementation.
template <class Query>
HRESULT krsGuardedQuery(const void* object, REFIID id, const void* key, void** out, Query query) {
    const uint64_t keyValue = reinterpret_cast<uintptr_t>(key);
    if (_QI_RCL_contains(object, id, keyValue))
        return E_NOINTERFACE;
    try {
        _QI_RCL_add(object, id, keyValue);
    } catch (...) {
        return E_UNEXPECTED;
    }
    HRESULT hr = E_NOINTERFACE;
    try {
        hr = query();
    } catch (...) {
        *out = nullptr;
        hr = E_UNEXPECTED;
    }
    _QI_RCL_remove(object, id, keyValue);
    return hr;
}
