// Colour conversions between the platform and the host.
#include "kernel/KrsColors.h"

namespace {

uint8_t redOf(uint32_t color) {
    return static_cast<uint8_t>(color);
}
uint8_t greenOf(uint32_t color) {
    return static_cast<uint8_t>(color >> 8);
}
uint8_t blueOf(uint32_t color) {
    return static_cast<uint8_t>(color >> 16);
}
uint32_t pack(uint8_t red, uint8_t green, uint8_t blue) {
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}
// The top byte is masked off, so the by-layer word 0xFE000000 also counts as black here; callers
// must test both special words first.
bool isBlackOrWhite(uint32_t color) {
    const uint32_t rgb = color & 0x00FFFFFF;
    return rgb == 0 || rgb == 0x00FFFFFF;
}

// What both host colour classes are set to: by layer, by block, an index or a true colour.
template <class HostColor> HostColor toHost(uint32_t color) {
    HostColor host;
    short aci = 0;
    if (color == KRS_COLOR_BYLAYER)
        host.setColorMethod(HostColor::kByLayer);
    else if (color == KRS_COLOR_BYBLOCK)
        host.setColorMethod(HostColor::kByBlock);
    else if (isBlackOrWhite(color))
        host.setColorIndex(7);
    else if (KrColorToACI(color, aci))
        host.setColorIndex(aci);
    else
        host.setRGB(redOf(color), greenOf(color), blueOf(color));
    return host;
}

} // namespace

uint32_t KrColorFromACI(short aci) {
    if (aci == 256)
        return KRS_COLOR_BYLAYER;
    if (aci == 0)
        return KRS_COLOR_BYBLOCK;
    const uint32_t rgb = AcCmEntityColor::lookUpRGB(static_cast<uint8_t>(aci));
    // The host lookup holds red in bits 16 to 23, the platform word in bits 0 to 7: 0x00FF8000
    // becomes 0x000080FF.
    return pack(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

bool KrColorToACI(uint32_t color, short& aci) {
    if (color == KRS_COLOR_BYLAYER) {
        aci = 256;
        return true;
    }
    if (color == KRS_COLOR_BYBLOCK) {
        aci = 0;
        return true;
    }
    // Black and white share index 7, which has a single palette colour, so the round trip below
    // would reject at least one of them.
    if (isBlackOrWhite(color)) {
        aci = 7;
        return true;
    }
    aci = AcCmEntityColor::lookUpACI(redOf(color), greenOf(color), blueOf(color));
    // Exact only if the index reads back as the whole word: 0x000000FF gives index 1 and true; a
    // near miss gives false, with the nearest index still left in aci.
    return KrColorFromACI(aci) == color;
}

uint32_t KrColorFromAcCmColor(const AcCmColor& color) {
    if (color.isByBlock())
        return KRS_COLOR_BYBLOCK;
    if (color.isByLayer())
        return KRS_COLOR_BYLAYER;
    if (color.isByACI())
        return KrColorFromACI(static_cast<short>(color.colorIndex()));
    // The top byte stays zero, so a true colour never equals the by-layer or by-block word.
    return pack(color.red(), color.green(), color.blue());
}

AcCmColor KrColorToAcCmColor(uint32_t color) {
    return toHost<AcCmColor>(color);
}

AcCmEntityColor KrColorToAcCmEntityColor(uint32_t color) {
    return toHost<AcCmEntityColor>(color);
}
