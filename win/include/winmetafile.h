// Enhanced metafiles: a metafile device context records what is drawn into it as EMF records (the
// Windows enhanced metafile layout, written by the stand-in), and CloseEnhMetaFile makes the metafile,
// whose bytes GetEnhMetaFileBits copies out and CopyEnhMetaFileW writes to a file. Also the GDI
// drawing calls beyond wingdi.h that a metafile is drawn with: mapping mode, pens, object selection,
// arcs, polylines and polygons. The stand-in's reference device has pixels of 0.01 mm, so with
// MM_HIMETRIC a logical point (x, y) is the device point (x, -y). Every declaration is our own.
#pragma once

#include "wingdi.h"
#include "windows.h"
#include "winresource.h"

extern "C" {

struct RECTL {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// A metafile in memory (file null) or written to the file when it is closed. The frame is in
// 0.01 mm; the description is kept as given.
HDC CreateEnhMetaFileW(HDC reference, LPCWSTR fileName, const RECT* frame, LPCWSTR description);
HENHMETAFILE CloseEnhMetaFile(HDC dc);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
// The metafile's size in bytes (buffer null), else the bytes copied (0 when the buffer is smaller).
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE* buffer);
// A copy of the metafile, written to the file when one is named (null on a write failure).
HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE metafile, LPCWSTR fileName);

constexpr int MM_TEXT = 1;
constexpr int MM_HIMETRIC = 3;
// Answers the previous mode (MM_TEXT at first), 0 for a handle that names no device context.
int SetMapMode(HDC dc, int mode);
constexpr int GM_COMPATIBLE = 1;
constexpr int GM_ADVANCED = 2;
int SetGraphicsMode(HDC dc, int mode);

constexpr int PS_SOLID = 0;
HPEN CreatePen(int style, int width, COLORREF color);
// Pens and brushes; answers the object selected before (null for an unknown object or context).
// DeleteObject (winresource.h) frees a pen.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// Angles in degrees, counter-clockwise from the x axis as logical units lie.
BOOL AngleArc(HDC dc, int x, int y, DWORD radius, float startAngle, float sweepAngle);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);

} // extern "C"
