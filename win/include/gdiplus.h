// GDI+ bitmaps without a screen: bitmaps of 32-bit ARGB pixels in memory, made empty, from a bitmap
// resource of a module, or from a GDI bitmap; read and written pixel by pixel, and cut into parts. A
// bitmap that could not be made still exists and says why (GetLastStatus), as GDI+ does.
#pragma once

#include "windows.h"

#include <vector>

namespace Gdiplus {

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
};

using ARGB = DWORD;
using PixelFormat = INT;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;

class Color {
public:
    Color() = default;
    Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
    Color(ARGB argb) : argb_(argb) {}
    BYTE GetA() const { return static_cast<BYTE>(argb_ >> 24); }
    BYTE GetR() const { return static_cast<BYTE>(argb_ >> 16); }
    BYTE GetG() const { return static_cast<BYTE>(argb_ >> 8); }
    BYTE GetB() const { return static_cast<BYTE>(argb_); }
    ARGB GetValue() const { return argb_; }
    void SetValue(ARGB argb) { argb_ = argb; }
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        return static_cast<ARGB>(a) << 24 | static_cast<ARGB>(r) << 16 | static_cast<ARGB>(g) << 8 | b;
    }

private:
    ARGB argb_ = 0xFF000000; // opaque black
};

struct Rect {
    Rect() = default;
    Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
};

class Image {
public:
    virtual ~Image() = default;
    UINT GetWidth() const { return width_; }
    UINT GetHeight() const { return height_; }
    PixelFormat GetPixelFormat() const { return format_; }
    // How the last call on the image went (Ok for a bitmap that was made).
    Status GetLastStatus() const { return status_; }

protected:
    UINT width_ = 0;
    UINT height_ = 0;
    PixelFormat format_ = PixelFormat32bppARGB;
    mutable Status status_ = Ok;
};

class Bitmap : public Image {
public:
    // An empty bitmap (every pixel transparent black): InvalidParameter for a size below 1 or a format
    // other than the three above.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    // The bitmap resource `name` of a module (a name or MAKEINTRESOURCEW): InvalidParameter when it is
    // missing or cannot be read.
    Bitmap(HINSTANCE instance, const WCHAR* name);
    // A copy of a GDI bitmap's pixels (the palette is not used): InvalidParameter for no bitmap.
    Bitmap(HBITMAP bitmap, HPALETTE palette);
    static Bitmap* FromResource(HINSTANCE instance, const WCHAR* name);
    static Bitmap* FromHBITMAP(HBITMAP bitmap, HPALETTE palette);

    // A new bitmap of a part of this one in the format asked; null when the part does not lie within
    // the bitmap or the format is not one of the three.
    Bitmap* Clone(const Rect& part, PixelFormat format) const;
    Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format) const;

    // InvalidParameter outside the bitmap (or for a null colour). A pixel set in a format without
    // alpha is opaque.
    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);

private:
    Bitmap() = default;
    void makeFrom(HBITMAP bitmap);
    bool inside(INT x, INT y) const;
    std::vector<ARGB> pixels_; // rows from the top
};

// GDI+ needs starting before its first use and shutting down after its last; the token pairs them.
struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};
// Ok, or InvalidParameter for a null token or input or a version other than 1.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

} // namespace Gdiplus
