// The dimension's picture, made as the host's DIM commands make it: extension lines, the dimension line or
// arc with its arrowheads, the text as multiline text and the definition points (on layer "Defpoints"),
// in an anonymous block "*Dn" of the dimension's own. Sizes are the variables times DIMSCALE.
//
// Lines and arcs are on layer "0" in the colours, line weights and linetypes of DIMCLRD/DIMLWD/DIMLTYPE
// (dimension lines) and DIMCLRE/DIMLWE/DIMLTEX1/DIMLTEX2 (extension lines), ByBlock by default; the text
// in DIMCLRT and the style DIMTXSTY. Arrowheads are DIMBLK (or DIMBLK1 and DIMBLK2 with DIMSAH): a null
// block is the closed filled arrow, drawn as a solid; any other block is inserted at the arrow's tip,
// scaled by DIMASZ and turned along the line; DIMTSZ greater than 0 draws ticks instead. The text sits
// on the dimension line, broken around it (DIMTAD 0), or above it by DIMGAP (DIMTAD 1 and more),
// horizontal with DIMTIH, else along the line.
#include "blocks/anonymous_blocks.h"
#include "dimensions/dimension_geometry.h"

#include <memory>
#include <optional>

using namespace cadhost::db;
using namespace cadhost::db::dim;

namespace {

// The width the host gives a line of text: 0.6 of its height per character (the picture needs a size
// to break the dimension line around the text; drawing it is the graphics' work).
double textWidth(const std::wstring& text, double height) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, L"%%c") == 0 || text.compare(i, 3, L"%%d") == 0 ||
            text.compare(i, 3, L"%%p") == 0)
            i += 2;
        else if (text.compare(i, 3, L"\\U+") == 0)
            i += 6;
        ++characters;
    }
    return static_cast<double>(characters) * height * 0.6;
}

// A text read from left to right: directions turned by half a turn when they point leftwards.
double readable(double angle) {
    angle = normalized(angle);
    return angle > kPi / 2 + 1e-9 && angle <= 3 * kPi / 2 + 1e-9 ? normalized(angle - kPi) : angle;
}

// Builds the entities of one picture in the dimension's plane.
class Picture {
public:
    Picture(const AcDbDimension& d, AcDbDatabase* db)
        : d_(d), db_(db), plane_(d.normal()), scale_(d.dimscale() > 0 ? d.dimscale() : 1) {}

    double size(double variable) const { return variable * scale_; }
    Plane& plane() { return plane_; }
    const AcDbDimension& dimension() const { return d_; }

    // Lines of the dimension (the dimension line, leaders) and of the extension lines.
    void dimensionLine(const P2& a, const P2& b) {
        add(line(a, b), d_.dimclrd(), d_.dimlwd(), d_.dimltype());
    }
    void extensionLine(const P2& a, const P2& b, int which) {
        add(line(a, b), d_.dimclre(), d_.dimlwe(), which == 1 ? d_.dimltex1() : d_.dimltex2());
    }
    void dimensionArc(const P2& center, double radius, double start, double end) {
        auto* arc = new AcDbArc(plane_.out(center), radius, start, end);
        arc->setNormal(d_.normal());
        add(arc, d_.dimclrd(), d_.dimlwd(), d_.dimltype());
    }
    // An arrowhead with its tip at `tip`, pointing along `direction`; which: 1 or 2 (the two ends).
    void arrow(const P2& tip, const P2& direction, int which) {
        const P2 along = direction.unit();
        if (d_.dimtsz() > 0) { // a tick across the line, at 45 degrees
            const P2 half = polar(along.angle() + kPi / 4, size(d_.dimtsz()) / 2);
            dimensionLine(tip - half, tip + half);
            return;
        }
        const double arrowSize = size(d_.dimasz());
        if (arrowSize <= 0)
            return;
        const AcDbObjectId block = d_.dimsah() ? (which == 1 ? d_.dimblk1() : d_.dimblk2()) : d_.dimblk();
        if (block.isNull() || block.isErased()) {
            const P2 base = tip - along * arrowSize, side = along.perp() * (arrowSize / 6);
            auto* solid = new AcDbSolid(plane_.out(tip), plane_.out(base + side), plane_.out(base - side));
            solid->setNormal(d_.normal());
            add(solid, d_.dimclrd(), d_.dimlwd(), {});
            return;
        }
        auto* reference = new AcDbBlockReference(plane_.out(tip), block);
        reference->setNormal(d_.normal());
        reference->setScaleFactors(AcGeVector3d(arrowSize, arrowSize, arrowSize));
        reference->setRotation(normalized((along * -1).angle()));
        add(reference, d_.dimclrd(), d_.dimlwd(), {});
    }
    // The text with its middle at `middle`, turned by `angle` in the plane.
    void text(const std::wstring& contents, const P2& middle, double angle) {
        if (contents.empty())
            return;
        auto* text = new AcDbMText;
        text->setContents(contents.c_str());
        text->setTextHeight(size(d_.dimtxt()));
        text->setAttachment(AcDbMText::kMiddleCenter);
        text->setNormal(d_.normal());
        text->setLocation(plane_.out(middle));
        AcGeVector3d direction(std::cos(angle), std::sin(angle), 0);
        direction.transformBy(AcGeMatrix3d::planeToWorld(d_.normal()));
        text->setDirection(direction);
        AcDbObjectId style = d_.dimtxsty();
        if (style.isNull() || style.isErased())
            style = db_->textstyle();
        if (!style.isNull())
            text->setTextStyle(style);
        add(text, d_.dimclrt(), AcDb::kLnWtByBlock, {});
        textMiddle_ = middle;
    }
    // A definition point, on layer "Defpoints".
    void definitionPoint(const AcGePoint3d& at) {
        auto* point = new AcDbPoint(at);
        point->setLayer(defpointsLayer(db_));
        point->setColorIndex(0);
        point->setLinetype(db_->byBlockLinetype());
        entities_.emplace_back(point);
    }

    // The text as the dimension shows it, and its height and width.
    std::wstring contents(double measurement) const {
        std::wstring text;
        d_.formatMeasurement(text, measurement);
        return text;
    }
    double textHeight() const { return size(d_.dimtxt()); }
    double gap() const { return size(d_.dimgap()); }
    // The text's turn: horizontal with DIMTIH, else along `along` (read from the left), plus the
    // dimension's own text rotation.
    double textAngle(double along) const { return (d_.dimtih() ? 0.0 : readable(along)) + d_.textRotation(); }
    std::optional<P2> textMiddle() const { return textMiddle_; }

    std::vector<std::unique_ptr<AcDbEntity>>& entities() { return entities_; }

    static AcDbObjectId defpointsLayer(AcDbDatabase* db);

private:
    AcDbLine* line(const P2& a, const P2& b) {
        auto* line = new AcDbLine(plane_.out(a), plane_.out(b));
        line->setNormal(d_.normal());
        return line;
    }
    // Entities on layer 0 in a colour (ByBlock unless a variable says otherwise), a line weight and a
    // linetype (ByBlock for none).
    void add(AcDbEntity* entity, const AcCmColor& color, AcDb::LineWeight weight, AcDbObjectId linetype) {
        entity->setLayer(db_->layerZero());
        entity->setColor(color);
        entity->setLineWeight(weight);
        entity->setLinetype(linetype.isNull() || linetype.isErased() ? db_->byBlockLinetype() : linetype);
        entities_.emplace_back(entity);
    }

    const AcDbDimension& d_;
    AcDbDatabase* db_;
    Plane plane_;
    double scale_;
    std::vector<std::unique_ptr<AcDbEntity>> entities_;
    std::optional<P2> textMiddle_;
};

AcDbObjectId Picture::defpointsLayer(AcDbDatabase* db) {
    AcDbObjectId layer = findRecord(db->layerTableId(), L"Defpoints");
    if (!layer.isNull())
        return layer;
    auto* table = objectOf<AcDbLayerTable>(db->layerTableId());
    if (!table)
        return db->layerZero();
    auto* record = new AcDbLayerTableRecord;
    record->setName(L"Defpoints");
    record->setIsPlottable(false);
    record->setLinetypeObjectId(db->continuousLinetype());
    if (db->addAcDbObject(layer, record, table->objectId()) != Acad::eOk) {
        delete record;
        return db->layerZero();
    }
    table->adoptRecord(layer);
    record->close();
    return layer;
}

// A text placed by default on a line from a to b: in its middle, above it by the gap with DIMTAD, else
// on it with the line broken around the text where there is room.
void textOnLine(Picture& p, const P2& a, const P2& b, const std::wstring& contents, bool useDefault,
                const P2& userMiddle) {
    const P2 along = (b - a).unit();
    const double angle = p.textAngle(along.angle());
    if (!useDefault) {
        p.dimensionLine(a, b);
        p.text(contents, userMiddle, angle);
        return;
    }
    const P2 middle = (a + b) * 0.5;
    const double width = textWidth(contents, p.textHeight());
    if (p.dimension().dimtad() != 0 || contents.empty()) {
        P2 up = along.perp();
        if (up.y < -1e-12 || (std::fabs(up.y) <= 1e-12 && up.x > 0))
            up = up * -1;
        p.dimensionLine(a, b);
        p.text(contents, middle + up * (p.textHeight() / 2 + p.gap()), angle);
        return;
    }
    const double half = width / 2 + p.gap(), length = (b - a).length();
    if (length > 2 * half) {
        p.dimensionLine(a, middle - along * half);
        p.dimensionLine(middle + along * half, b);
    } else {
        p.dimensionLine(a, b);
    }
    p.text(contents, middle, angle);
}

// Extension line from a feature point to the dimension line: it starts DIMEXO away from the feature and
// goes DIMEXE beyond the line.
void extension(Picture& p, const P2& from, const P2& to, int which, bool suppressed) {
    const P2 offset = to - from;
    if (suppressed || offset.length() == 0)
        return;
    const P2 along = offset.unit();
    p.extensionLine(from + along * p.size(p.dimension().dimexo()),
                    to + along * p.size(p.dimension().dimexe()), which);
}

void linear(Picture& p, const AcGePoint3d& x1w, const AcGePoint3d& x2w, const AcGePoint3d& dimLinew,
            const P2& along, double measurement) {
    Plane& plane = p.plane();
    const P2 x1 = plane.in(x1w), x2 = plane.in(x2w), line = plane.in(dimLinew);
    const P2 across = along.perp();
    const P2 p1 = x1 + across * (line - x1).dot(across), p2 = x2 + across * (line - x2).dot(across);
    const AcDbDimension& d = p.dimension();
    extension(p, x1, p1, 1, d.dimse1());
    extension(p, x2, p2, 2, d.dimse2());
    const std::wstring contents = p.contents(measurement);
    textOnLine(p, p1, p2, contents, d.isUsingDefaultTextPosition(), plane.in(d.textPosition()));
    if ((p2 - p1).length() > 0) {
        p.arrow(p1, p1 - p2, 1);
        p.arrow(p2, p2 - p1, 2);
    }
    for (const AcGePoint3d& at : {x1w, x2w, plane.out(p2)})
        p.definitionPoint(at);
}

// An arc of the dimension about a sector, with its arrows, extension lines from the features and the text
// at its middle.
void angular(Picture& p, const Sector& s, double radius, const P2& feature1, const P2& feature2,
             double measurement) {
    const AcDbDimension& d = p.dimension();
    const P2 end1 = s.center + polar(s.start, radius), end2 = s.center + polar(s.start + s.span, radius);
    extension(p, feature1, end1, 1, d.dimse1());
    extension(p, feature2, end2, 2, d.dimse2());
    p.dimensionArc(s.center, radius, s.start, s.start + s.span);
    p.arrow(end1, polar(s.start - kPi / 2), 1);
    p.arrow(end2, polar(s.start + s.span + kPi / 2), 2);
    const double middleAngle = s.start + s.span / 2;
    const std::wstring contents = p.contents(measurement);
    const P2 outward = polar(middleAngle);
    const P2 middle = d.isUsingDefaultTextPosition()
                          ? s.center + outward * (radius + p.textHeight() / 2 + p.gap())
                          : p.plane().in(d.textPosition());
    p.text(contents, middle, p.textAngle(middleAngle - kPi / 2));
}

// A center mark: a cross of DIMCEN's size (negative: with center lines across the circle).
void centerMark(Picture& p, const P2& center, double radius) {
    const double mark = p.size(p.dimension().dimcen());
    if (mark == 0)
        return;
    const double arm = std::fabs(mark);
    p.dimensionLine(center - P2{arm, 0}, center + P2{arm, 0});
    p.dimensionLine(center - P2{0, arm}, center + P2{0, arm});
    if (mark < 0 && radius > 2 * arm) {
        for (const P2& axis : {P2{1, 0}, P2{-1, 0}, P2{0, 1}, P2{0, -1}})
            p.dimensionLine(center + axis * (2 * arm), center + axis * (radius + arm));
    }
}

void drawPicture(Picture& p, const AcDbDimension& d, double measurement) {
    Plane& plane = p.plane();
    if (auto* r = AcDbRotatedDimension::cast(&d)) {
        plane.setElevation(plane.elevationOf(r->dimLinePoint()));
        linear(p, r->xLine1Point(), r->xLine2Point(), r->dimLinePoint(), polar(r->rotation()), measurement);
    } else if (auto* a = AcDbAlignedDimension::cast(&d)) {
        plane.setElevation(plane.elevationOf(a->dimLinePoint()));
        linear(p, a->xLine1Point(), a->xLine2Point(), a->dimLinePoint(),
               (plane.in(a->xLine2Point()) - plane.in(a->xLine1Point())).unit(), measurement);
    } else if (auto* radial = AcDbRadialDimension::cast(&d)) {
        plane.setElevation(plane.elevationOf(radial->center()));
        const P2 center = plane.in(radial->center()), chord = plane.in(radial->chordPoint());
        centerMark(p, center, (chord - center).length());
        textOnLine(p, center, chord, p.contents(measurement), d.isUsingDefaultTextPosition(),
                   plane.in(d.textPosition()));
        p.arrow(chord, chord - center, 2);
        p.definitionPoint(radial->chordPoint());
    } else if (auto* large = AcDbRadialDimensionLarge::cast(&d)) {
        plane.setElevation(plane.elevationOf(large->center()));
        const P2 from = plane.in(large->overrideCenter()), jog = plane.in(large->jogPoint()),
                 chord = plane.in(large->chordPoint());
        const P2 toChord = (chord - plane.in(large->center())).unit();
        const P2 jogStart = jog - toChord * p.textHeight(), jogEnd = jog + toChord.perp() * p.textHeight();
        p.dimensionLine(from, jogStart);
        p.dimensionLine(jogStart, jogEnd);
        textOnLine(p, jogEnd, chord, p.contents(measurement), d.isUsingDefaultTextPosition(),
                   plane.in(d.textPosition()));
        p.arrow(chord, toChord, 2);
        for (const AcGePoint3d& at : {large->chordPoint(), large->overrideCenter(), large->jogPoint()})
            p.definitionPoint(at);
    } else if (auto* diameter = AcDbDiametricDimension::cast(&d)) {
        plane.setElevation(plane.elevationOf(diameter->chordPoint()));
        const P2 near = plane.in(diameter->chordPoint()), far = plane.in(diameter->farChordPoint());
        textOnLine(p, far, near, p.contents(measurement), d.isUsingDefaultTextPosition(),
                   plane.in(d.textPosition()));
        p.arrow(near, near - far, 1);
        p.arrow(far, far - near, 2);
        p.definitionPoint(diameter->chordPoint());
        p.definitionPoint(diameter->farChordPoint());
    } else if (auto* two = AcDb2LineAngularDimension::cast(&d)) {
        plane.setElevation(plane.elevationOf(two->arcPoint()));
        Sector s;
        if (!twoLineSector(plane.in(two->xLine1Start()), plane.in(two->xLine1End()),
                           plane.in(two->xLine2Start()), plane.in(two->xLine2End()),
                           plane.in(two->arcPoint()), s))
            return;
        const double radius = (plane.in(two->arcPoint()) - s.center).length();
        // The extension lines start at the ends of the lines nearer the arc.
        auto nearer = [&](const AcGePoint3d& a, const AcGePoint3d& b, double angle) {
            const P2 end = s.center + polar(angle, radius);
            const P2 pa = plane.in(a), pb = plane.in(b);
            return (pa - end).length() < (pb - end).length() ? pa : pb;
        };
        angular(p, s, radius, nearer(two->xLine1Start(), two->xLine1End(), s.start),
                nearer(two->xLine2Start(), two->xLine2End(), s.start + s.span), measurement);
        for (const AcGePoint3d& at :
             {two->xLine1Start(), two->xLine1End(), two->xLine2Start(), two->xLine2End(), two->arcPoint()})
            p.definitionPoint(at);
    } else if (auto* three = AcDb3PointAngularDimension::cast(&d)) {
        plane.setElevation(plane.elevationOf(three->centerPoint()));
        Sector s;
        if (!threePointSector(plane.in(three->centerPoint()), plane.in(three->xLine1Point()),
                              plane.in(three->xLine2Point()), plane.in(three->arcPoint()), s))
            return;
        const bool reversed =
            std::fabs(normalized((plane.in(three->xLine1Point()) - s.center).angle()) - s.start) > 1e-9;
        const P2 first = plane.in(reversed ? three->xLine2Point() : three->xLine1Point());
        const P2 second = plane.in(reversed ? three->xLine1Point() : three->xLine2Point());
        angular(p, s, (plane.in(three->arcPoint()) - s.center).length(), first, second, measurement);
        for (const AcGePoint3d& at :
             {three->centerPoint(), three->xLine1Point(), three->xLine2Point(), three->arcPoint()})
            p.definitionPoint(at);
    } else if (auto* ordinate = AcDbOrdinateDimension::cast(&d)) {
        plane.setElevation(plane.elevationOf(ordinate->definingPoint()));
        const P2 feature = plane.in(ordinate->definingPoint()), end = plane.in(ordinate->leaderEndPoint());
        const P2 axis = ordinate->isUsingXAxis() ? P2{0, 1} : P2{1, 0};
        const double direction = (end - feature).dot(axis) < 0 ? -1 : 1;
        const P2 along = axis * direction;
        p.extensionLine(feature + along * p.size(d.dimexo()), end, 1);
        const std::wstring contents = p.contents(measurement);
        const double half = textWidth(contents, p.textHeight()) / 2 + p.gap();
        const P2 middle = d.isUsingDefaultTextPosition() ? end + along * half : plane.in(d.textPosition());
        p.text(contents, middle, p.textAngle(along.angle()));
        p.definitionPoint(ordinate->definingPoint());
        p.definitionPoint(ordinate->leaderEndPoint());
    } else if (auto* arc = AcDbArcDimension::cast(&d)) {
        plane.setElevation(plane.elevationOf(arc->centerPoint()));
        Sector s;
        const P2 center = plane.in(arc->centerPoint());
        if (!threePointSector(center, plane.in(arc->xLine1Point()), plane.in(arc->xLine2Point()),
                              plane.in(arc->arcPoint()), s))
            return;
        const bool reversed =
            std::fabs(normalized((plane.in(arc->xLine1Point()) - center).angle()) - s.start) > 1e-9;
        const P2 first = plane.in(reversed ? arc->xLine2Point() : arc->xLine1Point());
        const P2 second = plane.in(reversed ? arc->xLine1Point() : arc->xLine2Point());
        angular(p, s, (plane.in(arc->arcPoint()) - center).length(), first, second, measurement);
        for (const AcGePoint3d& at : {arc->xLine1Point(), arc->xLine2Point(), arc->arcPoint()})
            p.definitionPoint(at);
    }
}

} // namespace

Acad::ErrorStatus AcDbDimension::recomputeDimensionBlock(bool) {
    AcDbDatabase* db = database();
    if (!db)
        return Acad::eNoDatabase;
    HostWork work;
    // A dimension made without a style takes the drawing's current one, as the DIM commands give it.
    if (style_.isNull())
        style_ = db->dimstyle();
    double value = 0;
    if (measurement(value) != Acad::eOk)
        value = 0;
    Picture picture(*this, db);
    drawPicture(picture, *this, value);
    auto* block = objectOf<AcDbBlockTableRecord>(block_);
    if (!block || block_.isErased()) {
        block_ = newAnonymousBlock(db, L"*D");
        block = objectOf<AcDbBlockTableRecord>(block_);
        if (!block)
            return Acad::eNoDatabase;
    }
    // The old picture goes; the new one is the block's.
    replaceBlockEntities(db, block_, picture.entities());
    measurement_ = value;
    if (defaultTextPosition_)
        if (std::optional<P2> middle = picture.textMiddle())
            textPosition_ = picture.plane().out(*middle);
    blockPosition_ = AcGePoint3d();
    return Acad::eOk;
}
