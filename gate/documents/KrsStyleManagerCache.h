// The objects the style manager keeps between calls: one host text style that every text style
// object reads its values through (CKrGiTextStyleCache), and one host multiline text that measures
// texts. Both are made on first use and released when the platform stops (KRSUnInit).
#pragma once

#include "host_api.h"

#include <cstdint>

class CKrGiTextStyleCache {
public:
    // The host text style of that name (any case). It is loaded again when the platform's change
    // counter moved or the cached style has another name; a name the drawing does not know loads the
    // drafting standard's text style.
    AcGiTextStyle& getStyle(const wchar_t* name);
    // The same, with the height, obliquing angle and width factor set on it. A height of 0, an angle of
    // exactly -10.0 and a width factor of 0 keep the style's own values.
    AcGiTextStyle& getScaledStyle(const wchar_t* name, double height, double obliquingAngle,
                                  double widthFactor);

    // The values of the style last loaded.
    double textSize() const { return m_textSize; }
    double obliquingAngle() const { return m_obliquingAngle; }
    double widthFactor() const { return m_widthFactor; }

private:
    void load(const wchar_t* name);

    AcGiTextStyle m_style{static_cast<AcDbDatabase*>(nullptr)};
    int32_t m_changeCounter = -1;
    double m_textSize = 0;
    double m_obliquingAngle = 0;
    double m_widthFactor = 1.0;
};

// The process's text style cache.
CKrGiTextStyleCache& krsTextStyleCache();
// The process's multiline text that measures texts (not in any drawing).
AcDbMText& krsMeasuringText();
// Releases both objects; the next use makes them again.
void krsReleaseStyleManagerCache();
