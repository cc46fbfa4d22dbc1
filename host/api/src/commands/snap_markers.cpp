// The marker of the picked part of an entity, from what the entity draws in the current view.
#include "commands/snap_markers.h"
#include "graphics/view_drawing.h"

#include <cmath>
#include <limits>

namespace cadhost::detail {

namespace {

// The distance in the view plane from a point to a segment.
double toSegment(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b) {
    // `length` holds the squared length, so t is the fraction along the segment, clamped to its
    // ends; a zero-length segment gives t = 0. For p (5,3), a (0,0) and b (4,0), t = 20/16 is cut
    // to 1 and the distance is hypot(-1, -3), about 3.16.
    const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
    double t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// How far a primitive (in view coordinates) passes from the pick; infinity for kinds not measured.
double distanceTo(const GiPrimitive& primitive, const AcGePoint3d& pick, const AcGeMatrix3d& toView) {
    std::vector<AcGePoint3d> points;
    for (const AcGePoint3d& p : primitive.points)
        points.push_back(toView * p);
    switch (primitive.kind) {
    case GiKind::Circle:
    case GiKind::Arc:
        // Measured to the outline: radius 5 with the pick 3 from the centre gives 2. The radius is
        // used as stored, so toView must keep lengths.
        return points.empty()
                   ? std::numeric_limits<double>::infinity()
                   : std::fabs(std::hypot(points[0].x - pick.x, points[0].y - pick.y) - primitive.radius);
    case GiKind::Polyline:
    case GiKind::Polygon:
    case GiKind::Pline:
    case GiKind::Shell:
    case GiKind::Xline:
    case GiKind::Ray: {
        double best = std::numeric_limits<double>::infinity();
        // A lone point gives the loop below no segment, so it is measured directly.
        if (points.size() == 1)
            best = std::hypot(points[0].x - pick.x, points[0].y - pick.y);
        for (size_t i = 1; i < points.size(); ++i)
            best = std::min(best, toSegment(pick, points[i - 1], points[i]));
        return best;
    }
    default:
        return std::numeric_limits<double>::infinity();
    }
}

class MarkedSink final : public GiSink {
public:
    MarkedSink(const AcGePoint3d& pick, const AcGeMatrix3d& toView) : pick_(pick), toView_(toView) {}
    void add(GiPrimitive&& primitive) override {
        if (primitive.traits.marker == 0)
            return;
        const double d = distanceTo(primitive, pick_, toView_);
        // With a strict comparison the first of equally near primitives wins, and kinds measured
        // as infinity never set a marker.
        if (d < best_) {
            best_ = d;
            marker = primitive.traits.marker;
        }
    }
    intptr_t marker = 0;

private:
    AcGePoint3d pick_;
    AcGeMatrix3d toView_;
    double best_ = std::numeric_limits<double>::infinity();
};

} // namespace

intptr_t pickedSelectionMarker(AcDbEntity* entity, const AcGePoint3d& pick, const AcGeMatrix3d& toView) {
    AcApDocument* document = acDocManager->curDocument();
    if (!entity || !document)
        return 0;
    // The pick goes into view coordinates here because distanceTo brings the primitives' points
    // there too.
    MarkedSink sink(toView * pick, toView);
    bool drawn = false;
    drawInViews(document, &sink, [&](GiRecorder& recorder, const GiView&) {
        // Only the first view draws the entity, so further views add no primitives.
        if (!drawn)
            drawEntity(recorder, entity);
        drawn = true;
    });
    return sink.marker;
}

} // namespace cadhost::detail
