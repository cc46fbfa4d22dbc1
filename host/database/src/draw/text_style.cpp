// Text styles as the graphics draws with them, and their metrics: the characters of a shape-file font
// are as wide as the text size; those of a TrueType font take the widths of the host's own table of a
// proportional sans-serif face.
#include "db_internal.h"

#include <algorithm>
#include <cwctype>

namespace {

// Advances of the printable ASCII characters (32 to 126) in thousandths of the em of the host's
// proportional face.
constexpr short kAdvances[95] = {
    278, 278, 355, 556, 556, 889, 667,  191, 333, 333, 389, 584, 278, 333, 278, 278, // space to /
    556, 556, 556, 556, 556, 556, 556,  556, 556, 556,                               // 0 to 9
    278, 278, 584, 584, 584, 556, 1015,                                              // : to @
    667, 667, 722, 722, 667, 611, 778,  722, 278, 500, 667, 556, 833, 722, 778, 667, // A to P
    778, 722, 667, 611, 722, 667, 944,  667, 667, 611,                               // Q to Z
    278, 278, 278, 469, 556, 333,                                                    // [ to `
    556, 556, 500, 556, 556, 278, 556,  556, 222, 222, 500, 222, 833, 556, 556, 556, // a to p
    556, 333, 500, 278, 556, 500, 722,  500, 500, 500,                               // q to z
    334, 260, 334, 584,                                                              // { to ~
};
// The text size of a style is the height of its capitals: this share of the em.
constexpr double kCapitalHeight = 0.716;

// The length test comes first: for a text shorter than the suffix the unsigned subtraction would
// wrap round and substr would throw.
bool endsWithNoCase(const std::wstring& text, const wchar_t* suffix) {
    const size_t n = std::wcslen(suffix);
    return text.size() >= n && cadhost::detail::sameName(text.substr(text.size() - n), suffix);
}

} // namespace

// The three names go through their setters in the body, because setFileName turns a null into an
// empty string and derives typeface_ from the file name.
AcGiTextStyle::AcGiTextStyle(const ACHAR* fontName, const ACHAR* bigFontName, double textSize, double xScale,
                             double obliqueAngle, double trackPercent, bool isBackward, bool isUpsideDown,
                             bool isVertical, bool isOverlined, bool isUnderlined, const ACHAR* styleName)
    : size_(textSize), xScale_(xScale), oblique_(obliqueAngle), tracking_(trackPercent),
      backward_(isBackward), upsideDown_(isUpsideDown), vertical_(isVertical), underlined_(isUnderlined),
      overlined_(isOverlined) {
    setFileName(fontName);
    setBigFontFileName(bigFontName);
    setStyleName(styleName);
}

int AcGiTextStyle::loadStyleRec(AcDbDatabase*) const {
    return 0;
}

// The typeface is cleared first, so a name without a TrueType suffix leaves none from an earlier
// font. With a suffix both names are set: "C:\fonts\sans.TTF" gives the typeface "sans", cut after
// the last slash of either kind.
void AcGiTextStyle::setFileName(const ACHAR* name) {
    file_ = name ? name : L"";
    typeface_.clear();
    // A TrueType font file names its typeface.
    for (const wchar_t* suffix : {L".ttf", L".otf", L".ttc"})
        if (endsWithNoCase(file_, suffix)) {
            typeface_ = file_.substr(0, file_.size() - std::wcslen(suffix));
            const size_t slash = typeface_.find_last_of(L"\\/");
            if (slash != std::wstring::npos)
                typeface_.erase(0, slash + 1);
        }
}

// Clears the file name, so a style set this way is known by its typeface alone. A null or empty
// typeface is refused before anything changes.
Acad::ErrorStatus AcGiTextStyle::setFont(const ACHAR* typeface, bool bold, bool italic, int charset,
                                         int pitchAndFamily) {
    if (!typeface || !typeface[0])
        return Acad::eInvalidInput;
    typeface_ = typeface;
    file_.clear();
    bold_ = bold, italic_ = italic, charset_ = charset, pitch_ = pitchAndFamily;
    return Acad::eOk;
}

Acad::ErrorStatus AcGiTextStyle::font(std::wstring& typeface, bool& bold, bool& italic, int& charset,
                                      int& pitchAndFamily) const {
    // Without a typeface the caller's variables stay as they were.
    if (typeface_.empty())
        return Acad::eKeyNotFound;
    typeface = typeface_;
    bold = bold_, italic = italic_, charset = charset_, pitchAndFamily = pitch_;
    return Acad::eOk;
}

double AcGiTextStyle::characterAdvance(wchar_t c) const {
    if (isShapeFont())
        return 1.0;
    double em = 0.556; // letters beyond the table: the width of a lower-case letter
    // The test keeps the index within the table's 95 entries (0 to 94). The ideograph test
    // precedes the one for blanks, so the ideographic space U+3000 takes a full em and not 0.278.
    if (c >= 32 && c <= 126)
        em = kAdvances[c - 32] / 1000.0;
    else if (c >= 0x2E80)
        em = 1.0; // ideographs fill the em
    else if (std::iswspace(static_cast<wint_t>(c)))
        em = 0.278;
    // The result is in text heights, not ems, so the advance is divided by the capitals' share:
    // "A" has 0.667 / 0.716, about 0.93 heights, and in bold about 1.01.
    return (bold_ ? em * 1.08 : em) / kCapitalHeight;
}

// Measures what is drawn: unless raw is set, the %% codes are expanded first and count as the
// characters they become. A negative length means up to the terminating null. "AA" at size 2.5,
// with scale and tracking 1, is 2 * 0.93 * 2.5, about 4.66 wide and 2.5 high.
AcGePoint2d AcGiTextStyle::extents(const ACHAR* text, bool, int length, bool raw, AcGiWorldDraw*) const {
    if (!text)
        return AcGePoint2d(0, 0);
    const std::wstring shown = raw ? std::wstring(text, length < 0 ? std::wcslen(text) : size_t(length))
                                   : acgiExpandedText(text, length);
    if (shown.empty())
        return AcGePoint2d(0, 0);
    double advance = 0;
    for (wchar_t c : shown)
        advance += characterAdvance(c);
    // Characters of a vertical style stand one below the other, so their number and the tracking
    // go into the height, and the width is that of one character cell.
    if (vertical_)
        return AcGePoint2d(size_ * xScale_, size_ * shown.size() * tracking_);
    return AcGePoint2d(advance * size_ * xScale_ * tracking_, size_);
}

std::wstring acgiExpandedText(const ACHAR* text, int length) {
    std::wstring out;
    if (!text)
        return out;
    const size_t n = length < 0 ? std::wcslen(text) : size_t(length);
    for (size_t i = 0; i < n; ++i) {
        // A code needs two percent signs and a character after them within the length; a lone "%"
        // or a "%%" at the end is copied as it stands.
        if (text[i] != L'%' || i + 2 >= n || text[i + 1] != L'%') {
            out += text[i];
            continue;
        }
        const wchar_t code = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[i + 2])));
        if (code == L'd')
            out += L'\u00B0';
        else if (code == L'c')
            out += L'\u2300';
        else if (code == L'p')
            out += L'\u00B1';
        else if (code == L'%')
            out += L'%';
        else if (code == L'o' || code == L'u')
            ; // over- and underline switches take no place
        else if (std::iswdigit(static_cast<wint_t>(code))) {
            // %%nnn: the character of that code.
            size_t end = i + 2;
            // Takes one to three digits, so "%%0655" gives "A" (65) and then a plain "5". The
            // index is left on the last digit, as the loop itself steps past it.
            int value = 0;
            while (end < n && end < i + 5 && std::iswdigit(static_cast<wint_t>(text[end])))
                value = value * 10 + (text[end++] - L'0');
            out += static_cast<wchar_t>(value);
            i = end - 1;
            continue;
        } else {
            // For an unknown code just the first percent sign is copied and the scan goes on at
            // the second, so "%%x" comes out unchanged.
            out += text[i];
            continue;
        }
        i += 2;
    }
    return out;
}

Acad::ErrorStatus fromAcDbTextStyle(AcGiTextStyle& style, const AcDbObjectId& styleId) {
    auto* record = cadhost::db::resident<AcDbTextStyleTableRecord>(styleId);
    // Both failures return before the style is touched, so a caller that ignores the status, as
    // textStyleOf does, goes on with the style it passed in.
    if (!record)
        return styleId.isNull() ? Acad::eInvalidInput : Acad::eNotThatKindOfClass;
    std::wstring file;
    record->fileName(file);
    style.setFileName(file.c_str());
    style.setTextSize(record->textSize());
    style.setXScale(record->xScale());
    style.setObliquingAngle(record->obliquingAngle());
    style.setVertical(record->isVertical());
    style.setBackward((record->flagBits() & 2) != 0);
    style.setUpsideDown((record->flagBits() & 4) != 0);
    std::wstring typeface;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    // This has to follow setFileName, which clears the typeface; when the record has a typeface,
    // setFont then replaces the file name with it.
    if (record->font(typeface, bold, italic, charset, pitch) == Acad::eOk)
        style.setFont(typeface.c_str(), bold, italic, charset, pitch);
    style.setStyleName(record->getName());
    return Acad::eOk;
}

Acad::ErrorStatus fromAcDbTextStyle(AcGiTextStyle& style, const ACHAR* styleName) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!styleName || !db)
        return Acad::eInvalidInput;
    // The name is looked up in the text style table of the working database, so the result depends
    // on which database is current.
    const AcDbObjectId id = cadhost::db::findRecord(db->textStyleTableId(), styleName);
    return id.isNull() ? Acad::eKeyNotFound : fromAcDbTextStyle(style, id);
}
