// A picture of the current view as the recording graphics draws it: an SVG document of the window's
// size on the view's background, one element per primitive (its class names its kind) in the
// primitive's colour, line weight and fill, texts as text; the model seen through a layout's viewport
// clipped to the viewport. The console's -EXPORTVIEW writes it to a file.
#include "graphics/view_drawing.h"
#include "ui/ui_state.h"

#include "krs_win.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace cadhost::detail {

namespace {

// Draws the current document's views into a sink and turns what was recorded into SVG text. The
// sink files each primitive under the index of the view begun last, and svgOf then walks the views
// in order, building one Picture per view to write that view's primitives. A Picture works through
// one matrix from world to window pixels, so points, lengths and angles are measured on the
// screen, y down. The console command and exportViewSvg both check for an open document before
// they come here through currentViewSvg.
constexpr double kPixelsPerMillimetre = 96 / 25.4;

// Primitives refer to their view by index, not by address, because the vector of views may move
// its elements as it grows.
struct Collected final : public GiSink {
    void beginView(const GiView& view) override { views.push_back(view); }
    void add(GiPrimitive&& primitive) override {
        // A primitive that arrives before the first view has no view to belong to and is dropped;
        // without the test, size() - 1 would wrap round to a huge index.
        if (!views.empty())
            primitives.emplace_back(views.size() - 1, std::move(primitive));
    }
    std::vector<GiView> views;
    std::vector<std::pair<size_t, GiPrimitive>> primitives;
};

std::string hex(uint32_t rgb) {
    static const char digits[] = "0123456789abcdef";
    // Starts at bit 20 and takes six hex digits, so the top byte is ignored: 0x00FF8000 gives
    // #ff8000.
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4)
        text += digits[(rgb >> shift) & 0xF];
    return text;
}

bool isDark(uint32_t rgb) {
    // The weights add up to 1000, so the limit is a brightness of 128 out of 255. Pure red gives
    // 255 * 299 = 76245 and counts as dark; the grey 0x808080 gives exactly 128000 and does not.
    return ((rgb >> 16) & 0xFF) * 299 + ((rgb >> 8) & 0xFF) * 587 + (rgb & 0xFF) * 114 < 128000;
}

// Serves both element content and attribute values. The double quote is escaped because the
// attributes here are delimited by it; a single-quoted attribute would need the apostrophe handled
// too.
std::string escaped(const std::wstring& text) {
    std::string out;
    for (char c : narrow(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Writes the elements of one view. It keeps a reference to the view, so the view must outlive it.
class Picture {
public:
    Picture(const GiView& view, uint32_t background) : view_(view), background_(background) {
        // The right-hand matrix applies first: world to eye, then eye to device.
        toDevice_ = view.eyeToDevice * view.worldToEye;
    }

    std::string element(const GiPrimitive& p) const {
        switch (p.kind) {
        case GiKind::Polyline:
            // A polyline of one point has no length to stroke, so it becomes a filled dot with a
            // radius of at least one pixel.
            if (p.points.size() == 1) {
                const AcGePoint3d at = device(p.points[0]);
                return "<circle class=\"polyline\" cx=\"" + n(at.x) + "\" cy=\"" + n(at.y) + "\" r=\"" +
                       n(std::max(strokeWidth(p), 1.0)) + "\" fill=\"" + colour(p) + "\"" + common(p) + "/>";
            }
            return "<polyline class=\"polyline\" points=\"" + pointList(p.points) + "\" fill=\"none\"" +
                   stroke(p) + common(p) + "/>";
        case GiKind::Polygon:
            return "<polygon class=\"polygon\" points=\"" + pointList(p.points) + "\"" + fill(p) + stroke(p) +
                   common(p) + "/>";
        case GiKind::Pline:
            return "<path class=\"pline\" d=\"" + plinePath(p) + "\" fill=\"none\"" +
                   stroke(p, plineWidth(p)) + " stroke-linejoin=\"round\"" + common(p) + "/>";
        case GiKind::Circle:
            // A circle seen along its normal stays a true circle; tilted, it projects to an
            // ellipse and is sampled instead.
            if (facesViewer(p.normal))
                return "<circle class=\"circle\" cx=\"" + n(device(p.points[0]).x) + "\" cy=\"" +
                       n(device(p.points[0]).y) + "\" r=\"" + n(pixels(p.radius)) + "\" fill=\"none\"" +
                       stroke(p) + common(p) + "/>";
            return "<path class=\"circle\" d=\"" + sampledArc(p, true) + "\" fill=\"none\"" + stroke(p) +
                   common(p) + "/>";
        case GiKind::Arc:
            return "<path class=\"arc\" d=\"" + (facesViewer(p.normal) ? arcPath(p) : sampledArc(p, false)) +
                   "\"" + (p.arcType == kAcGiArcSimple ? std::string(" fill=\"none\"") : fill(p)) +
                   stroke(p) + common(p) + "/>";
        case GiKind::Xline:
        case GiKind::Ray:
            return constructionLine(p);
        case GiKind::Shell:
            // The even-odd rule makes a loop inside another loop a hole, whichever way round
            // either of them runs. A filled shell gets no outline; an unfilled one is outlined.
            return "<path class=\"shell\" d=\"" + shellPath(p) + "\" fill-rule=\"evenodd\"" + fill(p) +
                   (p.traits.fillType == kAcGiFillAlways ? std::string(" stroke=\"none\"") : stroke(p)) +
                   common(p) + "/>";
        case GiKind::Mesh:
            return "<path class=\"mesh\" d=\"" + meshPath(p) + "\" fill=\"none\"" + stroke(p) + common(p) +
                   "/>";
        case GiKind::Text:
            return text(p);
        }
        // Reached for a kind that has no case above; the caller then writes an empty line.
        return {};
    }

private:
    AcGePoint3d device(const AcGePoint3d& world) const { return toDevice_ * world; }
    double pixels(double length) const {
        // Takes the eye's x axis back to the world and through the whole matrix; its length there
        // is the number of pixels per world unit. If that is 2, a length of 5 gives 10. It
        // measures across the screen, so it suits lengths that lie parallel to it.
        const AcGeVector3d v = toDevice_ * AcGeVector3d(view_.worldToEye.inverse() * AcGeVector3d::kXAxis);
        return length * v.length();
    }
    // Rounds to hundredths of a pixel: 12.3456 becomes 12.35.
    static std::string n(double value) { return giNumber(std::round(value * 100) / 100); }
    std::string pointList(const std::vector<AcGePoint3d>& points) const {
        std::string text;
        for (const AcGePoint3d& world : points) {
            const AcGePoint3d p = device(world);
            text += (text.empty() ? "" : " ") + n(p.x) + "," + n(p.y);
        }
        return text;
    }
    bool facesViewer(const AcGeVector3d& normal) const {
        // The outer fabs accepts a normal pointing towards or away from the viewer, so callers
        // must work out the sense of rotation themselves. The view direction has to be of unit
        // length for the comparison with 1 to hold.
        return std::fabs(std::fabs(normal.normal().dotProduct(view_.direction)) - 1) < 1e-9;
    }
    std::string colour(const GiPrimitive& p) const {
        // The foreground colour stands out against the background: white on a dark one, else black.
        if (p.colorIndex == 7)
            return isDark(background_) ? "#ffffff" : "#000000";
        return hex(p.rgb);
    }
    double strokeWidth(const GiPrimitive& p) const {
        // Weights are in hundredths of a millimetre. A negative one is a setting rather than a
        // width and is drawn as 25: 0.25 mm, or about 0.94 pixels. Zero becomes half a pixel,
        // since a stroke of width 0 would not show.
        const int weight = p.lineWeight < 0 ? 25 : p.lineWeight;
        return weight == 0 ? 0.5 : weight / 100.0 * kPixelsPerMillimetre;
    }
    // An SVG path has one stroke width, so a tapering polyline takes its widest value throughout,
    // and never less than its line weight. endWidths must be as long as startWidths.
    double plineWidth(const GiPrimitive& p) const {
        double widest = 0;
        for (size_t i = 0; i < p.startWidths.size(); ++i)
            widest = std::max({widest, p.startWidths[i], p.endWidths[i]});
        return std::max(pixels(widest), strokeWidth(p));
    }
    // A negative width, the default, means the primitive's own line weight.
    std::string stroke(const GiPrimitive& p, double width = -1) const {
        return " stroke=\"" + colour(p) + "\" stroke-width=\"" + n(width < 0 ? strokeWidth(p) : width) + "\"";
    }
    std::string fill(const GiPrimitive& p) const {
        if (p.traits.fillType != kAcGiFillAlways)
            return " fill=\"none\"";
        return " fill=\"" + colour(p) + "\"";
    }
    std::string common(const GiPrimitive& p) const {
        std::string text;
        // Without an alpha of its own the element gets no opacity attribute, which SVG reads as
        // opaque.
        if (p.traits.transparency.isByAlpha())
            text += " opacity=\"" + n(p.traits.transparency.alphaPercent()) + "\"";
        if (!p.handle.empty())
            text += " data-handle=\"" + narrow(p.handle) + "\"";
        return text;
    }
    std::string arcPath(const GiPrimitive& p) const {
        const AcGePoint3d center = device(p.points[0]);
        // x runs from the centre to the start and y is a quarter turn further on about the normal,
        // so the end is x cos + y sin: a sweep of pi/2 ends at centre + y. The normal must be of
        // unit length, or y would not have the length of the radius.
        const AcGeVector3d x = p.startVector.normal() * p.radius;
        const AcGeVector3d y = p.normal.crossProduct(x);
        const AcGePoint3d start = device(p.points[0] + x);
        const AcGePoint3d end = device(p.points[0] + x * std::cos(p.sweep) + y * std::sin(p.sweep));
        const double r = pixels(p.radius);
        // Counterclockwise about a normal towards the viewer is the negative sense of the picture (y down).
        const int sweepFlag = p.normal.dotProduct(view_.direction) > 0 ? 0 : 1;
        // The two end points and the radius fit both a short and a long arc; the large-arc flag
        // picks the long one when the sweep passes pi, as with 3 pi / 2.
        std::string d = "M " + n(start.x) + " " + n(start.y) + " A " + n(r) + " " + n(r) + " 0 " +
                        (p.sweep > std::numbers::pi ? "1" : "0") + " " + std::to_string(sweepFlag) + " " +
                        n(end.x) + " " + n(end.y);
        // A sector goes by way of the centre before closing; a chord closes straight back to the
        // start.
        if (p.arcType == kAcGiArcSector)
            d += " L " + n(center.x) + " " + n(center.y) + " Z";
        else if (p.arcType == kAcGiArcChord)
            d += " Z";
        return d;
    }
    std::string sampledArc(const GiPrimitive& p, bool whole) const {
        const AcGeVector3d x = p.startVector.normal() * p.radius, y = p.normal.crossProduct(x);
        const double sweep = whole ? 2 * std::numbers::pi : p.sweep;
        std::string d;
        // 65 points make 64 straight pieces, 5.625 degrees each on a full circle. Each point is
        // projected separately, so the tilt of the plane is followed without computing an ellipse.
        for (int k = 0; k <= 64; ++k) {
            const double a = sweep * k / 64;
            const AcGePoint3d q = device(p.points[0] + x * std::cos(a) + y * std::sin(a));
            d += (k == 0 ? "M " : " L ") + n(q.x) + " " + n(q.y);
        }
        return whole ? d + " Z" : d;
    }
    std::string plinePath(const GiPrimitive& p) const {
        std::string d;
        const size_t count = p.points.size();
        const bool flat = facesViewer(p.normal);
        for (size_t i = 0; i < count; ++i) {
            const AcGePoint3d at = device(p.points[i]);
            if (i == 0) {
                d = "M " + n(at.x) + " " + n(at.y);
                continue;
            }
            // The bulge is stored with the vertex a segment starts from, so the piece leading to
            // point i uses index i - 1.
            d += segment(p, i - 1, at, flat);
        }
        // The closing piece uses the last vertex's bulge and is drawn before Z, because Z alone
        // would add a straight line.
        if (p.closed && count > 1)
            d += segment(p, count - 1, device(p.points[0]), flat) + " Z";
        return d;
    }
    std::string segment(const GiPrimitive& p, size_t from, const AcGePoint3d& to, bool flat) const {
        const double bulge = p.bulges[from];
        // An SVG arc with equal radii is right only when the plane faces the viewer; in a tilted
        // view the segment is drawn as its chord.
        if (bulge == 0 || !flat)
            return " L " + n(to.x) + " " + n(to.y);
        // The bulge is the tangent of a quarter of the sweep. A bulge of 1 gives a sweep of pi,
        // and with a chord of 10 pixels the radius is 10 / (2 sin(pi/2)) = 5, a half circle.
        const double sweep = 4 * std::atan(std::fabs(bulge));
        // The modulo wraps to the first vertex for the closing segment.
        const double chord = pixels(p.points[from].distanceTo(p.points[(from + 1) % p.points.size()]));
        const double r = chord / (2 * std::sin(sweep / 2));
        // A positive bulge turns counterclockwise about the normal, and a normal pointing away
        // from the viewer reverses that on the screen. A bulge of -0.5 seen from behind therefore
        // counts as counterclockwise.
        const bool counterclockwise = (bulge > 0) == (p.normal.dotProduct(view_.direction) > 0);
        return " A " + n(r) + " " + n(r) + " 0 " + (sweep > std::numbers::pi ? "1" : "0") + " " +
               (counterclockwise ? "0" : "1") + " " + n(to.x) + " " + n(to.y);
    }
    std::string constructionLine(const GiPrimitive& p) const {
        // Drawn far beyond the window each way it runs.
        const AcGePoint3d a = device(p.points[0]), b = device(p.points[1]);
        AcGeVector3d along = b - a;
        // Depth is dropped so that the direction is normalised on the screen. A line running
        // straight at the viewer has none left and falls back on the horizontal, since a zero
        // vector cannot be normalised.
        along.z = 0;
        if (along.isZeroLength())
            along = AcGeVector3d::kXAxis;
        along.normalize();
        // For a window of 1000 by 800 and a start at (300, 400) this is 4 * 1800 + 500 = 7700
        // pixels.
        const double far = 4.0 * (viewWidthInPixels() + viewHeightInPixels()) +
                           std::hypot(a.x, a.y); // beyond the window from wherever the line starts
        const AcGePoint3d from = p.kind == GiKind::Ray ? a : a - along * far, to = a + along * far;
        return std::string("<line class=\"") + giKindName(p.kind) + "\" x1=\"" + n(from.x) + "\" y1=\"" +
               n(from.y) + "\" x2=\"" + n(to.x) + "\" y2=\"" + n(to.y) + "\"" + stroke(p) + common(p) + "/>";
    }
    std::string shellPath(const GiPrimitive& p) const {
        std::string d;
        // The face list holds a count followed by that many point indices, over and over. The
        // count may be negative, hence abs. With {4, 0,1,2,3, -3, 4,5,6} the loops begin at 0 and
        // 5, and the walk ends at 9.
        for (size_t at = 0; at < p.faces.size();) {
            const size_t count = size_t(std::abs(p.faces[at]));
            for (size_t k = 0; k < count; ++k) {
                const AcGePoint3d q = device(p.points[size_t(p.faces[at + 1 + k])]);
                d += (d.empty() ? "M " : k == 0 ? " M " : " L ") + n(q.x) + " " + n(q.y);
            }
            d += " Z";
            at += 1 + count;
        }
        return d;
    }
    std::string meshPath(const GiPrimitive& p) const {
        std::string d;
        auto line = [&](size_t a, size_t b) {
            const AcGePoint3d q = device(p.points[a]), r = device(p.points[b]);
            d += (d.empty() ? "M " : " M ") + n(q.x) + " " + n(q.y) + " L " + n(r.x) + " " + n(r.y);
        };
        // Points are stored row by row. Each one draws to its neighbour in the next column and in
        // the next row, so no edge is drawn twice: 3 rows of 2 points give 3 + 4 = 7 lines.
        for (uint32_t row = 0; row < p.rows; ++row)
            for (uint32_t column = 0; column < p.columns; ++column) {
                const size_t at = size_t(row) * p.columns + column;
                if (column + 1 < p.columns)
                    line(at, at + 1);
                if (row + 1 < p.rows)
                    line(at, at + p.columns);
            }
        return d;
    }
    std::string text(const GiPrimitive& p) const {
        const AcGePoint3d at = device(p.points[0]);
        const AcGePoint3d ahead = device(p.points[0] + p.direction);
        // Measured between device points, so y already runs down as in SVG's rotate and the sign
        // needs no change: text running up the screen gets -90.
        const double angle = std::atan2(ahead.y - at.y, ahead.x - at.x) * 180 / std::numbers::pi;
        std::string element = "<text class=\"text\" x=\"" + n(at.x) + "\" y=\"" + n(at.y) +
                              "\" font-family=\"" + escaped(p.font) + "\" font-size=\"" +
                              n(pixels(p.height)) + "\" fill=\"" + colour(p) + "\"";
        // A known width is imposed on the text, so a viewer with another font still fills the same
        // length.
        if (p.width > 0)
            element += " textLength=\"" + n(pixels(p.width)) + "\" lengthAdjust=\"spacingAndGlyphs\"";
        if (std::fabs(angle) > 1e-9)
            element += " transform=\"rotate(" + n(angle) + " " + n(at.x) + " " + n(at.y) + ")\"";
        return element + common(p) + ">" + escaped(p.text) + "</text>";
    }

    const GiView& view_;
    uint32_t background_;
    AcGeMatrix3d toDevice_;
};

// Expects points already in window pixels and rounds them as Picture does.
std::string polygonPoints(const std::vector<AcGePoint2d>& points) {
    std::string text;
    for (const AcGePoint2d& p : points)
        text += (text.empty() ? "" : " ") + giNumber(std::round(p.x * 100) / 100) + "," +
                giNumber(std::round(p.y * 100) / 100);
    return text;
}

std::string svgOf(const Collected& drawn) {
    const int width = viewWidthInPixels(), height = viewHeightInPixels();
    // The first view's background serves the whole picture, including the choice of foreground
    // colour in later views. With no views it is black.
    const uint32_t background = drawn.views.empty() ? 0 : drawn.views.front().background;
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
        << "<rect class=\"background\" x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height
        << "\" fill=\"" << hex(background) << "\"/>\n";
    // Ids must be unique in the whole document, so this counter runs on across the views.
    int clips = 0;
    for (size_t v = 0; v < drawn.views.size(); ++v) {
        const GiView& view = drawn.views[v];
        svg << "<g class=\"view\" data-viewport=\"" << view.number << "\"";
        // A clipped view opens a second group inside the first. The tag left open here or above is
        // finished by the next write after this block, and the end of the loop closes one group or
        // two to match.
        if (!view.clip.empty()) {
            svg << ">\n<clipPath id=\"viewport" << v << "\"><polygon points=\"" << polygonPoints(view.clip)
                << "\"/></clipPath>\n<g clip-path=\"url(#viewport" << v << ")\"";
        }
        svg << ">\n";
        const Picture picture(view, background);
        const AcGeMatrix3d toDevice = view.eyeToDevice * view.worldToEye;
        // Going through the primitives in recorded order matters: SVG paints later elements over
        // earlier ones.
        for (const auto& [index, primitive] : drawn.primitives) {
            if (index != v)
                continue;
            if (primitive.clip.empty()) {
                svg << picture.element(primitive) << "\n";
                continue;
            }
            // A clip boundary the drawable pushed: the element shows inside it only.
            std::vector<AcGePoint2d> outline;
            // A primitive's clip is in world coordinates and is projected here, unlike the view's
            // clip, which is written as it stands.
            for (const AcGePoint3d& p : primitive.clip) {
                const AcGePoint3d q = toDevice * p;
                outline.emplace_back(q.x, q.y);
            }
            svg << "<clipPath id=\"clip" << clips << "\"><polygon points=\"" << polygonPoints(outline)
                << "\"/></clipPath><g clip-path=\"url(#clip" << clips << ")\">" << picture.element(primitive)
                << "</g>\n";
            ++clips;
        }
        svg << (view.clip.empty() ? "</g>\n" : "</g>\n</g>\n");
    }
    svg << "</svg>\n";
    return svg.str();
}

} // namespace

std::string currentViewSvg() {
    Collected drawn;
    drawDocumentViews(acDocManager->curDocument(), &drawn);
    return svgOf(drawn);
}

// -EXPORTVIEW: the picture of the current view to a file.
void exportViewCommand() {
    AcApDocument* document = acDocManager->curDocument();
    if (!document) {
        writeLine(L"\nNo drawing is open.\n");
        cadhost::noteError(L"-EXPORTVIEW without a drawing");
        return;
    }
    std::wstring suggested = document->docTitle();
    // Cuts at the last dot: a.b.dwg suggests a.b.svg, and a title without a dot just gains the
    // extension.
    const size_t dot = suggested.find_last_of(L'.');
    suggested = (dot == std::wstring::npos ? suggested : suggested.substr(0, dot)) + L".svg";
    ACHAR answer[1024] = {};
    // The 1 lets the name contain spaces. Any result but RTNORM, such as a cancel, ends the
    // command with nothing written.
    if (acedGetString(1, (L"\nFile name of the picture <" + suggested + L">: ").c_str(), answer, 1024) !=
        RTNORM)
        return;
    const std::wstring name = answer[0] ? typedFileName(answer) : suggested;
    // The picture is complete before the file is opened, because opening truncates what was there.
    const std::string svg = currentViewSvg();
    const std::string path = KrsWinToPosixPath(name.c_str());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << svg;
    // Closing flushes the buffer, so the test below catches a late write error as well as a failed
    // open.
    out.close();
    if (!out) {
        writeLine(L"\nCannot write the picture " + name + L": " +
                  fileErrorReason(Acad::eFileAccessErr, true) + L".\n");
        cadhost::noteError(L"picture not written: " + name);
        return;
    }
    std::error_code error;
    // The error_code overload keeps a path that cannot be resolved from throwing after the file
    // has been written.
    const std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
    writeLine(L"\nThe view was written to " + KrsWinToWindowsPath(absolute) + L".\n");
}

} // namespace cadhost::detail

namespace cadhost {

// Without an open document svg is left untouched.
Acad::ErrorStatus exportViewSvg(std::string& svg) {
    if (!acDocManager->curDocument())
        return Acad::eNoDocument;
    svg = detail::currentViewSvg();
    return Acad::eOk;
}

} // namespace cadhost
