// The platform's shared 16-by-16 image list.
#include "RotnCtlImages.h"

#include <cstdint>
#include <vector>

namespace {

// Paints one 1024-by-16 strip in memory and hands it to an image list that cuts it into 64 tiles;
// it runs once, when the global below is initialised.
HIMAGELIST makeCommonImages() {
    constexpr int kSide = 16;
    HIMAGELIST list = ImageList_Create(kSide, kSide, ILC_COLOR32 | ILC_MASK, kKrsCommonImageCount, 0);
    const int width = kSide * kKrsCommonImageCount;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            // Column 40 gives 40 / 16 = 2, so it belongs to the third tile.
            pixel[0] = static_cast<uint8_t>(x / kSide); // blue: the image's index
            pixel[1] = 0x20;
            pixel[2] = 0x10;
            pixel[3] = 0xFF;
        }
    HBITMAP strip = CreateBitmap(width, kSide, 1, 32, pixels.data());
    // ImageList_Add copies the pixels, so the strip can be deleted afterwards.
    ImageList_Add(list, strip, nullptr);
    DeleteObject(strip);
    return list;
}

} // namespace

HIMAGELIST ghCommonImgList16x16 = makeCommonImages();
