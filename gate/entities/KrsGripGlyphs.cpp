// The glyphs of platform grips: the world drawing of a host grip draws the glyph kind its platform
// grip chose, in the grip's colour for warm grips, turned by the grip's rotation about its point.
// Sizes follow the host's grip size s (drawing units) and GRIPSIZE n (pixels): p = s / n is one pixel.
#include "entities/KrGripData.h"
#include "entities/KrsGripCache.h"
#include "entities/KrsGripCallbacks.h"
#include "kernel/KrsColors.h"
#include "kernel/KrsSystemVariableAccess.h"

#include "KRSTypes/KrsFailure.h"
#include "graphics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
// Colour index 7 is shown white or black according to the background, so the outline stands out on
// either.
constexpr uint16_t kOutlineColor = 7;

using GlyphPoints = std::vector<AcGePoint3d>;

// Draws the glyph's shapes around the centre c, in the plane z = 0.
class GlyphPainter {
public:
    // Keeps references to the traits and geometry of the drawing context, so a painter must not
    // outlive the draw call it was made for.
    GlyphPainter(AcGiWorldDraw* draw, const AcGePoint3d& c, const AcCmEntityColor& kept)
        : m_traits(draw->subEntityTraits()), m_geometry(draw->geometry()), m_c(c), m_kept(kept) {}

    AcGePoint3d at(double x, double y) const { return AcGePoint3d(m_c.x + x, m_c.y + y, 0.0); }
    GlyphPoints square(double half) const {
        return {at(half, half), at(-half, half), at(-half, -half), at(half, -half)};
    }
    GlyphPoints box(double x0, double y0, double x1, double y1) const {
        return {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
    }

    // One face through the points, fill always.
    void fill(const GlyphPoints& points) const {
        m_traits.setFillType(kAcGiFillAlways);
        // A shell's face list holds the vertex count followed by the vertex indices: three points
        // give 3, 0, 1, 2.
        std::vector<int32_t> faces{static_cast<int32_t>(points.size())};
        for (size_t i = 0; i < points.size(); ++i)
            faces.push_back(static_cast<int32_t>(i));
        m_geometry.shell(static_cast<uint32_t>(points.size()), points.data(),
                         static_cast<uint32_t>(faces.size()), faces.data());
    }
    void fillInKeptColor(const GlyphPoints& points) const {
        // An outline drawn before leaves colour 7 current, so a further filled shape must set the
        // glyph's colour again.
        m_traits.setTrueColor(m_kept);
        fill(points);
    }
    // The closed polyline through the points, in the current colour and fill.
    void loop(const GlyphPoints& points) const {
        // The first point is repeated to close the line, so the list must not be empty.
        GlyphPoints closed(points);
        closed.push_back(points.front());
        m_geometry.polyline(static_cast<uint32_t>(closed.size()), closed.data());
    }
    void line(const GlyphPoints& points) const {
        m_geometry.polyline(static_cast<uint32_t>(points.size()), points.data());
    }
    // Fill never, colour 7, the closed outline.
    void outline(const GlyphPoints& points) const {
        // Fill never and colour 7 stay current after the outline. That is why the fill comes first
        // in the combined helpers.
        m_traits.setFillType(kAcGiFillNever);
        m_traits.setColor(kOutlineColor);
        loop(points);
    }
    void filledAndOutlined(const GlyphPoints& points) const {
        fill(points);
        outline(points);
    }
    void filledInKeptColorAndOutlined(const GlyphPoints& points) const {
        fillInKeptColor(points);
        outline(points);
    }

    AcGiSubEntityTraits& m_traits;
    AcGiWorldGeometry& m_geometry;
    AcGePoint3d m_c;
    // The colour in force when the glyph began, for shapes filled after an outline.
    AcCmEntityColor m_kept;
};

// Angles are in degrees, counterclockwise from the x axis: 90 degrees at distance 2 adds 2 to y.
// The height is kept.
AcGePoint3d glyphPolar(const AcGePoint3d& from, double degrees, double distance) {
    return AcGePoint3d(from.x + distance * std::cos(degrees * kDegree),
                       from.y + distance * std::sin(degrees * kDegree), from.z);
}

// The head has its base at x = 0 and its tip at 1.6 s; the shaft reaches back to -s.
GlyphPoints arrowGlyph(const GlyphPainter& g, double s) {
    return {g.at(0, 0.6 * s),  g.at(0, 1.6 * s),   g.at(1.6 * s, 0), g.at(0, -1.6 * s),
            g.at(0, -0.6 * s), g.at(-s, -0.6 * s), g.at(-s, 0.6 * s)};
}

// Needs n of at least 1, since s is divided by it. For s = 10 and n = 10, p is 1, v is 5, D is 15
// and N is 3. Colour and fill are left as the last shape set them.
void drawGlyph(const GlyphPainter& g, int32_t kind, double s, int n) {
    const double p = s / n;
    // An even size is raised to the next odd one, so that whole pixels lie on both sides of a
    // centre pixel: 10 gives 11 and a half-width of 5. The maximum below keeps one pixel when n is
    // 1.
    const int m = (n % 2) ? n : n + 1;
    const double v = std::max(1, (m - 1) / 2) * p;
    const int w = n / 2;
    const double D = s + w * p;
    const double N = (n / 3) * p;
    switch (kind) {
    case 0:
    case 1:
        g.filledAndOutlined(g.square(s));
        break;
    case 2:
        g.m_traits.setFillType(kAcGiFillAlways);
        g.m_geometry.circle(g.at(0, 0), s, AcGeVector3d::kZAxis);
        g.m_traits.setColor(kOutlineColor);
        g.m_traits.setFillType(kAcGiFillNever);
        g.m_geometry.circle(g.at(0, 0), s, AcGeVector3d::kZAxis);
        break;
    case 3: {
        // 0.866 is the cosine of 30 degrees, so the two upper corners lie at exactly x = -s and x
        // = s.
        const double r = s / 0.866;
        const AcGePoint3d centre = g.at(0, 0);
        const AcGePoint3d a = glyphPolar(centre, 30, r), b = glyphPolar(centre, 150, r);
        g.filledAndOutlined({a, b, glyphPolar(centre, 270, r)});
        // A step of e at 60 or 120 degrees rises by 2 p. One step and two steps from the upper
        // corners therefore give a bar from 2 p to 4 p above the triangle, its ends slanted
        // outwards.
        const double e = 2 * p / 0.866;
        const AcGePoint3d b1 = glyphPolar(b, 120, e), a1 = glyphPolar(a, 60, e);
        g.filledInKeptColorAndOutlined({glyphPolar(b1, 120, e), glyphPolar(a1, 60, e), a1, b1});
        break;
    }
    case 4: {
        const GlyphPoints triangle{g.at(s, s), g.at(-s, s), g.at(0, -2 * s)};
        g.fill(triangle);
        g.m_traits.setColor(kOutlineColor); // the fill is left on
        g.loop(triangle);
        break;
    }
    case 6:
        g.filledAndOutlined(arrowGlyph(g, s));
        break;
    case 7:
        // A cross of twelve corners: each arm is 2 v wide and reaches D from the centre.
        g.filledAndOutlined({g.at(v, v), g.at(v, D), g.at(-v, D), g.at(-v, v), g.at(-D, v), g.at(-D, -v),
                             g.at(-v, -v), g.at(-v, -D), g.at(v, -D), g.at(v, -v), g.at(D, -v), g.at(D, v)});
        break;
    case 8: {
        // L is the distance between rows in pixels and h the height of a row. For n = 10 and p =
        // 1, L is 6 and h is 3, so the rows start at y = -9, -3 and 3 with gaps of 3 between them.
        const int L = std::max(4, (2 * n) / 3);
        const double h = (((L - 2) >> 1) + 1) * p;
        const double widths[3] = {1.6 * s, 2 * s, 0.8 * s};
        for (int k = 0; k < 3; ++k) {
            const double y = -1.5 * L * p + k * L * p;
            g.filledInKeptColorAndOutlined(g.box(-s, y, -s + widths[k], y + h));
        }
        break;
    }
    case 9:
        g.filledAndOutlined(g.box(-1.5 * s, -0.75 * s, 1.5 * s, 0.75 * s));
        break;
    case 10:
        g.filledAndOutlined({g.at(0, s), g.at(-2 * s, 0), g.at(0, -s), g.at(2 * s, 0)});
        break;
    case 11:
        g.filledAndOutlined(arrowGlyph(g, s));
        // The bar, 2 p wide, begins at the arrow's tip. It needs the kept colour because the
        // arrow's outline left colour 7.
        g.filledInKeptColorAndOutlined(g.box(1.6 * s, -1.6 * s, 1.6 * s + 2 * p, 1.6 * s));
        break;
    case 12:
        g.filledAndOutlined(g.square(s + N));
        break;
    case 13: {
        const GlyphPoints bar{g.at(-D, v), g.at(-D, -v), g.at(D, -v), g.at(D, v)};
        // The face repeats its first point, while the outline takes the plain list because loop
        // closes it itself.
        GlyphPoints face(bar);
        face.push_back(bar.front());
        g.fill(face);
        g.outline(bar);
        break;
    }
    case 14:
    case 15:
        // The inner square is filled for 14 and only looped for 15, in the fill mode then current.
        // No colour is set, so both squares keep the colour current on entry. With s = 10 and n =
        // 10 their half sides are 7 and 13.
        if (kind == 14)
            g.fill(g.square(s - N));
        else
            g.loop(g.square(s - N));
        g.m_traits.setFillType(kAcGiFillNever);
        g.loop(g.square(s + N));
        break;
    case 16: {
        // For n = 10, q is 21, a is 3 and b is 2. With p = 1 the first top is 7 and the height 2,
        // so the three bars cover y from 5 to 7, 0 to 2 and -5 to -3.
        const int q = 2 * n + 1;
        const int a = std::max(2, q / 6), b = std::max(1, q / 8);
        double top = (b + ((a + 1) >> 1) + a) * p;
        const double height = (a - 1) * p;
        for (int k = 0; k < 3; ++k) {
            g.fill(g.box(-1.5 * s, top - height, 1.5 * s, top));
            top = top - height - (b + 1) * p;
        }
        g.m_traits.setFillType(kAcGiFillNever);
        break;
    }
    case 17:
        g.filledAndOutlined({g.at(-s, 0.3 * s), g.at(-s, 1.05 * s), g.at(2.2 * s, 0), g.at(-s, -1.05 * s),
                             g.at(-s, -0.3 * s), g.at(-2 * s, -0.3 * s), g.at(-2 * s, 0.3 * s)});
        break;
    case 18: {
        // At least three pixels, so that the end strokes stay visible at small grip sizes.
        const double W = std::max(w, 3) * p;
        g.line({g.at(0, s - p), g.at(0, -s)});
        g.line({g.at(-W, s), g.at(-p, s), g.at(-p, s - p), g.at(p, s - p), g.at(p, s), g.at(p + W, s)});
        g.line({g.at(-W, -s - p), g.at(-p, -s - p), g.at(-p, -s), g.at(p, -s), g.at(p, -s - p),
                g.at(p + W, -s - p)});
        // Three one-pixel boxes four pixels apart. The last ends at 12 p + W, two pixels inside
        // the right edge of the frame drawn next.
        for (double x : {3 * p + W, 7 * p + W, 11 * p + W})
            g.loop(g.box(x, -s, x + p, -s + p));
        g.loop(g.box(-W - 2 * p, -s - 3 * p, 14 * p + W, s + 2 * p));
        break;
    }
    case 19: {
        const AcGePoint3d c = g.m_c;
        g.fill({c, g.at(0, 1.1 * s + p), g.at(-1.1 * s, 0), g.at(0, -1.1 * s)});
        g.m_traits.setColor(kOutlineColor);
        g.m_traits.setFillType(kAcGiFillNever);
        // One stroke follows the edge of the filled shape back to c, then runs on to the right and
        // up as an open angle.
        g.line({c, g.at(0, 1.1 * s + p), g.at(-1.1 * s, 0), g.at(0, -1.1 * s), c, g.at(s + p, 0),
                g.at(s + p, 1.1 * s + p)});
        break;
    }
    default: // 5, below 0, above 19: nothing
        break;
    }
}

} // namespace

bool krsGripWorldDraw(AcDbGripData* pThis, AcGiWorldDraw* worldDraw, const AcDbObjectId&,
                      AcDbGripOperations::DrawType type, AcGePoint3d*, double gripSize) {
    RETERRIF3(IsInvalidPtr(pThis) || IsInvalidPtr(pThis->appData()), E_FAIL, true);
    if (!worldDraw)
        return true;
    const auto* grip = static_cast<const KrGripData*>(pThis->appData());
    // The lower bound of 1 guards the division by n in drawGlyph.
    const int n = std::max(1, krsReadSysVarInt(L"GRIPSIZE"));
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    // Read before the traits are changed: this is the host's colour for the grip unless the grip's
    // own replaces it below.
    AcCmEntityColor kept = traits.trueColor();
    AcGePoint3d c = pThis->gripPoint();
    const bool atDragged = grip->hasFlag(KRS_GRIP_AT_DRAGGED_POINT);
    // Only a drag image of a flagged grip moves to the current point; other draw types stay at the
    // grip point.
    if (atDragged && type == AcDbGripOperations::kDragImageGrip) {
        const KrGePoint3d current = grip->currentPoint();
        c = AcGePoint3d(current.x, current.y, current.z);
    }
    // A flagged grip shows its own colour in whatever state it is drawn; others show it only when
    // warm.
    if (grip->m_nColor != KRS_GRIP_NO_COLOR && (type == AcDbGripOperations::kWarmGrip || atDragged)) {
        kept = KrColorToAcCmEntityColor(grip->m_nColor);
        traits.setTrueColor(kept);
    }
    AcGeMatrix3d rotation;
    // The angle is in radians. The centre must be final by now, or a dragged glyph would turn
    // about its old place.
    rotation.setToRotation(grip->m_dRotation, AcGeVector3d::kZAxis, c);
    // The push must be matched by the pop after the drawing, or the rotation would also apply to
    // what is drawn next.
    worldDraw->geometry().pushModelTransform(rotation);
    drawGlyph(GlyphPainter(worldDraw, c, kept), grip->m_nGlyph, gripSize, n);
    worldDraw->geometry().popModelTransform();
    return true;
}
