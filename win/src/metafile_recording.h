// What the drawing calls of gdi.cpp tell the metafile recorder (enhanced_metafiles.cpp): a call on a
// metafile device context becomes an EMF record; on any other context these do nothing.
#pragma once

#include "windows.h"

#include <cstdint>
#include <initializer_list>

namespace krswin {

// Appends a record of the type with its 32-bit parameters when the context records a metafile.
void metafileRecord(HDC dc, DWORD type, std::initializer_list<uint32_t> parameters);
// An object deleted: every metafile that created it records its deletion; TRUE when it was a pen.
BOOL metafileObjectDeleted(HGDIOBJ object);
// The colour of a brush of CreateSolidBrush (gdi.cpp); false for a handle that names none.
bool brushColor(HGDIOBJ brush, COLORREF* color);
// True when the handle names a device context of gdi.cpp.
bool isDeviceContext(HDC dc);

constexpr DWORD kEmrSetBkColor = 25;
constexpr DWORD kEmrSetTextColor = 24;
constexpr DWORD kEmrMoveToEx = 27;
constexpr DWORD kEmrLineTo = 54;
constexpr DWORD kEmrSaveDc = 33;
constexpr DWORD kEmrRestoreDc = 34;

} // namespace krswin
