// KrMTextFragment: one fragment of a multiline text as the text services read it from the host:
// placement, texts and fonts, extents, text metrics, flags, underline and overline, and the TrueType
// font of the fragment. Every member stays valid when its bytes move (arrays of fragments).
#pragma once

#include "KrGeL.h"
#include "krstempl/KrsString.h"

#include <cstdint>

struct KrMTextFragment {
    KrMTextFragment() = default;
    KrMTextFragment(const KrMTextFragment&) = default;
    KrMTextFragment& operator=(const KrMTextFragment&) = default;

    KrGePoint3d m_location;
    KrGeVector3d m_normal = KrGeVector3d::kZAxis;
    KrGeVector3d m_direction = KrGeVector3d::kXAxis;
    KrsStringW m_text;
    KrsStringW m_fontFile;
    KrsStringW m_bigFontFile;
    // Extents: the width, and the drawn height (the extents height of vertical text, else the caps
    // height).
    double m_dExtentsWidth = 0.0;
    double m_dHeight = 0.0;
    double m_dCapsHeight = 0.0;
    double m_dWidthFactor = 0.0;
    double m_dObliqueAngle = 0.0;
    double m_dTrackingFactor = 0.0;
    uint8_t m_bVertical = 0;
    uint8_t m_bStackTop = 0;
    uint8_t m_bStackBottom = 0;
    uint8_t m_bUnderlined = 0;
    uint8_t m_bOverlined = 0;
    KrGePoint3d m_underline[2];
    KrGePoint3d m_overline[2];
    // TrueType font, set only when the fragment has no font file.
    KrsStringW m_faceName;
    int32_t m_nCharset = 1; // the default character set
    uint8_t m_bBold = 0;
    uint8_t m_bItalic = 0;
    int32_t m_nReserved = -1; // not filled by the gate
};
