// The annotation kinds of the list drawing: texts (the frame's background mask, upright in the view on
// request, as boxes in a simplified drawing, or by their own fragments) and arrows (the figure of each
// arrow kind).
#include "entities/KrsDrawGeometryParts.h"

#include "documents/KrsStyleManagerCache.h"
#include "geometry/KrsDocumentScale.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsLinetypes.h"
#include "kernel/KrsColors.h"
#include "kernel/KrsStyleServices.h"

#include "KRSGeometry/krsText.h"
#include "krsGeomRecords.h"

#include <cmath>

namespace krs::draw {

namespace {

// Line widths up to this size count as zero in drawArrow, which then draws kinds 8, 13 and 23 as
// plain lines instead of filled strips.
constexpr double kSizeTolerance = 1e-4;

// The text style name a text is drawn with: its own, else the standard's.
KrsStringW styleNameOf(const krsText& text) {
    if (!text.textStyleName().IsEmpty())
        return text.textStyleName();
    // Without the style services, or when they give an empty name, the literal "Standard" is used,
    // so the result is not empty.
    KrsStyleServices* styles = krsStyleServices();
    KrsStringW name = styles ? styles->defaultTextStyleName() : KrsStringW();
    return name.IsEmpty() ? KrsStringW(L"Standard") : name;
}

// Z cross direction is the direction turned a quarter turn to the left: (1, 0, 0) gives (0, 1, 0).
// Only a direction that is not parallel to z gives a usable result.
KrGeVector3d perpendicularOf(const krsText& text) {
    return KrGeVector3d::kZAxis.crossProduct(text.direction()).normal();
}

// Where the text's baseline starts: its position is the point of its alignment (horizontally left,
// centre or right; vertically top, middle or the baseline).
KrGePoint3d startOf(const krsText& text, double width) {
    const KrGeVector3d along = text.direction().normal(), up = perpendicularOf(text);
    // The distances from the start to the alignment point, taken off again below. For a text 10
    // wide and 2 high with horizontal mode 2 and vertical mode 0, the start lies 10 back along the
    // direction and 2 below the position. Modes other than those tested give 0.
    const double across = text.horizontalMode() == 1 ? width / 2 : (text.horizontalMode() == 2 ? width : 0.0);
    const double down =
        text.verticalMode() == 0 ? text.height() : (text.verticalMode() == 1 ? text.height() / 2 : 0.0);
    return text.position() - along * across - up * down;
}

// The text's width in its style.
double widthOf(const krsText& text, const AcGiTextStyle& style) {
    // The style comes from getScaledStyle with the text's height, oblique angle and width factor,
    // so the extents need no further scaling here.
    return style.extents(text.text()).x;
}

// The frame's background: the text's box grown by the document's offset, filled in the background colour.
void drawMask(const ListDrawing& d, const krsText& text, double width) {
    const KrsDocumentScaleInfo* info = krsGetDocumentScaleInfo(d.database, d.style);
    const double offset = d.database && info ? info->param2009 : 0.0;
    const KrGeVector3d along = text.direction().normal(), up = perpendicularOf(text);
    const KrGePoint3d corner = startOf(text, width) - along * offset - up * offset;
    // The offset is added on both sides, hence twice. A text 10 by 2 with offset 0.5 gets a box 11
    // by 3 whose corner lies 0.5 left of and 0.5 below the start.
    const KrGeVector3d across = along * (width + 2 * offset), high = up * (text.height() + 2 * offset);
    // filledFace without data fills in the trait colour, so that colour is swapped for the
    // background and put back at the end; otherwise the text that follows would be drawn in the
    // background colour.
    const AcCmEntityColor before = d.traits().trueColor();
    const uint32_t background = krsDrawingBackground(d.target);
    d.traits().setTrueColor(AcCmEntityColor(static_cast<uint8_t>(background >> 16),
                                            static_cast<uint8_t>(background >> 8),
                                            static_cast<uint8_t>(background)));
    filledFace(
        d, {toHost(corner), toHost(corner + across), toHost(corner + across + high), toHost(corner + high)},
        false);
    d.traits().setTrueColor(before);
}

// Pushes the transforms that set the text upright in the view about its centre; answers how many.
int pushUpright(const ListDrawing& d, const krsText& text, double width) {
    // Without the flag or a viewport there is no view to face. The answer 0 makes drawText pop
    // nothing.
    if (!(d.flags & KRS_DRAW_FACE_VIEWER) || !d.target.viewport)
        return 0;
    AcGeMatrix3d modelToWorld;
    d.geometry().getModelToWorldTransform(modelToWorld);
    const KrGeVector3d along = text.direction().normal(), up = perpendicularOf(text);
    const KrGePoint3d centre = startOf(text, width) + along * (width / 2) + up * (text.height() / 2);
    // The centre has to be carried to world coordinates with the transform read above, since the
    // pushes below change the current one.
    const AcGePoint3d worldCentre = modelToWorld * toHost(centre);
    AcGiViewport& view = d.target.viewport->viewport();
    AcGeVector3d cameraUp;
    view.getCameraUpVector(cameraUp);
    const AcGeVector3d direction = view.viewDir();
    // Camera up cross view direction points to the right on the screen: up (0, 1, 0) and view
    // direction (0, 0, 1) give (1, 0, 0). Together the three form a right-handed frame, as along,
    // up and z do for the text.
    const AcGeVector3d right = cameraUp.crossProduct(direction);
    // The inverse cancels the current model transform, so the alignment pushed after it maps the
    // text's own frame straight to the world frame of the view. The order of the two pushes
    // matters.
    d.geometry().pushModelTransform(modelToWorld.inverse());
    const KrGeMatrix3d align = KrGeMatrix3d::alignCoordSys(
        centre, along, up, KrGeVector3d::kZAxis, KrGePoint3d(worldCentre.x, worldCentre.y, worldCentre.z),
        KrGeVector3d(right.x, right.y, right.z).normal(),
        KrGeVector3d(cameraUp.x, cameraUp.y, cameraUp.z).normal(),
        KrGeVector3d(direction.x, direction.y, direction.z).normal());
    d.geometry().pushModelTransform(toAcGeMatrix3d(align));
    return 2;
}

// A filled figure of one face with the current colour on its edges and face.
void filled(const ListDrawing& d, std::initializer_list<KrGePoint3d> corners) {
    std::vector<AcGePoint3d> points;
    for (const KrGePoint3d& p : corners)
        points.push_back(toHost(p));
    filledFace(d, points, true);
}
// An open line through the points; callers that want a closed outline repeat the first point at
// the end.
void lines(const ListDrawing& d, std::initializer_list<KrGePoint3d> corners) {
    std::vector<AcGePoint3d> points;
    for (const KrGePoint3d& p : corners)
        points.push_back(toHost(p));
    polyline(d, points);
}

// The document's text line-weight rule: proportional to the text height in the drawing scale (a
// named scale), or fixed (a number); without a rule the line weight stays.
void applyDocumentTextWeight(const ListDrawing& d, const krsText& text) {
    if (!d.database || (d.flags & KRS_DRAW_KEEP_TRAITS))
        return;
    const KrsDocumentScaleInfo* info = krsGetDocumentScaleInfo(d.database, d.style);
    if (!info)
        return;
    double hundredths = 0;
    // With scale 0.1, text height 5 and drawing scale 1 this gives 0.1 * 5 / 1 * 100 = 50
    // hundredths. A drawing scale of 0 would divide by zero, so a named scale then leaves the line
    // weight as it is.
    if (info->kind == kKrsScaleNamed && d.scale != 0)
        hundredths = std::round(info->scale * text.height() / d.scale * 100.0);
    else if (info->kind == kKrsScaleNumeric)
        hundredths = std::round(info->scale * 100.0);
    else
        return;
    d.traits().setLineWeight(krsToAcDbLineWeight(static_cast<int32_t>(hundredths)));
}

} // namespace

// The transforms are pushed before the mask is drawn, so mask and text turn together, and the mask
// comes before the text, so the text lies on top. There is no return between the push and the pops
// at the end; one added there would leave transforms on the stack.
void drawText(const ListDrawing& d, const krsText& text) {
    if (text.text().IsEmpty() && text.geometry().GetSize() == 0)
        return;
    applyDocumentTextWeight(d, text);
    const KrsStringW styleName = styleNameOf(text);
    AcGiTextStyle& style =
        krsTextStyleCache().getScaledStyle(styleName, text.height(), text.oblique(), text.widthFactor());
    const double width = widthOf(text, style);
    const int pushed = pushUpright(d, text, width);
    if (text.hasFrame() && !(d.flags & KRS_DRAW_SIMPLIFIED))
        drawMask(d, text, width);
    const KrGeVector3d along = text.direction().normal();
    // The simplified box also replaces a text that has fragments; a text without fragments is
    // otherwise written as a string.
    if (text.geometry().GetSize() == 0 || (d.flags & KRS_DRAW_SIMPLIFIED)) {
        if (d.flags & KRS_DRAW_SIMPLIFIED) {
            const KrGePoint3d p = startOf(text, width);
            const KrGeVector3d across = along * width, up = perpendicularOf(text) * text.height();
            lines(d, {p, p + across, p + across + up, p + up, p});
        } else {
            // Length -1 takes the string up to its terminating null, and the false for raw lets
            // the host interpret %% codes.
            d.geometry().text(toHost(startOf(text, width)), AcGeVector3d::kZAxis, toHost(along), text.text(),
                              -1, false, style);
        }
    } else {
        // The fragments are already under the pushed transforms. With the flag left on, texts
        // among them would be turned to the view a second time.
        const uint32_t nested = d.flags & ~KRS_DRAW_FACE_VIEWER;
        // With this flag the fragments are drawn in the traits set for the text; otherwise each
        // fragment sets its own, with its linetype scale multiplied by the drawing scale.
        if (text.flags() & krsText::kOwnAttributesFlag)
            krsDrawGeometry(d.target, text.geometry(), nested | KRS_DRAW_KEEP_TRAITS,
                            KRS_DRAW_CURRENT_STANDARD, nullptr, nullptr, d.host, d.database, nullptr,
                            d.scale);
        else
            krsDrawGeometry(d.target, text.geometry(), nested | KRS_DRAW_SCALE_LINETYPES,
                            KRS_DRAW_CURRENT_STANDARD, nullptr, nullptr, d.host, d.database, nullptr,
                            d.scale);
    }
    for (int i = 0; i < pushed; ++i)
        d.geometry().popModelTransform();
}

// The direction runs from the tip into the arrow's body, and polar takes a point, an angle and a
// distance. Sizes along the direction are multiples of r.
void drawArrow(const ListDrawing& d, const krsArrow& arrow) {
    const KrGePoint3d tip = arrow.tip;
    double a = std::atan2(arrow.direction.y, arrow.direction.x);
    const double r = arrow.size;
    const double s = std::fabs(arrow.lineWidth) <= kSizeTolerance ? 0.0 : arrow.lineWidth;
    // Cosines of 10, 30 and 45 degrees. Dividing a length by one gives the slanted side whose
    // projection is that length.
    const double side = 0.984808, third = 0.866025, diagonal = 0.707107;
    switch (arrow.arrowType) {
    case 1:
        filled(d, {tip, polar(tip, a + 0.165806, r / side), polar(tip, a - 0.165806, r / side)});
        return;
    case 2:
        // The circle is filled only while the fill type says so. It is set to never afterwards, so
        // outlines drawn later stay unfilled.
        d.traits().setFillType(kAcGiFillAlways);
        d.geometry().circle(toHost(tip), 0.5 * r, AcGeVector3d::kZAxis);
        d.traits().setFillType(kAcGiFillNever);
        return;
    case 4:
    case 11: {
        // An equilateral triangle with its base centred on the tip and its height r along the
        // direction. For a = 0, tip at the origin and r = 0.866025 the side is 1 and the corners
        // are (0, 0.5), (0.866, 0) and (0, -0.5).
        const KrGePoint3d p0 = polar(tip, a + kPi / 2, 0.5 * r / third);
        const KrGePoint3d p1 = polar(p0, a - 0.523599, r / third);
        const KrGePoint3d p2 = polar(p1, a - 2.617994, r / third);
        if (arrow.arrowType == 4)
            filled(d, {p0, p1, p2});
        else
            lines(d, {p0, p1, p2, p0});
        return;
    }
    case 6:
        // Half an arrowhead: the slanted side lies 10 degrees to the left and ends exactly beside
        // the axis point at distance r. Kind 9 mirrors it to the right.
        filled(d, {tip, polar(tip, a + 0.174533, r / side), polar(tip, a, r)});
        return;
    case 9:
        filled(d, {tip, polar(tip, a - 0.174533, r / side), polar(tip, a, r)});
        return;
    case 8:
        for (const double sign : {1.0, -1.0}) {
            const KrGePoint3d q = polar(tip, a + sign * kPi / 4, r / diagonal);
            // Each stroke of the filled form is a strip of thickness s on the inner side of the
            // line from tip to q. Its inner edge meets the axis at s / cos 45 degrees, where both
            // strips join without a gap.
            if (s == 0)
                lines(d, {tip, q});
            else
                filled(d, {tip, polar(tip, a, s / diagonal), polar(q, a - sign * kPi / 4, s), q});
        }
        return;
    case 10:
        lines(d, {tip, polar(tip, a + 0.165806, r / side), polar(tip, a - 0.165806, r / side), tip});
        return;
    case 13: {
        // The bar starts one line width away from the tip. With a = 0, r = 4, s = 1 and the tip at
        // the origin its corners are (1, 2), (1, -2), (2, -2) and (2, 2); at zero width it passes
        // through the tip.
        const KrGePoint3d base = tip + arrow.direction.normal() * s;
        const KrGePoint3d u0 = polar(base, a + kPi / 2, 0.5 * r), u1 = polar(base, a - kPi / 2, 0.5 * r);
        if (s == 0)
            lines(d, {u0, u1});
        else
            filled(d, {u0, u1, polar(u1, a, s), polar(u0, a, s)});
        return;
    }
    case 17:
        lines(d, {tip, polar(tip, a + 0.165806, r / side)});
        lines(d, {tip, polar(tip, a - 0.165806, r / side)});
        return;
    case 19:
        d.geometry().circle(toHost(tip), 0.5 * r, AcGeVector3d::kZAxis);
        return;
    case 23: {
        const KrsDocumentScaleInfo* info = krsGetDocumentScaleInfo(d.database, d.style);
        if (info && info->param6244)
            a += kPi / 2;
        // The half length r * cos 45 degrees makes the slash span r both along and across the
        // direction: r = 2 and a = 0 give ends (1, 1) and (-1, -1).
        const double rr = diagonal * r;
        const KrGePoint3d e0 = polar(tip, a + kPi / 4, rr), e1 = polar(tip, a - 3 * kPi / 4, rr);
        if (s == 0) {
            lines(d, {e0, e1});
        } else {
            // Half the line width goes to each side, at right angles to the slash, so the strip
            // stays centred on the tip.
            const double h = s / 2;
            filled(d, {polar(e0, a + 3 * kPi / 4, h), polar(e1, a + 3 * kPi / 4, h),
                       polar(e1, a - kPi / 4, h), polar(e0, a - kPi / 4, h)});
        }
        return;
    }
    default: // kind 0 and unknown kinds: nothing
        return;
    }
}

} // namespace krs::draw
