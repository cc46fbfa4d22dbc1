// Regions: made from closed loops of curves, their area properties, drawing, transformation and filing.
#include "solids/modeler_data.h"
#include "solids/solid_model.h"

#include <cmath>
#include <numbers>

using namespace cadhost::db;
using cadhost::db::solids::AreaIntegrals;
using cadhost::db::solids::areaIntegrals;
using cadhost::db::solids::Frame;
using cadhost::db::solids::kArcStep;
using cadhost::db::solids::Loop2;
using cadhost::db::solids::loopArea;
using cadhost::db::solids::loopLength;
using cadhost::db::solids::loopPoints;
using cadhost::db::solids::readModelerDwg;
using cadhost::db::solids::readModelerDxf;
using cadhost::db::solids::readRegionRecord;
using cadhost::db::solids::regionRecord;
using cadhost::db::solids::RegionShape;
using cadhost::db::solids::transformRegion;
using cadhost::db::solids::writeModelerDwg;
using cadhost::db::solids::writeModelerDxf;

// Keeps a region as loops of corners with bulges in a plane frame, and answers its measures,
// drawing and filing from that shape. Creation runs in stages: curves become pieces, open chains
// are joined into closed ones, and each closed chain becomes a loop in its own frame. A null
// shape_ means the data could not be read as a host record; data_ then holds what was read, and
// the filing writes that back. The measuring methods ask isNull() before they touch the shape.
CADHOST_RX_DEFINE_MEMBERS(AcDbRegion)

AcDbRegion::AcDbRegion() : shape_(std::make_unique<RegionShape>()) {}
// Defined here because unique_ptr can delete a RegionShape only where its type is complete.
AcDbRegion::~AcDbRegion() = default;

namespace {

// Largest gap between curve ends that still counts as joined, and the base tolerance for lying in
// a plane.
constexpr double kRegionJoin = 1e-6;

// A piece of a curve in space: a line, or an arc of `bulge` about `normal`.
struct CurvePiece {
    AcGePoint3d a, b;
    // The tangent of a quarter of the sweep, 0 for a line and positive when the arc runs
    // counterclockwise about `normal`.
    double bulge = 0;
    AcGeVector3d normal{0, 0, 1};
    // Walking the piece backwards swaps its ends and turns the sweep the other way about the same
    // normal.
    CurvePiece reversed() const { return {b, a, -bulge, normal}; }
};
using CurveChain = std::vector<CurvePiece>;

// A half circle gives tan(45°) = 1 and a quarter circle about 0.414. The value grows without bound
// towards a full turn.
CurvePiece arcPiece(const AcGePoint3d& a, const AcGePoint3d& b, double sweep, const AcGeVector3d& normal) {
    return {a, b, std::tan(sweep / 4), normal};
}

// The pieces of a curve, and whether it closes on itself; false for a curve the host cannot read.
bool curvePiecesOf(const AcDbCurve& curve, CurveChain& chain, bool& closed) {
    chain.clear();
    closed = false;
    if (auto* line = AcDbLine::cast(&curve)) {
        chain.push_back({line->startPoint(), line->endPoint()});
        return true;
    }
    if (auto* circle = AcDbCircle::cast(&curve)) {
        AcGePoint3d a, b;
        circle->getPointAtParam(0, a);
        circle->getPointAtParam(std::numbers::pi, b);
        // Two half circles, since a full turn in one piece would have coinciding ends and no
        // finite bulge.
        chain = {arcPiece(a, b, std::numbers::pi, circle->normal()),
                 arcPiece(b, a, std::numbers::pi, circle->normal())};
        closed = true;
        return circle->radius() > 0;
    }
    if (auto* arc = AcDbArc::cast(&curve)) {
        AcGePoint3d a, b;
        arc->getStartPoint(a), arc->getEndPoint(b);
        // Brings the sweep into the range above 0 up to a full turn: from 350° to 10° the
        // difference is -340°, which becomes 20°.
        double sweep = std::fmod(arc->endAngle() - arc->startAngle(), 2 * std::numbers::pi);
        if (sweep <= 0)
            sweep += 2 * std::numbers::pi;
        chain.push_back(arcPiece(a, b, sweep, arc->normal()));
        return true;
    }
    if (auto* pline = AcDbPolyline::cast(&curve)) {
        const unsigned n = pline->numVerts();
        closed = pline->isClosed();
        // An open polyline gives n - 1 segments, a closed one also the segment from the last
        // vertex back to the first. Writing i + 1 < n avoids the unsigned wrap of n - 1 when there
        // are no vertices.
        for (unsigned i = 0; i + 1 < n || (closed && i < n); ++i) {
            AcGePoint3d a, b;
            double bulge = 0;
            pline->getPointAt(i, a), pline->getPointAt((i + 1) % n, b), pline->getBulgeAt(i, bulge);
            // Repeated vertices are dropped, as a piece without length has no direction.
            if (!a.isEqualTo(b))
                chain.push_back({a, b, bulge, pline->normal()});
        }
        return !chain.empty();
    }
    // Other curves (ellipses, splines, old-style polylines) as fine straight pieces.
    double start = 0, end = 0;
    // Written as !(end > start) so that a NaN parameter is refused as well.
    if (curve.getStartParam(start) != Acad::eOk || curve.getEndParam(end) != Acad::eOk || !(end > start))
        return false;
    closed = curve.isClosed();
    constexpr int kSamples = 64;
    AcGePoint3d previous;
    curve.getPointAtParam(start, previous);
    // Takes 64 equal steps in parameter, not in length, and skips steps that do not move.
    for (int i = 1; i <= kSamples; ++i) {
        AcGePoint3d p;
        if (curve.getPointAtParam(start + (end - start) * i / kSamples, p) != Acad::eOk)
            return false;
        if (!p.isEqualTo(previous))
            chain.push_back({previous, p});
        previous = p;
    }
    return !chain.empty();
}

bool regionEndsJoin(const AcGePoint3d& a, const AcGePoint3d& b) {
    return a.distanceTo(b) <= kRegionJoin;
}

// Open chains joined end to end into closed ones; what does not close is left out.
void joinChains(std::vector<CurveChain>& open, std::vector<CurveChain>& closed) {
    while (!open.empty()) {
        CurveChain chain = std::move(open.back());
        open.pop_back();
        bool grew = true;
        // The chain grows only at its end, until that end meets its start or no open chain fits.
        // Every growth removes a chain from `open`, so the loop ends.
        while (grew && !regionEndsJoin(chain.back().b, chain.front().a)) {
            grew = false;
            for (size_t i = 0; i < open.size() && !grew; ++i) {
                for (bool flip : {false, true}) {
                    // Works on a copy, so a chain that fits neither way round stays unchanged in
                    // `open`.
                    CurveChain next = open[i];
                    if (flip) {
                        // Reversing a chain takes both steps: the order of the pieces, and the
                        // direction of each piece.
                        std::reverse(next.begin(), next.end());
                        for (CurvePiece& p : next)
                            p = p.reversed();
                    }
                    if (regionEndsJoin(next.front().a, chain.back().b)) {
                        chain.insert(chain.end(), next.begin(), next.end());
                        open.erase(open.begin() + long(i));
                        grew = true;
                        break;
                    }
                }
            }
        }
        if (regionEndsJoin(chain.back().b, chain.front().a))
            closed.push_back(std::move(chain));
    }
}

// A closed chain as a region's loop in a frame of its plane; false when it is not planar.
bool regionOfChain(const CurveChain& chain, RegionShape& region) {
    AcGeVector3d normal(0, 0, 0);
    // An arc's own normal is preferred to one from the corners. A circle's two halves have only
    // two distinct corners, whose Newell sum is zero.
    for (const CurvePiece& p : chain)
        if (p.bulge != 0)
            normal = p.normal.normal();
    if (normal.isZeroLength()) { // Newell's normal of the corners
        for (const CurvePiece& p : chain)
            normal += AcGeVector3d((p.a.y - p.b.y) * (p.a.z + p.b.z), (p.a.z - p.b.z) * (p.a.x + p.b.x),
                                   (p.a.x - p.b.x) * (p.a.y + p.b.y));
        // Corners that enclose nothing, such as a line walked there and back, define no plane.
        if (normal.length() < 1e-12)
            return false;
        normal.normalize();
    }
    Frame& f = region.frame;
    f.origin = chain.front().a;
    // x, y and the normal form a right-handed frame, so a positive area below means
    // counterclockwise about the normal.
    f.x = normal.perpVector().normal();
    f.y = normal.crossProduct(f.x).normal();
    Loop2 loop;
    for (const CurvePiece& p : chain) {
        const double off = (p.a - f.origin).dotProduct(normal);
        // The tolerance grows with the distance from the origin: 1e-6 up to 1 unit away, 1e-3 at
        // 1000 units.
        if (std::fabs(off) > kRegionJoin * std::max(1.0, p.a.distanceTo(f.origin)))
            return false;
        // An arc's ends may lie in the plane while the arc itself leaves it, so its normal is
        // tested too.
        if (p.bulge != 0 && !p.normal.isParallelTo(normal))
            return false;
        double u, v;
        f.paramOf(p.a, u, v);
        // An arc measured about the opposite normal turns the other way in this frame, hence the
        // changed sign.
        loop.push_back({u, v, p.normal.dotProduct(normal) < 0 ? -p.bulge : p.bulge});
    }
    if (loopArea(loop) < 0) { // counterclockwise about the normal
        Loop2 reversed;
        for (size_t k = 0; k < loop.size(); ++k) {
            const size_t at = loop.size() - 1 - k;
            // A bulge belongs to the segment after its corner, so in reverse each corner takes the
            // negated bulge of the corner before it. Corners 0, 1, 2 with bulges b0, b1, b2 become
            // 2, 1, 0 with -b1, -b0, -b2.
            reversed.push_back({loop[at].x, loop[at].y, -loop[(at + loop.size() - 1) % loop.size()].bulge});
        }
        loop = std::move(reversed);
    }
    if (std::fabs(loopArea(loop)) < 1e-14)
        return false;
    region.loops = {std::move(loop)};
    return true;
}

} // namespace

// Makes one region from each closed chain; a loop inside another is not turned into a hole. The
// new regions are appended to `regions` as raw pointers for the caller to take over.
Acad::ErrorStatus AcDbRegion::createFromCurves(const AcDbVoidPtrArray& curves, AcDbVoidPtrArray& regions) {
    std::vector<CurveChain> open, closed;
    for (void* item : curves) {
        auto* curve = AcDbCurve::cast(static_cast<AcRxObject*>(item));
        CurveChain chain;
        bool isClosed = false;
        // One item that is no curve, or cannot be read, fails the whole call.
        if (!curve || !curvePiecesOf(*curve, chain, isClosed))
            return Acad::eInvalidInput;
        (isClosed ? closed : open).push_back(std::move(chain));
    }
    joinChains(open, closed);
    std::vector<RegionShape> shapes;
    for (const CurveChain& chain : closed) {
        RegionShape shape;
        if (!regionOfChain(chain, shape))
            return Acad::eInvalidInput;
        shapes.push_back(std::move(shape));
    }
    if (shapes.empty())
        return Acad::eInvalidInput;
    // Regions are allocated only after every chain has given a shape, so a failure above leaves
    // `regions` as it was.
    for (RegionShape& shape : shapes) {
        auto* region = new AcDbRegion;
        region->shape_ = std::make_unique<RegionShape>(std::move(shape));
        regions.push_back(region);
    }
    return Acad::eOk;
}

const RegionShape* AcDbRegion::shape() const {
    assertReadEnabled();
    return shape_.get();
}
// True without a shape as well as for a shape without loops, so callers that pass this test may
// use shape_ directly.
bool AcDbRegion::isNull() const {
    return !shape() || shape_->loops.empty();
}

Acad::ErrorStatus AcDbRegion::getArea(double& area) const {
    if (isNull())
        return Acad::eNotApplicable;
    area = 0;
    // The areas are signed, so holes running clockwise subtract themselves.
    for (const Loop2& loop : shape_->loops)
        area += loopArea(loop);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbRegion::getPerimeter(double& perimeter) const {
    if (isNull())
        return Acad::eNotApplicable;
    perimeter = 0;
    // The lengths of holes add to the perimeter, unlike their areas.
    for (const Loop2& loop : shape_->loops)
        perimeter += loopLength(loop);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbRegion::getNormal(AcGeVector3d& normal) const {
    if (isNull())
        return Acad::eNotApplicable;
    normal = shape_->frame.normal();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbRegion::getPlane(AcGePlane& plane) const {
    if (isNull())
        return Acad::eNotApplicable;
    plane = AcGePlane(shape_->frame.origin, shape_->frame.x, shape_->frame.y);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::getAreaProp(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                          const AcGeVector3d& yAxis, double& perimeter, double& area,
                                          AcGePoint2d& centroid, double momInertia[2], double& prodInertia,
                                          double prinMoments[2], AcGeVector2d prinAxes[2],
                                          double radiiGyration[2], AcGePoint2d& extentsLow,
                                          AcGePoint2d& extentsHigh) const {
    if (isNull())
        return Acad::eNotApplicable;
    // The axes need not have unit length, but must be perpendicular; they are normalized below.
    if (xAxis.isZeroLength() || yAxis.isZeroLength() || !xAxis.isPerpendicularTo(yAxis))
        return Acad::eInvalidInput;
    Frame axes{origin, xAxis.normal(), yAxis.normal()};
    // The frame must lie in the region's plane.
    const AcGeVector3d n = shape_->frame.normal();
    // The region's normal may point either way along the axes' normal. The origin's distance from
    // the plane is judged with a tolerance that grows as in regionOfChain.
    if (!axes.normal().isParallelTo(n) ||
        std::fabs((origin - shape_->frame.origin).dotProduct(n)) >
            kRegionJoin * std::max(1.0, origin.distanceTo(shape_->frame.origin)))
        return Acad::eInvalidInput;
    const AreaIntegrals a = areaIntegrals(*shape_, axes);
    perimeter = a.perimeter, area = a.area;
    // The first moments divided by the area give the centroid in the caller's axes, not in world
    // coordinates.
    centroid.set(a.u / a.area, a.v / a.area);
    // Moments about the frame's axes: ∫v² about the x axis, ∫u² about the y axis.
    momInertia[0] = a.vv, momInertia[1] = a.uu, prodInertia = a.uv;
    // About the centroid, then the principal values of the 2x2 inertia tensor.
    const double ixx = a.vv - area * centroid.y * centroid.y, iyy = a.uu - area * centroid.x * centroid.x;
    // The parallel axis theorem moves the moments to the centroid. A 4 x 2 rectangle with its
    // corner at the origin has area 8, centroid (2, 1) and moments 10.67 and 42.67; this leaves
    // ixx = 2.67, iyy = 10.67 and ixy = 0.
    const double ixy = a.uv - area * centroid.x * centroid.y;
    // The principal axes: the eigenvectors of [[ixx, -ixy], [-ixy, iyy]], each with its moment.
    const double angle = std::atan2(-2 * ixy, ixx - iyy) / 2;
    // The angle makes the first axis the one with the larger moment; in the 4 x 2 rectangle it
    // lies along y with 10.67, and the second along x with 2.67.
    prinAxes[0].set(std::cos(angle), std::sin(angle));
    prinAxes[1].set(-std::sin(angle), std::cos(angle));
    for (int k = 0; k < 2; ++k) {
        const AcGeVector2d& d = prinAxes[k];
        prinMoments[k] = ixx * d.x * d.x + iyy * d.y * d.y - 2 * ixy * d.x * d.y;
    }
    // The radii come from the moments about the given axes, not from those about the centroid.
    radiiGyration[0] = std::sqrt(std::fabs(momInertia[0] / area));
    radiiGyration[1] = std::sqrt(std::fabs(momInertia[1] / area));
    extentsLow = a.low, extentsHigh = a.high;
    return Acad::eOk;
}

void AcDbRegion::getLoops(std::vector<AcGePoint3dArray>& loops) const {
    loops.clear();
    if (isNull())
        return;
    for (const Loop2& loop : shape_->loops) {
        AcGePoint3dArray points;
        for (const AcGePoint2d& p : loopPoints(loop, kArcStep / 2))
            points.push_back(shape_->frame.at(p.x, p.y));
        // Repeating the first point closes the loop, as the polyline drawn from it joins only
        // consecutive points.
        points.push_back(points.front());
        loops.push_back(std::move(points));
    }
}

// A region without a shape gives no loops, so nothing is drawn and the call still succeeds.
bool AcDbRegion::subWorldDraw(AcGiWorldDraw* wd) {
    std::vector<AcGePoint3dArray> loops;
    getLoops(loops);
    for (const AcGePoint3dArray& loop : loops)
        wd->geometry().polyline(uint32_t(loop.size()), loop.data());
    return true;
}

// The extents are those of the sampled loop points, the same points that are drawn.
Acad::ErrorStatus AcDbRegion::subGetGeomExtents(AcDbExtents& extents) const {
    extents = AcDbExtents();
    std::vector<AcGePoint3dArray> loops;
    getLoops(loops);
    for (const AcGePoint3dArray& loop : loops)
        for (const AcGePoint3d& p : loop)
            extents.addPoint(p);
    return loops.empty() ? Acad::eInvalidExtents : Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    if (!shape_)
        return Acad::eNotApplicable; // another modeler's data is kept as it is
    // The transformation works on a copy, so a matrix that transformRegion refuses leaves the
    // region unchanged.
    RegionShape moved = *shape_;
    if (!transformRegion(moved, m))
        return Acad::eCannotScaleNonUniformly;
    *shape_ = std::move(moved);
    return Acad::eOk;
}

namespace {
// Gives the writers an empty record when there is no shape; they then use the kept groups, as the
// flag passed beside it is false.
std::vector<std::string> regionRecordOf(const RegionShape* shape) {
    return shape ? regionRecord(*shape) : std::vector<std::string>();
}
} // namespace

template <> const FieldList& FieldsOf<AcDbRegion>::list() {
    using R = AcDbRegion;
    static const FieldList fields({
        marker(L"AcDbModelerGeometry"),
        part<R>(0, {.dwgOut =
                        [](const R& r, AcDbDwgFiler* f) {
                            writeModelerDwg(f, r.data_, regionRecordOf(r.shape()), r.shape_ != nullptr);
                        },
                    .dwgIn =
                        [](R& r, AcDbDwgFiler* f) {
                            std::vector<std::string> lines;
                            RegionShape shape;
                            // Both steps must succeed: the data has to be marked as modelled, and
                            // its lines have to parse as a region. Otherwise shape_ is cleared, so
                            // no earlier shape outlives the read.
                            if (readModelerDwg(f, r.data_, lines) && readRegionRecord(lines, shape))
                                r.shape_ = std::make_unique<RegionShape>(std::move(shape));
                            else
                                r.shape_.reset();
                        },
                    .dxfOut =
                        [](const R& r, AcDbDxfFiler* f) {
                            writeModelerDxf(f, r.data_, regionRecordOf(r.shape()), r.shape_ != nullptr);
                        },
                    .dxfIn =
                        [](R& r, DxfGroups& groups, AcDbDxfFiler*) {
                            RegionShape shape;
                            // The reader has already put the raw groups into data_.foreign,
                            // whether or not the lines turn out to be a region record.
                            if (readRegionRecord(readModelerDxf(groups, r.data_), shape)) {
                                r.shape_ = std::make_unique<RegionShape>(std::move(shape));
                                // From here on the record is produced from the shape, so the raw
                                // groups are no longer needed.
                                r.data_.foreign.clear();
                            } else {
                                // The raw groups stay in data_, and with shape_ null the next DXF
                                // output writes them back as they were read.
                                r.shape_.reset();
                            }
                        }}),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbRegion, AcDbEntity)
