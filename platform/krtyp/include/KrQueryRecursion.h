// The interface-query recursion register. A class whose QueryInterface asks the queries of several
// parts in turn, one of which may lead back to the same query (an entity view that asks its owner,
// which asks its view), registers (object, id, key) while its parts are asked and answers
// E_NOINTERFACE when it finds its own entry already there. The key is unique per QueryInterface
// implementation (the address of a static of it), so two implementations on one object do not
// block each other.
//
// The register belongs to the calling thread: a query on another thread never sees this thread's
// entries.
#pragma once

#include "KrTypExport.h"

#include "windows.h"

#include <cstdint>

extern "C" {
// Whether (object, id, key) is registered on this thread.
KRTYP_API bool _QI_RCL_contains(const void* object, REFIID id, uint64_t key);
// Registers (object, id, key); throws E_OUTOFMEMORY (as an HRESULT) when it cannot.
KRTYP_API void _QI_RCL_add(const void* object, REFIID id, uint64_t key);
// Removes the latest registration of (object, id, key); nothing when there is none.
KRTYP_API void _QI_RCL_remove(const void* object, REFIID id, uint64_t key);
}
