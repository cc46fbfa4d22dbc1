// The stream factory of the types library, with the stream's interface and the typed value it files.
#pragma once

#include "IKrObjects/IKrsStream.h"
#include "KRSVariant.h"
#include "KrTypExport.h"

#include "windows.h"

#include <cstdint>

// A new, empty memory stream with one reference for the caller, and S_OK; E_POINTER for a null out
// pointer, E_OUTOFMEMORY (and null) when it cannot be made. `format` is what the stream's getFormat
// answers (KRS_STREAM_FORMAT_...), kept in its bytes.
KRTYP_API HRESULT krsCreateStream(IKrsStream** stream, uint32_t format);
