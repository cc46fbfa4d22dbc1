// Transparencies: by layer, by block or an alpha value.
#include "db_transparency.h"

#include <algorithm>
#include <cmath>

void AcCmTransparency::setMethod(transparencyMethod method) {
    method_ = method <= kErrorValue ? method : kErrorValue;
    if (method_ == kByAlpha)
        alpha_ = 255;
}

void AcCmTransparency::setAlphaPercent(double alphaPercent) {
    const double share = alphaPercent > 0 ? std::min(alphaPercent, 1.0) : 0.0; // NaN: clear
    setAlpha(static_cast<uint8_t>(std::lround(share * 255)));
}

// A method byte other than the three known ones reads as an error value.
void AcCmTransparency::serializeIn(uint32_t value) {
    const uint32_t method = value >> 24;
    method_ = method <= kByAlpha ? static_cast<transparencyMethod>(method) : kErrorValue;
    alpha_ = static_cast<uint8_t>(value & 0xFF);
}
