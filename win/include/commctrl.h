// Image lists: rows of equal images of 32-bit pixels, filled from bitmaps (a bitmap as wide as k images
// adds k images), and icons taken out of them. An icon's colour bitmap (GetIconInfo) is a new bitmap
// the caller deletes, as its mask. The process's lists live until ImageList_Destroy.
#pragma once

#include "windows.h"

KRS_DECLARE_HANDLE(HIMAGELIST);

extern "C" {

constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILD_NORMAL = 0x0000;

// A bitmap of 32-bit pixels (bitsPerPixel 32, one plane) copied from `bits` (zero pixels when null);
// null for another format or a size that is not positive. (The GDI call, declared with the image lists
// that are its only users here.)
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);

// An empty list of images of cx by cy pixels; null for a size that is not positive.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list); // 0 for a handle that names no list
// Adds the bitmap's images (its width over the list's image width); the index of the first, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// A new icon of image `index`; null for an index outside the list.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
BOOL DestroyIcon(HICON icon);

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
// New colour and mask bitmaps of the icon (the caller deletes both).
BOOL GetIconInfo(HICON icon, ICONINFO* info);

} // extern "C"
