// IKrTextStyle: the platform's view of one host text style: its font (a TrueType typeface or a shape
// font file), height, width factor, obliquing angle and flags, two overrides a caller may set without
// touching the host style, and the measuring of texts in the style.
#pragma once

#include "IKrObjects/KrsPlatformInterface.h"
#include "KrGeL.h"

#include <cstdint>

// The text style interface's id is the text style class's.
inline constexpr IID IID_IKrTextStyle = CLSID_CKrTextStyle;

class IKrTextStyle : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrTextStyle, IKrObject)

    // 0
    virtual const wchar_t* getName() = 0;
    // 1: the TrueType typeface, or the shape font file (its full path when the host finds it)
    virtual const wchar_t* getFontFile() = 0;
    // 2-4
    virtual bool isTrueType() = 0;
    virtual bool isItalic() = 0;
    virtual bool isBold() = 0;
    // 5: the text height; 0 when the style has no fixed height
    virtual double getHeight() = 0;
    // 6, 7: the overrides as stored: -10.0 (angle) and 0 or less (factor) mean none
    virtual double getObliquingAngleRaw() = 0;
    virtual double getWidthFactorRaw() = 0;
    // 8, 9: the TrueType character set and pitch and family
    virtual int32_t getCharset() = 0;
    virtual int32_t getPitchAndFamily() = 0;
    // 10-12
    virtual bool isBackward() = 0;
    virtual bool isUpsideDown() = 0;
    virtual bool isVertical() = 0;
    // 13-15: a negative height or width factor is refused
    virtual void setHeight(double height) = 0;
    virtual void setObliquingAngle(double angle) = 0;
    virtual void setWidthFactor(double factor) = 0;
    // 16: a shape font; each readable argument replaces the name or the font
    virtual void setFont(const wchar_t* name, const wchar_t* fontFile) = 0;
    // 17: a TrueType font
    virtual void setTrueTypeFont(const wchar_t* name, const wchar_t* typeface, bool italic, bool bold,
                                 int32_t charset, int32_t pitchAndFamily) = 0;
    // 18: the size of a text laid out as the host's multiline text of that width
    virtual KrGePoint2d getTextExtents(const wchar_t* text, double width) = 0;
    // 19: the extents of a text in the style
    virtual KrGePoint2d getTextSize(const wchar_t* text) = 0;
    // 20, 21: the overrides where set, else the host style's values
    virtual double getObliquingAngle() { return getObliquingAngleRaw(); }
    virtual double getWidthFactor() { return getWidthFactorRaw(); }
    // 22: writes the style into the host's text style
    virtual HRESULT update() = 0;
};
KRS_DECLARE_IID(IKrTextStyle, IID_IKrTextStyle);
