// KrEmfOptions: how the gate draws host entities into an enhanced metafile (IKrNativeGate::createEmf).
// The platform fills the record, so its fields keep this order and these widths with natural
// alignment. One drawing unit is 100 x unitSize logical units of 0.01 mm.
#pragma once

#include "KrGeL.h"

#include "windows.h"

#include <cstdint>

struct KrEmfOptions {
    uint8_t useColours = 1;     // each entity in its colour; 0 draws everything black
    uint8_t useLineWeights = 1; // pen widths from line weights; 0 draws every pen 1 unit wide
    COLORREF background = 0;    // 0 is white; kKrEmfNoBackground sets no background colour
    KrGePoint2d origin;         // lower-left corner of the window, in drawing units
    double width = -1.0;        // negative: no window, the entities' extents are drawn
    double height = -1.0;
    uint32_t margin = 0;      // margin around the drawn area (the corner marks)
    uint8_t square = 0;       // widen the marked area to a square
    uint8_t windowSelect = 0; // the selection variant takes the entities inside the window
    double unitSize = 10.0;   // millimetres per drawing unit
};

constexpr COLORREF kKrEmfNoBackground = 0xFF000000;
