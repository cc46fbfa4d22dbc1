// The world drawing of hatches. The loops are taken as outlines in the hatch's plane (arcs, ellipses and
// splines as points along them) by the hatch style: every loop with odd parity (normal and outer), or
// the outer loops alone (ignore). A solid fill is one filled shell of the outlines, each further loop a
// hole; a gradient is filled in bands across its direction, each band a filled shell in the colour of
// the gradient there; a pattern draws the lines of its families inside the outlines. The patterns are
// the host's own families of parallel lines (dashes and dots drawn as whole lines).
#include "draw/draw_support.h"

#include <memory>

using namespace cadhost::db;

namespace {

using Ring = std::vector<AcGePoint2d>;
constexpr double kDegree = std::numbers::pi / 180;

// ---- outlines
// ----------------------------------------------------------------------------------------------
void addCurve(Ring& ring, const AcGeCurve2d& curve, double deviation) {
    AcGeInterval interval;
    curve.getInterval(interval);
    int pieces = 1;
    if (curve.type() == AcGe::kCircArc2d) {
        const auto& arc = static_cast<const AcGeCircArc2d&>(curve);
        pieces = piecesFor(arc.radius(), arc.endAng() - arc.startAng(), deviation);
    } else if (curve.type() == AcGe::kEllipArc2d) {
        const auto& arc = static_cast<const AcGeEllipArc2d&>(curve);
        pieces = piecesFor(arc.majorRadius(), arc.endAng() - arc.startAng(), deviation);
    } else if (curve.type() == AcGe::kNurbCurve2d) {
        pieces = std::clamp(16 * static_cast<const AcGeNurbCurve2d&>(curve).numControlPoints(), 16, 4096);
    }
    for (int k = 0; k < pieces; ++k) // the end is the next curve's start
        ring.push_back(curve.evalPoint(interval.lowerBound() + interval.length() * k / pieces));
    if (ring.size() == 1 && pieces == 1)
        ring.push_back(curve.evalPoint(interval.upperBound()));
}

Ring ringOf(const AcDbHatch::Loop& loop, double deviation) {
    Ring ring;
    if (loop.type & AcDbHatch::kPolyline) {
        const size_t n = loop.vertices.size();
        for (size_t i = 0; i < n; ++i) {
            const double bulge = i < loop.bulges.size() ? loop.bulges[i] : 0;
            AcGeCircArc2d arc;
            if (bulge != 0 && arc.set(loop.vertices[i], loop.vertices[(i + 1) % n], bulge))
                addCurve(ring, arc, deviation);
            else
                ring.push_back(loop.vertices[i]);
        }
    } else {
        for (const AcDbHatch::Edge& edge : loop.edges) {
            const std::unique_ptr<AcGeCurve2d> curve(curveOf(edge));
            addCurve(ring, *curve, deviation);
        }
    }
    return ring;
}

bool isOuter(const AcDbHatch::Loop& loop) {
    return (loop.type & (AcDbHatch::kExternal | AcDbHatch::kOutermost)) != 0;
}

// ---- pattern lines
// -------------------------------------------------------------------------------------------
struct Family {
    double angle;   // degrees
    double spacing; // between lines, at scale 1
    double offset;  // of the first line from the origin, at scale 1
};

// The host's patterns (spacings in drawing units of an imperial drawing at scale 1).
std::vector<Family> familiesOf(const std::wstring& name) {
    struct Pattern {
        const wchar_t* name;
        std::vector<Family> families;
    };
    static const Pattern kPatterns[] = {
        {L"ANSI31", {{45, 0.125, 0}}},
        {L"ANSI32", {{45, 0.375, 0}, {45, 0.375, 0.0625}}},
        {L"ANSI33", {{45, 0.25, 0}, {45, 0.25, 0.125}}},
        {L"ANSI34", {{45, 0.75, 0}, {45, 0.75, 0.1875}, {45, 0.75, 0.375}, {45, 0.75, 0.5625}}},
        {L"ANSI35", {{45, 0.25, 0}, {45, 0.25, 0.125}}},
        {L"ANSI36", {{45, 0.21875, 0}}},
        {L"ANSI37", {{45, 0.125, 0}, {135, 0.125, 0}}},
        {L"ANSI38", {{45, 0.125, 0}, {135, 0.25, 0}}},
        {L"ANGLE", {{0, 0.275, 0}, {90, 0.275, 0}}},
        {L"BRICK", {{0, 0.25, 0}, {90, 0.5, 0}}},
        {L"CROSS", {{0, 0.25, 0}, {90, 0.25, 0}}},
        {L"DOTS", {{0, 0.03125, 0}}},
        {L"EARTH", {{0, 0.25, 0}, {90, 0.25, 0}}},
        {L"GRASS", {{90, 0.707107, 0}, {45, 1, 0}, {135, 1, 0}}},
        {L"HONEY", {{0, 0.216506, 0}, {60, 0.216506, 0}, {120, 0.216506, 0}}},
        {L"LINE", {{0, 0.125, 0}}},
        {L"NET", {{0, 0.125, 0}, {90, 0.125, 0}}},
        {L"SQUARE", {{0, 0.125, 0}, {90, 0.125, 0}}},
        {L"STARS", {{0, 0.216506, 0}, {60, 0.216506, 0}, {120, 0.216506, 0}}},
        {L"ZIGZAG", {{45, 0.125, 0}, {135, 0.125, 0}}},
    };
    for (const Pattern& pattern : kPatterns)
        if (cadhost::detail::sameName(name, pattern.name))
            return pattern.families;
    return {{45, 0.125, 0}}; // a pattern the host does not know: as ANSI31
}

// At most this many lines of one family (a finer spacing is drawn coarser): a tiny scale over a large
// boundary must not make the drawing endless.
constexpr double kMostLines = 20000;

// The pieces of the lines of a family inside the outlines (odd parity), as pairs of points.
void familyLines(const std::vector<Ring>& rings, double angle, double spacing, const AcGePoint2d& origin,
                 std::vector<std::pair<AcGePoint2d, AcGePoint2d>>& pieces) {
    const AcGeVector2d along(std::cos(angle), std::sin(angle)), across(-along.y, along.x);
    double low = 1e300, high = -1e300;
    for (const Ring& ring : rings)
        for (const AcGePoint2d& p : ring) {
            const double c = across.dotProduct(p - AcGePoint2d::kOrigin);
            low = std::min(low, c), high = std::max(high, c);
        }
    if (!(spacing > 0) || low > high)
        return;
    if ((high - low) / spacing > kMostLines)
        spacing = (high - low) / kMostLines;
    const double base = across.dotProduct(origin - AcGePoint2d::kOrigin);
    std::vector<double> cuts;
    for (double k = std::ceil((low - base) / spacing); base + k * spacing <= high; ++k) {
        const double c = base + k * spacing;
        cuts.clear();
        for (const Ring& ring : rings)
            for (size_t i = 0; i < ring.size(); ++i) {
                const AcGePoint2d& p = ring[i];
                const AcGePoint2d& q = ring[(i + 1) % ring.size()];
                const double sp = across.dotProduct(p - AcGePoint2d::kOrigin) - c;
                const double sq = across.dotProduct(q - AcGePoint2d::kOrigin) - c;
                if ((sp > 0) == (sq > 0))
                    continue;
                const AcGePoint2d at = p + (q - p) * (sp / (sp - sq));
                cuts.push_back(along.dotProduct(at - AcGePoint2d::kOrigin));
            }
        std::sort(cuts.begin(), cuts.end());
        const AcGePoint2d foot = AcGePoint2d::kOrigin + across * c;
        for (size_t i = 0; i + 1 < cuts.size(); i += 2)
            if (cuts[i + 1] - cuts[i] > 1e-12)
                pieces.emplace_back(foot + along * cuts[i], foot + along * cuts[i + 1]);
    }
}

// ---- fills
// ----------------------------------------------------------------------------------------------------- The
// part of a ring between two lines across a direction (a band), by clipping against both.
Ring clipToBand(const Ring& ring, const AcGeVector2d& direction, double from, double to) {
    auto clip = [&](const Ring& in, double limit, bool keepAbove) {
        Ring out;
        for (size_t i = 0; i < in.size(); ++i) {
            const AcGePoint2d& p = in[i];
            const AcGePoint2d& q = in[(i + 1) % in.size()];
            const double sp = direction.dotProduct(p - AcGePoint2d::kOrigin) - limit;
            const double sq = direction.dotProduct(q - AcGePoint2d::kOrigin) - limit;
            const bool pIn = keepAbove ? sp >= 0 : sp <= 0, qIn = keepAbove ? sq >= 0 : sq <= 0;
            if (pIn)
                out.push_back(p);
            if (pIn != qIn)
                out.push_back(p + (q - p) * (sp / (sp - sq)));
        }
        return out;
    };
    return clip(clip(ring, from, true), to, false);
}

// The outlines as one filled shell: the first a face, the others its holes.
void fillRings(AcGiWorldDraw* wd, const std::vector<Ring>& rings, const AcGeMatrix3d& toWorld) {
    AcGePoint3dArray points;
    std::vector<int32_t> faces;
    for (const Ring& ring : rings) {
        if (ring.size() < 3)
            continue;
        faces.push_back(faces.empty() ? int32_t(ring.size()) : -int32_t(ring.size()));
        for (const AcGePoint2d& p : ring) {
            faces.push_back(int32_t(points.size()));
            points.push_back(toWorld * AcGePoint3d(p.x, p.y, 0));
        }
    }
    if (faces.empty())
        return;
    FillScope fill(wd, kAcGiFillAlways);
    wd->geometry().shell(uint32_t(points.size()), points.data(), uint32_t(faces.size()), faces.data());
}

uint32_t rgbOf(const AcCmColor& color) {
    return color.isByColor() ? color.rgb()
                             : AcCmEntityColor::lookUpRGB(uint8_t(std::clamp(color.colorIndex(), 1, 255)));
}

// How far along the gradient (0 first colour, 1 second) a point at `t` (0..1 across the fill) is shown.
double gradientShare(const std::wstring& name, double t) {
    const bool inverted = name.rfind(L"INV", 0) == 0;
    double share = t;
    if (name != L"LINEAR")
        share = 1 - std::fabs(2 * t - 1); // the symmetric kinds: the second colour in the middle
    return inverted ? 1 - share : share;
}

} // namespace

bool AcDbHatch::subWorldDraw(AcGiWorldDraw* wd) {
    const AcGeMatrix3d toWorld =
        AcGeMatrix3d::planeToWorld(normal_) * AcGeMatrix3d::translation(AcGeVector3d(0, 0, elevation_));
    const double deviation = wd->deviation(kAcGiMaxDevForBoundary, toWorld * AcGePoint3d::kOrigin);
    std::vector<Ring> rings;
    const bool outerOnly = style_ == kIgnore && std::any_of(loops_.begin(), loops_.end(), isOuter);
    for (const Loop& loop : loops_)
        if (!outerOnly || isOuter(loop))
            if (Ring ring = ringOf(loop, deviation); ring.size() >= 3)
                rings.push_back(std::move(ring));
    if (rings.empty())
        return true;

    if (gradient_.on) {
        // The colours: the two given, or in the one-colour mode the first and its tint.
        const uint32_t first = gradient_.colors.empty() ? 0x0000FF : rgbOf(gradient_.colors[0]);
        uint32_t second = gradient_.colors.size() > 1 ? rgbOf(gradient_.colors[1]) : 0xFFFF00;
        if (gradient_.oneColor) {
            // The tint leads from black (0) through the colour (0.5) to white (1).
            const double tint = std::clamp(double(gradient_.tint), 0.0, 1.0);
            const double toward = tint >= 0.5 ? 255.0 : 0.0, part = std::fabs(tint - 0.5) * 2;
            auto shade = [&](int shift) {
                const double c = (first >> shift) & 0xFF;
                return uint32_t(std::lround(c + (toward - c) * part)) << shift;
            };
            second = shade(16) | shade(8) | shade(0);
        }
        const AcGeVector2d direction(std::cos(gradient_.angle), std::sin(gradient_.angle));
        double low = 1e300, high = -1e300;
        for (const Ring& ring : rings)
            for (const AcGePoint2d& p : ring) {
                const double d = direction.dotProduct(p - AcGePoint2d::kOrigin);
                low = std::min(low, d), high = std::max(high, d);
            }
        AcGiSubEntityTraits& traits = wd->subEntityTraits();
        const AcCmEntityColor previous = traits.trueColor();
        constexpr int kBands = 16;
        for (int band = 0; band < kBands && !wd->regenAbort(); ++band) {
            const double from = low + (high - low) * band / kBands,
                         to = low + (high - low) * (band + 1) / kBands;
            std::vector<Ring> parts;
            for (const Ring& ring : rings)
                parts.push_back(clipToBand(ring, direction, from, to));
            const double share =
                std::clamp(gradientShare(gradient_.name, (band + 0.5) / kBands + gradient_.shift), 0.0, 1.0);
            auto mix = [&](int shift) {
                const double a = (first >> shift) & 0xFF, b = (second >> shift) & 0xFF;
                return uint8_t(std::lround(a + (b - a) * share));
            };
            traits.setTrueColor(AcCmEntityColor(mix(16), mix(8), mix(0)));
            fillRings(wd, parts, toWorld);
        }
        traits.setTrueColor(previous);
        return true;
    }
    if (isSolidFill()) {
        fillRings(wd, rings, toWorld);
        return true;
    }
    std::vector<Family> families;
    if (patternType_ == kUserDefined) {
        families = {{0, 1, 0}};
        if (double_)
            families.push_back({90, 1, 0});
    } else {
        families = familiesOf(pattern_);
    }
    const double scale = scale_ > 0 ? scale_ : 1;
    for (const Family& family : families) {
        std::vector<std::pair<AcGePoint2d, AcGePoint2d>> pieces;
        const double angle = family.angle * kDegree + angle_;
        const AcGeVector2d across(-std::sin(angle), std::cos(angle));
        familyLines(rings, angle, family.spacing * scale, origin_ + across * (family.offset * scale), pieces);
        for (const auto& [a, b] : pieces) {
            const AcGePoint3d line[2] = {toWorld * AcGePoint3d(a.x, a.y, 0),
                                         toWorld * AcGePoint3d(b.x, b.y, 0)};
            if (wd->geometry().polyline(2, line))
                return true; // the regeneration was aborted
        }
    }
    return true;
}
