/*
 * Keeps one host text style and one host multiline text for the whole process, each in a
 * function-local slot. A request for a style goes through getStyle, which calls load only when the
 * cached copy no longer matches, and getScaledStyle then adjusts that same object. Both hand out a
 * reference to the one shared style, so an earlier caller's result changes with the next request.
 * krsReleaseStyleManagerCache empties the slots, and references obtained before it are then
 * invalid.
 */
#include "documents/KrsStyleManagerCache.h"

#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrStyleManager.h"
#include "KrTypGlobals.h"
#include "kernel/KrsGateCaptions.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

// A difference smaller than this leaves the cached style's value as it is.
constexpr double kValueTolerance = 1e-4;
// The obliquing angle that stands for "the style's own".
constexpr double kNoObliquingAngle = -10.0;

std::unique_ptr<CKrGiTextStyleCache>& cacheSlot() {
    static std::unique_ptr<CKrGiTextStyleCache> cache;
    return cache;
}

std::unique_ptr<AcDbMText>& measuringTextSlot() {
    static std::unique_ptr<AcDbMText> text;
    return text;
}

int32_t platformChangeCounter() {
    IKrObjManager* objects = gpKrObjManager;
    return objects ? objects->GetChangeCounter() : 0;
}

// The drafting standard's text style: the style manager's when there is one.
KrsStringW standardTextStyle() {
    if (IKrStyleManager* styles = gpKrStyleManager)
        return styles->CurrentTextStyle(true);
    return krsGateString(15);
}

} // namespace

void CKrGiTextStyleCache::load(const wchar_t* name) {
    // The counter is taken before the style is read, so a change during the load leaves an older
    // number here and the next getStyle loads again.
    m_changeCounter = platformChangeCounter();
    if (fromAcDbTextStyle(m_style, name) != Acad::eOk)
        fromAcDbTextStyle(m_style, standardTextStyle());
    std::wstring typeface;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    if (m_style.font(typeface, bold, italic, charset, pitch) == Acad::eOk && !typeface.empty())
        m_style.setFont(typeface.c_str(), bold, italic, charset, pitch);
    m_style.loadStyleRec();
    // These copies keep the loaded values, because getScaledStyle overwrites the ones in m_style.
    m_textSize = m_style.textSize();
    m_obliquingAngle = m_style.obliquingAngle();
    m_widthFactor = m_style.xScale();
}

AcGiTextStyle& CKrGiTextStyleCache::getStyle(const wchar_t* name) {
    const wchar_t* cached = m_style.styleName();
    if (m_changeCounter != platformChangeCounter() || !cached || !*cached ||
        lstrcmpiW(cached, name ? name : L""))
        load(name ? name : L"");
    return m_style;
}

AcGiTextStyle& CKrGiTextStyleCache::getScaledStyle(const wchar_t* name, double height, double obliquingAngle,
                                                   double widthFactor) {
    AcGiTextStyle& style = getStyle(name);
    // The defaults come from load's copies, as the style may still carry an earlier call's values:
    // after a height of 5 on a style of 2.5, a height of 0 sets 2.5 again.
    if (height == 0)
        height = m_textSize;
    if (obliquingAngle == kNoObliquingAngle)
        obliquingAngle = m_obliquingAngle;
    if (widthFactor == 0)
        widthFactor = m_widthFactor;
    // Comparing with the present values saves loadStyleRec when nothing differs: a height of
    // 2.50005 against 2.5 stays within the tolerance.
    bool changed = false;
    if (std::fabs(style.textSize() - height) > kValueTolerance) {
        style.setTextSize(height);
        changed = true;
    }
    if (std::fabs(style.obliquingAngle() - obliquingAngle) > kValueTolerance) {
        style.setObliquingAngle(obliquingAngle);
        changed = true;
    }
    if (std::fabs(style.xScale() - widthFactor) > kValueTolerance) {
        style.setXScale(widthFactor);
        changed = true;
    }
    if (changed)
        style.loadStyleRec();
    return style;
}

CKrGiTextStyleCache& krsTextStyleCache() {
    auto& cache = cacheSlot();
    if (!cache)
        cache = std::make_unique<CKrGiTextStyleCache>();
    return *cache;
}

AcDbMText& krsMeasuringText() {
    auto& text = measuringTextSlot();
    if (!text)
        text = std::make_unique<AcDbMText>();
    return *text;
}

void krsReleaseStyleManagerCache() {
    cacheSlot().reset();
    measuringTextSlot().reset();
}
