// Helpers of the wrapped entities' fields and properties.
#pragma once

#include "host_api.h"

#include "windows.h"

// Sets the field's code (the plain code) and, when the code holds a format option (\f followed by a
// quoted text that is not empty), its format. E_INVALIDARG (reported) for a null field or code.
HRESULT krsSetFieldCode(AcDbField* field, const wchar_t* code);
// The thickness of a line, arc, circle or text; 0.0 for any other class.
double KrGetEntityThickness(const AcDbEntity* entity);
