// The world drawing of texts: a text in its style, placed by its alignment from the width of the string
// in the style's font; attributes (not the invisible ones); attribute definitions (their tag, or inside
// a block reference the value of a constant one); multiline texts as one text per line, the
// formatting codes taken out, lines broken at paragraphs and wrapped at the text's width.
#include "draw/draw_support.h"

#include <cwctype>

using namespace cadhost::db;

namespace {

// The share of the text height a descender reaches below the baseline (where "bottom" aligns).
constexpr double kDescent = 0.25;
// Baselines of a multiline text's lines lie this many text heights apart.
constexpr double kLineSpacing = 5.0 / 3.0;

// The style a text draws with; the host lays out the text of a vertical style across, as any other.
AcGiTextStyle textStyleOf(AcDbObjectId styleId, double height, double widthFactor, double oblique) {
    AcGiTextStyle style;
    fromAcDbTextStyle(style, styleId);
    style.setVertical(false);
    style.setTextSize(height);
    style.setXScale(widthFactor);
    style.setObliquingAngle(oblique);
    return style;
}

// ---- multiline text ---------------------------------------------------------------------------------------
// The paragraphs of a multiline text's contents with the formatting codes taken out.
std::vector<std::wstring> paragraphsOf(const std::wstring& contents) {
    std::vector<std::wstring> paragraphs(1);
    for (size_t i = 0; i < contents.size(); ++i) {
        const wchar_t c = contents[i];
        if (c == L'{' || c == L'}')
            continue; // a group of formatting
        if (c == L'\n') {
            paragraphs.emplace_back();
            continue;
        }
        if (c != L'\\' || i + 1 >= contents.size()) {
            paragraphs.back() += c;
            continue;
        }
        const wchar_t code = contents[++i];
        switch (code) {
        case L'P':
        case L'N':
            paragraphs.emplace_back();
            break;
        case L'~':
            paragraphs.back() += L'\u00A0';
            break;
        case L'\\':
        case L'{':
        case L'}':
            paragraphs.back() += code;
            break;
        case L'L':
        case L'l':
        case L'O':
        case L'o':
        case L'K':
        case L'k':
            break;   // under-, overline and strike-through switches
        case L'S': { // stacked text: "a^b" or "a/b" or "a#b" as "a/b"
            const size_t end = contents.find(L';', i + 1);
            std::wstring stacked =
                contents.substr(i + 1, end == std::wstring::npos ? std::wstring::npos : end - i - 1);
            for (wchar_t& s : stacked)
                if (s == L'^' || s == L'#')
                    s = L'/';
            paragraphs.back() += stacked;
            i = end == std::wstring::npos ? contents.size() : end;
            break;
        }
        case L'U':
            if (i + 5 < contents.size() && contents[i + 1] == L'+') {
                paragraphs.back() +=
                    static_cast<wchar_t>(std::wcstol(contents.substr(i + 2, 4).c_str(), nullptr, 16));
                i += 5;
            }
            break;
        default: { // a code with a value up to ";" (font, height, width, colour, ...)
            const size_t end = contents.find(L';', i);
            i = end == std::wstring::npos ? contents.size() : end;
        }
        }
    }
    return paragraphs;
}

// A paragraph broken into lines no wider than `width` (0: no limit), at blanks where it can.
std::vector<std::wstring> wrapped(const std::wstring& paragraph, const AcGiTextStyle& style, double width) {
    if (!(width > 0) || style.extents(paragraph.c_str()).x <= width)
        return {paragraph};
    std::vector<std::wstring> lines;
    std::wstring line;
    size_t at = 0;
    while (at < paragraph.size()) {
        size_t end = paragraph.find(L' ', at);
        const std::wstring word =
            paragraph.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        const std::wstring longer = line.empty() ? word : line + L" " + word;
        if (!line.empty() && style.extents(longer.c_str()).x > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        at = end == std::wstring::npos ? paragraph.size() : end + 1;
    }
    lines.push_back(line);
    return lines;
}

// Inside a block reference's drawing (attribute definitions draw differently there).
int gInsideReference = 0;

} // namespace

namespace cadhost::db {

bool drawTextOf(const AcDbText& text, AcGiWorldDraw* wd, const std::wstring& string) {
    if (string.empty())
        return true;
    AcGiTextStyle style = textStyleOf(text.textStyle(), text.height(), text.widthFactor(), text.oblique());
    const AcGeVector3d normal = text.normal().isZeroLength() ? AcGeVector3d::kZAxis : text.normal().normal();
    const AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(normal);
    AcGeVector3d along = plane * AcGeVector3d(std::cos(text.rotation()), std::sin(text.rotation()), 0);
    double width = style.extents(string.c_str()).x;
    const AcDb::TextHorzMode horizontal = text.horizontalMode();
    AcGePoint3d base = text.position();
    if (horizontal == AcDb::kTextAlign || horizontal == AcDb::kTextFit) {
        // Between the position and the alignment point: fit stretches the width, align the height too.
        const AcGeVector3d span = text.alignmentPoint() - text.position();
        if (span.length() > 1e-12 && width > 0) {
            along = span.normal();
            const double factor = span.length() / width;
            if (horizontal == AcDb::kTextFit)
                style.setXScale(style.xScale() * factor);
            else
                style.setTextSize(style.textSize() * factor);
            width = span.length();
        }
    } else if (horizontal != AcDb::kTextLeft || text.verticalMode() != AcDb::kTextBase) {
        const AcGeVector3d up = normal.crossProduct(along);
        const double height = style.textSize();
        base = text.alignmentPoint();
        if (horizontal == AcDb::kTextCenter || horizontal == AcDb::kTextMid)
            base -= along * (width / 2);
        else if (horizontal == AcDb::kTextRight)
            base -= along * width;
        if (horizontal == AcDb::kTextMid || text.verticalMode() == AcDb::kTextVertMid)
            base -= up * (height / 2);
        else if (text.verticalMode() == AcDb::kTextTop)
            base -= up * height;
        else if (text.verticalMode() == AcDb::kTextBottom)
            base += up * (height * kDescent);
    }
    return wd->geometry().text(base, normal, along, string.c_str(), -1, false, style);
}

void drawNestedEntity(AcGiWorldDraw* wd, AcDbObjectId id) {
    auto* entity = objectOf<AcDbEntity>(id);
    if (!entity || id.isErased())
        return;
    GraphicsOpen quiet;
    AcDbEntity* opened = nullptr;
    const bool open = acdbOpenAcDbEntity(opened, id, AcDb::kForRead) == Acad::eOk;
    ++gInsideReference;
    wd->geometry().draw(entity);
    --gInsideReference;
    if (open)
        opened->close();
}

} // namespace cadhost::db

bool AcDbText::subWorldDraw(AcGiWorldDraw* wd) {
    return drawTextOf(*this, wd, text_);
}

bool AcDbAttribute::subWorldDraw(AcGiWorldDraw* wd) {
    return isInvisible() ? true : AcDbText::subWorldDraw(wd);
}

bool AcDbAttributeDefinition::subWorldDraw(AcGiWorldDraw* wd) {
    if (gInsideReference > 0) // a reference shows the values of its attributes, and of constant ones here
        return isConstant() && !isInvisible() ? drawTextOf(*this, wd, text_) : true;
    return drawTextOf(*this, wd, tag_);
}

bool AcDbMText::subWorldDraw(AcGiWorldDraw* wd) {
    const AcGiTextStyle style = textStyleOf(style_, height_, 1.0, 0.0);
    std::vector<std::wstring> lines;
    for (const std::wstring& paragraph : paragraphsOf(contents_))
        for (std::wstring& line : wrapped(paragraph, style, width_))
            lines.push_back(std::move(line));
    const AcGeVector3d normal = normal_.isZeroLength() ? AcGeVector3d::kZAxis : normal_.normal();
    const AcGeVector3d along = direction_.isZeroLength() ? planeXAxis(normal) : direction_.normal();
    const AcGeVector3d up = normal.crossProduct(along);
    const double block = height_ + kLineSpacing * height_ * double(lines.size() - 1);
    // The attachment: its row places the block's top, its column each line.
    const int row = (attachment_ - 1) / 3, column = (attachment_ - 1) % 3;
    const AcGePoint3d top = location_ + up * (row == 0 ? 0.0 : row == 1 ? block / 2 : block);
    for (size_t i = 0; i < lines.size(); ++i) {
        const double width = style.extents(lines[i].c_str()).x;
        const AcGePoint3d base = top - up * (height_ + kLineSpacing * height_ * double(i)) -
                                 along * (column == 0   ? 0.0
                                          : column == 1 ? width / 2
                                                        : width);
        if (!lines[i].empty() && wd->geometry().text(base, normal, along, lines[i].c_str(), -1, false, style))
            break; // the regeneration was aborted
    }
    return true;
}
