// The recording geometry: each primitive carried into world coordinates by the model transforms in
// force and handed to the recorder with the traits.
#include "graphics/recording.h"

#include <cmath>
#include <numbers>

namespace cadhost::detail {

namespace {

// The frame of a plane in the model: two perpendicular unit vectors in it.
struct PlaneAxes {
    // Both come from axesOf or from a plane's transform, and x cross y gives the plane's normal
    // back; callers here rely on that instead of storing the normal.
    AcGeVector3d x, y;
};
// Takes from preferredX the part that lies in the plane and turns it into the x axis. With normal
// (0,0,1) and preferredX (3,0,4) the dot product is 4, (3,0,0) remains, and the axes are (1,0,0)
// and (0,1,0).
PlaneAxes axesOf(const AcGeVector3d& normal, const AcGeVector3d& preferredX = AcGeVector3d()) {
    const AcGeVector3d n = normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal();
    AcGeVector3d x = preferredX - n * preferredX.dotProduct(n);
    // Nothing remains when no direction was given or it runs along the normal; any perpendicular
    // will then do.
    if (x.isZeroLength())
        x = n.perpVector();
    x.normalize();
    // This order makes the axes right-handed, so angles from x towards y run counterclockwise
    // about the normal. Swapping the factors would mirror every arc.
    return {x, n.crossProduct(x)};
}

// A transform keeps circles in the plane of these axes circles: it scales both alike and keeps them
// perpendicular. `scale` is its factor there.
bool conformalIn(const AcGeMatrix3d& m, const PlaneAxes& axes, double& scale) {
    // Compares the images of the two axes. Scaling by (2,2,5) gives lengths 2 and 2 in the XY
    // plane, so circles stay circles with factor 2; scaling by (2,1,1) gives 2 and 1 and fails.
    const AcGeVector3d x = m * axes.x, y = m * axes.y;
    const double lx = x.length(), ly = y.length();
    // Set before the tests, since callers use the factor for chord counts and widths even when the
    // answer is false.
    scale = lx;
    if (lx <= 0 || ly <= 0)
        return false;
    // Both tolerances are relative to the lengths, so the answer does not depend on how large the
    // scale is.
    return std::fabs(lx - ly) <= 1e-9 * std::max(lx, ly) && std::fabs(x.dotProduct(y)) <= 1e-9 * lx * ly;
}

// The number of chords for a sweep of a radius so that no chord strays more than `deviation`.
int chordsFor(double radius, double sweep, double deviation) {
    // Without a usable deviation, that is zero, negative or not below the radius, a full circle
    // gets 64 chords.
    double step = 2 * std::numbers::pi / 64;
    // A chord over the angle s strays r(1 - cos(s/2)) from the arc, which solved for s gives this
    // step. Radius 10 and deviation 0.5 give about 0.635, so a full circle takes 10 chords. The
    // lower bound keeps the division below away from zero.
    if (radius > deviation && deviation > 0)
        step = std::max(2 * std::acos(1 - deviation / radius), 1e-3);
    // The limits win over the deviation: a full circle at the smallest step would take 6284 chords
    // and gets 4096.
    return std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 4, 4096);
}

// Gives chords + 1 points with both ends included, so for a full turn the last point falls on the
// first. The number of chords must be positive; chordsFor gives at least 4.
std::vector<AcGePoint3d> arcPoints(const AcGePoint3d& center, double radius, const PlaneAxes& axes,
                                   double start, double sweep, int chords) {
    std::vector<AcGePoint3d> points;
    points.reserve(static_cast<size_t>(chords) + 1);
    for (int k = 0; k <= chords; ++k) {
        // Each angle is worked out from k and not by adding steps, so rounding does not pile up
        // along the arc.
        const double a = start + sweep * k / chords;
        points.push_back(center + axes.x * (radius * std::cos(a)) + axes.y * (radius * std::sin(a)));
    }
    return points;
}

// The centre, radius, axes and sweep of the arc through three points; false when they are on a line.
bool arcThrough(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, AcGePoint3d& center,
                double& radius, PlaneAxes& axes, double& sweep) {
    // On false the output arguments are left as they were, so callers must not use them then.
    const AcGeVector3d ab = b - a, ac = c - a;
    const AcGeVector3d n = ab.crossProduct(ac);
    // The cross product's length is the product of the sides and the sine between them, hence the
    // relative limit. Coinciding points give zero and are refused here too, before the division by
    // the squared length.
    if (n.length() <= 1e-12 * std::max(1.0, ab.length() * ac.length()))
        return false;
    // The circumcentre of the triangle.
    const AcGeVector3d offset =
        (n.crossProduct(ab) * ac.lengthSqrd() + ac.crossProduct(n) * ab.lengthSqrd()) / (2 * n.lengthSqrd());
    // For (0,0), (2,0), (0,2) the normal is (0,0,4) and the offset (0,32,0) plus (32,0,0), over
    // 32, is (1,1,0): the centre is (1,1) and the radius the root of 2.
    center = a + offset;
    radius = offset.length();
    // The x axis points at the first point, which puts that point at angle 0. As the normal
    // follows the order a, b, c, the way counterclockwise from a to c passes through b.
    axes = axesOf(n, a - center);
    auto angleOf = [&](const AcGePoint3d& p) {
        const AcGeVector3d v = p - center;
        double angle = std::atan2(v.dotProduct(axes.y), v.dotProduct(axes.x));
        // atan2 answers from -pi to pi; the shift makes the angle a counterclockwise sweep from
        // the first point.
        return angle < 0 ? angle + 2 * std::numbers::pi : angle;
    };
    // With the points (0,0), (2,0), (0,2), b is at pi/2 and c at -pi/2, shifted to 3 pi/2, so the
    // sweep covers b.
    sweep = angleOf(c);
    return true;
}

} // namespace

void GiGeometryImpl::getModelToWorldTransform(AcGeMatrix3d& matrix) const {
    matrix = recorder_.modelToWorld();
}
void GiGeometryImpl::getWorldToModelTransform(AcGeMatrix3d& matrix) const {
    matrix = recorder_.modelToWorld().inverse();
}
// The answer is the recorder's abort flag and not a sign of success. Each push needs its
// popModelTransform, or later primitives are carried by the leftover transform.
bool GiGeometryImpl::pushModelTransform(const AcGeVector3d& normal) {
    recorder_.pushTransform(
        AcGeMatrix3d::planeToWorld(normal.isZeroLength() ? AcGeVector3d::kZAxis : normal));
    return recorder_.regenAbort();
}
bool GiGeometryImpl::pushModelTransform(const AcGeMatrix3d& matrix) {
    recorder_.pushTransform(matrix);
    return recorder_.regenAbort();
}
bool GiGeometryImpl::popModelTransform() {
    recorder_.popTransform();
    return recorder_.regenAbort();
}

// The start direction is of no matter for a full turn, so the one axesOf picks is passed.
bool GiGeometryImpl::circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const {
    return circularArc(center, radius, normal, axesOf(normal).x, 2 * std::numbers::pi, kAcGiArcSimple);
}

bool GiGeometryImpl::circle(const AcGePoint3d& first, const AcGePoint3d& second,
                            const AcGePoint3d& third) const {
    AcGePoint3d center;
    double radius = 0, sweep = 0;
    PlaneAxes axes;
    // Points on a line have no circle and nothing is drawn, whereas the arc through three points
    // falls back to a straight line.
    if (!arcThrough(first, second, third, center, radius, axes, sweep))
        return recorder_.regenAbort();
    return circularArc(center, radius, axes.x.crossProduct(axes.y), axes.x, 2 * std::numbers::pi,
                       kAcGiArcSimple);
}

// The other circle and arc calls end here when they have an arc to draw. Only the direction of
// startVector counts, not its length, and its part out of the plane is dropped.
bool GiGeometryImpl::circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                                 const AcGeVector3d& startVector, double sweepAngle,
                                 AcGiArcType arcType) const {
    if (!recorder_.recording())
        return recorder_.regenAbort();
    // A sweep of a full turn or more, either way round, becomes one circle; the tolerance catches
    // a 2 pi that lost a last digit.
    const bool whole = std::fabs(sweepAngle) >= 2 * std::numbers::pi - 1e-12;
    PlaneAxes axes = axesOf(normal, startVector);
    double sweep = whole ? 2 * std::numbers::pi : sweepAngle;
    if (sweep < 0) { // clockwise: the same arc, counterclockwise from its other end
        // A sweep of -pi/2 from (1,0) ends at (0,-1); starting there with +pi/2 leads back to
        // (1,0) over the same points.
        axes = axesOf(normal, axes.x * std::cos(sweep) + axes.y * std::sin(sweep));
        sweep = -sweep;
    }
    const AcGeMatrix3d& m = recorder_.modelToWorld();
    double scale = 1;
    GiPrimitive p;
    if (conformalIn(m, axes, scale)) {
        // The normal is taken from the carried axes, not by carrying the old one. Under a mirror
        // of x they are (-1,0,0) and (0,1,0), the normal turns to (0,0,-1), and the arc still runs
        // counterclockwise about it.
        const AcGeVector3d wx = (m * axes.x).normal(), wy = (m * axes.y).normal();
        p.kind = whole ? GiKind::Circle : GiKind::Arc;
        p.points = {m * center};
        p.radius = radius * scale;
        p.normal = wx.crossProduct(wy).normal();
        p.startVector = wx * p.radius;
        p.sweep = sweep;
        p.arcType = whole ? kAcGiArcSimple : arcType;
        return recorder_.emit(std::move(p));
    }
    // Distorted into an ellipse: drawn as points of it.
    p.kind = whole ? GiKind::Polygon : GiKind::Polyline;
    // The points are laid on the true circle in the model and carried one by one, so each lies on
    // the ellipse itself.
    for (const AcGePoint3d& q :
         arcPoints(center, radius, axes, 0, sweep,
                   chordsFor(radius * scale, sweep, recorder_.deviation(kAcGiMaxDevForCircle, center))))
        p.points.push_back(m * q);
    // A polygon closes by itself, so the repeated last point goes. Open kinds are closed by hand:
    // a sector through the centre back to the start, a chord straight back to it.
    if (whole)
        p.points.pop_back();
    else if (arcType == kAcGiArcSector)
        p.points.push_back(m * center), p.points.push_back(p.points.front());
    else if (arcType == kAcGiArcChord)
        p.points.push_back(p.points.front());
    p.normal = (m * axes.x).crossProduct(m * axes.y).normal();
    return recorder_.emit(std::move(p));
}

bool GiGeometryImpl::circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                                 AcGiArcType arcType) const {
    AcGePoint3d center;
    double radius = 0, sweep = 0;
    PlaneAxes axes;
    if (!arcThrough(start, point, end, center, radius, axes, sweep)) {
        // Three points on a line bound no arc, so the ends are joined directly and the middle
        // point is not used.
        const AcGePoint3d line[2] = {start, end};
        return polyline(2, line, nullptr, -1);
    }
    return circularArc(center, radius, axes.x.crossProduct(axes.y), axes.x * radius, sweep, arcType);
}

bool GiGeometryImpl::polyline(uint32_t count, const AcGePoint3d* points, const AcGeVector3d* normal,
                              intptr_t) const {
    if (!recorder_.recording() || !points || count == 0)
        return recorder_.regenAbort();
    const AcGeMatrix3d& m = recorder_.modelToWorld();
    GiPrimitive p;
    p.kind = GiKind::Polyline;
    p.points.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        p.points.push_back(m * points[i]);
    // Without a usable normal the primitive keeps its default one.
    if (normal && !normal->isZeroLength())
        p.normal = (m * *normal).normal();
    return recorder_.emit(std::move(p));
}

// The closing edge is implied by the kind, so the first point should not be repeated at the end.
bool GiGeometryImpl::polygon(uint32_t count, const AcGePoint3d* points) const {
    if (!recorder_.recording() || !points || count == 0)
        return recorder_.regenAbort();
    const AcGeMatrix3d& m = recorder_.modelToWorld();
    GiPrimitive p;
    p.kind = GiKind::Polygon;
    for (uint32_t i = 0; i < count; ++i)
        p.points.push_back(m * points[i]);
    return recorder_.emit(std::move(p));
}

// Both from and count are in segments, not vertices, and a count of zero means up to the end.
bool GiGeometryImpl::pline(const AcDbPolyline& polyline, uint32_t from, uint32_t count) const {
    if (!recorder_.recording())
        return recorder_.regenAbort();
    const uint32_t vertices = polyline.numVerts();
    // A closed polyline has one more segment, from its last vertex back to the first.
    const uint32_t segments = polyline.isClosed() ? vertices : (vertices ? vertices - 1 : 0);
    // The minimum of 1 lets a polyline of a single vertex through, which has no segment but is
    // recorded as one point.
    if (vertices == 0 || from >= std::max(segments, 1u))
        return recorder_.regenAbort();
    // With 5 open vertices there are 4 segments; from 1 and count 2 give 3 here, and vertices 1, 2
    // and 3 are visited.
    const uint32_t last = count == 0 ? segments : std::min(segments, from + count);
    const AcGeMatrix3d& m = recorder_.modelToWorld();
    // Leads from the polyline's own plane to the model, not to the world; m does the rest.
    const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(polyline.normal());
    PlaneAxes planeAxes{toWorld * AcGeVector3d::kXAxis, toWorld * AcGeVector3d::kYAxis};
    double scale = 1;
    const bool conformal = conformalIn(m, planeAxes, scale);
    const double constant = polyline.constantWidth();
    GiPrimitive p;
    p.kind = GiKind::Pline;
    // A part of a closed polyline is recorded as open, or its ends would be joined by a segment
    // that was not asked for.
    p.closed = polyline.isClosed() && from == 0 && last == segments;
    // The four lists must stay equally long, since readers of the primitive take a vertex's values
    // by one index.
    auto add = [&](const AcGePoint3d& point, double bulge, double startWidth, double endWidth) {
        p.points.push_back(m * point);
        p.bulges.push_back(bulge);
        p.startWidths.push_back(startWidth * scale);
        p.endWidths.push_back(endWidth * scale);
    };
    const uint32_t end = p.closed ? last - 1 : last; // a closed polyline ends at its first vertex
    for (uint32_t i = from; i <= end; ++i) {
        // For a closed square drawn from segment 2 to the end, i runs 2, 3, 4 and the last wraps
        // to vertex 0, where the closing segment ends.
        const uint32_t index = i % vertices;
        AcGePoint3d point;
        polyline.getPointAt(index, point);
        double bulge = 0, startWidth = 0, endWidth = 0;
        polyline.getBulgeAt(index, bulge);
        polyline.getWidthsAt(index, startWidth, endWidth);
        if (constant > 0)
            startWidth = endWidth = constant;
        // This also keeps the end vertex out of the arc code below, which would otherwise go on to
        // the next vertex.
        if (i == last && !p.closed)
            bulge = 0, startWidth = endWidth = 0; // the end vertex starts no segment
        // A straight segment stays straight under any linear transform, so only bulged ones need
        // breaking up.
        if (conformal || std::fabs(bulge) < 1e-12) {
            add(point, bulge, startWidth, endWidth);
            continue;
        }
        // An arc segment that the transform distorts: points of it, joined by straight pieces.
        AcGePoint2d start, end;
        polyline.getPointAt(index, start);
        polyline.getPointAt((index + 1) % vertices, end);
        AcGeCircArc2d arc;
        if (!arc.set(start, end, bulge)) {
            add(point, 0, startWidth, endWidth);
            continue;
        }
        const double sweep = arc.endAng() - arc.startAng();
        const int chords =
            chordsFor(arc.radius() * scale, sweep, recorder_.deviation(kAcGiMaxDevForCurve, point));
        // The arc's end is left out because the next vertex adds it, or for a closed polyline the
        // first vertex does.
        for (int k = 0; k < chords; ++k) {
            const AcGePoint2d q = arc.evalPoint(arc.startAng() + sweep * k / chords);
            // The width tapers evenly over the chords: from 0 to 4 over four chords it goes 0 to
            // 1, 1 to 2, 2 to 3, 3 to 4.
            const double t0 = double(k) / chords, t1 = double(k + 1) / chords;
            add(toWorld * AcGePoint3d(q.x, q.y, polyline.elevation()), 0,
                startWidth + (endWidth - startWidth) * t0, startWidth + (endWidth - startWidth) * t1);
        }
    }
    // The bulges are passed on unchanged, so under a mirror it is this normal that turns over and
    // keeps them bending the right way.
    p.normal = (m * planeAxes.x).crossProduct(m * planeAxes.y).normal();
    return recorder_.emit(std::move(p));
}

bool GiGeometryImpl::mesh(uint32_t rows, uint32_t columns, const AcGePoint3d* points,
                          const AcGiEdgeData* edgeData, const AcGiFaceData*, const AcGiVertexData* vertexData,
                          bool) const {
    if (!recorder_.recording() || !points || rows < 2 || columns < 2)
        return recorder_.regenAbort();
    const AcGeMatrix3d& m = recorder_.modelToWorld();
    GiPrimitive p;
    p.kind = GiKind::Mesh;
    p.rows = rows;
    p.columns = columns;
    const uint32_t count = rows * columns;
    for (uint32_t i = 0; i < count; ++i)
        p.points.push_back(m * points[i]);
    // The edges between rows and those along them: 3 rows of 4 points have 8 + 9 = 17. The
    // visibility array has no length of its own and must hold that many.
    const uint32_t edges = (rows - 1) * columns + (columns - 1) * rows;
    if (edgeData && edgeData->visibility())
        p.edgeVisibility.assign(edgeData->visibility(), edgeData->visibility() + edges);
    if (vertexData && vertexData->trueColors())
        p.vertexColors.assign(vertexData->trueColors(), vertexData->trueColors() + count);
    return recorder_.emit(std::move(p));
}

bool GiGeometryImpl::shell(uint32_t vertexCount, const AcGePoint3d* points, uint32_t faceListSize,
                           const int32_t* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData*,
                           const AcGiVertexData* vertexData, const resbuf*, bool) const {
    if (!recorder_.recording() || !points || !faceList || vertexCount == 0)
        return recorder_.regenAbort();
    // The face list must stay within itself and name vertices that exist; a list that does not is
    // drawn as far as it is sound.
    std::vector<int32_t> faces;
    uint32_t edges = 0;
    // Each face is a count followed by that many vertex indexes. With 4 vertices, {4,0,1,2,3}
    // passes: 0 + 1 + 4 does not exceed 5, and the walk ends at 5.
    for (uint32_t at = 0; at < faceListSize;) {
        const int32_t n = std::abs(faceList[at]);
        if (n == 0 || at + 1 + uint32_t(n) > faceListSize)
            break;
        bool sound = true;
        for (int32_t k = 1; k <= n; ++k)
            sound = sound && faceList[at + k] >= 0 && uint32_t(faceList[at + k]) < vertexCount;
        if (!sound)
            break;
        // The count is copied with its sign, which geometryOf needs to tell faces from the entries
        // with a negative count.
        faces.insert(faces.end(), faceList + at, faceList + at + 1 + n);
        // A loop of n vertices has n edges. Only accepted faces add to the sum, so no visibility
        // is read for those cut off.
        edges += uint32_t(n);
        at += 1 + uint32_t(n);
    }
    const AcGeMatrix3d& m = recorder_.modelToWorld();
    GiPrimitive p;
    p.kind = GiKind::Shell;
    for (uint32_t i = 0; i < vertexCount; ++i)
        p.points.push_back(m * points[i]);
    p.faces = std::move(faces);
    if (edgeData && edgeData->visibility())
        p.edgeVisibility.assign(edgeData->visibility(), edgeData->visibility() + edges);
    if (vertexData && vertexData->trueColors())
        p.vertexColors.assign(vertexData->trueColors(), vertexData->trueColors() + vertexCount);
    return recorder_.emit(std::move(p));
}

bool GiGeometryImpl::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                          const AcGeVector3d& direction, double height, double width, double oblique,
                          const ACHAR* string) const {
    AcGiTextStyle style;
    style.setTextSize(height);
    style.setXScale(width);
    style.setObliquingAngle(oblique);
    // The length -1 means up to the terminating null, and false asks for the expanded text instead
    // of the raw characters.
    return text(position, normal, direction, string, -1, false, style);
}

bool GiGeometryImpl::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                          const AcGeVector3d& direction, const ACHAR* string, int length, bool raw,
                          const AcGiTextStyle& style) const {
    if (!recorder_.recording() || !string)
        return recorder_.regenAbort();
    const AcGeMatrix3d& m = recorder_.modelToWorld();
    const PlaneAxes axes = axesOf(normal, direction);
    // Kept unnormalised, as their lengths are the stretch along the text and across it.
    const AcGeVector3d along = m * axes.x, up = m * axes.y;
    GiPrimitive p;
    p.kind = GiKind::Text;
    p.points = {m * position};
    p.direction = along.normal();
    p.normal = along.crossProduct(up).normal();
    p.height = style.textSize() * up.length();
    // Height already takes the stretch across, so the factor holds only the rest. Stretched 3
    // along and 1.5 across, a factor of 1 becomes 2. A collapsed up vector keeps the style's
    // factor instead of dividing by zero.
    p.widthFactor = up.length() > 0 ? style.xScale() * along.length() / up.length() : style.xScale();
    p.oblique = style.obliquingAngle();
    p.text = raw ? std::wstring(string, length < 0 ? std::wcslen(string) : size_t(length))
                 : acgiExpandedText(string, length);
    // The extents are measured in the text's own units, so the stretch along the line is still to
    // be applied.
    p.width = style.extents(string, false, length, raw).x * along.length();
    std::wstring typeface;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    p.font = style.font(typeface, bold, italic, charset, pitch) == Acad::eOk ? typeface : style.fileName();
    p.styleName = style.styleName();
    return recorder_.emit(std::move(p));
}

bool GiGeometryImpl::xline(const AcGePoint3d& first, const AcGePoint3d& second) const {
    return constructionLine(GiKind::Xline, first, second);
}

bool GiGeometryImpl::ray(const AcGePoint3d& base, const AcGePoint3d& through) const {
    return constructionLine(GiKind::Ray, base, through);
}

bool GiGeometryImpl::constructionLine(GiKind kind, const AcGePoint3d& from,
                                      const AcGePoint3d& through) const {
    // Equal points give no direction, so nothing is recorded.
    if (!recorder_.recording() || from.isEqualTo(through))
        return recorder_.regenAbort();
    const AcGeMatrix3d& m = recorder_.modelToWorld();
    GiPrimitive p;
    p.kind = kind;
    p.points = {m * from, m * through};
    return recorder_.emit(std::move(p));
}

bool GiGeometryImpl::draw(AcGiDrawable* drawable) const {
    recorder_.drawNested(drawable);
    return recorder_.regenAbort();
}

// Here true means that a boundary was pushed, not that drawing should stop; popClipBoundary
// belongs only to a push that answered true.
bool GiGeometryImpl::pushClipBoundary(AcGiClipBoundary* boundary) {
    if (!boundary || boundary->m_aptPoints.size() < 3)
        return false;
    // The boundary lives in its own plane; its transform leads from the model there.
    const AcGeMatrix3d toWorld = recorder_.modelToWorld() * boundary->m_xToClipSpace.inverse();
    std::vector<AcGePoint3d> outline;
    // The outline is carried to the world now, so transforms pushed later do not move the clip.
    for (const AcGePoint2d& point : boundary->m_aptPoints)
        outline.push_back(toWorld * AcGePoint3d(point.x, point.y, 0));
    recorder_.pushClip(std::move(outline));
    return true;
}

void GiGeometryImpl::popClipBoundary() {
    recorder_.popClip();
}

} // namespace cadhost::detail
