// The metafile renderer's drawers for "SOLID" hatches, single-line text and raster images.
//
// A solid hatch is filled loop by loop as polygons (arcs sampled a degree at a time), and a hatch
// whose loops cannot all be turned into points is drawn as the lines of the "NET" pattern instead.
// Not built yet (each draws nothing for now, and the renderer's tests pin that): an outer loop with
// holes (loops of type 22 after it), which is filled as one region; single-line text (a TrueType
// font or SHX glyph outlines); raster images as stretched bitmaps (an image's frame, which the
// renderer explodes, is still drawn).
#include "ui/KrEmfRenderer.h"

#include "winmetafile.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double kEmfHatchStep = std::numbers::pi / 180.0; // arcs are sampled a degree at a time
constexpr int kEmfHoleLoop = 22;

// Turns a 2D vector by an angle.
AcGeVector2d emfTurned(const AcGeVector2d& v, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return AcGeVector2d(v.x * c - v.y * s, v.x * s + v.y * c);
}

double emfSweep(double startAngle, double endAngle) {
    return (startAngle > endAngle ? endAngle + 2.0 * std::numbers::pi : endAngle) - startAngle;
}

// The start point, then the centre plus the start vector turned a degree at a time while the turn does
// not exceed the sweep.
void emfSampleArc(const AcGeCircArc2d& arc, std::vector<AcGePoint2d>& points) {
    const AcGePoint2d start = arc.startPoint();
    points.push_back(start);
    const AcGeVector2d toStart = start - arc.center();
    const double sweep = emfSweep(arc.startAng(), arc.endAng());
    const double direction = arc.isClockWise() ? -1.0 : 1.0;
    for (double turned = kEmfHatchStep; turned <= sweep; turned += kEmfHatchStep)
        points.push_back(arc.center() + emfTurned(toStart, direction * turned));
}

// The same for an elliptic arc: each turned ray from the centre meets the ellipse once.
void emfSampleEllipse(const AcGeEllipArc2d& arc, std::vector<AcGePoint2d>& points) {
    AcGePoint2d start;
    if (!arc.hasStartPoint(start))
        return;
    points.push_back(start);
    const AcGeVector2d major = arc.majorAxis().normal(), minor = arc.minorAxis().normal();
    AcGeVector2d toStart = start - arc.center();
    if (toStart.length() == 0.0)
        return;
    toStart = toStart.normal() * arc.majorRadius();
    const double sweep = emfSweep(arc.startAng(), arc.endAng());
    const double direction = arc.isClockWise() ? -1.0 : 1.0;
    for (double turned = kEmfHatchStep; turned <= sweep; turned += kEmfHatchStep) {
        const AcGeVector2d ray = emfTurned(toStart, direction * turned);
        const double u = ray.dotProduct(major) / arc.majorRadius();
        const double v = ray.dotProduct(minor) / arc.minorRadius();
        const double length = std::sqrt(u * u + v * v);
        if (length > 0.0)
            points.push_back(arc.center() + ray / length);
    }
}

// The loop's points: false when the loop cannot be read or has a spline edge.
bool emfLoopPoints(const AcDbHatch* hatch, int index, int& loopType, std::vector<AcGePoint2d>& points) {
    AcGePoint2dArray vertices;
    AcGeDoubleArray bulges;
    if (hatch->getLoopAt(index, loopType, vertices, bulges) == Acad::eOk) {
        if (bulges.empty()) {
            points.assign(vertices.begin(), vertices.end());
            return !points.empty();
        }
        for (size_t k = 0; k + 1 < vertices.size(); ++k) {
            const double bulge = k < bulges.size() ? bulges[k] : 0.0;
            if (std::fabs(bulge) < 1e-5)
                points.push_back(vertices[k]);
            else
                emfSampleArc(AcGeCircArc2d(vertices[k], vertices[k + 1], bulge), points);
        }
        return !points.empty();
    }
    AcGeVoidPointerArray edges;
    AcGeIntArray edgeTypes;
    if (hatch->getLoopAt(index, loopType, edges, edgeTypes) != Acad::eOk)
        return false;
    for (size_t k = 0; k < edges.size() && k < edgeTypes.size(); ++k) {
        switch (edgeTypes[k]) {
        case AcDbHatch::kLine:
            points.push_back(static_cast<const AcGeLineSeg2d*>(edges[k])->startPoint());
            break;
        case AcDbHatch::kCirArc:
            emfSampleArc(*static_cast<const AcGeCircArc2d*>(edges[k]), points);
            break;
        case AcDbHatch::kEllArc:
            emfSampleEllipse(*static_cast<const AcGeEllipArc2d*>(edges[k]), points);
            break;
        default: // a spline edge: the loop gives no points at all
            return false;
        }
    }
    return !points.empty();
}

} // namespace

void KrEmfRenderer::drawText(AcDbText* /*text*/) {
    // Placeholder: text output comes with the text drawer.
}

bool KrEmfRenderer::drawSolidHatch(AcDbHatch* hatch) {
    struct Loop {
        int type = 0;
        std::vector<POINT> points;
    };
    std::vector<Loop> loops(static_cast<size_t>(std::max(hatch->numLoops(), 0)));
    for (size_t i = 0; i < loops.size(); ++i) {
        std::vector<AcGePoint2d> points;
        if (!emfLoopPoints(hatch, static_cast<int>(i), loops[i].type, points))
            return false;
        for (const AcGePoint2d& p : points)
            loops[i].points.push_back(rounded(AcGePoint3d(p.x, p.y, 0)));
    }
    HBRUSH brush = CreateSolidBrush(m_colour);
    HPEN pen = CreatePen(PS_SOLID, 1, m_colour);
    HGDIOBJ previousBrush = SelectObject(m_dc, brush);
    HGDIOBJ previousPen = SelectObject(m_dc, pen);
    for (size_t i = 0; i < loops.size(); ++i) {
        size_t holes = 0;
        while (i + holes + 1 < loops.size() && loops[i + holes + 1].type == kEmfHoleLoop)
            ++holes;
        if (holes) {
            // Placeholder: a loop with holes is filled as one region, which is not drawn yet.
            i += holes;
            continue;
        }
        if (loops[i].points.size() >= 2)
            Polygon(m_dc, loops[i].points.data(), static_cast<int>(loops[i].points.size()));
    }
    SelectObject(m_dc, previousPen);
    SelectObject(m_dc, previousBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    return true;
}

void KrEmfRenderer::drawHatchAsNet(AcDbHatch* hatch, double netScale) {
    // The hatch in the drawing is changed for the length of the call and put back as it was; its
    // document is locked for that write.
    AcAxDocLock lock(hatch->database());
    if (hatch->upgradeOpen() != Acad::eOk)
        return;
    const AcDbHatch::HatchPatternType oldType = hatch->patternType();
    const double oldScale = hatch->patternScale();
    hatch->setPatternScale(netScale);
    hatch->setPattern(AcDbHatch::kPreDefined, L"NET");
    hatch->setPatternScale(netScale);
    hatch->evaluateHatch(true);
    AcDbVoidPtrArray pieces;
    if (hatch->explode(pieces) == Acad::eOk) {
        for (void* item : pieces) {
            std::unique_ptr<AcDbEntity> piece(static_cast<AcDbEntity*>(item));
            if (const AcDbLine* line = AcDbLine::cast(piece.get())) {
                takeStyle(line);
                drawLine(line->startPoint(), line->endPoint());
            } else if (const AcDbArc* arc = AcDbArc::cast(piece.get())) {
                takeStyle(arc);
                drawArc(arc->center(), arc->radius(), arc->startAngle(), arc->endAngle());
            }
        }
    }
    hatch->setPatternScale(oldScale);
    hatch->setPattern(oldType, L"SOLID");
    hatch->setPatternScale(oldScale);
    hatch->evaluateHatch(true);
    hatch->downgradeOpen();
}

void KrEmfRenderer::drawRasterImage(AcDbRasterImage* /*image*/) {
    // Placeholder: the bitmap is not drawn.
}
