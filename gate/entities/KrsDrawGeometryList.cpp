// The list drawing: for each primitive its part, its attributes (unless the caller keeps its traits),
// the highlight, then the drawing by kind with the selection markers of the shared numbering.
#include "entities/KrsDrawGeometryParts.h"

#include "kernel/KrsColors.h"
#include "kernel/KrsGateSwitches.h"
#include "kernel/KrsStyleServices.h"
#include "geometry/KrsLinetypes.h"

#include "KRSGeometry/krsHatch.h"
#include "KRSGeometry/krsRepeatedShape.h"
#include "KRSGeometry/krsText.h"
#include "KRSTypes/KrsFailure.h"
#include "KrGeomExtendedProp.h"
#include "KRSTypes/KrsTrace.h"

#include "db_entities.h"

namespace krs::draw {

AcGePoint3d toHost(const KrGePoint3d& p) {
    return AcGePoint3d(p.x, p.y, p.z);
}
AcGeVector3d toHost(const KrGeVector3d& v) {
    return AcGeVector3d(v.x, v.y, v.z);
}

double ListDrawing::deviation(AcGiDeviationType type, const KrGePoint3d& at) const {
    return target.common->deviation(type, toHost(at));
}

// Without a context the drawing counts as not plotting.
bool ListDrawing::plotting() const {
    AcGiContext* context = target.common->context();
    return context && context->isPlotGeneration();
}

namespace {

// Marker words in the place of a colour or a line weight. They must be resolved by setColorWord
// and setWeightWord before the traits are set.
constexpr uint32_t kColorByStandard = 0xFF000000;
constexpr uint32_t kColorOfHost = 0xFC000000;
constexpr int32_t kWeightByStandard = -3;
constexpr int32_t kWeightOfHost = -4;
constexpr int32_t kLinetypeFixed = 105; // drawn with the standard's linetype 5
constexpr int32_t kFixedStandardCode = 5;
// Bits of the primitive's draw-flags property, read in applyHighlight.
constexpr int32_t kHighlightNever = 0x1;
constexpr int32_t kHighlightAlways = 0x2;
// Bits of a part's flags, telling which of its overrides apply.
constexpr uint32_t kPartColor = 0x1;
constexpr uint32_t kPartLineWeight = 0x2;

// Converts to a colour word and back, the same form the colours of primitives take. The host must
// not be null.
AcCmEntityColor hostColor(const AcDbEntity* host) {
    return KrColorToAcCmEntityColor(KrColorFromAcCmColor(host->color()));
}

// Colour words: by the standard (of the linetype code; none for code 0), of the host entity, or a colour.
void setColorWord(const ListDrawing& d, uint32_t color, int32_t code) {
    // Resolved in two steps: the standard's answer may itself be the word for the host's colour,
    // which the next test then handles.
    if (color == kColorByStandard) {
        KrsStyleServices* styles = krsStyleServices();
        color = code == 0 || !styles ? kColorOfHost : styles->standardColor(code, d.style);
    }
    if (color == kColorOfHost) {
        // Without a host entity the trait colour stays as it was.
        if (d.host)
            d.traits().setTrueColor(hostColor(d.host));
        return;
    }
    d.traits().setTrueColor(KrColorToAcCmEntityColor(color));
}

void setWeightWord(const ListDrawing& d, int32_t weight, int32_t code) {
    // The same two steps as for colours, with the standard's line weight for the code or else the
    // host's.
    if (weight == kWeightByStandard) {
        KrsStyleServices* styles = krsStyleServices();
        weight = code == 0 || !styles ? kWeightOfHost : styles->standardLineWeight(code, d.style);
    }
    if (weight == kWeightOfHost) {
        if (d.host)
            d.traits().setLineWeight(d.host->lineWeight());
        return;
    }
    d.traits().setLineWeight(krsToAcDbLineWeight(weight));
}

// Takes the first linetype that resolves, from the primitive and then from the pattern, and falls
// back to the host's; without a host the current one stays.
void setLinetype(const ListDrawing& d, const KrsEntityGeometry& primitive) {
    for (const KrsEntityGeometry* source : {&primitive, d.pattern}) {
        if (!source)
            continue;
        AcDbObjectId id;
        // A name goes before the number of the same source. If the name is not found, the number
        // is not tried and the search moves on to the next source.
        if (const wchar_t* name = source->getSProperty(kKrGeomPropLineTypeName)) {
            if (!KrGetLinetypeId(id, name, d.database).isNull()) {
                d.traits().setLineType(id);
                return;
            }
        } else if (source->m_lineType != 0 &&
                   !krsGetLinetypeId(id, source->m_lineType, d.database).isNull()) {
            d.traits().setLineType(id);
            return;
        }
    }
    if (d.host)
        d.traits().setLineType(d.host->linetypeId());
}

void setLinetypeScale(const ListDrawing& d, const KrsEntityGeometry& primitive) {
    // The first of the primitive, the pattern and the host that has a scale gives it. With
    // KRS_DRAW_SCALE_LINETYPES a scale of 2 in a drawing scale of 50 becomes 100.
    double scale = 1.0;
    if (primitive.hasProperty(kKrGeomPropLineTypeScale))
        scale = primitive.getRProperty(kKrGeomPropLineTypeScale);
    else if (d.pattern && d.pattern->hasProperty(kKrGeomPropLineTypeScale))
        scale = d.pattern->getRProperty(kKrGeomPropLineTypeScale);
    else if (d.host)
        scale = d.host->linetypeScale();
    if (d.flags & KRS_DRAW_SCALE_LINETYPES)
        scale *= d.scale;
    d.traits().setLineTypeScale(scale);
}

// The attributes of a plain platform geometry: the host entity's, or the standard's linetype 5.
void setHostAttributes(const ListDrawing& d, const KrsEntityGeometry& primitive) {
    if (primitive.m_lineType == kLinetypeFixed) {
        setColorWord(d, kColorByStandard, kFixedStandardCode);
        AcDbObjectId id;
        if (!krsGetLinetypeId(id, kFixedStandardCode, nullptr).isNull())
            d.traits().setLineType(id);
        setWeightWord(d, kWeightByStandard, kFixedStandardCode);
    } else {
        d.traits().setTrueColor(hostColor(d.host));
        d.traits().setLineType(d.host->linetypeId());
        d.traits().setLineWeight(d.host->lineWeight());
    }
    // The linetype scale is the host's in both cases, also for the standard's linetype.
    d.traits().setLineTypeScale(d.host->linetypeScale());
}

void setOwnAttributes(const ListDrawing& d, const KrsEntityGeometry& primitive) {
    uint32_t color = primitive.m_color;
    // The pattern stands between the primitive and the host: a primitive set to follow the host
    // takes the pattern's colour first, and that may again be a marker word. The line weight goes
    // the same way.
    if (color == kColorOfHost && d.pattern)
        color = d.pattern->m_color;
    int32_t weight = primitive.m_lineWeight;
    if (weight == kWeightOfHost && d.pattern)
        weight = d.pattern->m_lineWeight;
    // The primitive's linetype number serves as the code for the standard's colour and weight,
    // even when the word came from the pattern.
    setColorWord(d, color, primitive.m_lineType);
    setWeightWord(d, weight, primitive.m_lineType);
    setLinetypeScale(d, primitive);
    setLinetype(d, primitive);
}

// Part overrides: false when the primitive is not drawn (a hidden part).
bool applyPart(const ListDrawing& d, const KrsEntityGeometry& primitive, const KrGeomPartState* part) {
    if (!part)
        return true;
    // A hidden part is left out, or drawn in the colour for invisible lines when the switch is on;
    // its colour and weight overrides are then not applied.
    if (part->visible == 0) {
        if (!gbKrsShowInvisibleLines)
            return false;
        d.traits().setTrueColor(KrColorToAcCmEntityColor(gKrsInvisibleLinesColor));
        return true;
    }
    if (part->flags & kPartColor)
        setColorWord(d, part->color, primitive.m_lineType);
    if (part->flags & kPartLineWeight)
        setWeightWord(d, part->lineWeight, primitive.m_lineType);
    return true;
}

void applyHighlight(const ListDrawing& d, const KrsEntityGeometry& primitive) {
    // The bit for never wins over the bit for always. Without either, the primitive is highlighted
    // when the call asks for it and is not drawing the second list.
    const int32_t mode =
        primitive.hasProperty(kKrGeomPropDrawFlags) ? primitive.getIProperty(kKrGeomPropDrawFlags) : 0;
    if (mode & kHighlightNever)
        return;
    const bool pass = (d.flags & KRS_DRAW_HIGHLIGHT) && !(d.flags & KRS_DRAW_SECOND_LIST);
    if (!(mode & kHighlightAlways) && !pass)
        return;
    const AcCmEntityColor highlight = KrColorToAcCmEntityColor(gKrsCursorColor);
    // A primitive already in the highlight colour gets the inverse one, as it would otherwise look
    // unchanged.
    d.traits().setTrueColor(
        d.traits().trueColor() == highlight ? KrColorToAcCmEntityColor(gKrsCursorColorInverse) : highlight);
    // Texts keep their line weight; other kinds are thickened to 1.00 mm.
    if (primitive.geometryType() != kKrsText)
        d.traits().setLineWeight(AcDb::kLnWt100);
}

// A line: two points; its own colour (property 260) only for itself.
bool drawLine(ListDrawing& d, const KrsEntityGeometry& primitive) {
    const KrGeLineSeg3d* line = primitive.line();
    d.nextMarker();
    // Set after the highlight, so a line with its own colour shows that colour even when
    // highlighted.
    const bool ownColor = primitive.hasProperty(kKrGeomPropColor);
    const AcCmEntityColor before = d.traits().trueColor();
    if (ownColor)
        d.traits().setTrueColor(
            KrColorToAcCmEntityColor(static_cast<uint32_t>(primitive.getIProperty(kKrGeomPropColor))));
    const AcGePoint3d points[2] = {toHost(line->startPoint()), toHost(line->endPoint())};
    const bool aborted = d.geometry().polyline(2, points);
    // Put back because with KRS_DRAW_KEEP_TRAITS the next primitive sets no colour and would
    // inherit this one.
    if (ownColor)
        d.traits().setTrueColor(before);
    return aborted;
}

void drawConstructionLine(ListDrawing& d, const KrsEntityGeometry& primitive) {
    d.nextMarker();
    if (primitive.geometryType() == kKrsXLine) {
        const KrGeLine3d* line = primitive.getXLine();
        // The host takes two points on the line, not a point and a direction; the same holds for
        // the ray.
        d.geometry().xline(toHost(line->pointOnLine()), toHost(line->pointOnLine() + line->direction()));
    } else {
        const KrGeRay3d* ray = primitive.getRay();
        d.geometry().ray(toHost(ray->pointOnLine()), toHost(ray->pointOnLine() + ray->direction()));
    }
}

// Cases that break have the marker cleared at the end; those that return take no marker here or
// leave it to their own drawing function. A new kind has to choose between the two.
void drawPrimitive(ListDrawing& d, const KrsEntityGeometry& primitive, const KrGeomPartState* part) {
    switch (primitive.geometryType()) {
    case kKrsPoint:
        // Points are left out of plots, while vertices are drawn there too.
        if (d.plotting())
            return;
        [[fallthrough]];
    case kKrsVertex: {
        const AcGePoint3d point = toHost(*primitive.point());
        d.geometry().polyline(1, &point);
        return;
    }
    case kKrsLine:
        drawLine(d, primitive);
        break;
    case kKrsCircArc:
        d.nextMarker();
        drawCircArc(d, *primitive.circArc());
        break;
    case kKrsEllipticArc:
        d.nextMarker();
        drawEllipticArc(d, *primitive.ellipArc());
        break;
    case kKrsSpline:
        d.nextMarker();
        drawSpline(d, *primitive.spline());
        break;
    case kKrsPolyline:
        drawPolyline(d, *primitive.polyline());
        // drawPolyline sets a marker for each segment and clears it itself.
        return;
    case kKrsXLine:
    case kKrsRay:
        drawConstructionLine(d, primitive);
        break;
    case kKrsTriangleSegment:
        drawTriangle(d, *primitive.getTriangleSegment());
        return;
    case kKrsMesh:
        drawMesh(d, *primitive.getMesh());
        break;
    case kKrsObjGeomRef:
        drawObjectReference(d, *primitive.getObjGeomRef());
        break;
    case kKrsRepeatedShape:
        drawRepeatedShape(d, *primitive.getRepeatedShape());
        return;
    case kKrsText:
        drawText(d, *primitive.text());
        return;
    case kKrsHatch:
        // A hatch without a part number is passed on with -1. It also gets the part state and the
        // cache, which the other kinds do not.
        krsDrawHatch(
            d.target, *primitive.hatch(),
            primitive.hasProperty(kKrGeomPropPartNumber) ? primitive.getIProperty(kKrGeomPropPartNumber) : -1,
            d.cache, part);
        return;
    case kKrsArrow:
        drawArrow(d, *primitive.getArrow());
        return;
    default:
        if (krsAssertionsOn())
            krsAssertionFailed("Unsupported geometry type", __FILE__, __LINE__);
        krsTraceW(L"Unsupported geometry type", __FILE__, __LINE__);
        return;
    }
    d.clearMarker(); // after lines, arcs, ellipses, splines, construction lines, meshes and references
}

} // namespace

} // namespace krs::draw

// A null context gives a target with null members, which krsDrawGeometry turns away at its start.
KrsDrawTarget KrsDrawTarget::of(AcGiWorldDraw* world) {
    KrsDrawTarget target;
    target.common = world;
    target.geometry = world ? &world->geometry() : nullptr;
    target.world = world;
    return target;
}

KrsDrawTarget KrsDrawTarget::of(AcGiViewportDraw* viewport) {
    KrsDrawTarget target;
    target.common = viewport;
    target.geometry = viewport ? &viewport->geometry() : nullptr;
    // Set only by this form; pushUpright needs it to turn texts to the view.
    target.viewport = viewport;
    return target;
}

// The answer is a colour word with red in the upper of its three bytes. Plots and drawings saved
// for proxies count as white whatever space is current.
uint32_t krsDrawingBackground(const KrsDrawTarget& target) {
    constexpr uint32_t kWhite = 0xFFFFFF, kModelBackground = 0x000000, kLayoutBackground = 0xFFFFFF;
    AcGiContext* context = target.common ? target.common->context() : nullptr;
    if ((context && context->isPlotGeneration()) ||
        (target.common && target.common->regenType() == kAcGiSaveWorldDrawForProxy))
        return kWhite;
    resbuf value{};
    // TILEMODE is 1 in model space and 0 in a layout. If it cannot be read, model space and its
    // black are assumed.
    const bool model = acedGetVar(L"TILEMODE", &value) != RTNORM || value.resval.rint != 0;
    return model ? kModelBackground : kLayoutBackground;
}

// Draws the list in order until the host aborts. The traits for each primitive build on each
// other: its attributes, then the overrides of its part, then the highlight, so a later step
// covers an earlier one. Texts call this function again for their fragments.
void krsDrawGeometry(const KrsDrawTarget& target, const krsGeomEntArray& list, uint32_t flags, int32_t style,
                     const KrGeomPartStateArray* parts, KrHatchCache* cache, AcDbEntity* host,
                     AcDbDatabase* database, const KrsEntityGeometry* pattern, double scale) {
    using namespace krs::draw;
    if (!target.common || !target.geometry)
        return;
    ListDrawing d{target, flags, style, parts, cache, host, database, pattern, scale};
    // The database is needed to find linetypes, so the host's is used when the caller gives none.
    if (!d.database && host)
        d.database = host->database();
    // Keeps a marker left from earlier drawing off the first primitives.
    d.clearMarker();
    for (int i = 0; i < list.GetSize() && !d.aborted(); ++i) {
        const KrsEntityGeometry& primitive = list[i];
        const KrGeomPartState* part = krsPartOf(primitive, parts);
        if (!(flags & KRS_DRAW_KEEP_TRAITS)) {
            if ((flags & KRS_DRAW_PLAIN_GEOMETRY) && host)
                setHostAttributes(d, primitive);
            else
                setOwnAttributes(d, primitive);
            if (!applyPart(d, primitive, part))
                continue;
            // With the caller's traits kept, attributes, part overrides and highlight are all
            // skipped, but parts that are left out still have to be tested for.
            applyHighlight(d, primitive);
        } else if (krsPartLeftOut(part)) {
            continue;
        }
        drawPrimitive(d, primitive, part);
    }
}

void krsDrawGeometry(AcGiWorldDraw* context, const krsGeomEntArray& list, uint32_t flags, int32_t style,
                     const KrGeomPartStateArray* parts, KrHatchCache* cache, AcDbEntity* host,
                     AcDbDatabase* database, const KrsEntityGeometry* pattern, double scale) {
    // A null context is allowed here: the target it gives makes the call return without drawing.
    krsDrawGeometry(KrsDrawTarget::of(context), list, flags, style, parts, cache, host, database, pattern,
                    scale);
}

void krsDrawGeometry(AcGiViewportDraw* context, const krsGeomEntArray& list, uint32_t flags, int32_t style,
                     const KrGeomPartStateArray* parts, KrHatchCache* cache, AcDbEntity* host,
                     AcDbDatabase* database, const KrsEntityGeometry* pattern, double scale) {
    krsDrawGeometry(KrsDrawTarget::of(context), list, flags, style, parts, cache, host, database, pattern,
                    scale);
}
