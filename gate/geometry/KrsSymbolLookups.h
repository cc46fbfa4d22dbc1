// Look-ups of text styles, dimension styles and layers with the gate's fall-backs, and the creation
// of layers with the drafting standard's settings.
#pragma once

#include "host_api.h"

#include "windows.h"

// The text style of that name. A name the table lacks gives eKeyNotFound with the database's current
// text style in `id`; a null database gives eInvalidInput; a table that does not open, its status.
Acad::ErrorStatus krsGetTextStyleId(AcDbObjectId& id, const wchar_t* name, AcDbDatabase* database);
// The same for dimension styles (fall-back: the current dimension style). A null or empty name looks
// up the drafting standard's dimension style.
Acad::ErrorStatus krsGetDimStyleId(AcDbObjectId& id, const wchar_t* name, AcDbDatabase* database);
// A copy of the name of a text style record (free it with free()); null when the record is not a
// text style or cannot be read.
wchar_t* krsGetTextStyleName(AcDbObjectId id);

// The layer of that name; a null or empty name gives the current layer. A missing layer gives the
// null id, or with `create` the layer made by KrCreateLayer.
AcDbObjectId krsGetLayerId(AcDbObjectId& id, const wchar_t* name, bool create, AcDbDatabase* database);
// Makes the layer of that name with the standard's settings: the non-plotting layer does not plot
// and has colour 254, "VQ_INVISIBLE" is off, any other takes the colour and line weight the
// document's parameters give the name. S_OK for a new layer; S_FALSE and the existing layer (or the
// current layer for an empty name); E_POINTER, E_INVALIDARG (a name the host refuses) or E_FAIL.
HRESULT KrCreateLayer(const wchar_t* name, AcDbObjectId* id, AcDbDatabase* database);
