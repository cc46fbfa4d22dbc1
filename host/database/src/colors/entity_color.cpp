// The entity colour and the 256-colour palette.
#include "db_color.h"

#include <array>

namespace {

// Entries 10..249: hue (i - 10) / 10 in steps of 15 degrees; within the ten, brightness levels
// 255, 204, 153, 127, 76, each at full saturation and then at half (the weakest component half the
// strongest). The components are cut to whole numbers.
uint32_t hueShade(int index) {
    static constexpr int kLevels[] = {255, 204, 153, 127, 76};
    // The whole-number division comes first so that ten neighbouring indices share one hue. Index
    // 21 gives hue 15, shade 1, top 255 and bottom 127; f is 0.25, so rising is 159, falling is
    // 223 and the colour is (255, 159, 127).
    const int hue = (index - 10) / 10 * 15;
    const int shade = (index - 10) % 10;
    const int top = kLevels[shade / 2];
    const int bottom = shade % 2 ? top / 2 : 0;
    const int sector = hue / 60;
    const double f = (hue % 60) / 60.0;
    const int rising = bottom + static_cast<int>((top - bottom) * f);
    const int falling = bottom + static_cast<int>((top - bottom) * (1.0 - f));
    int r = 0, g = 0, b = 0;
    // In each 60-degree sector one component stays at the top, one at the bottom and the third
    // moves between them. The last index, 249, has hue 345, so the default case is sector 5.
    switch (sector) {
    case 0:
        r = top, g = rising, b = bottom;
        break;
    case 1:
        r = falling, g = top, b = bottom;
        break;
    case 2:
        r = bottom, g = top, b = rising;
        break;
    case 3:
        r = bottom, g = falling, b = top;
        break;
    case 4:
        r = rising, g = bottom, b = top;
        break;
    default:
        r = top, g = bottom, b = falling;
        break;
    }
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

std::array<uint32_t, 256> makePalette() {
    std::array<uint32_t, 256> palette{};
    const uint32_t first[] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                              0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
    for (int i = 0; i < 10; ++i)
        palette[i] = first[i];
    for (int i = 10; i < 250; ++i)
        palette[i] = hueShade(i);
    const uint32_t greys[] = {51, 91, 132, 173, 214, 255};
    // The multiplication repeats the grey byte in all three components: 51 is 0x33 and becomes
    // 0x333333.
    for (int i = 0; i < 6; ++i)
        palette[250 + i] = greys[i] * 0x010101;
    return palette;
}

const std::array<uint32_t, 256>& palette() {
    // Built on the first call and shared by every later lookup.
    static const std::array<uint32_t, 256> colours = makePalette();
    return colours;
}

} // namespace

Acad::ErrorStatus AcCmEntityColor::setColorMethod(Method method) {
    switch (method) {
    case kByLayer:
        return setColorIndex(256);
    case kByBlock:
        return setColorIndex(0);
    case kByACI:
        // An index from 1 to 255 is kept; the 0 of by block or a true colour and the 256 of by
        // layer fall back to 7.
        return setColorIndex(index_ >= 1 && index_ <= 255 ? index_ : 7);
    case kByColor:
        // The stored index and RGB value stay as they were; setRGB is what supplies the
        // components.
        method_ = kByColor;
        return Acad::eOk;
    case kForeground:
        method_ = kForeground;
        index_ = 7;
        rgb_ = 0;
        return Acad::eOk;
    }
    return Acad::eInvalidInput;
}

Acad::ErrorStatus AcCmEntityColor::setColorIndex(int16_t index) {
    if (index < 0 || index > 256)
        return Acad::eInvalidInput;
    // Both ends of the range are methods rather than palette colours: 0 is by block and 256 by
    // layer.
    method_ = index == 0 ? kByBlock : index == 256 ? kByLayer : kByACI;
    index_ = index;
    rgb_ = 0;
    return Acad::eOk;
}

int16_t AcCmEntityColor::colorIndex() const {
    // A true colour reports 0, the same number as by block, so the method is needed to tell them
    // apart.
    return method_ == kByColor ? 0 : index_;
}

Acad::ErrorStatus AcCmEntityColor::setRGB(uint8_t red, uint8_t green, uint8_t blue) {
    method_ = kByColor;
    index_ = 0;
    rgb_ = (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
    return Acad::eOk;
}

uint32_t AcCmEntityColor::lookUpRGB(uint8_t colorIndex) {
    return palette()[colorIndex];
}

uint8_t AcCmEntityColor::lookUpACI(uint8_t red, uint8_t green, uint8_t blue) {
    int best = 1;
    long bestDistance = -1;
    // Entry 0 is left out, because as an index it means by block. The strict comparison lets the
    // lowest index win a tie: pure red is both entry 1 and entry 10, and 1 is returned.
    for (int i = 1; i < 256; ++i) {
        const uint32_t c = palette()[i];
        const long dr = long(c >> 16 & 0xFF) - red, dg = long(c >> 8 & 0xFF) - green, db = long(c & 0xFF) - blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}
