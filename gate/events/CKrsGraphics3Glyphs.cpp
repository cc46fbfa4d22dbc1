// The glyphs of the transient graphics: built by the platform's geometry builder at 75 pixels of the
// active view (limited by the highlighted object's size), rebuilt only when emptied or when the zoom
// changed the glyph size.
#include "events/CKrsGraphics3.h"

#include "documents/KrsPlatformDocuments.h"
#include "geometry/KrsViewHelpers.h"

#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrGeometryBuilder.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "RotnCtl.h"

#include <cmath>

namespace {

// Keeps the glyph geometry of each graphics item in step with the zoom. UpdateGlyphs creates one
// geometry builder, works out the glyph size in drawing units and points the builder at the array
// of each item that needs redrawing; drawGlyph then picks shapes from the item's kind bits. Kinds
// that solidGlyphs accepts become 3D wire shapes through GlyphBuilder, the others flat plan
// symbols made of arrows, circles and segments. The builder writes to whatever target was set
// last, so setTarget has to come before drawGlyph.
constexpr double kGlyphPixels = 75.0;
// One absolute threshold serves three tests: whether the zoom changed the glyph size, whether an
// item has a limiting size, and whether a direction lies in the XY plane.
constexpr double kTolerance = 1e-4;
constexpr int kSolidGlyphsParam = 1051;
constexpr int32_t kPlain = -1;
constexpr int32_t kFilled = 2008;
constexpr int32_t kHighlighted = 255;
const double kPi = std::acos(-1.0);

// The kind bits decide first: 0x8, 0x10, 0x20 and 0x40000000 get the 3D form whatever the document
// or parameter says. The parameter is read only when there is no active document or its reserved7
// is false.
bool solidGlyphs(int32_t kind) {
    if (kind & 0x40000038)
        return true;
    IKrDocument* document = krsActivePlatformDocument();
    if (document && document->reserved7())
        return true;
    return KrGetBoolParam(kSolidGlyphsParam, KRS_STANDARD);
}

// Borrows the builder without owning it, so it must not outlive the builder or the target set on
// it.
class GlyphBuilder {
public:
    explicit GlyphBuilder(IKrGeometryBuilder* builder) : b(builder) {}

    void segment(const KrGePoint3d& from, const KrGePoint3d& to) { b->addSegment(from, to, 0.0, kPlain); }

    // A circle of radius 20 s about P across the direction (12 chords), two diameters, a shaft of 40 s
    // and a head of four ribs and four spokes at 25 s.
    void vector(const KrGePoint3d& P, const KrGeVector3d& n, double s) {
        const KrGeVector3d u = n.perpVector();
        const KrGeVector3d w = n.crossProduct(u);
        auto onCircle = [&](double degrees) {
            const double a = degrees * kPi / 180.0;
            return P + (u * std::cos(a) + w * std::sin(a)) * (20 * s);
        };
        for (int i = 0; i < 12; ++i)
            segment(onCircle(30.0 * i), onCircle(30.0 * (i + 1)));
        segment(onCircle(0), onCircle(180));
        segment(onCircle(90), onCircle(270));
        // The head runs from 25 s to the tip at 40 s, so it is 15 s long and its corners lie 15 s
        // * sin 15°, about 3.9 s, off the axis.
        const KrGePoint3d T = P + n * (40 * s);
        const KrGePoint3d B = P + n * (25 * s);
        segment(P, T);
        const double r = 15 * s * std::sin(15.0 * kPi / 180.0);
        for (int i = 0; i < 4; ++i) {
            const double a = i * kPi / 2;
            const KrGePoint3d corner = B + (u * std::cos(a) + w * std::sin(a)) * r;
            segment(T, corner);
            segment(B, corner);
        }
    }

    // Uses world axes and no direction, so it also works for an item whose direction is zero. Four
    // edges around the middle and eight to the apexes make 12 segments.
    void octahedron(const KrGePoint3d& P, double h) {
        const KrGePoint3d corners[4] = {{P.x - h, P.y - h, P.z},
                                        {P.x + h, P.y - h, P.z},
                                        {P.x + h, P.y + h, P.z},
                                        {P.x - h, P.y + h, P.z}};
        const KrGePoint3d apexes[2] = {{P.x, P.y, P.z + h}, {P.x, P.y, P.z - h}};
        for (int i = 0; i < 4; ++i)
            segment(corners[i], corners[(i + 1) % 4]);
        for (const KrGePoint3d& corner : corners)
            for (const KrGePoint3d& apex : apexes)
                segment(corner, apex);
    }

    void arrow(const KrGePoint3d& P, const KrGeVector3d& n, double L, double H) {
        const KrGePoint3d T = P + n * L;
        segment(P, T);
        const KrGePoint3d B = P + n * (L - H);
        const KrGeVector3d k1 = n.perpVector().normal() * (H / 4);
        const KrGeVector3d k2 = n.crossProduct(n.perpVector()).normal() * (H / 4);
        // The corners alternate between the two cross axes, so neighbours are 90 degrees apart and
        // the loop below goes round the base without crossing it.
        const KrGePoint3d base[4] = {B - k1, B + k2, B + k1, B - k2};
        for (int i = 0; i < 4; ++i) {
            segment(base[i], base[(i + 1) % 4]);
            segment(T, base[i]);
        }
    }

    void square(const KrGePoint3d& P, const KrGeVector3d& n, double a) {
        // Normalizing after taking the perpendicular makes the side length a independent of the
        // length of n, which drawGlyph passes unnormalized.
        const KrGeVector3d u = n.perpVector().normal() * (a / 2);
        const KrGeVector3d w = n.crossProduct(n.perpVector()).normal() * (a / 2);
        const KrGePoint3d corners[4] = {P - u - w, P - u + w, P + u + w, P + u - w};
        for (int i = 0; i < 4; ++i)
            segment(corners[i], corners[(i + 1) % 4]);
    }

    IKrGeometryBuilder* b;
};

} // namespace

HRESULT CKrsGraphics3::UpdateGlyphs() {
    IKrObject* made = nullptr;
    if (gpKrObjManager)
        gpKrObjManager->CreateObject(&made, IID_IKrGeometryBuilder, nullptr);
    // The smart pointer takes its own reference, so the one from CreateObject is released right
    // after. Without a builder the method fails before any item or the stored size changes.
    MComQIPtr<IKrGeometryBuilder> pG(made);
    if (made)
        made->Release();
    RETERRIF(!pG.p, E_FAIL);
    const double pixel = krsGetActiveViewScale();
    // At 0.2 units per pixel the glyph size is 75 * 0.2 = 15 units.
    const double glyphSize = kGlyphPixels * pixel;
    const bool zoomed = std::fabs(glyphSize - m_dGlyphSize) > kTolerance;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        KrsGraphicsItem& item = m_items[i];
        if (item.m_geometry.GetSize() != 0 && !zoomed)
            continue;
        pG->setTarget(&item.m_geometry);
        // The result is ignored: an item whose kind has no shape stays empty and is tried again on
        // the next call, without stopping the others.
        drawGlyph(pG, item, glyphSize, pixel);
    }
    // Detaches the builder from the last item's array before the builder is released.
    pG->setTarget(nullptr);
    m_dGlyphSize = glyphSize;
    return S_OK;
}

HRESULT CKrsGraphics3::drawGlyph(IKrGeometryBuilder* builder, KrsGraphicsItem& item, double a, double pixel) {
    item.m_geometry.RemoveAll();
    // The object's size caps the glyph; size 0 means no cap. With a = 15 and size 10, a becomes
    // 10, giving d = 0.6, e = 8 and f = 2.5.
    if (item.m_dSize > kTolerance && item.m_dSize < a)
        a = item.m_dSize;
    const double d = 0.06 * a, e = 0.8 * a, f = 0.25 * a;
    const int32_t kind = item.m_nKind;
    const KrGePoint3d& P = item.m_point;
    const KrGeVector3d& n = item.m_direction;
    const KrGeVector3d unit = n.normal();
    GlyphBuilder glyph(builder);
    if (solidGlyphs(kind)) {
        builder->begin(true);
        builder->setColor(item.m_nColor);
        // The first matching mask wins, so kind 3 draws an octahedron and no arrow. The vector
        // shape takes the pixel size instead of a, so the object's size does not limit it.
        if (kind & 0x60000000)
            glyph.vector(P, unit, pixel);
        else if (kind & 0x9)
            glyph.octahedron(P, d);
        else if (kind & 0x12)
            glyph.arrow(P, unit, e, f);
        else if (kind & 0x24) {
            glyph.square(P, n, a);
            glyph.arrow(P, unit, e, f);
        } else
            return E_FAIL;
        return S_OK;
    }
    const bool flat = std::fabs(n.z) <= kTolerance;
    const KrGeVector3d zAxis(0, 0, 1);
    const bool hover = (item.m_nHover & 0x2) || (item.m_nHover & 0x4);
    if (kind == 4 || kind == 0x20000000 || kind == 2) {
        builder->setColor(hover ? kHighlighted : item.m_nColor);
        if (flat)
            builder->addArrow(P + unit * e, P, 1, f, 0.0, kPlain);
        else
            builder->addCircle(P, d, zAxis, n.z > 0 ? kFilled : kPlain);
    }
    if ((kind == 4 || kind == 0x20000000 || kind == 1) && !flat) {
        builder->setColor(hover ? kHighlighted : item.m_nColor);
        builder->addCircle(P, d, zAxis, kFilled);
    }
    if (kind == 4 || kind == 0x20000000) {
        builder->setColor((item.m_nHover & 0x4) ? kHighlighted : item.m_nColor);
        if (flat) {
            // The bar crosses the direction in plan: for n = (1, 0, 0) and a = 10 it runs from P -
            // (0, 5, 0) to P + (0, 5, 0).
            const KrGeVector3d m = KrGeVector3d(-n.y, n.x, 0).normal() * (a / 2);
            glyph.segment(P - m, P + m);
        } else {
            glyph.segment(KrGePoint3d(P.x - a / 2, P.y - a / 2, 0), KrGePoint3d(P.x + a / 2, P.y + a / 2, 0));
            glyph.segment(KrGePoint3d(P.x - a / 2, P.y + a / 2, 0), KrGePoint3d(P.x + a / 2, P.y - a / 2, 0));
        }
    }
    return S_OK;
}
