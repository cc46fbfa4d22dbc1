// GDI+ bitmaps in memory: 32-bit ARGB pixels, rows from the top, whatever the format says; a format
// without alpha keeps its pixels opaque.
#include "gdiplus.h"

#include <atomic>
#include <utility>

namespace Gdiplus {

namespace {

// Keeps each bitmap as one row-by-row vector of 32-bit ARGB values, where pixel (x, y) sits at y *
// width_ + x. A constructor either fills in size, format and pixels, or records InvalidParameter
// and leaves the vector empty, so an empty pixels_ marks a bitmap that was not made. Reads, writes
// and clones check their coordinates first and then store their own outcome in status_, even from
// const methods. Startup and shutdown only deal with a token, which no bitmap method here
// consults.
bool knownFormat(PixelFormat format) {
    return format == PixelFormat24bppRGB || format == PixelFormat32bppRGB || format == PixelFormat32bppARGB;
}

bool hasAlpha(PixelFormat format) {
    return format == PixelFormat32bppARGB;
}

} // namespace

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
    if (width < 1 || height < 1 || !knownFormat(format)) {
        status_ = InvalidParameter;
        return;
    }
    width_ = static_cast<UINT>(width);
    height_ = static_cast<UINT>(height);
    format_ = format;
    // The width is widened before the multiplication, so the product is computed in size_t. A new
    // bitmap starts as transparent black (0) with alpha and as opaque black without it.
    pixels_.assign(static_cast<size_t>(width_) * height_, hasAlpha(format) ? 0u : 0xFF000000u);
}

Bitmap::Bitmap(HINSTANCE instance, const WCHAR* name) {
    HBITMAP bitmap = LoadBitmapW(instance, name);
    // makeFrom copies the pixels out, so the loaded handle can be deleted straight afterwards. A
    // failed load arrives there as null and ends in InvalidParameter.
    makeFrom(bitmap);
    if (bitmap)
        DeleteObject(bitmap);
}

// The handle stays the caller's and is not deleted here, unlike the one the resource constructor
// loads itself.
Bitmap::Bitmap(HBITMAP bitmap, HPALETTE) {
    makeFrom(bitmap);
    format_ = PixelFormat32bppRGB; // a GDI bitmap's pixels are taken as opaque colours
    for (ARGB& p : pixels_)
        p |= 0xFF000000u;
}

// Reads into a local vector and sets the members only once every GDI call has succeeded, so a
// failure changes nothing but status_.
void Bitmap::makeFrom(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != static_cast<int>(sizeof info) ||
        info.bmWidth < 1 || info.bmHeight < 1) {
        status_ = InvalidParameter;
        return;
    }
    std::vector<ARGB> pixels(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
    const LONG bytes = static_cast<LONG>(pixels.size() * sizeof(ARGB));
    // Four bytes are expected for each pixel: a 10 by 10 bitmap must deliver exactly 400, and a
    // shorter copy counts as failure.
    if (GetBitmapBits(bitmap, bytes, pixels.data()) != bytes) {
        status_ = InvalidParameter;
        return;
    }
    width_ = static_cast<UINT>(info.bmWidth);
    height_ = static_cast<UINT>(info.bmHeight);
    format_ = PixelFormat32bppARGB;
    pixels_ = std::move(pixels);
}

Bitmap* Bitmap::FromResource(HINSTANCE instance, const WCHAR* name) {
    return new Bitmap(instance, name);
}

// The caller owns the result. An object comes back even when the handle was unusable, so failure
// shows in its status and not as a null pointer.
Bitmap* Bitmap::FromHBITMAP(HBITMAP bitmap, HPALETTE palette) {
    return new Bitmap(bitmap, palette);
}

bool Bitmap::inside(INT x, INT y) const {
    return x >= 0 && y >= 0 && static_cast<UINT>(x) < width_ && static_cast<UINT>(y) < height_;
}

Bitmap* Bitmap::Clone(const Rect& part, PixelFormat format) const {
    return Clone(part.X, part.Y, part.Width, part.Height, format);
}

Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) const {
    if (pixels_.empty()) // a bitmap that was not made keeps its status
        return nullptr;
    // Two opposite corners are enough to prove the whole rectangle inside. With a bitmap 10 wide,
    // x = 8 and width = 3 give a last column of 10, which is refused.
    if (width < 1 || height < 1 || !inside(x, y) || !inside(x + width - 1, y + height - 1) ||
        !knownFormat(format)) {
        status_ = InvalidParameter;
        return nullptr;
    }
    auto* copy = new Bitmap;
    copy->width_ = static_cast<UINT>(width);
    copy->height_ = static_cast<UINT>(height);
    copy->format_ = format;
    copy->pixels_.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (INT row = 0; row < height; ++row)
        for (INT col = 0; col < width; ++col) {
            const ARGB p = pixels_[static_cast<size_t>(y + row) * width_ + static_cast<size_t>(x + col)];
            // Cloning to a format without alpha forces the alpha byte: 0x80112233 becomes
            // 0xFF112233.
            copy->pixels_.push_back(hasAlpha(format) ? p : p | 0xFF000000u);
        }
    // The outcome is recorded on the source bitmap; the caller owns the copy and must delete it.
    status_ = Ok;
    return copy;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
    if (!color || !inside(x, y))
        return status_ = InvalidParameter;
    color->SetValue(pixels_[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)]);
    return status_ = Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
    if (!inside(x, y))
        return status_ = InvalidParameter;
    pixels_[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)] =
        hasAlpha(format_) ? color.GetValue() : color.GetValue() | 0xFF000000u;
    return status_ = Ok;
}

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*) {
    if (!token || !input || input->GdiplusVersion != 1)
        return InvalidParameter;
    // Atomic, so threads starting at once get different tokens; the first is 1.
    static std::atomic<ULONG_PTR> next{0};
    *token = ++next;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

} // namespace Gdiplus
