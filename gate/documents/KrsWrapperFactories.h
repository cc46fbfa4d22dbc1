// The host-object wrappers' factories: plain host objects (CKrDbObject) and entities (CKrDbEntity),
// registered with the platform object manager under the wrappers' type ids. Each answers S_OK with a
// new wrapper (one reference, not bound to a host object yet), E_POINTER for a null out pointer and
// E_OUTOFMEMORY with null when the wrapper could not be made.
#pragma once

#include "KRSTypes/IKrObject.h"

#include "windows.h"

// {00000002-0001-AAAA-AAAA-050B00000000}
inline constexpr CLSID CLSID_CKrDbObjectWrapper{
    0x00000002, 0x0001, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
// A new wrapper of a plain host object with one reference, or a failure and null.
HRESULT krsCreateDbObjectWrapper(IKrObject** object);

// {00000003-0001-AAAA-AAAA-050B00000000}
inline constexpr CLSID CLSID_CKrDbEntityWrapper{
    0x00000003, 0x0001, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
// A new wrapper of a plain host entity with one reference, or a failure and null.
HRESULT krsCreateDbEntityWrapper(IKrObject** object);
