// Transparency of entities and of what they draw: by layer, by block, or an alpha value (0 clear to
// 255 opaque).
#pragma once

#include <cstdint>

class AcCmTransparency {
public:
    enum transparencyMethod : uint8_t { kByLayer = 0, kByBlock = 1, kByAlpha = 2, kErrorValue = 3 };
    enum {
        kTransparencyByLayer = 0,
        kTransparencyByBlock = 1,
        kTransparencySolid = 255,
        kTransparencyClear = 0
    };

    AcCmTransparency() = default; // by layer
    explicit AcCmTransparency(uint8_t alpha) { setAlpha(alpha); }
    // An alpha from a share of opacity, 0.0 (clear) to 1.0 (opaque); out of range is clamped.
    explicit AcCmTransparency(double alphaPercent) { setAlphaPercent(alphaPercent); }

    transparencyMethod method() const { return method_; }
    void setMethod(transparencyMethod method);
    uint8_t alpha() const { return method_ == kByAlpha ? alpha_ : 255; }
    void setAlpha(uint8_t alpha) {
        method_ = kByAlpha;
        alpha_ = alpha;
    }
    double alphaPercent() const { return alpha() / 255.0; }
    void setAlphaPercent(double alphaPercent);

    bool isByLayer() const { return method_ == kByLayer; }
    bool isByBlock() const { return method_ == kByBlock; }
    bool isByAlpha() const { return method_ == kByAlpha; }
    bool isInvalid() const { return method_ == kErrorValue; }
    bool isClear() const { return method_ == kByAlpha && alpha_ == 0; }
    bool isSolid() const { return method_ == kByAlpha && alpha_ == 255; }

    // The filed form: the method in the top byte, the alpha in the low byte.
    uint32_t serializeOut() const { return (uint32_t(method_) << 24) | alpha_; }
    void serializeIn(uint32_t value);

    bool operator==(const AcCmTransparency& other) const {
        return method_ == other.method_ && (method_ != kByAlpha || alpha_ == other.alpha_);
    }
    bool operator!=(const AcCmTransparency& other) const { return !(*this == other); }

private:
    transparencyMethod method_ = kByLayer;
    uint8_t alpha_ = 255;
};
