// IKrTextStyle: the platform's view of one host text style. The operations callers use sit at fixed
// slots; the positions after them are placeholders (KrsPlaceholderSlot.h) until their first caller
// names them.
#pragma once

#include "IKrObjects/KrsPlaceholderSlot.h"
#include "IKrObjects/KrsPlatformInterface.h"

// The text style interface's id is the text style class's.
inline constexpr IID IID_IKrTextStyle = CLSID_CKrTextStyle;

class IKrTextStyle : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrTextStyle, IKrObject)

    // 0
    virtual const wchar_t* getName() = 0;
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 1)  // getFontFile
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 2)  // isTrueType
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 3)  // isItalic
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 4)  // isBold
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 5)  // getHeight
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 6)  // getObliquingAngleRaw
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 7)  // getWidthFactorRaw
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 8)  // getCharset
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 9)  // getPitchAndFamily
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 10) // isBackward
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 11) // isUpsideDown
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 12) // isVertical
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 13) // setHeight
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 14) // setObliquingAngle
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 15) // setWidthFactor
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 16) // setFont
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 17) // setTrueTypeFont
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 18) // getTextExtents
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 19) // getTextSize
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 20) // getObliquingAngle
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 21) // getWidthFactor
    KRS_PLACEHOLDER_SLOT(IKrTextStyle, 22) // update
};
KRS_DECLARE_IID(IKrTextStyle, IID_IKrTextStyle);
