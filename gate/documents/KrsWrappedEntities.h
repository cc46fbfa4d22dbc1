// What the gate's settings ask of the host-object wrappers: which wrapped entities draw hidden lines.
#pragma once

#include "windows.h"

class IKrObject;
class AcDbObjectId;

// The type of the gate's wrapper of host entities ("ASO").
inline constexpr const wchar_t* KRS_HOST_WRAPPER_TYPE_NAME = L"ASO";
// {7DC663AE-0DCC-40C2-B9E0-FD66008DD492}
inline constexpr GUID KRS_HOST_WRAPPER_TYPE = {
    0x7DC663AE, 0x0DCC, 0x40C2, {0xB9, 0xE0, 0xFD, 0x66, 0x00, 0x8D, 0xD4, 0x92}};

// True, with the host entity's id, when `object` is a wrapper of a host entity whose list of hidden
// lines is not empty. False until the wrappers are built.
bool krsWrappedEntityWithHiddenLines(IKrObject* object, AcDbObjectId& hostId);
