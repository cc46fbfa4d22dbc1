// Image files of a known size (the headers the host reads: PNG and BMP) and a drawing with an image
// attached and clipped: the image tests and the independent reader's check read it.
#pragma once

#include "drawing_builder.h"

#include <fstream>
#include <string>

namespace krs::test {

// A PNG file's signature and header chunk (no pixels: the host reads no more).
inline void writePngHeader(const std::string& path, uint32_t width, uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((v >> shift) & 0xff);
    bytes += std::string("\x08\x02\0\0\0", 5);
    std::ofstream(path, std::ios::binary) << bytes;
}

// A BMP file's headers; a negative height is a top-down image.
inline void writeBmpHeader(const std::string& path, int32_t width, int32_t height) {
    std::string bytes = "BM";
    bytes += std::string(12, '\0');
    const auto little = [&](uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((v >> shift) & 0xff);
    };
    little(40);
    little(static_cast<uint32_t>(width));
    little(static_cast<uint32_t>(height));
    bytes += std::string(28, '\0');
    std::ofstream(path, std::ios::binary) << bytes;
}

// Attaches `png` (a 200 x 100 image written there) at (10,20), 40 units wide, clipped to a rectangle.
inline AcDbObjectId buildImageDrawing(AcDbDatabase* db, const std::string& png) {
    writePngHeader(png, 200, 100);
    AcDbObjectId image;
    acdbAttachImage(db, KrsWinToWindowsPath(png).c_str(), L"photo", AcGePoint3d(10, 20, 0), 40, 0, image);
    AcDbRasterImage* raster = nullptr;
    if (acdbOpenObject(raster, image, AcDb::kForWrite) == Acad::eOk) {
        raster->setClipBoundary(AcDbRasterImage::kRect, {AcGePoint2d(9.5, 19.5), AcGePoint2d(109.5, 79.5)});
        raster->setBrightness(60);
        raster->setFade(10);
        raster->close();
    }
    return image;
}

} // namespace krs::test
