/*
 * Holds a snapshot of one host text style, measures text with it and writes it back on request.
 * setName loads the metrics through the shared style cache, while the font data is read on the
 * first call that needs it and then kept. The setters change only the members, and update carries
 * them to the host's record. An obliquing angle or width factor that stands for "none" is resolved
 * to the style's own value by the two getters, which update also uses.
 */
#include "documents/CKrTextStyle.h"

#include "KRSTypes/KrsFailure.h"
#include "documents/KrsStyleManagerCache.h"
#include "geometry/KrsSymbolLookups.h"
#include "kernel/KrsGateProfile.h"
#include "kernel/KrsTextHelpers.h"
#include "host_api.h"

#include <string>

namespace {

// The buffer of the host's file search, in characters.
constexpr int kFoundFileLength = 260;

AcDbDatabase* textStyleDatabase() {
    return acdbHostApplicationServices()->workingDatabase();
}

bool readable(const wchar_t* text) {
    return text != nullptr;
}

} // namespace

void CKrTextStyle::setName(const wchar_t* name) {
    m_name = name ? name : L"";
    CKrGiTextStyleCache& cache = krsTextStyleCache();
    // getStyle must come first: the cache's textSize, obliquingAngle and widthFactor take no name
    // and answer for the style just fetched. The overrides start equal to the style's values, so
    // resolving them changes nothing until a setter is called.
    const AcGiTextStyle& style = cache.getStyle(m_name);
    m_height = cache.textSize();
    m_obliquingAngle = m_styleObliquingAngle = cache.obliquingAngle();
    m_widthFactor = m_styleWidthFactor = cache.widthFactor();
    m_backward = style.isBackward();
    m_upsideDown = style.isUpsideDown();
    m_vertical = style.isVertical();
}

void CKrTextStyle::readFontData() {
    // -1 marks font data not yet read. setTrueTypeFont stores a charset as well, so a font set
    // that way is not overwritten by a later read as long as its charset is not -1.
    if (m_charset != -1)
        return;
    const AcGiTextStyle& style = krsTextStyleCache().getStyle(m_name);
    std::wstring typeface;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    if (style.font(typeface, bold, italic, charset, pitch) == Acad::eOk && !typeface.empty()) {
        m_isTrueType = true;
        m_font = typeface.c_str();
        m_italic = italic;
        m_bold = bold;
        m_charset = charset;
        m_pitchAndFamily = pitch;
    } else {
        m_isTrueType = false;
        // Not read again.
        m_charset = 1;
    }
}

const wchar_t* CKrTextStyle::getFontFile() {
    readFontData();
    // For a shape font m_font stays empty until this call fills it, so the file search is not
    // repeated once a name is stored. A TrueType style already has its typeface there.
    if (!m_isTrueType && m_font.IsEmpty()) {
        const AcGiTextStyle& style = krsTextStyleCache().getStyle(m_name);
        const wchar_t* file = style.fileName();
        m_font = file ? file : L"";
        ACHAR found[kFoundFileLength] = {};
        if (!m_font.IsEmpty() && acdbHostApplicationServices()->findFile(
                                     found, kFoundFileLength, m_font, nullptr,
                                     AcDbHostApplicationServices::kCompiledShapeFile) == Acad::eOk)
            m_font = found;
    }
    return m_font;
}

bool CKrTextStyle::isTrueType() {
    readFontData();
    return m_isTrueType;
}

bool CKrTextStyle::isItalic() {
    readFontData();
    return m_italic;
}

bool CKrTextStyle::isBold() {
    readFontData();
    return m_bold;
}

int32_t CKrTextStyle::getCharset() {
    readFontData();
    return m_charset;
}

int32_t CKrTextStyle::getPitchAndFamily() {
    readFontData();
    return m_pitchAndFamily;
}

void CKrTextStyle::setHeight(double r) {
    KRSASSERT(r >= 0);
    // A negative height is ignored and the old one kept. 0 is accepted and means that no height is
    // fixed.
    if (r >= 0)
        m_height = r;
}

void CKrTextStyle::setWidthFactor(double r) {
    KRSASSERT(r >= 0);
    if (r >= 0)
        m_widthFactor = r;
}

// Null leaves a member as it is, but an empty font file clears it; for a shape font getFontFile
// then fetches the style's file again.
void CKrTextStyle::setFont(const wchar_t* name, const wchar_t* fontFile) {
    if (readable(name))
        m_name = name;
    if (readable(fontFile))
        m_font = fontFile;
}

void CKrTextStyle::setTrueTypeFont(const wchar_t* name, const wchar_t* typeface, bool italic, bool bold,
                                   int32_t charset, int32_t pitchAndFamily) {
    if (readable(name))
        m_name = name;
    if (readable(typeface))
        m_font = typeface;
    m_italic = italic;
    m_bold = bold;
    m_charset = charset;
    m_pitchAndFamily = pitchAndFamily;
    m_isTrueType = true;
}

double CKrTextStyle::getObliquingAngle() {
    // With a style angle of 0.26, an override of -10 gives 0.26 and an override of 0 gives 0,
    // since 0 is a real angle.
    return m_obliquingAngle == kNoObliquingAngle ? m_styleObliquingAngle : m_obliquingAngle;
}

double CKrTextStyle::getWidthFactor() {
    // Here 0 is the value for "none": with a style factor of 0.8, an override of 0 gives 0.8 and
    // one of 1.2 gives 1.2.
    return m_widthFactor > 0 ? m_widthFactor : m_styleWidthFactor;
}

KrGePoint2d CKrTextStyle::getTextExtents(const wchar_t* text, double width) {
    if (!text || !*text)
        return KrGePoint2d(0, 0);
    // The measuring text is a shared object, so style, contents and width are set anew on each
    // call. Only the height override is applied; getTextSize also passes the angle and width
    // factor.
    AcDbMText& measuring = krsMeasuringText();
    AcDbObjectId styleId;
    krsGetTextStyleId(styleId, m_name, textStyleDatabase());
    measuring.setTextStyle(styleId);
    KrsStringW contents;
    ConvertRtfText(contents, text);
    measuring.setContents(contents);
    if (m_height != 0)
        measuring.setTextHeight(m_height);
    measuring.setWidth(width);
    AcDbExtents extents;
    if (measuring.getGeomExtents(extents) != Acad::eOk)
        return KrGePoint2d(0, 0);
    // The size is the difference of the corners: (2, 1) to (12, 4) gives 10 by 3.
    return KrGePoint2d(extents.maxPoint().x - extents.minPoint().x,
                       extents.maxPoint().y - extents.minPoint().y);
}

KrGePoint2d CKrTextStyle::getTextSize(const wchar_t* text) {
    if (!text || !*text)
        return KrGePoint2d(0, 0);
    const AcGiTextStyle& style =
        krsTextStyleCache().getScaledStyle(m_name, m_height, m_obliquingAngle, m_widthFactor);
    // The length of -1 measures the whole string up to its terminator.
    const AcGePoint2d size = style.extents(text, true, -1, false, nullptr);
    return KrGePoint2d(size.x, size.y);
}

HRESULT CKrTextStyle::update() {
    AcDbDatabase* pDb = textStyleDatabase();
    if (!pDb || m_name.IsEmpty()) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: !pDb || m_stName.IsEmpty() ", __FILE__, __LINE__);
        return E_FAIL;
    }
    AcDbTextStyleTable* pTST = nullptr;
    if (pDb->getSymbolTable(pTST, AcDb::kForRead) != Acad::eOk || !pTST) {
        krsLogError(E_FAIL,
                    L"RETERRIF marco, expr: Acad::eOk != pDb->getTextStyleTable(pTST, AcDb::kForRead) ",
                    __FILE__, __LINE__);
        return E_FAIL;
    }
    AcDbObjectId id;
    // A name the table lacks is only logged here. The id stays null, and the test after the close
    // turns that into E_FAIL, so update never creates a style.
    if (pTST->getAt(m_name, id) != Acad::eOk)
        // The ZWCAD build looks the name up as an ANSI string.
        krsLogError(E_FAIL,
                    krsIsZwcadBuild()
                        ? L"LOGERRIF marco, expr:Acad::eOk != pTST->getAt((LPCSTR)m_stName.asMB(), id) "
                        : L"LOGERRIF marco, expr:Acad::eOk != pTST->getAt((LPCTSTR)m_stName, id) ",
                    __FILE__, __LINE__);
    pTST->close();
    AcDbTextStyleTableRecord* pTSTR = nullptr;
    if (id.isNull() || acdbOpenObject(pTSTR, id, AcDb::kForWrite) != Acad::eOk || !pTSTR) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: Acad::eOk != acdbOpenObject(pTSTR, id, AcDb::kForWrite) ",
                    __FILE__, __LINE__);
        return E_FAIL;
    }
    // A style whose font was neither read nor set keeps the host's font: its TrueType typeface, or
    // (below) its font file.
    if (m_font.IsEmpty())
        readFontData();
    // Table lookups ignore case, so this can change the spelling of the stored name, for instance
    // from "NOTES" to "Notes".
    pTSTR->setName(m_name);
    pTSTR->setTextSize(m_height);
    // The width factor and obliquing angle are written only in the shape font branch; for a
    // TrueType style those overrides stay in memory.
    if (m_isTrueType) {
        pTSTR->setFont(m_font, m_bold, m_italic, m_charset, m_pitchAndFamily);
    } else {
        // A font never read or set keeps the style's font file.
        if (!m_font.IsEmpty())
            pTSTR->setFileName(m_font);
        // The overrides where they are set; the style's own values where they stand for "none".
        pTSTR->setXScale(getWidthFactor());
        pTSTR->setObliquingAngle(getObliquingAngle());
    }
    pTSTR->close();
    return S_OK;
}
