// The host-object wrappers' factories: plain host objects (CKrDbObject) and entities (CKrDbEntity).
// They come with the wrappers; until then each factory creates nothing and answers E_NOTIMPL.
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
