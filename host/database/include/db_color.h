// The compact colour of entities (AcCmEntityColor) and the 256-colour palette (ACI) that both colour
// classes index: 1 red, 2 yellow, 3 green, 4 cyan, 5 blue, 6 magenta, 7 white (the foreground), 8
// and 9 greys, 10..249 twenty-four hues in steps of 15 degrees (ten shades each: five brightness
// levels, full and half saturation), 250..255 six greys. Index 0 (by block) and 256 (by layer) have
// no colour of their own.
#pragma once

#include "host_status.h"

#include <cstdint>

class AcCmEntityColor {
public:
    enum Method : int {
        kByLayer = 0xC0,
        kByBlock = 0xC1,
        kByColor = 0xC2,
        kByACI = 0xC3,
        kForeground = 0xC5,
    };
    AcCmEntityColor() = default; // by layer
    AcCmEntityColor(uint8_t red, uint8_t green, uint8_t blue) { setRGB(red, green, blue); }

    Method colorMethod() const { return method_; }
    // As AcCmColor::setColorMethod: kByACI keeps the index (7 when it had none), kByColor the RGB.
    Acad::ErrorStatus setColorMethod(Method method);
    // 0 is by block, 256 by layer, 1..255 the palette; eInvalidInput otherwise.
    Acad::ErrorStatus setColorIndex(int16_t index);
    // The index of kByACI; 0 by block, 256 by layer, 7 for the foreground; a true colour has none (0).
    int16_t colorIndex() const;
    Acad::ErrorStatus setRGB(uint8_t red, uint8_t green, uint8_t blue);
    // The RGB of a true colour; 0 for the other methods.
    uint8_t red() const { return method_ == kByColor ? static_cast<uint8_t>(rgb_ >> 16) : 0; }
    uint8_t green() const { return method_ == kByColor ? static_cast<uint8_t>(rgb_ >> 8) : 0; }
    uint8_t blue() const { return method_ == kByColor ? static_cast<uint8_t>(rgb_) : 0; }

    bool isByLayer() const { return method_ == kByLayer; }
    bool isByBlock() const { return method_ == kByBlock; }
    bool isByACI() const { return method_ == kByACI; }
    bool isByColor() const { return method_ == kByColor; }
    bool isForeground() const { return method_ == kForeground; }
    bool operator==(const AcCmEntityColor& other) const {
        return method_ == other.method_ && index_ == other.index_ && rgb_ == other.rgb_;
    }

    // The palette colour of an index as 0x00RRGGBB (index 0: black).
    static uint32_t lookUpRGB(uint8_t colorIndex);
    // The palette index (1..255) nearest to the colour; of equally near ones the lowest.
    static uint8_t lookUpACI(uint8_t red, uint8_t green, uint8_t blue);

private:
    Method method_ = kByLayer;
    int16_t index_ = 256;
    uint32_t rgb_ = 0;
};
