// CKrTextStyle: the platform's view of one host text style, made by the style manager per request.
// It is a snapshot: its values are read from the host when the name is set, can be changed in memory
// and reach the host's text style only through update. Two overrides, an obliquing angle and a width
// factor, can be set without touching the host style. Values and measuring go through the process's
// text style cache (KrsStyleManagerCache.h).
#pragma once

#include "IKrObjects/IKrTextStyle.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class CKrTextStyle : public IKrTextStyle {
public:
    // The obliquing angle override that stands for "none".
    static constexpr double kNoObliquingAngle = -10.0;

    CKrTextStyle() = default;

    const wchar_t* getName() override { return m_name; }
    // The TrueType typeface; for a shape font the font file, searched for by the host (its full path
    // when found, the name as the style has it when not).
    const wchar_t* getFontFile() override;
    bool isTrueType() override;
    bool isItalic() override;
    bool isBold() override;
    double getHeight() override { return m_height; }
    double getObliquingAngleRaw() override { return m_obliquingAngle; }
    double getWidthFactorRaw() override { return m_widthFactor; }
    int32_t getCharset() override;
    int32_t getPitchAndFamily() override;
    bool isBackward() override { return m_backward; }
    bool isUpsideDown() override { return m_upsideDown; }
    bool isVertical() override { return m_vertical; }
    void setHeight(double height) override;
    void setObliquingAngle(double angle) override { m_obliquingAngle = angle; }
    void setWidthFactor(double factor) override;
    void setFont(const wchar_t* name, const wchar_t* fontFile) override;
    void setTrueTypeFont(const wchar_t* name, const wchar_t* typeface, bool italic, bool bold,
                         int32_t charset, int32_t pitchAndFamily) override;
    // (0, 0) for a null or empty text.
    KrGePoint2d getTextExtents(const wchar_t* text, double width) override;
    KrGePoint2d getTextSize(const wchar_t* text) override;
    double getObliquingAngle() override;
    double getWidthFactor() override;
    // Writes the name, height and font into the host's text style of the name; a shape-font style
    // also its width factor and obliquing angle: the overrides where set, else the style's own.
    // E_FAIL without a working database or a name, or when the style does not open for write.
    HRESULT update() override;

    // Names the style and reads its values from the host (the style manager calls it right after
    // making the object).
    void setName(const wchar_t* name);

private:
    // The TrueType data, read from the host once.
    void readFontData();

    KrsStringW m_name;
    KrsStringW m_font;
    bool m_isTrueType = false;
    bool m_italic = false;
    bool m_bold = false;
    bool m_backward = false;
    bool m_upsideDown = false;
    bool m_vertical = false;
    double m_height = 0;
    double m_obliquingAngle = kNoObliquingAngle;
    double m_styleObliquingAngle = 0;
    double m_widthFactor = 0;
    double m_styleWidthFactor = 0;
    // -1 until the font data was read.
    int32_t m_charset = -1;
    int32_t m_pitchAndFamily = 0;
};
