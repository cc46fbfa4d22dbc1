// Bitmap resources: BMP files (24 or 32 bits per pixel, uncompressed) named by a module's resource
// file, read into device-independent bitmaps of 32-bit pixels (blue, green, red, alpha; rows from
// the top). A 24-bit file reads as opaque.
#include "resource_file.h"
#include "window_registry.h"

#include "commctrl.h"
#include "krs_win.h"
#include "windows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Turns BMP files and caller-supplied pixels into bitmap objects and hands them out as opaque
// handles. LoadBitmapW resolves a resource name to a path, checks the path, reads the file and
// decodes it, while CreateBitmap builds an object directly from memory. Both enter the new object
// in one mutex-guarded set, which owns it until DeleteObject. The functions that take a handle
// first look it up in that set under the same lock, so an unknown pointer is rejected without
// being dereferenced.
struct Bitmap {
    BITMAP info{};
    std::vector<uint8_t> pixels;
};

struct Bitmaps {
    std::mutex lock;
    std::set<Bitmap*> live;
};

Bitmaps& bitmaps() {
    // Allocated once and never freed, so the set and its lock stay usable while other static
    // objects are being destroyed.
    static auto* b = new Bitmaps;
    return *b;
}

// Reads little-endian whatever the host's byte order. There is no bounds check: the caller must
// ensure that at + 3 lies inside the string.
uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

constexpr int32_t kMaxSide = 4096;

// Decodes a BMP file; null (with the reason in `why`) for anything else.
std::unique_ptr<Bitmap> decode(const std::string& file, std::string& why) {
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so every fixed-offset
    // read below stays in bounds.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M')
        return why = "not a BMP file", nullptr;
    const uint32_t offset = le32(file, 10);
    const uint32_t headerSize = le32(file, 14);
    const auto width = static_cast<int32_t>(le32(file, 18));
    const auto rawHeight = static_cast<int32_t>(le32(file, 22));
    const uint16_t bits = le16(file, 28);
    const uint32_t compression = le32(file, 30);
    if (headerSize < 40 || le16(file, 26) != 1)
        return why = "an unknown BMP header", nullptr;
    if ((bits != 24 && bits != 32) || compression != 0)
        return why = "only uncompressed 24- and 32-bit BMP files are read", nullptr;
    // Negating INT32_MIN overflows, so it has to be refused before the height is made positive.
    if (rawHeight == INT32_MIN)
        return why = "a bad size", nullptr;
    // A negative height marks a file whose rows already run from the top; a positive one means the
    // bottom row comes first.
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return why = "a bad size", nullptr;
    // File rows are padded to a multiple of four bytes. Three pixels at 24 bits are 72 bits: (72 +
    // 31) / 32 = 3 words, so 12 bytes, of which 9 are pixels.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // The offset is compared with the file size before the subtraction, which would otherwise wrap
    // around.
    if (offset < 14 + headerSize || offset > file.size() || stride * height > file.size() - offset)
        return why = "the pixels are cut short", nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int32_t row = 0; row < height; ++row) {
        // For a bottom-up file of height 3, output row 0 reads file row 2 and output row 2 reads
        // file row 0.
        const size_t source = offset + stride * (topDown ? row : height - 1 - row);
        for (int32_t col = 0; col < width; ++col) {
            const size_t s = source + static_cast<size_t>(col) * (bits / 8);
            uint8_t* d = &bitmap->pixels[(static_cast<size_t>(row) * width + col) * 4];
            d[0] = static_cast<uint8_t>(file[s]);
            d[1] = static_cast<uint8_t>(file[s + 1]);
            d[2] = static_cast<uint8_t>(file[s + 2]);
            d[3] = bits == 32 ? static_cast<uint8_t>(file[s + 3]) : 0xFF;
        }
    }
    // bmBits points into the vector's own buffer, so pixels must not be resized after this. Moving
    // the unique_ptr leaves the address unchanged.
    bitmap->info = BITMAP{0, width, height, width * 4, 1, 32, bitmap->pixels.data()};
    return bitmap;
}

// A path inside the resource file's folder: relative, without "..".
bool insideFolder(const std::wstring& path) {
    if (path.empty() || path[0] == L'/' || path[0] == L'\\' || (path.size() > 1 && path[1] == L':'))
        return false;
    std::wstring part;
    // The added slash closes the last component, so "a/.." is caught too. Only a whole component
    // equal to ".." is refused; "a..b" passes.
    for (wchar_t c : path + L"/") {
        if (c == L'/' || c == L'\\') {
            if (part == L"..")
                return false;
            part.clear();
        } else {
            part += c;
        }
    }
    return true;
}

// The caller must hold the lock, and keep it for as long as it uses the result.
Bitmap* liveBitmap(HGDIOBJ object) {
    auto* b = static_cast<Bitmap*>(object);
    return bitmaps().live.count(b) ? b : nullptr;
}

} // namespace

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    const krswin::ResourceSet* set = krswin::resourcesOf(instance);
    const std::wstring* path = set ? krswin::lookUp(set->bitmaps, krswin::resourceKey(name)) : nullptr;
    if (!path) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const std::string file = set->folder + KrsWinToUtf8(*path);
    // Must come before the file is opened, since the path is taken from the resource file.
    if (!insideFolder(*path)) {
        std::fprintf(stderr, "KrsWin: the bitmap %s lies outside its module's folder; it is not read\n",
                     file.c_str());
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string why;
    std::unique_ptr<Bitmap> bitmap = decode(bytes.str(), why);
    if (!bitmap) {
        std::fprintf(stderr, "KrsWin: the bitmap %s is not read: %s\n", file.c_str(), why.c_str());
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Locked only now, so reading and decoding do not hold up other bitmap calls.
    std::lock_guard guard(bitmaps().lock);
    Bitmap* b = bitmap.release();
    bitmaps().live.insert(b);
    return reinterpret_cast<HBITMAP>(b);
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    std::lock_guard guard(bitmaps().lock);
    Bitmap* b = liveBitmap(object);
    if (!b)
        return 0;
    if (!buffer)
        return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    // The copied bmBits of a loaded bitmap still points at the object's pixels and is valid only
    // until DeleteObject.
    std::memcpy(buffer, &b->info, sizeof(BITMAP));
    return sizeof(BITMAP);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
    std::lock_guard guard(bitmaps().lock);
    Bitmap* b = liveBitmap(bitmap);
    if (!b || !bits || size <= 0)
        return 0;
    // A smaller buffer gets the leading bytes only, and the result is the number copied.
    const size_t n = std::min(static_cast<size_t>(size), b->pixels.size());
    std::memcpy(bits, b->pixels.data(), n);
    return static_cast<LONG>(n);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width <= 0 || height <= 0 || planes != 1 || bitsPerPixel != 32)
        return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->info.bmWidth = width;
    bitmap->info.bmHeight = height;
    bitmap->info.bmWidthBytes = width * 4;
    bitmap->info.bmPlanes = 1;
    bitmap->info.bmBitsPixel = 32;
    // Pixels start as zeros, which is what remains when no bits are given. Otherwise the caller
    // must supply width * height * 4 bytes. bmBits stays null here, unlike in a loaded bitmap.
    bitmap->pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    if (bits)
        std::memcpy(bitmap->pixels.data(), bits, bitmap->pixels.size());
    std::lock_guard guard(bitmaps().lock);
    Bitmap* b = bitmap.release();
    bitmaps().live.insert(b);
    return reinterpret_cast<HBITMAP>(b);
}

BOOL DeleteObject(HGDIOBJ object) {
    std::lock_guard guard(bitmaps().lock);
    Bitmap* b = liveBitmap(object);
    // deleteBrush runs with the bitmap lock held, so it must not call back into these functions:
    // the mutex is not recursive.
    if (!b)
        return krswin::deleteBrush(object); // brushes are the drawing's (gdi.cpp)
    bitmaps().live.erase(b);
    delete b;
    return TRUE;
}
