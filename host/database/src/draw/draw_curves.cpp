// The world drawing of the curves: lines, circles and arcs (with their thickness as a second curve and
// the edges between), ellipses and splines as points along them, rays, construction lines and points.
#include "draw/draw_support.h"

using namespace cadhost::db;

namespace {

// The curve again at the thickness along the normal, and the edges that join the two.
void drawExtrusion(AcGiWorldDraw* wd, const std::vector<AcGePoint3d>& edgePoints, const AcGeVector3d& along) {
    for (const AcGePoint3d& p : edgePoints) {
        const AcGePoint3d edge[2] = {p, p + along};
        wd->geometry().polyline(2, edge);
    }
}

// False means there was nothing to draw; otherwise the result is whatever polyline returns. The
// callers here ignore it.
bool drawPoints(AcGiWorldDraw* wd, const AcGePoint3dArray& points) {
    return points.empty() ? false
                          : wd->geometry().polyline(static_cast<uint32_t>(points.size()), points.data());
}

} // namespace

bool AcDbLine::subWorldDraw(AcGiWorldDraw* wd) {
    const AcGePoint3d points[2] = {start_, end_};
    wd->geometry().polyline(2, points);
    if (thickness_ != 0) {
        // The normal is brought to unit length first, so thickness_ alone sets the distance; a
        // negative thickness goes to the other side.
        const AcGeVector3d along = normal_.normal() * thickness_;
        const AcGePoint3d top[2] = {start_ + along, end_ + along};
        wd->geometry().polyline(2, top);
        drawExtrusion(wd, {start_, end_}, along);
    }
    return true;
}

bool AcDbCircle::subWorldDraw(AcGiWorldDraw* wd) {
    wd->geometry().circle(center_, radius_, normal_);
    // A circle has no ends, so unlike the line and the arc it gets no joining edges.
    if (thickness_ != 0)
        wd->geometry().circle(center_ + normal_.normal() * thickness_, radius_, normal_);
    return true;
}

bool AcDbArc::subWorldDraw(AcGiWorldDraw* wd) {
    // x and y span the arc's plane, and start_ is measured from x towards y.
    const AcGeVector3d x = planeXAxis(normal_), y = normal_.normal().crossProduct(x);
    const AcGeVector3d start = (x * std::cos(start_) + y * std::sin(start_)) * radius_;
    // Brings the sweep into (0, 2π]: from 350° to 10° the remainder is -340°, which becomes 20°.
    // Equal angles give 0 and so a full circle.
    double sweep = std::fmod(end_ - start_, 2 * std::numbers::pi);
    if (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    wd->geometry().circularArc(center_, radius_, normal_, start, sweep);
    if (thickness_ != 0) {
        const AcGeVector3d along = normal_.normal() * thickness_;
        wd->geometry().circularArc(center_ + along, radius_, normal_, start, sweep);
        AcGePoint3d from, to;
        getStartPoint(from);
        getEndPoint(to);
        drawExtrusion(wd, {from, to}, along);
    }
    return true;
}

bool AcDbEllipse::subWorldDraw(AcGiWorldDraw* wd) {
    // The cross product with the unit normal is as long as major_ when the two are perpendicular,
    // so ratio_ scales it to the minor half axis.
    const AcGeVector3d minor = normal_.normal().crossProduct(major_) * ratio_;
    double sweep = end_ - start_;
    if (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    const int pieces = piecesFor(major_.length(), sweep, wd->deviation(kAcGiMaxDevForCurve, center_));
    AcGePoint3dArray points;
    // Runs to pieces inclusive, so both ends are drawn; t is the ellipse's parameter, not the true
    // angle from the centre.
    for (int k = 0; k <= pieces; ++k) {
        const double t = start_ + sweep * k / pieces;
        points.push_back(center_ + major_ * std::cos(t) + minor * std::sin(t));
    }
    drawPoints(wd, points);
    return true;
}

bool AcDbSpline::subWorldDraw(AcGiWorldDraw* wd) {
    AcGeNurbCurve3d curve;
    bool made = false;
    // Fit points take precedence; control points are used only without them, and there must be
    // more of them than the degree (at least 4 for a cubic).
    if (!fitPoints_.empty()) {
        made = (!startTangent_.isZeroLength() || !endTangent_.isZeroLength())
                   ? curve.setFitData(fitPoints_, startTangent_, endTangent_)
                   : curve.setFitData(degree_, fitPoints_);
    } else if (controlPoints_.size() > size_t(degree_)) {
        curve = isRational()
                    ? AcGeNurbCurve3d(degree_, AcGeKnotVector(knots_), controlPoints_, weights_, isPeriodic())
                    : AcGeNurbCurve3d(degree_, AcGeKnotVector(knots_), controlPoints_, isPeriodic());
        // A constructor returns no status, so a curve left without control points counts as not
        // made.
        made = curve.numControlPoints() > 0;
    }
    if (!made) // data that makes no curve: its defining points joined
        return drawPoints(wd, fitPoints_.empty() ? controlPoints_ : fitPoints_), true;
    // Enough points for every span of the curve to look smooth.
    const int spans = std::max(1, curve.numControlPoints() - degree_);
    AcGePoint3dArray points;
    // A cubic with 10 control points has 7 spans and gets 113 points; the upper limit is reached
    // at 256 spans.
    curve.getSamplePoints(std::clamp(spans * 16 + 1, 17, 4097), points);
    drawPoints(wd, points);
    return true;
}

bool AcDbRay::subWorldDraw(AcGiWorldDraw* wd) {
    // The second argument is another point on the ray, not a direction, hence the sum.
    wd->geometry().ray(base_, base_ + direction_);
    return true;
}

bool AcDbXline::subWorldDraw(AcGiWorldDraw* wd) {
    wd->geometry().xline(base_, base_ + direction_);
    return true;
}

bool AcDbPoint::subWorldDraw(AcGiWorldDraw* wd) {
    wd->geometry().polyline(1, &position_);
    return true;
}
