// Multiline texts: the contents laid out into fragments (lines broken at paragraphs and, with a width,
// between words; a fragment per run of one format), and the protocol: the location is the grip, the
// stretch point and the insertion snap; a multiline text explodes into a single-line text per
// fragment. Widths are measured by the host's text metric: a character is as wide as its height times
// its width factor (times the tracking factor).
#include "protocol/native.h"

#include <cmath>
#include <cwctype>

namespace cadhost::db::protocol {

namespace {

// The step down to a line uses the tallest height in that line itself, not in the line above: a
// line of height 3 lies 5 below its predecessor.
constexpr double kLineSpacing = 5.0 / 3.0; // baseline to baseline, in text heights
// Both runWidth and fragmentsOf apply this factor, so the width a stack takes up on the line
// agrees with the fragments drawn for it.
constexpr double kStackScale = 0.7;        // the height of each part of a stack

// The state that format codes change while the contents are read; every run keeps a copy of it.
// The oblique angle is in radians, although the contents give it in degrees. A colour of 256 means
// the run has none of its own, and explode then leaves the colour taken from the multiline text.
struct Format {
    double height = 0, widthFactor = 1, oblique = 0, tracking = 1;
    uint16_t color = 256;
    // A shape font fills font and bigfont, a TrueType face fills fontname; setting one kind clears
    // the other, so a run never names both.
    std::wstring font, bigfont, fontname;
    bool bold = false, italic = false, underline = false, overline = false, strike = false;
    int charset = 0;
};

// A piece of one line in one format. Each plain run becomes one fragment, and a stack becomes two.
struct Run {
    std::wstring text, bottom; // a stack has a top (text) and a bottom
    Format format;
    bool stack = false;
};
using Line = std::vector<Run>;

// The single measure behind wrapping, alignment and the advance along a line, so a change here
// moves all three together. A stack is as wide as its longer part: 1 over 16 at height 10 with
// factors of 1 is 2 * 10 * 0.7 = 14.
double runWidth(const Run& run) {
    const double scale = run.stack ? kStackScale : 1.0;
    const size_t count = run.stack ? std::max(run.text.size(), run.bottom.size()) : run.text.size();
    return double(count) * run.format.height * scale * run.format.widthFactor * run.format.tracking;
}

// Reads up to the next ';' (the value of a format code).
std::wstring valueUpTo(const std::wstring& text, size_t& i) {
    // Without a closing ';' the rest of the text is the value and i lands at the end, which ends
    // the caller's loop. Otherwise i is left just past the ';', so the separator never shows up as
    // text.
    const size_t end = text.find(L';', i);
    std::wstring value = text.substr(i, end == std::wstring::npos ? std::wstring::npos : end - i);
    i = end == std::wstring::npos ? text.size() : end + 1;
    return value;
}

// Reads the number at the start of the value and ignores what follows it, so "1.5x" gives 1.5. A
// value without a leading number, or one that is infinite or not a number, gives the fallback.
double numberOf(const std::wstring& value, double fallback) {
    wchar_t* end = nullptr;
    const double parsed = std::wcstod(value.c_str(), &end);
    return end != value.c_str() && std::isfinite(parsed) ? parsed : fallback;
}

// The contents as lines of runs (paragraphs only; words are wrapped later).
std::vector<Line> parse(const std::wstring& contents, const Format& base) {
    // There is one line from the start, so lines.back() is valid throughout and empty contents
    // still yield one empty line.
    std::vector<Line> lines(1);
    std::vector<Format> saved;
    Format format = base;
    std::wstring pending;
    // Closes the text gathered so far as a run in the current format. It has to run before the
    // format, the line or the group changes, or that text would take on a format or a place that
    // belongs to what follows it.
    const auto flush = [&] {
        if (!pending.empty()) {
            lines.back().push_back({pending, {}, format, false});
            pending.clear();
        }
    };
    // Each format code goes through here, so the text before it is closed in the old format first.
    const auto change = [&](auto apply) {
        flush();
        apply(format);
    };
    for (size_t i = 0; i < contents.size();) {
        const wchar_t c = contents[i];
        if (c == L'{') {
            // A group saves the format at its opening brace and gets it back at the closing one,
            // so changes inside it do not reach the text after it. Groups nest, as the saved
            // formats form a stack.
            flush();
            saved.push_back(format);
            ++i;
        } else if (c == L'}') {
            // A closing brace with no open group leaves the format as it is.
            flush();
            if (!saved.empty())
                format = saved.back(), saved.pop_back();
            ++i;
        } else if (c == L'\n') {
            // Only the line ends here: the format and the open groups carry on into the next
            // paragraph.
            flush();
            lines.emplace_back();
            ++i;
        } else if (c == L'%' && i + 2 < contents.size() && contents[i + 1] == L'%') {
            // The letter counts in either case, so "45%%d" and "45%%D" both end in a degree sign.
            // Any other third character stands for itself: "%%%" gives a single percent sign.
            const wchar_t code = static_cast<wchar_t>(std::towlower(contents[i + 2]));
            pending += code == L'c'   ? L'\u2205'
                       : code == L'd' ? L'\u00B0'
                       : code == L'p' ? L'\u00B1'
                                      : contents[i + 2];
            i += 3;
        } else if (c != L'\\' || i + 1 >= contents.size()) {
            // Ordinary characters come here, and so does a backslash that is the very last
            // character, which has no code after it and is kept as text.
            pending += c;
            ++i;
        } else {
            const wchar_t code = contents[i + 1];
            // Step past the backslash and the code letter, so that valueUpTo starts on the value
            // itself.
            i += 2;
            switch (code) {
            case L'P':
            case L'N':
            case L'X':
                flush();
                lines.emplace_back();
                break;
            case L'~':
                // wrap splits only at the ordinary blank, so this one keeps the words on either
                // side of it together.
                pending += L'\u00A0';
                break;
            case L'\\':
            case L'{':
            case L'}':
                pending += code;
                break;
            case L'H': {
                const std::wstring value = valueUpTo(contents, i);
                // A trailing x makes the height a multiple of the current one: at height 2.5,
                // "\H2x;" gives 5 while "\H2;" gives 2. The two fallbacks, 1 and the current
                // height, both leave the height unchanged when the value has no number.
                const bool relative = !value.empty() && (value.back() == L'x' || value.back() == L'X');
                change([&](Format& f) {
                    const double v = numberOf(value, relative ? 1 : f.height);
                    f.height = relative ? f.height * v : v;
                });
                break;
            }
            case L'W': {
                const std::wstring value = valueUpTo(contents, i);
                change([&](Format& f) { f.widthFactor = numberOf(value, f.widthFactor); });
                break;
            }
            case L'Q': {
                const std::wstring value = valueUpTo(contents, i);
                // Degrees become radians here, so 15 is stored as about 0.2618. A value that
                // cannot be read makes the text upright instead of keeping the earlier angle.
                change([&](Format& f) { f.oblique = numberOf(value, 0) * kPi / 180; });
                break;
            }
            case L'T': {
                const std::wstring value = valueUpTo(contents, i);
                change([&](Format& f) { f.tracking = numberOf(value, f.tracking); });
                break;
            }
            case L'C': {
                const std::wstring value = valueUpTo(contents, i);
                change([&](Format& f) { f.color = static_cast<uint16_t>(numberOf(value, f.color)); });
                break;
            }
            case L'F':
            case L'f': {
                // "\Ffile|bigfont;" a shape font; "\fFace|b1|i0|c0|p34;" a TrueType face.
                const std::wstring value = valueUpTo(contents, i);
                // The lambda runs at once, inside change, so holding value and code by reference
                // is fine.
                change([&](Format& f) {
                    const size_t bar = value.find(L'|');
                    const std::wstring name = value.substr(0, bar);
                    if (code == L'F') {
                        f.font = name, f.fontname.clear();
                        f.bigfont = bar == std::wstring::npos ? L"" : value.substr(bar + 1);
                        return;
                    }
                    f.fontname = name, f.font.clear(), f.bigfont.clear();
                    // Each bar opens a field of one letter and a number. In "Arial|b1|i0|c0|p34"
                    // this turns bold on, turns italic off, sets the charset to 0 and passes over
                    // p34. numberOf stops at the next bar, so the rest of the string need not be
                    // cut off first. Flags that the value does not mention keep their earlier
                    // setting.
                    for (size_t at = bar; at != std::wstring::npos && at + 2 < value.size() + 1;
                         at = value.find(L'|', at + 1)) {
                        // A bar at the very end has no letter after it; stopping here also keeps
                        // substr(at + 2) within the string.
                        if (at + 1 >= value.size())
                            break;
                        const double v = numberOf(value.substr(at + 2), 0);
                        if (value[at + 1] == L'b')
                            f.bold = v != 0;
                        else if (value[at + 1] == L'i')
                            f.italic = v != 0;
                        else if (value[at + 1] == L'c')
                            f.charset = static_cast<int>(v);
                    }
                });
                break;
            }
            case L'L':
            case L'l':
                // For this code and the two below, the capital letter turns the line on and the
                // small one turns it off.
                change([&](Format& f) { f.underline = code == L'L'; });
                break;
            case L'O':
            case L'o':
                change([&](Format& f) { f.overline = code == L'O'; });
                break;
            case L'K':
            case L'k':
                change([&](Format& f) { f.strike = code == L'K'; });
                break;
            case L'S': {
                const std::wstring value = valueUpTo(contents, i);
                // The first of the three separators divides the stack, and all three are laid out
                // alike: "\S1/2;" and "\S1^2;" both give 1 above 2. With no separator the bottom
                // stays empty.
                const size_t split = value.find_first_of(L"^/#");
                // Text before the stack must go into the line first, or it would end up to the
                // right of it.
                flush();
                Run run{value.substr(0, split), split == std::wstring::npos ? L"" : value.substr(split + 1),
                        format, true};
                lines.back().push_back(run);
                break;
            }
            case L'A':
            case L'p':
            case L'c':
                // The value is read only to move i past it; otherwise its characters would come
                // out as text.
                valueUpTo(contents, i); // alignment, paragraph and true-colour codes: no layout here
                break;
            default:
                // An unknown code loses its backslash and leaves its letter as text.
                pending += code;
                break;
            }
        }
    }
    // The last run has no code or line end after it to close it.
    flush();
    return lines;
}

// Starts a new line where the words wrap: the blanks at the end of the line go.
void breakLine(std::vector<Line>& lines) {
    // The caller must already have a line open. Only the last run is trimmed. If it is all blanks,
    // find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased. A stack keeps
    // its text as it is.
    if (!lines.back().empty() && !lines.back().back().stack) {
        std::wstring& last = lines.back().back().text;
        last.erase(last.find_last_not_of(L' ') + 1);
    }
    lines.emplace_back();
}

// Lines no wider than `width` (when given): runs split between words, blanks at a break dropped.
std::vector<Line> wrap(const std::vector<Line>& paragraphs, double width) {
    // A width of zero or less means the text does not wrap, and the paragraphs are the lines.
    if (width <= 0)
        return paragraphs;
    std::vector<Line> lines;
    for (const Line& paragraph : paragraphs) {
        // Each paragraph opens a line even if it has no runs, so empty paragraphs still take up
        // height in the layout.
        lines.emplace_back();
        double used = 0;
        for (const Run& run : paragraph) {
            // Words with the blanks after them; a stack is one word.
            std::vector<std::wstring> words;
            // "ab  cd" gives "ab  " and "cd". Blanks at the start of a run form a word of their
            // own. The words put together are the run again, so nothing is lost before the
            // decision on where to break.
            for (size_t i = 0; !run.stack && i < run.text.size();) {
                size_t end = run.text.find(L' ', i);
                end = end == std::wstring::npos ? std::wstring::npos : run.text.find_first_not_of(L' ', end);
                end = end == std::wstring::npos ? run.text.size() : end;
                words.push_back(run.text.substr(i, end - i));
                i = end;
            }
            if (run.stack)
                words.push_back(run.text);
            // While this is set, words are added to the run already on the line rather than pushed
            // as new ones, which keeps one fragment per run and line. It is cleared at a break,
            // because the new line does not hold any of this run yet.
            bool continuing = false; // the line's last run is this run's
            for (const std::wstring& word : words) {
                Run piece = run;
                if (!run.stack) {
                    // The fit is tested without the blanks after the word. With a width of 10, 6
                    // used and characters 1 wide, "abcd " fits exactly, although the blank reaches
                    // 11; breakLine drops that blank if the next word wraps.
                    Run measured = run;
                    measured.text = word.substr(0, word.find_last_not_of(L' ') + 1);
                    // Without the test on used, a word wider than the whole width would leave an
                    // empty line before it; as it is, such a word gets a line to itself and sticks
                    // out. The small slack keeps rounding from wrapping a word that fits exactly.
                    if (used > 0 && used + runWidth(measured) > width + 1e-9) {
                        breakLine(lines);
                        used = 0;
                        continuing = false;
                    }
                    // Nothing is on the line yet, so leading blanks are dropped. A word of blanks
                    // alone then comes out empty and is skipped without counting towards the used
                    // width.
                    const size_t first = used == 0 ? word.find_first_not_of(L' ') : 0;
                    piece.text = first == std::wstring::npos ? L"" : word.substr(first);
                    if (piece.text.empty())
                        continue;
                } else if (used > 0 && used + runWidth(run) > width + 1e-9) {
                    breakLine(lines);
                    used = 0;
                }
                if (continuing)
                    lines.back().back().text += piece.text;
                else
                    lines.back().push_back(piece);
                continuing = !run.stack;
                // The blanks after the word count here, since the next word starts beyond them.
                used += runWidth(piece);
            }
        }
    }
    return lines;
}

// The frame the text is laid out in: dx along the baseline, dy up the page, both of unit length
// and square to the normal, with the text's location as origin.
struct Layout {
    AcGeVector3d dx, dy, normal;
    AcGePoint3d origin;
};

// Text and height come separately from the run because each part of a stack has its own text and a
// reduced height. x and y are distances along the frame's dx and dy to the left end of the
// baseline.
AcDbMTextFragment fragmentOf(const Run& run, const std::wstring& text, double height, const Layout& layout,
                             double x, double y) {
    AcDbMTextFragment f;
    f.location = layout.origin + layout.dx * x + layout.dy * y;
    f.normal = layout.normal;
    f.direction = layout.dx;
    f.text = text;
    f.font = run.format.font, f.bigfont = run.format.bigfont, f.fontname = run.format.fontname;
    f.bold = run.format.bold, f.italic = run.format.italic, f.charset = run.format.charset;
    f.capsHeight = height;
    f.widthFactor = run.format.widthFactor;
    f.obliqueAngle = run.format.oblique;
    f.trackingFactor = run.format.tracking;
    f.colorIndex = run.format.color;
    // This is the width of this text alone; in a stack the shorter part gets a smaller width than
    // runWidth gives for the whole.
    const double width = double(text.size()) * height * run.format.widthFactor * run.format.tracking;
    f.extents.set(width, height);
    f.underlined = run.format.underline, f.overlined = run.format.overline,
    f.strikethrough = run.format.strike;
    // Sets the two ends of a line as long as the text, at a height measured from the baseline. At
    // text height 10 the underline lies 2 below it, the overline 12 above and the strike 5 above.
    // The points are set only when the flag is on.
    const auto mark = [&](AcGePoint3d(&points)[2], double up) {
        points[0] = f.location + layout.dy * up;
        points[1] = points[0] + layout.dx * width;
    };
    if (f.underlined)
        mark(f.underPoints, -0.2 * height);
    if (f.overlined)
        mark(f.overPoints, 1.2 * height);
    if (f.strikethrough)
        mark(f.strikePoints, 0.5 * height);
    return f;
}

// Every fragment of a multiline text, in order.
std::vector<AcDbMTextFragment> fragmentsOf(const AcDbMText& mtext) {
    // The contents are parsed and wrapped, then measured in full, and only then placed: the
    // vertical shift needs the last baseline, and the horizontal one needs the full width of each
    // line.
    Format base;
    base.height = mtext.textHeight();
    const std::vector<Line> lines = wrap(parse(mtext.contents(), base), mtext.width());
    Layout layout;
    layout.normal = mtext.normal().normal();
    // Only the part of the direction that lies in the text's plane counts. If the direction runs
    // along the normal nothing is left of it, and the plane's own x axis takes its place.
    AcGeVector3d along = mtext.direction() - layout.normal * mtext.direction().dotProduct(layout.normal);
    layout.dx = along.isZeroLength() ? geo::planeXAxis(layout.normal) : along.normal();
    layout.dy = layout.normal.crossProduct(layout.dx);
    layout.origin = mtext.location();
    // Baselines from the top: the first a line height down, each next one line spacing further.
    std::vector<double> baselines, widths;
    // y runs downwards and so is negative. Three lines of height 3 give baselines at -3, -8 and
    // -13.
    double y = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        double tallest = 0, width = 0;
        for (const Run& run : lines[k])
            tallest = std::max(tallest, run.format.height), width += runWidth(run);
        // A line without runs takes the height of the text as a whole, so a blank paragraph leaves
        // a gap.
        if (tallest == 0)
            tallest = mtext.textHeight();
        y -= k == 0 ? tallest : kLineSpacing * tallest;
        baselines.push_back(y);
        widths.push_back(width);
    }
    // Values 1 to 9 go by rows from the top left: 6 gives row 1 and column 2, the middle right.
    const int attachment = static_cast<int>(mtext.attachment());
    const int row = (attachment - 1) / 3, column = (attachment - 1) % 3;
    // y still holds the last baseline. With y at -13 the lines rise by nothing for the top row, by
    // 6.5 for the middle and by 13 for the bottom, which puts the last baseline level with the
    // location.
    const double shiftY = row == 0 ? 0 : row == 1 ? -0.5 * y : -y;
    std::vector<AcDbMTextFragment> fragments;
    for (size_t k = 0; k < lines.size(); ++k) {
        // Each line is aligned by its own width: one 10 wide starts at 0, -5 or -10.
        double x = column == 0 ? 0 : column == 1 ? -0.5 * widths[k] : -widths[k];
        const double base = baselines[k] + shiftY;
        for (const Run& run : lines[k]) {
            const double h = run.format.height;
            if (!run.stack) {
                fragments.push_back(fragmentOf(run, run.text, h, layout, x, base));
            } else {
                // At height 10 each part is 7 high, the top one on a baseline 4.5 above the line's
                // and the bottom one 4.5 below, which leaves a gap of 2 between them. Both start
                // at the same x, and the line then moves on by the wider part.
                const double part = h * kStackScale;
                AcDbMTextFragment top = fragmentOf(run, run.text, part, layout, x, base + 0.45 * h);
                top.stackTop = true;
                AcDbMTextFragment bottom = fragmentOf(run, run.bottom, part, layout, x, base - 0.45 * h);
                bottom.stackBottom = true;
                fragments.push_back(top);
                fragments.push_back(bottom);
            }
            x += runWidth(run);
        }
    }
    return fragments;
}

// Holds no state of its own: each call lays the text out again from the entity, so one constant
// instance serves every multiline text.
class MTextProtocol : public Native {
public:
    // The cast is unchecked and relies on this protocol being registered for AcDbMText, so it must
    // be given nothing else.
    static const AcDbMText& mtextOf(const AcDbEntity& entity) {
        return static_cast<const AcDbMText&>(entity);
    }

    Acad::ErrorStatus explode(const AcDbEntity& entity, AcDbVoidPtrArray& parts) const override {
        const AcDbMText& mtext = mtextOf(entity);
        for (const AcDbMTextFragment& f : fragmentsOf(mtext)) {
            // The new texts go to the caller through parts, and nothing here keeps or frees them.
            auto* text = new AcDbText(f.location, f.text.c_str(), mtext.textStyle(), f.capsHeight);
            text->setPropertiesFrom(&mtext);
            text->setNormal(f.normal);
            // A single-line text stores its direction as an angle from the x axis of its plane, so
            // the fragment's direction is measured from that axis about the same normal.
            text->setRotation(geo::planeXAxis(f.normal).angleTo(f.direction, f.normal));
            text->setWidthFactor(f.widthFactor);
            text->setOblique(f.obliqueAngle);
            // This comes after setPropertiesFrom, which brings the multiline text's own colour and
            // would overwrite the one set here.
            if (f.colorIndex != 256)
                text->setColorIndex(f.colorIndex);
            parts.push_back(text);
        }
        return Acad::eOk;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        points.push_back(mtextOf(entity).location());
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray&,
                                     const AcGeVector3d& offset) const override {
        // There is a single grip, so the indices say nothing more and the whole text moves by the
        // offset.
        auto& mtext = static_cast<AcDbMText&>(entity);
        return mtext.setLocation(mtext.location() + offset);
    }
    void snapPoints(const AcDbEntity& entity, AcDb::OsnapMode mode, const SnapQuery&,
                    AcGePoint3dArray& points) const override {
        if (mode == AcDb::kOsModeIns)
            points.push_back(mtextOf(entity).location());
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbMText& mtext = mtextOf(entity);
        std::wstring text = mtext.text();
        // Line ends become bars so that the listing stays on one line.
        for (wchar_t& c : text)
            if (c == L'\n')
                c = L'|';
        listLine(L"    \"" + text + L"\" at " + pointText(mtext.location()) + L", height " +
                 number(mtext.textHeight()) + L", width " + number(mtext.width()));
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        plane.set(mtextOf(entity).location(), mtextOf(entity).normal());
        planarity = AcDb::kPlanar;
        return true;
    }
};

const MTextProtocol kMText;
// The constant exists for its initializer, which enters the protocol in the registry at program
// start. The registry keeps only the address, so kMText has to be an object that lasts as long as
// the program.
const bool kMtextRegistered = registerNative(L"AcDbMText", &kMText);

} // namespace

} // namespace cadhost::db::protocol

using namespace cadhost::db::protocol;

void AcDbMText::explodeFragments(AcDbMTextEnum enumerator, void* param, AcGiWorldDraw*) const {
    if (!enumerator)
        return;
    // The fragments live only as long as this loop, so the enumerator must copy what it wants to
    // keep. A return value of 0 stops the enumeration.
    for (AcDbMTextFragment& fragment : fragmentsOf(*this))
        if (enumerator(&fragment, param) == 0)
            return;
}

std::wstring AcDbMText::text() const {
    Format base;
    base.height = textHeight();
    std::wstring plain;
    // The text is parsed but not wrapped, so line ends appear only where the contents have them,
    // whatever the width. A stack is written with a slash whichever separator it had.
    const std::vector<Line> lines = parse(contents(), base);
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k > 0)
            plain += L'\n';
        for (const Run& run : lines[k])
            plain += run.stack ? run.text + L"/" + run.bottom : run.text;
    }
    return plain;
}
