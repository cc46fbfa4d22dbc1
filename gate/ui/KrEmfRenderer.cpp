/*
 * Turns drawing entities into a Windows enhanced metafile. The collect methods open entities,
 * explode what can be exploded and gather drawable ones in a list; render() works out area and
 * scale, records the list into a metafile device context and returns the handle; release() then
 * closes or deletes the entities. The drawers share that device context, the translation and
 * scale, and the pen style that takeStyle() sets for each entity, so they work only inside
 * render(). Exploded image frames are appended to the list while it is being drawn.
 */
#include "ui/KrEmfRenderer.h"

#include "KRSGeometry/KrsEntityGeometry.h"
#include "geometry/KrsGetEntityGeometry.h"
#include "kernel/KrsColors.h"

#include "winmetafile.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <memory>
#include <numbers>

namespace {

// The block references being exploded, innermost last: one list for the process.
std::vector<AcDbBlockReference*>& emfBlockStack() {
    // Holds borrowed pointers: an entry is valid only while the explodeInto() call that pushed it
    // is still running.
    static std::vector<AcDbBlockReference*> stack;
    return stack;
}

constexpr double kEmfTwoPi = 2.0 * std::numbers::pi;
constexpr double kEmfShortestStroke = 0.9; // drawing units: shorter pattern elements are never stroked

float emfDegrees(double radians) {
    return static_cast<float>(radians * 180.0 / std::numbers::pi);
}

// "Add 0.5 and truncate", as the metafile's coordinates are rounded.
int emfRound(double value) {
    // The cast drops the fraction toward zero, so 2.6 gives 3 but -2.6 gives -2.
    return static_cast<int>(value + 0.5);
}

bool emfLayerIsInvisible(const AcDbEntity* entity) {
    std::wstring name = entity->layer();
    // Upper-cased first, so the layer name matches in any case.
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towupper(c); });
    return name == L"VQ_INVISIBLE";
}

// The polyline has straight segments only.
bool emfPolylineIsOnlyLines(const AcDbPolyline* polyline) {
    for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
        double bulge = 0;
        // A bulge of zero means a straight segment. A vertex whose bulge cannot be read counts as
        // straight.
        if (polyline->getBulgeAt(i, bulge) == Acad::eOk && bulge != 0.0)
            return false;
    }
    return true;
}

// The width shared by every segment, when they share one.
bool emfPolylineConstantWidth(const AcDbPolyline* polyline, double& width) {
    // Stands as the result only for a polyline without vertices; otherwise the first segment
    // replaces it. Segments (2,2), (2,2) give 2, while (2,2), (3,3) or a tapering (2,3) give
    // false, and `width` is then not to be used.
    width = polyline->constantWidth();
    for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
        double start = 0, end = 0;
        if (polyline->getWidthsAt(i, start, end) != Acad::eOk)
            return false;
        if (start != end || (i > 0 && start != width))
            return false;
        width = start;
    }
    return true;
}

// Selects a new GDI object for the scope of a drawer, selecting the previous one back and deleting it.
class KrEmfSelected {
public:
    KrEmfSelected(HDC dc, HGDIOBJ object)
        : m_dc(dc), m_object(object), m_previous(SelectObject(dc, object)) {}
    ~KrEmfSelected() {
        // GDI does not delete an object properly while it is selected, so the previous one goes
        // back first. Two of these in one drawer unwind in reverse order.
        if (m_previous)
            SelectObject(m_dc, m_previous);
        DeleteObject(m_object);
    }
    KrEmfSelected(const KrEmfSelected&) = delete;
    KrEmfSelected& operator=(const KrEmfSelected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_object;
    HGDIOBJ m_previous;
};

} // namespace

size_t krsEmfBlockStackDepth() {
    return emfBlockStack().size();
}

KrEmfRenderer::KrEmfRenderer(const KrEmfOptions& options) : m_options(options) {
    // A background of 0 stands for "not set" and becomes white, so black cannot be asked for with
    // that value.
    if (m_options.background == 0)
        m_options.background = 0xFFFFFF;
}

bool KrEmfRenderer::isDrawable(const AcDbEntity* entity) {
    if (!entity)
        return false;
    if (entity->isKindOf(AcDbLine::desc()) || entity->isKindOf(AcDbArc::desc()) ||
        entity->isKindOf(AcDbEllipse::desc()) || entity->isKindOf(AcDbRasterImage::desc()) ||
        entity->isKindOf(AcDbText::desc()))
        return true;
    // A polyline with arc segments is refused here, so explodeInto() breaks it up into pieces
    // instead.
    if (const AcDbPolyline* polyline = AcDbPolyline::cast(entity))
        return emfPolylineIsOnlyLines(polyline);
    if (entity->isKindOf(AcDbSolid::desc()) || entity->isKindOf(AcDbSpline::desc()) ||
        entity->isKindOf(AcDbCircle::desc()))
        return true;
    // Only solid fills are kept whole; a hatch with another pattern has to be exploded to be
    // drawn.
    if (const AcDbHatch* hatch = AcDbHatch::cast(entity))
        return hatch->patternName() && std::wstring(hatch->patternName()) == L"SOLID";
    return false;
}

// Takes over an open entity: it is either closed here or left open in the list for release().
void KrEmfRenderer::collect(AcDbEntity* entity, KrEmfEntityList& list) {
    if (!entity)
        return;
    // Exploding is tried before isDrawable(), the reverse of the order for pieces, so a straight
    // polyline that explodes is listed as segments here but whole inside a block. Raster images
    // are exempt because exploding one yields only its frame, which render() adds later.
    if (!entity->isKindOf(AcDbRasterImage::desc()) && explodeInto(entity, list)) {
        entity->close();
        return;
    }
    if (isDrawable(entity)) {
        list.push_back(entity);
        return;
    }
    entity->close();
}

void KrEmfRenderer::collectRecord(const AcDbBlockTableRecord* record, KrEmfEntityList& list) {
    emfBlockStack().clear();
    if (!record)
        return;
    const AcDbObjectIdArray ids = record->entityIds();
    for (int i = 0; i < ids.length(); ++i) {
        AcDbEntity* entity = nullptr;
        // Entities that cannot be opened are skipped silently; the rest of the block is still
        // collected.
        if (acdbOpenAcDbEntity(entity, ids[i], AcDb::kForRead) == Acad::eOk)
            collect(entity, list);
    }
}

void KrEmfRenderer::collectIds(const AcDbObjectIdArray& ids, KrEmfEntityList& list) {
    emfBlockStack().clear();
    for (int i = 0; i < ids.length(); ++i) {
        // The lock follows each id's own database and ends with the pass, while a listed entity
        // stays open beyond it.
        AcAxDocLock lock(ids[i].database());
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, ids[i], AcDb::kForRead) == Acad::eOk)
            collect(entity, list);
    }
}

// Appends the drawable pieces of `entity`, at any depth, and leaves `entity` itself to the caller.
// True means that it exploded, even if no piece was drawable.
bool KrEmfRenderer::explodeInto(AcDbEntity* entity, KrEmfEntityList& list) {
    AcDbVoidPtrArray pieces;
    if (!entity || entity->explode(pieces) != Acad::eOk)
        return false;
    AcDbBlockReference* reference = AcDbBlockReference::cast(entity);
    if (reference)
        emfBlockStack().push_back(reference);
    for (void* item : pieces) {
        auto* piece = static_cast<AcDbEntity*>(item);
        if (!piece)
            continue;
        if (isDrawable(piece)) {
            list.push_back(piece);
            continue;
        }
        // Done before the dimension is exploded, so that its pieces come out already moved. Only
        // the innermost block reference's transform is applied.
        if (piece->isKindOf(AcDbDimension::desc()) && !emfBlockStack().empty())
            piece->transformBy(emfBlockStack().back()->blockTransform());
        // A piece that does not explode is not drawn; one that does has its pieces in the list.
        explodeInto(piece, list);
        // The piece is in no database and so is owned here; what it exploded into are separate
        // objects that stay in the list.
        delete piece;
    }
    // Popped before returning, because the caller may delete or close the reference right
    // afterwards.
    if (reference)
        emfBlockStack().pop_back();
    return true;
}

void KrEmfRenderer::release(KrEmfEntityList& list) {
    for (AcDbEntity* entity : list) {
        // A null id marks a piece made by explode(), which the list owns. Anything else lives in a
        // database and was only opened.
        if (entity->objectId().isNull())
            delete entity;
        else
            entity->close();
    }
    list.clear();
}

// The list may have grown by image frames on return, so the caller releases it after the call. On
// failure *metafile is null; on success the caller owns the handle.
bool KrEmfRenderer::render(KrEmfEntityList& list, HENHMETAFILE* metafile) {
    if (metafile)
        *metafile = nullptr;
    if (list.empty() || !metafile)
        return false;
    // One logical unit is 0.01 mm, so unitSize is the millimetres per drawing unit: at 1, a line
    // of 10 units becomes 1000 logical units, or 10 mm.
    m_scale = 100.0 * m_options.unitSize;
    const double s = m_scale;
    const double t = AcGeContext::gTol.equalPoint();
    // A size with both sides non-negative fixes the area; a negative side means fitting it to the
    // extents of the list.
    if (m_options.width >= 0 && m_options.height >= 0) {
        const double x = m_options.origin.x, y = m_options.origin.y;
        // Widened by the tolerance because drawEntity() compares strictly; an entity lying exactly
        // on the border would otherwise be dropped.
        m_area.xMin = x - t;
        m_area.yMin = y - t;
        m_area.xMax = x + m_options.width + 2 * t;
        m_area.yMax = y + m_options.height + 2 * t;
        m_area.width = m_options.width * s;
        m_area.height = m_options.height * s;
        m_translation = AcGeVector3d(-x, -y, 0);
    } else {
        // With no entity whose extents can be computed the area is a point at the origin.
        AcDbExtents all;
        for (AcDbEntity* entity : list) {
            AcDbExtents extents;
            if (entity->getGeomExtents(extents) == Acad::eOk && !extents.isEmpty())
                all.addExt(extents);
        }
        const AcGePoint3d low = all.isEmpty() ? AcGePoint3d() : all.minPoint();
        const AcGePoint3d high = all.isEmpty() ? AcGePoint3d() : all.maxPoint();
        m_area.xMin = low.x - t;
        m_area.yMin = low.y - t;
        m_area.xMax = high.x + 2 * t;
        m_area.yMax = high.y + 2 * t;
        // At least one drawing unit each way, so that a single horizontal line still gets an area:
        // 10 units long at scale 100 gives 1000 by 100.
        m_area.width = std::max((high.x - low.x) * s, s);
        m_area.height = std::max((high.y - low.y) * s, s);
        m_options.origin = KrGePoint2d(low.x, low.y);
        m_translation = AcGeVector3d(-low.x, -low.y, 0);
    }
    // From here the options hold the size in logical units, no longer in drawing units.
    m_options.width = m_area.width;
    m_options.height = m_area.height;

    const double m = static_cast<double>(m_options.margin);
    // The frame is in 0.01 mm with y pointing down, while the drawing's y points up, so the
    // drawing lies at negative y. A size of 1000 by 500 with no margin and scale 100 gives (-100,
    // -600, 1100, 100).
    const RECT frame{static_cast<LONG>(-m - s), static_cast<LONG>(-m_area.height - m - s),
                     static_cast<LONG>(m + m_area.width + s), static_cast<LONG>(m + s)};
    m_dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, L"KRS_EMF");
    if (!m_dc)
        return false;
    // One unit is 0.01 mm with y upward; the scale, the pen widths and the frame all rely on this.
    SetMapMode(m_dc, MM_HIMETRIC);
    SetGraphicsMode(m_dc, GM_COMPATIBLE);
    if (m_options.background != kKrEmfNoBackground)
        SetBkColor(m_dc, m_options.background);
    SaveDC(m_dc);

    // Smaller drawings get a larger value: a longest side of 10000 gives 0.1, one of 5000 gives
    // 0.225.
    m_netScale = 0.1 - (std::max(m_area.width, m_area.height) / 10000.0 - 1.0) * 0.25;

    // Records play back in order, so transparent images go first, beneath the entities, and opaque
    // ones after them, on top.
    std::vector<AcDbRasterImage*> transparent, opaque;
    for (AcDbEntity* entity : list) {
        if (AcDbRasterImage* image = AcDbRasterImage::cast(entity))
            (image->isSetDisplayOpt(AcDbRasterImage::kTransparent) ? transparent : opaque).push_back(image);
    }
    for (AcDbRasterImage* image : transparent)
        drawImageAndFrame(image, list);
    size_t next = 0;
    // The first pass draws the list, including frames of transparent images. Opaque images then
    // append their frames, which a second pass draws over them. Clearing `opaque` ends the loop,
    // as nothing else adds to the list.
    do {
        for (const size_t end = list.size(); next < end; ++next)
            drawEntity(list[next]);
        for (AcDbRasterImage* image : opaque)
            drawImageAndFrame(image, list);
        opaque.clear();
    } while (next < list.size() || !opaque.empty());

    if (m_options.margin > 0 || m_options.square)
        drawCornerMarks();
    RestoreDC(m_dc, -1);
    *metafile = CloseEnhMetaFile(m_dc);
    // Closing the metafile has already freed the device context, so the handle must not be used
    // again.
    m_dc = nullptr;
    return *metafile != nullptr;
}

void KrEmfRenderer::drawImageAndFrame(AcDbRasterImage* image, KrEmfEntityList& list) {
    // An image switched off is not painted, but its frame is still added below.
    if (image->isSetDisplayOpt(AcDbRasterImage::kShow))
        drawRasterImage(image);
    // Only entries from this index on are the new frame pieces, which take the image's layer,
    // colour and other properties. An index is used because appending may move the vector's
    // storage.
    const size_t before = list.size();
    if (explodeInto(image, list)) {
        for (size_t i = before; i < list.size(); ++i)
            list[i]->setPropertiesFrom(image, true);
    }
}

void KrEmfRenderer::drawCornerMarks() {
    const double margin = static_cast<double>(m_options.margin);
    const double w = m_area.xMax - m_area.xMin;
    const double h = m_area.yMax - m_area.yMin;
    // The shorter side is padded equally at both ends: 4 by 10 gives padX 3 and padY 0, making 10
    // by 10.
    const double padX = w < h ? (h - w) / 2 : 0.0;
    const double padY = h < w ? (w - h) / 2 : 0.0;
    AcGePoint3d low = placed(AcGePoint3d(m_area.xMin - margin, m_area.yMin - margin, 0));
    AcGePoint3d high = placed(AcGePoint3d(m_area.xMax + margin, m_area.yMax + margin, 0));
    if (m_options.square) {
        // The corners are already in logical units while the padding is in drawing units, hence
        // the scale.
        low -= AcGeVector3d(padX * m_scale, padY * m_scale, 0);
        high += AcGeVector3d(padX * m_scale, padY * m_scale, 0);
    }
    KrEmfSelected pen(m_dc, CreatePen(PS_SOLID, 1, m_options.background));
    const POINT corners[] = {{static_cast<LONG>(low.x), static_cast<LONG>(low.y)},
                             {static_cast<LONG>(low.x), static_cast<LONG>(high.y)},
                             {static_cast<LONG>(high.x), static_cast<LONG>(low.y)},
                             {static_cast<LONG>(high.x), static_cast<LONG>(high.y)}};
    // Each mark is a stroke of zero length in the background colour.
    for (const POINT& corner : corners) {
        MoveToEx(m_dc, corner.x, corner.y, nullptr);
        LineTo(m_dc, corner.x, corner.y);
    }
}

void KrEmfRenderer::drawEntity(AcDbEntity* entity) {
    AcDbExtents extents;
    // Entities whose extents cannot be computed are not drawn, as they cannot be tested against
    // the area.
    if (entity->getGeomExtents(extents) != Acad::eOk || extents.isEmpty())
        return;
    const AcGePoint3d& low = extents.minPoint();
    const AcGePoint3d& high = extents.maxPoint();
    if (!(high.x > m_area.xMin && high.y > m_area.yMin && low.x < m_area.xMax && low.y < m_area.yMax))
        return;
    if (entity->visibility() == AcDb::kInvisible || emfLayerIsInvisible(entity))
        return;
    // Must run before the drawers, which take pen width, dashes and colour from members. Raster
    // images match no branch below, as render() draws them itself.
    takeStyle(entity);
    if (const AcDbLine* line = AcDbLine::cast(entity)) {
        drawLine(line->startPoint(), line->endPoint());
    } else if (const AcDbArc* arc = AcDbArc::cast(entity)) {
        drawArc(arc->center(), arc->radius(), arc->startAngle(), arc->endAngle());
    } else if (const AcDbCircle* circle = AcDbCircle::cast(entity)) {
        drawCircle(circle->center(), circle->radius());
    } else if (AcDbText* text = AcDbText::cast(entity)) {
        drawText(text);
    } else if (const AcDbSolid* solid = AcDbSolid::cast(entity)) {
        drawSolid(solid);
    } else if (AcDbHatch* hatch = AcDbHatch::cast(entity)) {
        // The net is the fallback for a hatch that could not be drawn as a solid fill.
        if (!drawSolidHatch(hatch))
            drawHatchAsNet(hatch, m_netScale);
    } else if (const AcDbPolyline* polyline = AcDbPolyline::cast(entity)) {
        drawPolyline(polyline);
    } else if (AcDbEllipse* ellipse = AcDbEllipse::cast(entity)) {
        drawEllipse(ellipse);
    } else if (AcDbSpline* spline = AcDbSpline::cast(entity)) {
        drawSpline(spline);
    }
}

void KrEmfRenderer::takeStyle(const AcDbEntity* entity) {
    // Pen width: line weights are in 0.01 mm, the logical unit.
    m_penWidth = 1;
    if (m_options.useLineWeights) {
        int weight = entity->lineWeight();
        // ByBlock is treated like ByLayer. Without a layer the pen is 1 wide; with a layer that
        // cannot be opened it is 100, or 1 mm.
        if (weight == AcDb::kLnWtByLayer || weight == AcDb::kLnWtByBlock) {
            const AcDbObjectId layerId = entity->layerId();
            AcDbLayerTableRecord* layer = nullptr;
            if (layerId.isNull()) {
                weight = 1;
            } else if (acdbOpenObject(layer, layerId, AcDb::kForRead) != Acad::eOk) {
                weight = 100;
            } else {
                weight = layer->lineWeight();
                layer->close();
            }
        }
        // Zero and the negative special values become the thinnest pen, while a weight of 25 gives
        // 0.25 mm.
        m_penWidth = weight >= 1 ? weight : 1;
    }
    // Dashes: ByLayer and ByBlock linetypes have none and so draw continuous.
    m_dashes.clear();
    AcDbLinetypeTableRecord* linetype = nullptr;
    if (acdbOpenObject(linetype, entity->linetypeId(), AcDb::kForRead) == Acad::eOk) {
        for (int i = 0; i < linetype->numDashes(); ++i)
            m_dashes.push_back(linetype->dashLengthAt(i));
        linetype->close();
    }
    // A pattern that never advances is drawn continuous.
    if (std::all_of(m_dashes.begin(), m_dashes.end(), [](double e) { return e == 0.0; }))
        m_dashes.clear();
    // Colour: white is drawn black.
    m_colour = 0;
    if (m_options.useColours) {
        const AcCmColor colour = entity->color();
        // ByBlock takes the layer's colour too; if the layer cannot be read, black remains.
        if (colour.isByLayer() || colour.isByBlock()) {
            AcDbLayerTableRecord* layer = nullptr;
            if (!entity->layerId().isNull() &&
                acdbOpenObject(layer, entity->layerId(), AcDb::kForRead) == Acad::eOk) {
                m_colour = KrColorFromAcCmColor(layer->color());
                layer->close();
            }
        } else {
            m_colour = KrColorFromAcCmColor(colour);
        }
        // A value with anything in its top byte is not a plain RGB colour and also falls back to
        // black.
        if ((m_colour & 0xFFFFFF) == 0xFFFFFF || (m_colour & 0xFF000000))
            m_colour = 0;
    }
}

AcGePoint3d KrEmfRenderer::placed(const AcGePoint3d& point) const {
    // Moves first, then scales: with the area's low corner at (10, 5) and scale 100, the point
    // (12, 5) lands on (200, 0).
    return AcGePoint3d((point.x + m_translation.x) * m_scale, (point.y + m_translation.y) * m_scale,
                       (point.z + m_translation.z) * m_scale);
}

POINT KrEmfRenderer::truncated(const AcGePoint3d& point) const {
    const AcGePoint3d p = placed(point);
    return POINT{static_cast<LONG>(p.x), static_cast<LONG>(p.y)};
}

POINT KrEmfRenderer::rounded(const AcGePoint3d& point) const {
    const AcGePoint3d p = placed(point);
    return POINT{emfRound(p.x), emfRound(p.y)};
}

void KrEmfRenderer::chain(const std::vector<AcGePoint3d>& points) {
    if (points.empty())
        return;
    // The pen is solid whatever m_dashes holds, so ellipses and splines, which are drawn through
    // here, show no linetype.
    KrEmfSelected pen(m_dc, CreatePen(PS_SOLID, m_penWidth, m_colour));
    const POINT first = rounded(points.front());
    MoveToEx(m_dc, first.x, first.y, nullptr);
    for (size_t i = 1; i < points.size(); ++i) {
        const POINT p = rounded(points[i]);
        LineTo(m_dc, p.x, p.y);
    }
}

void KrEmfRenderer::drawLine(const AcGePoint3d& start, const AcGePoint3d& end) {
    KrEmfSelected pen(m_dc, CreatePen(PS_SOLID, m_penWidth, m_colour));
    auto stroke = [this](const AcGePoint3d& from, const AcGePoint3d& to) {
        const POINT a = rounded(from), b = rounded(to);
        MoveToEx(m_dc, a.x, a.y, nullptr);
        LineTo(m_dc, b.x, b.y);
    };
    if (m_dashes.empty()) {
        stroke(start, end);
        return;
    }
    // Strokes and gaps alternate whatever the signs after the first; short elements are not stroked.
    const double length = start.distanceTo(end);
    // A line of zero length gets a zero direction instead of a division by zero, and the loop ends
    // after one element.
    const AcGeVector3d direction = length > 0 ? (end - start) / length : AcGeVector3d();
    AcGePoint3d cursor = start;
    double walked = 0;
    bool on = m_dashes.front() > 0;
    // With pattern {5, -2.5} and length 10, strokes run from 0 to 5 and from 7.5 to 10, the last
    // one cut at the end point. The loop ends only because the pattern advances, which takeStyle()
    // ensures by clearing patterns of zeros.
    for (size_t i = 0;; i = (i + 1) % m_dashes.size()) {
        const double e = std::fabs(m_dashes[i]);
        walked += e;
        const AcGePoint3d next = walked >= length ? end : cursor + direction * e;
        if (on && e > kEmfShortestStroke) {
            stroke(cursor, next);
            on = false;
        } else {
            // Reached after a gap and also after a skipped short element, so the next element
            // longer than 0.9 is stroked in both cases.
            on = true;
        }
        cursor = next;
        if (walked >= length)
            break;
    }
}

void KrEmfRenderer::angleArc(const AcGePoint3d& center, double radius, double startRadians,
                             double sweepRadians) {
    const POINT c = rounded(center);
    // AngleArc counts angles as if y pointed down, so the start angle is mirrored and a positive
    // sweep runs toward smaller angles. Start 90 with sweep 60 is passed as 270 and ends at 30
    // degrees in the drawing. It also draws a line from the current position to the arc's start,
    // so callers move there first.
    AngleArc(m_dc, c.x, c.y, static_cast<DWORD>(radius * m_scale), 360.0f - emfDegrees(startRadians),
             emfDegrees(sweepRadians));
}

void KrEmfRenderer::drawArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle) {
    KrEmfSelected pen(m_dc, CreatePen(PS_SOLID, m_penWidth, m_colour));
    const double alpha = startAngle;
    double beta = endAngle;
    // An arc through angle zero has its end below its start: 350 to 10 degrees becomes 350 to 370,
    // a sweep of 20.
    if (alpha > beta)
        beta += kEmfTwoPi;
    const double sweep = beta - alpha;
    auto moveToAngle = [&](double angle) {
        const POINT p =
            truncated(center + AcGeVector3d(radius * std::cos(angle), radius * std::sin(angle), 0));
        MoveToEx(m_dc, p.x, p.y, nullptr);
    };
    // A radius that is not positive is handled here as well, because the dash walk divides by it.
    if (m_dashes.empty() || radius <= 0) {
        moveToAngle(beta);
        angleArc(center, radius, beta, sweep);
        return;
    }
    // Walks from the end angle down to the start angle, the direction in which angleArc() sweeps.
    double a = beta;
    double walked = 0;
    bool on = m_dashes.front() > 0;
    for (size_t i = 0;; i = (i + 1) % m_dashes.size()) {
        const double e = std::fabs(m_dashes[i]);
        // Turns a dash length into an angle: 5 units on a radius of 10 take 0.5 radians.
        double delta = e / radius;
        walked += delta;
        double next = 0;
        if (walked >= sweep) {
            // The last element is cut so that it stops exactly at the start angle.
            next = alpha;
            delta = std::fabs(alpha - a);
        } else {
            next = a - delta;
        }
        if (on && e > kEmfShortestStroke) {
            moveToAngle(a);
            double shown = a;
            // The end angle may have been raised past a full turn, so it is brought back below one
            // for AngleArc.
            while (shown >= kEmfTwoPi)
                shown -= kEmfTwoPi;
            angleArc(center, radius, shown, delta);
            on = false;
        } else {
            on = true;
        }
        a = next;
        if (walked >= sweep)
            break;
    }
}

void KrEmfRenderer::drawCircle(const AcGePoint3d& center, double radius) {
    // A dashed circle is walked as an arc of one full turn.
    if (!m_dashes.empty()) {
        drawArc(center, radius, 0.0, kEmfTwoPi);
        return;
    }
    KrEmfSelected pen(m_dc, CreatePen(PS_SOLID, m_penWidth, m_colour));
    const POINT p =
        truncated(center + AcGeVector3d(radius * std::cos(kEmfTwoPi), radius * std::sin(kEmfTwoPi), 0));
    // Moves to the rightmost point, where the full sweep starts, so that no connecting line is
    // drawn.
    MoveToEx(m_dc, p.x, p.y, nullptr);
    const POINT c = rounded(center);
    AngleArc(m_dc, c.x, c.y, static_cast<DWORD>(radius * m_scale), 0.0f, 360.0f);
}

void KrEmfRenderer::drawPolyline(const AcDbPolyline* polyline) {
    std::vector<POINT> points;
    for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
        AcGePoint3d vertex;
        if (polyline->getPointAt(i, vertex) == Acad::eOk)
            points.push_back(truncated(vertex));
    }
    // Polyline() does not close the figure itself, so the first vertex is repeated.
    if (polyline->isClosed() && !points.empty())
        points.push_back(points.front());
    double width = 0;
    // A width shared by all segments, even 0, replaces the line weight; varying or tapering widths
    // fall back to it. Dashes are not applied to polylines.
    const int penWidth = emfPolylineConstantWidth(polyline, width) ? static_cast<int>(width) : m_penWidth;
    KrEmfSelected pen(m_dc, CreatePen(PS_SOLID, penWidth, m_colour));
    Polyline(m_dc, points.data(), static_cast<int>(points.size()));
}

void KrEmfRenderer::drawSolid(const AcDbSolid* solid) {
    AcGePoint3d corners[4];
    for (uint16_t i = 0; i < 4; ++i)
        solid->getPointAt(i, corners[i]);
    std::vector<POINT> points;
    // A solid stores its corners in zigzag order, so the last two are swapped to go round the
    // outline: (0,0), (1,0), (0,1), (1,1) is drawn as 0, 1, 3, 2. Equal third and fourth corners,
    // compared with zero tolerance, make a triangle.
    if (!corners[2].isEqualTo(corners[3], AcGeTol(0, 0)))
        points = {rounded(corners[0]), rounded(corners[1]), rounded(corners[3]), rounded(corners[2])};
    else
        points = {rounded(corners[0]), rounded(corners[1]), rounded(corners[2])};
    KrEmfSelected brush(m_dc, CreateSolidBrush(m_colour));
    KrEmfSelected pen(m_dc, CreatePen(PS_SOLID, 1, m_colour));
    Polygon(m_dc, points.data(), static_cast<int>(points.size()));
}

void KrEmfRenderer::drawEllipse(AcDbEllipse* ellipse) {
    KrsEntityGeometry geometry;
    // An ellipse whose geometry cannot be derived is left out without an error.
    if (krsGetEntityGeometry(geometry, ellipse) != S_OK)
        return;
    const KrGeCurve3d* curve = geometry.curve();
    if (!curve)
        return;
    KrGePoint3dArray samples;
    // Drawn as straight strokes through 50 sample points whatever its size; a closed curve gets
    // its first point again to join the ends.
    curve->getSamplePoints(50, samples);
    if (!samples.empty() && curve->isClosed())
        samples.push_back(samples.front());
    std::vector<AcGePoint3d> points;
    for (const KrGePoint3d& p : samples)
        points.emplace_back(p.x, p.y, p.z);
    chain(points);
}

void KrEmfRenderer::drawSpline(AcDbSpline* spline) {
    KrsEntityGeometry geometry;
    if (krsSplineFromAcDbSpline(geometry, spline) != S_OK)
        return;
    const KrGeCurve3d* curve = geometry.curve();
    if (!curve)
        return;
    // Ten samples per fit or control point, held between 100 and 2000: 5 points give 50 and so
    // 100, 30 points give 300, 250 points give 2500 and so 2000.
    int count = 10 * (spline->hasFitData() ? spline->numFitPoints() : spline->numControlPoints());
    if (count < 99)
        count = 100;
    if (count >= 2002)
        count = 2000;
    KrGePoint3dArray samples;
    curve->getSamplePoints(count, samples);
    if (!samples.empty() && curve->isClosed())
        samples.push_back(samples.front());
    std::vector<AcGePoint3d> points;
    for (const KrGePoint3d& p : samples)
        points.emplace_back(p.x, p.y, p.z);
    chain(points);
}
