// Conversions between platform colours and host colours. A platform colour is a 32-bit word:
// 0xFE000000 by layer, 0xFD000000 by block, otherwise an RGB colour packed 0x00BBGGRR (red in the
// lowest byte). Host colours are ACI numbers (0 by block, 256 by layer, 1..255 the palette), AcCmColor
// and AcCmEntityColor values.
#pragma once

#include "host_api.h"

#include <cstdint>

constexpr uint32_t KRS_COLOR_BYLAYER = 0xFE000000;
constexpr uint32_t KRS_COLOR_BYBLOCK = 0xFD000000;

// 256 -> by layer, 0 -> by block, otherwise the palette colour of the index.
uint32_t KrColorFromACI(short aci);
// The ACI of a platform colour: by layer 256, by block 0, black and white 7 (all exact); otherwise the
// nearest palette index. True when the match is exact.
bool KrColorToACI(uint32_t color, short& aci);
// By block, by layer, by index (through KrColorFromACI), otherwise the colour's own red, green and blue.
uint32_t KrColorFromAcCmColor(const AcCmColor& color);
// By layer and by block as such; black and white as index 7; a colour with an exact ACI as that index,
// any other as a true colour.
AcCmColor KrColorToAcCmColor(uint32_t color);
AcCmEntityColor KrColorToAcCmEntityColor(uint32_t color);
