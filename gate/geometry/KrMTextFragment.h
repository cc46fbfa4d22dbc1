// KrMTextFragment: one fragment of a multi-line text as the text conversion reads it from the host:
// placement, four texts (text, font, big font, style), its extents and its formatting counters.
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
    KrsStringW m_font;
    KrsStringW m_bigFont;
    KrsStringW m_style;
    KrGePoint2d m_extents;
    KrGePoint3d m_underline[2];
    KrGePoint3d m_overline[2];
    double m_dCapsHeight = 0.0;
    double m_dWidthFactor = 0.0;
    double m_dObliqueAngle = 0.0;
    double m_dTrackingFactor = 0.0;
    int32_t m_nColor = 0;
    int32_t m_nStackTop = 0;
    int32_t m_nStackBottom = 0;
    uint8_t m_bUnderlined = 0;
    uint8_t m_bOverlined = 0;
    uint8_t m_bStrikethrough = 0;
    uint8_t m_bBold = 0;
    uint8_t m_bItalic = 0;
    int32_t m_nLineCount = 1;
    int32_t m_nParagraph = -1;
};
