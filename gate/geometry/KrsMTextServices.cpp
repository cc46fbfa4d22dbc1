// Text services of the geometry utilities: fragments, text conversions and technical-text paragraphs.
#include "KrsMTextServices.h"

#include "KRSTypes/KrsFailure.h"
#include "KrsGeConversions.h"
#include "graphics.h"
#include "kernel/KrsHostObjectOpen.h"

// Counts the leading digits, then needs a full stop and a space: "7. Roof" has one digit and gives
// three characters, while "7.Roof" gives none. The first test also turns away an empty text, whose
// terminator sorts below L'0'.
std::wstring KrGetNumberedParagraphPrefix(const wchar_t* text) {
    if (!text || text[0] < L'0')
        return {};
    size_t digits = 0;
    while (text[digits] >= L'0' && text[digits] <= L'9')
        ++digits;
    // The order matters: the character after the stop is read only once the stop is found, so the
    // read does not pass the terminator.
    if (digits == 0 || text[digits] != L'.' || text[digits + 1] != L' ')
        return {};
    return std::wstring(text, digits + 2);
}

std::wstring krsTechnicalTextParagraph(const wchar_t* contents) {
    const std::wstring all = contents ? contents : L"";
    // substr throws when its start lies beyond the end, so shorter contents must leave here.
    if (all.size() <= static_cast<size_t>(kTechnicalTextPrefixLength))
        return {};
    const std::wstring text = all.substr(kTechnicalTextPrefixLength);
    // Dropping leading characters one at a time, counted by an index.
    size_t dropped = 0;
    // Traced with "{\H2;3. Wall}" after the prefix: five characters are dropped until "3. " begins
    // the rest, and the closing brace then goes too, leaving "3. Wall".
    while (dropped < text.size()) {
        if (!KrGetNumberedParagraphPrefix(text.c_str() + dropped).empty())
            break;
        ++dropped;
        // Stops once as many characters are dropped as remain: a text of six characters without a
        // number stops at three dropped.
        if (dropped >= text.size() - dropped)
            break;
    }
    std::wstring paragraph = text.substr(dropped);
    if (dropped > 0 && !paragraph.empty() && paragraph.back() == L'}')
        paragraph.pop_back();
    return paragraph;
}

std::wstring krsMTextContentsOf(const wchar_t* text) {
    std::wstring contents;
    for (const wchar_t* c = text; c && *c; ++c) {
        // A CR LF pair thus yields a single "\P", and a lone carriage return yields nothing.
        if (*c == L'\r')
            continue;
        if (*c == L'\n')
            contents += L"\\P";
        else
            contents += *c;
    }
    return contents;
}

AcDbMText::AttachmentPoint krsMTextAttachment(int vertical, int horizontal) {
    if (vertical < 0 || vertical > 2)
        return AcDbMText::kBottomLeft;
    const int column = horizontal >= 0 && horizontal <= 2 ? horizontal : 0;
    // The host numbers the nine points row by row from kTopLeft, three to a row: vertical 1 and
    // horizontal 2 give kTopLeft + 5, which is kMiddleRight.
    return static_cast<AcDbMText::AttachmentPoint>(AcDbMText::kTopLeft + vertical * 3 + column);
}

bool krsIsVerticalMText(const AcDbMText& text) {
    if (text.flowDirection() == AcDbMText::kTtoB)
        return true;
    // Only a flow of kByStyle defers to the text style; another explicit direction settles the
    // answer here.
    if (text.flowDirection() != AcDbMText::kByStyle)
        return false;
    KrsOpenedObject<AcDbTextStyleTableRecord> style;
    return style.open(text.textStyle(), AcDb::kForRead) == S_OK && style->isVertical();
}

KrMTextFragment krsMTextFragmentOf(const AcDbMTextFragment& fragment, bool vertical) {
    KrMTextFragment record;
    record.m_location = asKrGePoint3d(fragment.location);
    record.m_normal = asKrGeVector3d(fragment.normal);
    record.m_direction = asKrGeVector3d(fragment.direction);
    record.m_text = fragment.text.c_str();
    record.m_fontFile = fragment.font.c_str();
    record.m_bigFontFile = fragment.bigfont.c_str();
    record.m_dExtentsWidth = fragment.extents.x;
    record.m_dHeight = vertical ? fragment.extents.y : fragment.capsHeight;
    record.m_dCapsHeight = fragment.capsHeight;
    record.m_dWidthFactor = fragment.widthFactor;
    record.m_dObliqueAngle = fragment.obliqueAngle;
    record.m_dTrackingFactor = fragment.trackingFactor;
    record.m_bVertical = vertical;
    record.m_bStackTop = fragment.stackTop;
    record.m_bStackBottom = fragment.stackBottom;
    record.m_bUnderlined = fragment.underlined;
    record.m_bOverlined = fragment.overlined;
    for (int i = 0; i < 2; ++i) {
        record.m_underline[i] = asKrGePoint3d(fragment.underPoints[i]);
        record.m_overline[i] = asKrGePoint3d(fragment.overPoints[i]);
    }
    // The face name is kept only when there is no font file; krsMTextFragmentTextLength chooses
    // how to set its font by whether this name is empty.
    if (fragment.font.empty())
        record.m_faceName = fragment.fontname.c_str();
    record.m_bBold = fragment.bold;
    record.m_bItalic = fragment.italic;
    record.m_nCharset = fragment.charset;
    return record;
}

int krsCollectMTextFragment(AcDbMTextFragment* pMTF, void* param) {
    auto* walk = static_cast<KrsMTextFragmentWalk*>(param);
    RETERRIF3(!pMTF, E_FAIL, 1);
    // A walk without a target array drops the fragment but still returns 1, which tells the host
    // to continue.
    if (walk && walk->fragments)
        walk->fragments->Add(krsMTextFragmentOf(*pMTF, walk->vertical));
    return 1;
}

double krsMTextFragmentTextLength(AcDbDatabase* database, const KrMTextFragment& fragment,
                                  const wchar_t* text) {
    // Starts from the database's current style, so settings not replaced below keep that style's
    // values.
    AcGiTextStyle style(database);
    fromAcDbTextStyle(style, database->textstyle());
    if (fragment.m_faceName.IsEmpty()) {
        style.setTextSize(fragment.m_dCapsHeight);
        style.setXScale(fragment.m_dWidthFactor);
        style.setObliquingAngle(fragment.m_dObliqueAngle);
        style.setTrackingPercent(fragment.m_dTrackingFactor);
        style.setBackward(false);
        style.setUpsideDown(false);
        style.setVertical(fragment.m_bVertical != 0);
        style.setUnderlined(fragment.m_bUnderlined != 0);
        style.setOverlined(fragment.m_bOverlined != 0);
        style.setFileName(fragment.m_fontFile);
        style.setBigFontFileName(fragment.m_bigFontFile);
    } else {
        style.setFont(fragment.m_faceName, fragment.m_bBold != 0, fragment.m_bItalic != 0,
                      fragment.m_nCharset, 0);
        style.setTextSize(fragment.m_dCapsHeight);
    }
    // The style has to be loaded after its settings change and before measuring, or the extents
    // would not reflect the fragment's font.
    style.loadStyleRec(database);
    const AcGePoint2d extents = style.extents(text ? text : L"", false, -1, true);
    // Vertical text with an extents height of 10 and a caps height of 2 measures 10 - 1 = 9.
    return fragment.m_bVertical ? extents.y - fragment.m_dCapsHeight * 0.5 : extents.x;
}
