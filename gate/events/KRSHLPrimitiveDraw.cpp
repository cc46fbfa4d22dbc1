// Drawing a highlight primitive, in each viewport at the host's object-snap glyph size: an arrow (a
// solid head and a shaft) or a dot for a direction, a filled dot for a point, a cross across the point.
#include "events/KRSHLPrimitive.h"

#include "geometry/KrsViewHelpers.h"
#include "kernel/KrsColors.h"

#include "graphics.h"

#include <cmath>

namespace {

// Draws the highlight entity anew for each viewport, from its fields and that viewport's snap
// glyph size, without storing anything. subWorldDraw declines, which makes the host call
// subViewportDraw; this adds up to three parts in turn: the direction sign, the point's dot and
// the cross or bar. Lines and circles take their colour from the viewport traits, whereas solid
// parts go through a temporary hatch that carries its own colour, so both have to be set to match.
constexpr double kFlat = 1e-4;
constexpr double kHeadCosine = 0.984808;
constexpr double kHeadAngle = 0.165806;

// A solid fill of the closed outline (vertices with bulges), drawn through a temporary host hatch.
void drawSolid(AcGiViewportDraw* viewportDraw, const AcGePoint2dArray& outline, const AcGeDoubleArray& bulges,
               const AcCmColor& color) {
    // The hatch lives on the stack and is never added to a database; it only has to last for the
    // draw call. evaluateHatch must follow appendLoop, because it computes the fill from the
    // loops.
    AcDbHatch hatch;
    hatch.setPattern(AcDbHatch::kPreDefined, L"SOLID");
    hatch.setNormal(AcGeVector3d(0, 0, 1));
    hatch.setElevation(0.0);
    hatch.setAssociative(false);
    hatch.setHatchStyle(AcDbHatch::kNormal);
    hatch.appendLoop(AcDbHatch::kExternal, outline, bulges);
    hatch.evaluateHatch();
    hatch.setColor(color);
    viewportDraw->geometry().draw(&hatch);
}

void drawDisc(AcGiViewportDraw* viewportDraw, const AcGePoint3d& center, double radius,
              const AcCmColor& color) {
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means a half circle and two
    // vertices close a full one. Centre (10, 5) and radius 2 give (8, 5) and (12, 5).
    AcGePoint2dArray outline{AcGePoint2d(center.x - radius, center.y),
                             AcGePoint2d(center.x + radius, center.y)};
    drawSolid(viewportDraw, outline, AcGeDoubleArray{1.0, 1.0}, color);
}

AcCmColor indexColor(int index) {
    AcCmColor color;
    color.setColorIndex(static_cast<uint16_t>(index));
    return color;
}

} // namespace

bool KRSHLPrimitive::subWorldDraw(AcGiWorldDraw*) {
    return false; // drawn per viewport, at the snap glyph size of each
}

void KRSHLPrimitive::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    const double g = krsGetOsnapGlyphSize(viewportDraw);
    // For g = 10: bar d = 60, arrow length f = 50, circle diameter e = 7.5, head length h = 15.
    double d = 6 * g, f = 5 * g, e = 0.75 * g, h = 1.5 * g;
    const double r = g / 3;
    // Shrinks the parts in proportion when the object is smaller than the bar: size 30 against d =
    // 60 halves d, f, e and h. The dot radius r is left out and depends on g alone. Size 0 means
    // no limit.
    if (m_dSize != 0 && m_dSize < d) {
        const double scale = m_dSize / d;
        d *= scale;
        f *= scale;
        e *= scale;
        h *= scale;
    }
    AcGiSubEntityTraits& traits = viewportDraw->subEntityTraits();
    AcGiViewportGeometry& geometry = viewportDraw->geometry();
    const bool flat = std::fabs(m_direction.z) <= kFlat;
    const bool hovered = (m_nState & 0x2) || (m_nState & 0x4);
    const int entityColor = colorIndex();
    // Affects only what is drawn through the geometry object afterwards; the solids are given
    // their colour directly.
    auto setTraitsColor = [&](bool highlighted) {
        if (highlighted)
            traits.setTrueColor(KrColorToAcCmEntityColor(static_cast<uint32_t>(m_nHighlightColor)));
        else
            traits.setColor(static_cast<uint16_t>(entityColor));
    };
    const AcGePoint3d& P = m_point;
    const bool full = m_nKind == 4 || m_nKind == kNoSnapKind;
    if (full || m_nKind == 2) {
        setTraitsColor(hovered);
        if (flat) {
            const AcGeVector3d n = m_direction.normal();
            const AcGePoint3d A = P + n * f;
            // alpha points from the tip A back to P, and the two other corners open to either side
            // of it. With P at the origin, n = (1, 0, 0), f = 50 and h = 15, the tip is (50, 0)
            // and the corners are about (35, ±2.5).
            const double alpha = std::atan2(P.y - A.y, P.x - A.x);
            const double side = h / kHeadCosine;
            AcGePoint2dArray head{AcGePoint2d(A.x, A.y),
                                  AcGePoint2d(A.x + side * std::cos(alpha + kHeadAngle),
                                              A.y + side * std::sin(alpha + kHeadAngle)),
                                  AcGePoint2d(A.x + side * std::cos(alpha - kHeadAngle),
                                              A.y + side * std::sin(alpha - kHeadAngle))};
            drawSolid(viewportDraw, head, AcGeDoubleArray(3, 0.0),
                      hovered ? KrColorToAcCmColor(static_cast<uint32_t>(m_nHighlightColor))
                              : indexColor(entityColor));
            const AcGePoint3d shaft[2] = {A, P};
            geometry.polyline(2, shaft);
        } else if (m_direction.z < 0) {
            geometry.circle(P, e / 2, AcGeVector3d(0, 0, 1));
        } else {
            drawDisc(viewportDraw, P, e / 2,
                     hovered ? KrColorToAcCmColor(static_cast<uint32_t>(m_nHighlightColor))
                             : indexColor(entityColor));
        }
    }
    if ((full || m_nKind == 1) && !flat)
        drawDisc(viewportDraw, P, r,
                 hovered ? KrColorToAcCmColor(static_cast<uint32_t>(m_nHighlightColor))
                         : indexColor(entityColor));
    if (full) {
        // The traits still hold the direction's colour, so they are set again. State 0x2
        // highlights the direction and dot but not this part; 0x4 highlights them all.
        setTraitsColor((m_nState & 0x4) != 0);
        if (flat) {
            const AcGeVector3d m = AcGeVector3d(-m_direction.y, m_direction.x, 0).normal() * (d / 2);
            const AcGePoint3d across[2] = {P - m, P + m};
            geometry.polyline(2, across);
        } else {
            // Without a direction in the plane there is nothing to set a bar across, so two
            // diagonals of a square with side d form a cross.
            const AcGePoint3d first[2] = {AcGePoint3d(P.x - d / 2, P.y - d / 2, 0),
                                          AcGePoint3d(P.x + d / 2, P.y + d / 2, 0)};
            const AcGePoint3d second[2] = {AcGePoint3d(P.x - d / 2, P.y + d / 2, 0),
                                           AcGePoint3d(P.x + d / 2, P.y - d / 2, 0)};
            geometry.polyline(2, first);
            geometry.polyline(2, second);
        }
    }
}
