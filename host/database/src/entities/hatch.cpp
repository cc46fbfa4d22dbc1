// Hatches: a pattern (or solid fill) over polyline loops.
#include "filers/field_list.h"

#include <algorithm>
#include <cmath>

using namespace cadhost::db;

// Keeps a hatch as a list of loops plus pattern, gradient, elevation and normal, and files them in
// DWG and DXF. A loop is either a polyline with optional bulges or a list of edges, and its
// kPolyline bit tells which; nearly every function here branches on that bit. edgeOf turns caller
// curves into stored edges and curveOf turns them back. Curves given to callers stay owned by the
// hatch in handedOut_ until the loops change. Readers fill local values first and move them into
// the hatch at the end, and the field list at the end joins all of this in file order.
CADHOST_RX_DEFINE_MEMBERS(AcDbHatch)

Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType type, const ACHAR* name) {
    // Null is tested before the first character is read, and the range test relies on the pattern
    // types being numbered without gaps between these two.
    if (!name || !*name || type < kUserDefined || type > kCustomDefined)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    patternType_ = type;
    pattern_ = name;
    return Acad::eOk;
}
AcDbHatch::HatchPatternType AcDbHatch::patternType() const {
    return patternType_;
}
const ACHAR* AcDbHatch::patternName() const {
    // The pointer leads into pattern_ and is good only until the name changes or the hatch goes
    // away; keep a copy for longer use.
    return pattern_.c_str();
}
bool AcDbHatch::isSolidFill() const {
    // Solidity has no flag of its own but follows from the name. Setting another pattern name
    // therefore also changes DXF group 70 and decides whether angle, scale and pattern lines are
    // written.
    return sameNameCi(pattern_, L"SOLID");
}
double AcDbHatch::patternScale() const {
    return scale_;
}
Acad::ErrorStatus AcDbHatch::setPatternScale(double scale) {
    // The negated comparison refuses NaN along with zero and negative scales.
    if (!(scale > 0))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    scale_ = scale;
    return Acad::eOk;
}
double AcDbHatch::patternAngle() const {
    return angle_;
}
Acad::ErrorStatus AcDbHatch::setPatternAngle(double angle) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    angle_ = angle;
    return Acad::eOk;
}
double AcDbHatch::elevation() const {
    return elevation_;
}
Acad::ErrorStatus AcDbHatch::setElevation(double elevation) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    elevation_ = elevation;
    return Acad::eOk;
}
AcGeVector3d AcDbHatch::normal() const {
    return normal_;
}
Acad::ErrorStatus AcDbHatch::setNormal(const AcGeVector3d& n) {
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    normal_ = n.normal();
    return Acad::eOk;
}
bool AcDbHatch::associative() const {
    return associative_;
}
Acad::ErrorStatus AcDbHatch::setAssociative(bool associative) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    associative_ = associative;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setHatchStyle(HatchStyle style) {
    if (style < kNormal || style > kIgnore)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, style_, style);
}
Acad::ErrorStatus AcDbHatch::setPatternDouble(bool isDouble) {
    return cadhost::db::setField(this, double_, isDouble);
}
int AcDbHatch::numLoops() const {
    return static_cast<int>(loops_.size());
}

// Adds a polyline loop. Bulges are either absent or one per vertex, so four vertices take none or
// four; the last one belongs to the segment that closes the loop. fileLoops indexes bulges by
// vertex and depends on equal sizes.
Acad::ErrorStatus AcDbHatch::appendLoop(int loopType, const AcGePoint2dArray& vertices,
                                        const AcGeDoubleArray& bulges) {
    if (vertices.size() < 2 || (!bulges.empty() && bulges.size() != vertices.size()))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // The bit is forced on whatever the caller passed, so the type always agrees with the data
    // stored here. The overload for edges clears it for the same reason.
    loops_.push_back({loopType | kPolyline, vertices, bulges, {}, {}});
    // Curves handed out earlier describe the old loops and are destroyed here; pointers a caller
    // still holds from getLoopAt must not be used afterwards.
    handedOut_.clear();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::getLoopAt(int index, int& loopType, AcGePoint2dArray& vertices,
                                       AcGeDoubleArray& bulges) const {
    if (index < 0 || index >= numLoops())
        return Acad::eOutOfRange;
    const Loop& loop = loops_[size_t(index)];
    // Edges can't be expressed as vertices and bulges, so the caller has to use the overload that
    // returns curves. The outputs are left unchanged in that case.
    if (!(loop.type & kPolyline))
        return Acad::eNotApplicable;
    loopType = loop.type;
    vertices = loop.vertices;
    bulges = loop.bulges;
    return Acad::eOk;
}

namespace {
using Edge = AcDbHatch::Edge;
// A curve of a loop as an edge; false for a curve of another kind than its type says.
bool edgeOf(const void* pointer, int type, Edge& e) {
    // The pointer arrives without a type, so the curve's own type is compared with the claimed one
    // before each downcast. A mismatch returns false, since reading a curve through the wrong
    // class would be undefined behaviour.
    const auto* curve = static_cast<const AcGeCurve2d*>(pointer);
    if (!curve)
        return false;
    e.type = type;
    switch (type) {
    case AcDbHatch::kLine: {
        if (curve->type() != AcGe::kLineSeg2d)
            return false;
        const auto* line = static_cast<const AcGeLineSeg2d*>(curve);
        e.a = line->startPoint(), e.b = line->endPoint();
        return true;
    }
    case AcDbHatch::kCirArc: {
        if (curve->type() != AcGe::kCircArc2d)
            return false;
        const auto* arc = static_cast<const AcGeCircArc2d*>(curve);
        // The curve measures its angles from its reference vector, while an edge measures from the
        // x axis, so the vector's own angle is added. Reference (0, 1) with a start angle of 0 is
        // stored as pi/2.
        const double reference = std::atan2(arc->refVec().y, arc->refVec().x);
        e.a = arc->center(), e.radius = arc->radius(), e.ccw = !arc->isClockWise();
        e.start = arc->startAng() + reference, e.end = arc->endAng() + reference;
        return true;
    }
    case AcDbHatch::kEllArc: {
        if (curve->type() != AcGe::kEllipArc2d)
            return false;
        const auto* arc = static_cast<const AcGeEllipArc2d*>(curve);
        const AcGeVector2d major = arc->majorAxis() * arc->majorRadius();
        // For an ellipse the fields change meaning: b is the major axis as a vector from the
        // center, not a point, and radius is the ratio of minor to major. Axis (1, 0) with radii 4
        // and 2 gives b = (4, 0) and radius 0.5. A zero major radius gives ratio 1 and avoids the
        // division.
        e.a = arc->center(), e.b = AcGePoint2d(major.x, major.y);
        e.radius = arc->majorRadius() > 0 ? arc->minorRadius() / arc->majorRadius() : 1;
        e.start = arc->startAng(), e.end = arc->endAng(), e.ccw = !arc->isClockWise();
        return true;
    }
    case AcDbHatch::kSpline: {
        if (curve->type() != AcGe::kNurbCurve2d)
            return false;
        const auto* spline = static_cast<const AcGeNurbCurve2d*>(curve);
        AcGeKnotVector knots;
        spline->getDefinitionData(e.degree, e.rational, e.periodic, knots, e.control, e.weights);
        e.knots = knots.asArray();
        // An edge made here carries weights only when it is rational, so the filing code doesn't
        // write meaningless ones.
        if (!e.rational)
            e.weights.clear();
        // Fit points are kept beside the control points, because curveOf prefers them when it
        // rebuilds the spline.
        if (spline->hasFitData()) {
            AcGeTol tolerance;
            bool tangents = false;
            spline->getFitData(e.fit, tolerance, tangents, e.startTangent, e.endTangent);
        }
        return true;
    }
    default:
        return false;
    }
}
} // namespace

// An edge as a curve of its type.
AcGeCurve2d* cadhost::db::curveOf(const AcDbHatch::Edge& e) {
    // Returns a new curve that the caller must own; the users here put it into handedOut_ or a
    // unique_ptr. Any type other than line, circular arc or elliptic arc is built as a spline.
    switch (e.type) {
    case AcDbHatch::kLine:
        return new AcGeLineSeg2d(e.a, e.b);
    case AcDbHatch::kCirArc:
        // The reference is the x axis because edge angles are already measured from it. The last
        // argument asks for clockwise, hence the negation.
        return new AcGeCircArc2d(e.a, e.radius, e.start, e.end, AcGeVector2d(1, 0), !e.ccw);
    case AcDbHatch::kEllArc: {
        const AcGeVector2d major(e.b.x, e.b.y);
        const double length = major.length();
        // A major axis of zero length can't be divided by its length, so the x axis stands in for
        // its direction.
        const AcGeVector2d unit = length > 0 ? major / length : AcGeVector2d(1, 0);
        // The second vector is the first turned a quarter counterclockwise, as (0.6, 0.8) becomes
        // (-0.8, 0.6). The ratio is multiplied by the major radius to get the minor radius back.
        return new AcGeEllipArc2d(e.a, unit, AcGeVector2d(-unit.y, unit.x), length, length * e.radius,
                                  e.start, e.end);
    }
    default: {
        auto* spline = new AcGeNurbCurve2d;
        spline->set(e.degree, AcGeKnotVector(e.knots), e.control, e.rational ? e.weights : AcGeDoubleArray(),
                    e.periodic);
        // A spline defined by fit points hands them out again (the curve through them is the same).
        if (!e.fit.empty()) {
            // Of the edge's degree, with its end tangents when it has them.
            AcGeNurbCurve2d fitted;
            // Two zero vectors mean that no tangents were given; one that isn't zero is enough to
            // apply both.
            const bool tangents = !e.startTangent.isZeroLength() || !e.endTangent.isZeroLength();
            // The fitted spline replaces the one from control points only when every step
            // succeeds. Otherwise the spline already set from knots and control points is
            // returned.
            if (fitted.setFitData(e.degree, e.fit) &&
                (!tangents || fitted.setFitTangents(e.startTangent, e.endTangent)))
                *spline = fitted;
        }
        return spline;
    }
    }
}

// Adds a loop of curves, copying their values into edges without keeping the pointers. All edges
// are converted into a local loop first, so one unsuitable curve or a refused write leaves the
// hatch unchanged.
Acad::ErrorStatus AcDbHatch::appendLoop(int loopType, const AcGeVoidPointerArray& edgePtrs,
                                        const AcGeIntArray& edgeTypes) {
    if (edgePtrs.empty() || edgePtrs.size() != edgeTypes.size())
        return Acad::eInvalidInput;
    Loop loop;
    // With the bit left on, later code would look for vertices that this loop doesn't have.
    loop.type = loopType & ~kPolyline;
    loop.edges.resize(edgePtrs.size());
    for (size_t i = 0; i < edgePtrs.size(); ++i)
        if (!edgeOf(edgePtrs[i], edgeTypes[i], loop.edges[i]))
            return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    loops_.push_back(std::move(loop));
    handedOut_.clear();
    return Acad::eOk;
}

// Returns a loop as curves that the hatch owns; the caller must not delete them. Each call adds
// fresh curves to handedOut_, so asking twice for a loop of four lines leaves eight held. They go
// when a loop is added or removed or the hatch is moved.
Acad::ErrorStatus AcDbHatch::getLoopAt(int index, int& loopType, AcGeVoidPointerArray& edgePtrs,
                                       AcGeIntArray& edgeTypes) const {
    if (index < 0 || index >= numLoops())
        return Acad::eOutOfRange;
    const Loop& loop = loops_[size_t(index)];
    loopType = loop.type;
    edgePtrs.clear();
    edgeTypes.clear();
    // Worked on as a copy, because the segments of a polyline loop are added below and must not
    // end up in the stored loop.
    std::vector<Edge> edges = loop.edges;
    if (loop.type & kPolyline) {
        // A polyline loop as lines and arcs, closed.
        const size_t n = loop.vertices.size();
        // The modulo closes the loop: with four vertices, segment 3 runs from vertex 3 back to
        // vertex 0.
        for (size_t i = 0; i < n; ++i) {
            const AcGePoint2d& from = loop.vertices[i];
            const AcGePoint2d& to = loop.vertices[(i + 1) % n];
            const double bulge = i < loop.bulges.size() ? loop.bulges[i] : 0;
            AcGeCircArc2d arc;
            // A bulge is the tangent of a quarter of the arc's angle, so 1 makes a half circle and
            // 0 a straight line. If no arc can be made, the segment becomes a line, and segments
            // between equal points are then left out.
            if (bulge != 0 && arc.set(from, to, bulge)) {
                Edge e;
                edgeOf(&arc, kCirArc, e);
                edges.push_back(e);
            } else if (from != to) {
                Edge e;
                // The type is not assigned here, so this depends on a new Edge starting out as
                // kLine.
                e.a = from, e.b = to;
                edges.push_back(e);
            }
        }
    }
    for (const Edge& e : edges) {
        // handedOut_ takes ownership at once. The list may grow and move its entries, but the
        // curves they point to stay where they are.
        handedOut_.emplace_back(curveOf(e));
        edgePtrs.push_back(handedOut_.back().get());
        edgeTypes.push_back(e.type);
    }
    return Acad::eOk;
}
// Loops behind the removed one move down by one index, so a caller removing several should go from
// the last to the first.
Acad::ErrorStatus AcDbHatch::removeLoopAt(int index) {
    if (index < 0 || index >= numLoops())
        return Acad::eOutOfRange;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    loops_.erase(loops_.begin() + index);
    handedOut_.clear();
    return Acad::eOk;
}

// Gathers the polyline vertices and points along each edge, lifting the flat coordinates to the
// elevation. A hatch whose loops add no point reports invalid extents instead of an empty box.
Acad::ErrorStatus AcDbHatch::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    for (const Loop& loop : loops_) {
        for (const AcGePoint2d& p : loop.vertices)
            e.addPoint(AcGePoint3d(p.x, p.y, elevation_));
        for (const Edge& edge : loop.edges) {
            const std::unique_ptr<AcGeCurve2d> curve(curveOf(edge));
            AcGeInterval range = curve->interval();
            // Takes 17 points over the curve's own parameter interval, both ends included. For an
            // interval from 0 to pi, i = 8 falls on pi/2.
            for (int i = 0; i <= 16; ++i) {
                const AcGePoint2d p = curve->evalPoint(range.lowerBound() + range.length() * i / 16);
                e.addPoint(AcGePoint3d(p.x, p.y, elevation_));
            }
        }
    }
    return e.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::subTransformBy(const AcGeMatrix3d& m) {
    // Only pure moves are accepted. With the translation removed, what is left must be the
    // identity; a rotation or scale is refused before anything changes.
    AcGeMatrix3d linear = m;
    linear.setTranslation(AcGeVector3d(0, 0, 0));
    if (!linear.isEqualTo(AcGeMatrix3d::kIdentity))
        return Acad::eNotApplicable;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    const AcGeVector3d t = m.translation();
    const AcGeVector2d move(t.x, t.y);
    for (Loop& loop : loops_) {
        for (AcGePoint2d& p : loop.vertices)
            p += move;
        for (Edge& edge : loop.edges) {
            // The point a is a position for lines and both kinds of arc, but a spline doesn't use
            // it, so it gets a zero move there.
            edge.a +=
                edge.type == kEllArc || edge.type == kCirArc || edge.type == kLine ? move : AcGeVector2d();
            // Only a line has an end point in b. For an elliptic arc b is the major axis vector,
            // and moving it would change the shape.
            if (edge.type == kLine)
                edge.b += move;
            // Control points and fit points both have to move, because curveOf may rebuild the
            // spline from either. For other edge types the two lists are not used.
            for (AcGePoint2d& p : edge.control)
                p += move;
            for (AcGePoint2d& p : edge.fit)
                p += move;
        }
    }
    handedOut_.clear();
    // The x and y parts of the move went into the flat points; the z part can only be kept in the
    // elevation.
    elevation_ += t.z;
    return Acad::eOk;
}

namespace {
using Loops = std::vector<AcDbHatch::Loop>;

// ---- DWG ---------------------------------------------------------------------------------------------
void filePoints(AcDbDwgFiler* f, const AcGePoint2dArray& points) {
    f->writeInt32(static_cast<int32_t>(points.size()));
    for (const AcGePoint2d& p : points)
        f->writePoint2d(p);
}
void readPoints(AcDbDwgFiler* f, AcGePoint2dArray& points) {
    int32_t n = 0;
    // The count comes from the file, so it is checked before it decides how much memory to take.
    // On failure the points stay as they were.
    if (f->readInt32(&n) != Acad::eOk || !countFits(f, n))
        return;
    points.assign(size_t(n), AcGePoint2d());
    for (AcGePoint2d& p : points)
        f->readPoint2d(&p);
}
// An edge: its type, then its values (a spline: degree, flags, knots, weights, control and fit
// points, tangents).
void fileEdge(AcDbDwgFiler* f, const Edge& e) {
    // Edges that are not splines share one layout: even a line writes radius, angles and
    // direction. readEdge must take the values in exactly this order, since nothing in the stream
    // names them.
    f->writeInt32(e.type);
    f->writePoint2d(e.a);
    if (e.type != AcDbHatch::kSpline) {
        f->writePoint2d(e.b);
        f->writeDouble(e.radius);
        f->writeDouble(e.start);
        f->writeDouble(e.end);
        f->writeBool(e.ccw);
        return;
    }
    f->writeInt32(e.degree);
    f->writeBool(e.rational);
    f->writeBool(e.periodic);
    fileReals(f, e.knots);
    fileReals(f, e.weights);
    filePoints(f, e.control);
    filePoints(f, e.fit);
    f->writePoint2d(AcGePoint2d(e.startTangent.x, e.startTangent.y));
    f->writePoint2d(AcGePoint2d(e.endTangent.x, e.endTangent.y));
}
void readEdge(AcDbDwgFiler* f, Edge& e) {
    f->readInt32(&e.type);
    f->readPoint2d(&e.a);
    // The type decides which values follow, so an unknown one makes the rest of the stream
    // unreadable. Marking the filer lets readLoops drop the whole result.
    if (e.type < AcDbHatch::kLine || e.type > AcDbHatch::kSpline) {
        f->setFilerStatus(Acad::eDwgCorrupt);
        return;
    }
    if (e.type != AcDbHatch::kSpline) {
        f->readPoint2d(&e.b);
        f->readDouble(&e.radius);
        f->readDouble(&e.start);
        f->readDouble(&e.end);
        f->readBool(&e.ccw);
        return;
    }
    f->readInt32(&e.degree);
    f->readBool(&e.rational);
    f->readBool(&e.periodic);
    readReals(f, e.knots);
    readReals(f, e.weights);
    readPoints(f, e.control);
    readPoints(f, e.fit);
    AcGePoint2d start, end;
    f->readPoint2d(&start);
    f->readPoint2d(&end);
    e.startTangent.set(start.x, start.y), e.endTangent.set(end.x, end.y);
}

// A count, then each loop's type; a polyline loop: its vertex count, whether it has bulges, and its
// vertices (each with its bulge when it has them); a loop of edges: its edge count and edges.
void fileLoops(const Loops& loops, AcDbDwgFiler* f) {
    // The kPolyline bit inside the written type tells the reader which of the two layouts follows,
    // so no extra flag is filed.
    f->writeInt32(static_cast<int32_t>(loops.size()));
    for (const AcDbHatch::Loop& loop : loops) {
        f->writeInt32(loop.type);
        if (!(loop.type & AcDbHatch::kPolyline)) {
            f->writeInt32(static_cast<int32_t>(loop.edges.size()));
            for (const Edge& e : loop.edges)
                fileEdge(f, e);
            continue;
        }
        f->writeInt32(static_cast<int32_t>(loop.vertices.size()));
        // One flag for the loop, so a loop of straight segments spends nothing on bulges and is
        // read back with an empty list.
        f->writeBool(!loop.bulges.empty());
        for (size_t i = 0; i < loop.vertices.size(); ++i) {
            f->writePoint2d(loop.vertices[i]);
            if (!loop.bulges.empty())
                f->writeDouble(loop.bulges[i]);
        }
    }
}
void readLoops(Loops& loops, AcDbDwgFiler* f) {
    int32_t count = 0;
    if (f->readInt32(&count) != Acad::eOk || !countFits(f, count))
        return;
    // Loops are read into a local list and replace the hatch's own only when the filer is still in
    // order at the end; a broken stream leaves the old loops in place.
    Loops read(static_cast<size_t>(count));
    for (AcDbHatch::Loop& loop : read) {
        int32_t n = 0;
        f->readInt32(&loop.type);
        f->readInt32(&n);
        // After a failed read n can't be relied on, so status and count are both checked before
        // anything is resized.
        if (f->filerStatus() != Acad::eOk || !countFits(f, n))
            return;
        if (!(loop.type & AcDbHatch::kPolyline)) {
            loop.edges.resize(size_t(n));
            for (Edge& e : loop.edges)
                readEdge(f, e);
            continue;
        }
        bool hasBulges = false;
        f->readBool(&hasBulges);
        loop.vertices.resize(size_t(n));
        if (hasBulges)
            loop.bulges.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            f->readPoint2d(&loop.vertices[size_t(i)]);
            if (hasBulges)
                f->readDouble(&loop.bulges[size_t(i)]);
        }
    }
    if (f->filerStatus() == Acad::eOk)
        loops = std::move(read);
}

// The boundary ids of the loops, after everything else: written only when a loop has some (a mark, an
// Int32 count of loops, then each loop's count and soft pointers), read when the mark is there
// (drawings saved before hold none; a class derived from the hatch files its own fields next).
const wchar_t* const kBoundaryIdsMark = L"AcDbHatch boundary ids";
// As soon as one loop has ids, all loops write a count, even zero, because the position in the
// list is the loop's index. Two loops with 0 and 2 ids file the mark, the number 2, an empty list
// and a list of two.
void fileBoundaryIds(const Loops& loops, AcDbDwgFiler* f) {
    if (std::none_of(loops.begin(), loops.end(), [](const AcDbHatch::Loop& l) { return !l.sources.empty(); }))
        return;
    f->writeString(kBoundaryIdsMark);
    f->writeInt32(static_cast<int32_t>(loops.size()));
    for (const AcDbHatch::Loop& loop : loops)
        fileIds(f, Dwg::SoftPointer, loop.sources);
}
// Looks at the next item without taking it, because taking a string that isn't the mark would
// shift every later read. The test for the end comes first and keeps the index within the items.
void readBoundaryIds(Loops& loops, AcDbDwgFiler* f) {
    // Only after the mark: what follows a hatch without it is a derived class's own.
    if (f->atEnd() || f->items()[f->position()].kind != AcDbDwgFiler::Kind::String ||
        f->items()[f->position()].text != kBoundaryIdsMark)
        return;
    std::wstring mark;
    int32_t count = 0;
    if (f->readString(mark) != Acad::eOk || f->readInt32(&count) != Acad::eOk || !countFits(f, count))
        return;
    for (int32_t i = 0; i < count; ++i) {
        AcDbObjectIdArray ids;
        readIds(f, Dwg::SoftPointer, ids);
        // The ids are read even when there is no loop for them, so the filer ends up behind the
        // whole block; the surplus is dropped.
        if (size_t(i) < loops.size())
            loops[size_t(i)].sources = ids;
    }
}

// ---- DXF ---------------------------------------------------------------------------------------------
// The loop count (91), then per loop its type (92); a polyline loop: whether it has bulges (72), that
// it is closed (73), its vertex count (93), its vertices (10) with their bulges (42); a loop of edges:
// its edge count (93) and each edge from its type (72). Each loop ends with no source objects (97).
void writeEdge(AcDbDxfFiler* f, const Edge& e) {
    // Writes one edge in the order that the DXF readEdge expects. That reader goes by position, so
    // groups must not be reordered on one side alone.
    f->writeInt16(72, static_cast<int16_t>(e.type));
    if (e.type == AcDbHatch::kSpline) {
        f->writeInt32(94, e.degree);
        f->writeInt16(73, e.rational ? 1 : 0);
        f->writeInt16(74, e.periodic ? 1 : 0);
        f->writeInt32(95, static_cast<int32_t>(e.knots.size()));
        f->writeInt32(96, static_cast<int32_t>(e.control.size()));
        for (double k : e.knots)
            f->writeDouble(40, k);
        for (size_t i = 0; i < e.control.size(); ++i) {
            f->writePoint2d(10, e.control[i]);
            if (e.rational && i < e.weights.size())
                f->writeDouble(42, e.weights[i]);
        }
        // Group 97 counts fit points here, while writeLoops uses the same code for the loop's
        // source objects. Even a zero is written, so the reader can tell the two apart by the
        // group that follows.
        f->writeInt32(97, static_cast<int32_t>(e.fit.size()));
        for (const AcGePoint2d& p : e.fit)
            f->writePoint2d(11, p);
        // End tangents have a meaning only along with fit points and are left out otherwise.
        if (!e.fit.empty()) {
            f->writePoint2d(12, AcGePoint2d(e.startTangent.x, e.startTangent.y));
            f->writePoint2d(13, AcGePoint2d(e.endTangent.x, e.endTangent.y));
        }
        return;
    }
    f->writePoint2d(10, e.a);
    if (e.type == AcDbHatch::kLine) {
        f->writePoint2d(11, e.b);
        return;
    }
    if (e.type == AcDbHatch::kEllArc)
        f->writePoint2d(11, e.b);
    // Group 40 carries the radius of a circular arc but the axis ratio of an elliptic one. Angles
    // are radians in memory and degrees in DXF, so pi/2 is written as 90.
    f->writeDouble(40, e.radius);
    f->writeDouble(50, toDegrees(e.start));
    f->writeDouble(51, toDegrees(e.end));
    f->writeInt16(73, e.ccw ? 1 : 0);
}
void writeLoops(const Loops& loops, AcDbDxfFiler* f) {
    f->writeInt32(91, static_cast<int32_t>(loops.size()));
    for (const AcDbHatch::Loop& loop : loops) {
        f->writeInt32(92, loop.type);
        if (!(loop.type & AcDbHatch::kPolyline)) {
            f->writeInt32(93, static_cast<int32_t>(loop.edges.size()));
            for (const Edge& e : loop.edges)
                writeEdge(f, e);
        } else {
            f->writeInt16(72, loop.bulges.empty() ? 0 : 1);
            // Loops are treated as closed throughout, so the closed flag is a constant and
            // takeLoops reads past it.
            f->writeInt16(73, 1);
            f->writeInt32(93, static_cast<int32_t>(loop.vertices.size()));
            for (size_t i = 0; i < loop.vertices.size(); ++i) {
                f->writePoint2d(10, loop.vertices[i]);
                if (!loop.bulges.empty())
                    f->writeDouble(42, loop.bulges[i]);
            }
        }
        f->writeInt32(97, static_cast<int32_t>(loop.sources.size())); // the associative boundaries
        for (const AcDbObjectId& id : loop.sources)
            f->writeObjectId(330, id);
    }
}

// The boundary groups in their order, from the loop count on.
class LoopReader {
public:
    // Keeps a reference to the groups and no copy: they must outlive the reader and must not
    // change while it is in use. at_ moves forward only when a group with the expected code is
    // taken.
    LoopReader(const DxfGroups& groups, size_t at) : g_(groups), at_(at) {}
    size_t at() const { return at_; }
    // Gives null past the last group, which makes next return false there and ends the loops of
    // the callers.
    const DxfItem* peek(size_t ahead = 0) const {
        return at_ + ahead < g_.size() ? &g_[at_ + ahead] : nullptr;
    }
    bool next(int code) const { return peek() && peek()->code == code; }
    // The value of the next group when it has `code` (taking it), else `fallback`.
    int64_t integer(int code, int64_t fallback = 0) { return next(code) ? g_[at_++].integer : fallback; }
    // A missing group yields 0 and is not skipped, so the group found instead stays for the next
    // request.
    double real(int code) { return next(code) ? g_[at_++].reals[0] : 0; }
    AcGePoint2d point(int code) {
        if (!next(code))
            return {};
        const DxfItem& p = g_[at_++];
        return AcGePoint2d(p.reals[0], p.reals[1]);
    }
    // A count read from a file, within what is left of the groups.
    size_t count(int code) {
        // Taking the count moves at_ first, so the limit is what really remains. A count of
        // 1000000 with 12 groups left becomes 12, and a missing or negative count becomes 0. This
        // also bounds the list that takeLoops allocates.
        const int64_t n = integer(code);
        return n > 0 ? static_cast<size_t>(std::min<int64_t>(n, int64_t(g_.size() - at_))) : 0;
    }

private:
    const DxfGroups& g_;
    size_t at_;
};

Edge readEdge(LoopReader& in) {
    Edge e;
    // Groups that are absent fall back to defaults: a line here, and degree 3 for a spline.
    e.type = static_cast<int>(in.integer(72, AcDbHatch::kLine));
    if (e.type == AcDbHatch::kSpline) {
        e.degree = static_cast<int>(in.integer(94, 3));
        e.rational = in.integer(73) != 0;
        e.periodic = in.integer(74) != 0;
        const size_t knots = in.count(95), control = in.count(96);
        // Stops at the count or at the first group with another code, so a count that is too high
        // doesn't swallow the groups after the knots.
        for (size_t i = 0; i < knots && in.next(40); ++i)
            e.knots.push_back(in.real(40));
        for (size_t i = 0; i < control && in.next(10); ++i) {
            e.control.push_back(in.point(10));
            if (in.next(42))
                e.weights.push_back(in.real(42));
        }
        // Fit points (97), unless that 97 is the loop's count of source objects: a fit count is
        // followed by its points, tangents or the next edge.
        if (in.next(97)) {
            const DxfItem* after = in.peek(1);
            // 97 with value 2 followed by an 11 is a fit count and is taken. 97 with value 1
            // followed by a 330 belongs to the loop and is left for takeLoops. A zero is taken as
            // a fit count only if another 97, an edge type or a tangent comes next; otherwise it
            // is the loop's own.
            const int64_t n = in.peek()->integer;
            if ((n > 0 && after && after->code == 11) ||
                (n == 0 && after && (after->code == 97 || after->code == 72 || after->code == 12))) {
                const size_t fit = in.count(97);
                for (size_t i = 0; i < fit && in.next(11); ++i)
                    e.fit.push_back(in.point(11));
            }
        }
        // Absent tangents come back as zero vectors, which curveOf treats as not given.
        const AcGePoint2d start = in.point(12), end = in.point(13);
        e.startTangent.set(start.x, start.y), e.endTangent.set(end.x, end.y);
        return e;
    }
    e.a = in.point(10);
    if (e.type == AcDbHatch::kLine || e.type == AcDbHatch::kEllArc)
        e.b = in.point(11);
    if (e.type == AcDbHatch::kLine)
        return e;
    e.radius = in.real(40);
    e.start = toRadians(in.real(50));
    e.end = toRadians(in.real(51));
    // A missing direction group counts as counterclockwise.
    e.ccw = in.integer(73, 1) != 0;
    // Whatever wasn't recognized as a line, spline or elliptic arc has been read with the arc
    // layout, so it is given the matching type and never keeps an unknown one.
    if (e.type != AcDbHatch::kEllArc)
        e.type = AcDbHatch::kCirArc;
    return e;
}

// The boundary groups are taken out of the subclass's groups, with the seed points (98 and its
// points); the point (10) before them is the hatch's elevation and stays for the field list.
void takeLoops(Loops& loops, DxfGroups& groups, AcDbDxfFiler* f, DxfGroups* seeds = nullptr) {
    // Everything before group 91 stays for the other fields. Without a 91 the function returns
    // early and leaves loops, groups and seeds alone.
    size_t first = 0;
    while (first < groups.size() && groups[first].code != 91)
        ++first;
    if (first == groups.size())
        return;
    LoopReader in(groups, first);
    Loops read(in.count(91));
    for (AcDbHatch::Loop& loop : read) {
        // A loop without a type is read as a polyline.
        loop.type = static_cast<int>(in.integer(92, AcDbHatch::kPolyline));
        if (!(loop.type & AcDbHatch::kPolyline)) {
            const size_t edges = in.count(93);
            for (size_t i = 0; i < edges && in.next(72); ++i)
                loop.edges.push_back(readEdge(in));
        } else {
            const bool bulges = in.integer(72) != 0;
            in.integer(73);
            const size_t n = in.count(93);
            for (size_t i = 0; i < n && in.next(10); ++i) {
                loop.vertices.push_back(in.point(10));
                // A vertex without its own 42 gets the value 0, which keeps bulges and vertices
                // the same length; the DWG and DXF writers index one by the other.
                if (bulges)
                    loop.bulges.push_back(in.real(42));
            }
        }
        const size_t sources = in.count(97);
        for (size_t i = 0; i < sources && in.next(330); ++i) {
            // idOf needs the whole item, so it is looked at before integer steps past it; the
            // number returned by integer is not used. Without a filer the ids are taken out but
            // not stored.
            const DxfItem* source = in.peek();
            in.integer(330);
            if (f)
                loop.sources.append(f->idOf(*source));
        }
    }
    size_t last = in.at();
    // The end index was copied beforehand, because the reader refers to the very groups that
    // change here. After the erase, first is the index of whatever followed the loops.
    groups.erase(groups.begin() + long(first), groups.begin() + long(last));
    for (size_t i = first; i < groups.size(); ++i)
        if (groups[i].code == 98) {
            // The seed points use code 10 like the elevation point, so they are removed together
            // with their count; left behind, they could be taken for the elevation. Only the first
            // 98 found is handled.
            size_t end = i + 1;
            while (end < groups.size() && groups[end].code == 10)
                ++end;
            if (seeds)
                seeds->assign(groups.begin() + long(i), groups.begin() + long(end));
            groups.erase(groups.begin() + long(i), groups.begin() + long(end));
            break;
        }
    loops = std::move(read);
}
} // namespace

// Pattern angle and scale go to DXF for patterns only, not for a solid fill. A pattern type out of
namespace {
// The pattern origin and the gradient: in DWG always; in DXF the gradient's groups (450 to 470, a
// value, colour index and true colour for each colour), only for a gradient.
template <class G> void fileGradient(const AcGePoint2d& origin, const G& g, AcDbDwgFiler* f) {
    // Written in full even when no gradient is on, so the layout in DWG doesn't depend on the
    // flag. colors and values run in parallel, and each colour needs its value at the same index.
    f->writePoint2d(origin);
    f->writeBool(g.on);
    f->writeBool(g.oneColor);
    f->writeInt32(g.type);
    f->writeString(g.name.c_str());
    f->writeDouble(g.angle);
    f->writeDouble(g.tint);
    f->writeDouble(g.shift);
    f->writeInt32(static_cast<int32_t>(g.colors.size()));
    for (size_t i = 0; i < g.colors.size(); ++i) {
        fileColor(f, g.colors[i]);
        f->writeDouble(g.values[i]);
    }
}
template <class G> void readGradient(AcGePoint2d& origin, G& g, AcDbDwgFiler* f) {
    // Everything but the origin is collected first and assigned at the end, so an error on the way
    // leaves the hatch's gradient as it was. The origin is read straight into the hatch.
    G read;
    bool on = false, oneColor = false;
    int32_t type = 0, count = 0;
    double angle = 0, tint = 0, shift = 0;
    std::wstring name;
    f->readPoint2d(&origin);
    f->readBool(&on);
    f->readBool(&oneColor);
    f->readInt32(&type);
    f->readString(name);
    f->readDouble(&angle);
    f->readDouble(&tint);
    f->readDouble(&shift);
    // At most two colours are accepted, the same limit takeGradient applies in DXF.
    if (f->readInt32(&count) != Acad::eOk || count < 0 || count > 2)
        return;
    for (int32_t i = 0; i < count; ++i) {
        AcCmColor color;
        double value = 0;
        readColor(f, color);
        f->readDouble(&value);
        read.colors.push_back(color);
        read.values.push_back(static_cast<float>(value));
    }
    if (f->filerStatus() != Acad::eOk)
        return;
    read.on = on, read.oneColor = oneColor, read.name = name;
    // Any number other than the user-defined type is taken as predefined, so the enum never holds
    // a foreign value.
    read.type = type == AcDbHatch::kUserDefinedGradient ? AcDbHatch::kUserDefinedGradient
                                                        : AcDbHatch::kPreDefinedGradient;
    read.angle = angle, read.tint = static_cast<float>(tint), read.shift = static_cast<float>(shift);
    g = std::move(read);
}
template <class G> void writeGradient(const G& g, AcDbDxfFiler* f) {
    if (!g.on)
        return;
    f->writeInt32(450, 1);
    f->writeInt32(451, 0);
    f->writeInt32(452, g.oneColor ? 1 : 0);
    f->writeInt32(453, static_cast<int32_t>(g.colors.size()));
    for (size_t i = 0; i < g.colors.size(); ++i) {
        f->writeDouble(463, g.values[i]);
        // Readers take each colour's RGB from 421: an indexed colour writes its palette RGB too.
        const AcCmColor& color = g.colors[i];
        const bool indexed = color.isByACI() && color.colorIndex() >= 1 && color.colorIndex() <= 255;
        // 256 lies outside the palette range of 1 to 255 and tells takeGradient to leave the index
        // unset and use the RGB of the 421 that follows.
        f->writeInt16(63, static_cast<int16_t>(indexed ? color.colorIndex() : 256));
        f->writeInt32(421, static_cast<int32_t>(
                               indexed ? AcCmEntityColor::lookUpRGB(static_cast<uint8_t>(color.colorIndex()))
                                       : color.rgb()));
    }
    f->writeDouble(460, g.angle);
    f->writeDouble(461, g.shift);
    f->writeDouble(462, g.tint);
    f->writeString(470, g.name);
}
template <class G> void takeGradient(G& g, DxfGroups& groups) {
    G read;
    bool any = false;
    // Returning true takes a group out, and false leaves it for the other fields. The result is
    // kept in a local gradient and replaces the hatch's only if at least one gradient group was
    // found.
    takeGroups(groups, [&](const DxfItem& item) {
        switch (item.code) {
        case 450:
            read.on = item.integer != 0;
            break;
        case 452:
            read.oneColor = item.integer != 0;
            break;
        case 460:
            read.angle = item.reals[0];
            break;
        case 461:
            read.shift = static_cast<float>(item.reals[0]);
            break;
        case 462:
            read.tint = static_cast<float>(item.reals[0]);
            break;
        case 470:
            read.name = item.text;
            break;
        case 463:
            // Group 463 starts a new colour, and the 63 and 421 after it apply to the last one
            // started. Value and colour are added together so that both lists stay the same
            // length.
            if (read.colors.size() < 2) {
                read.values.push_back(static_cast<float>(item.reals[0]));
                read.colors.emplace_back(); // by layer until its index or RGB says otherwise
            }
            break;
        case 63:
            if (!read.colors.empty() && item.integer >= 1 && item.integer <= 255)
                read.colors.back().setColorIndex(static_cast<int>(item.integer));
            break;
        case 421: // the RGB of a colour without a palette index
            // An indexed colour is written with its palette RGB as well. Since its 63 comes first,
            // the 421 is ignored here and the colour keeps its index instead of turning into a
            // plain RGB colour.
            if (!read.colors.empty() && !read.colors.back().isByACI())
                read.colors.back().setFiled(AcCmColor::kByColor, 256, static_cast<uint32_t>(item.integer));
            break;
        // Taken so they don't remain among the hatch's groups, but not used: the number of colours
        // follows from the 463 groups themselves.
        case 451:
        case 453:
            break;
        default:
            return false;
        }
        any = true;
        return true;
    });
    if (any)
        g = std::move(read);
}
} // namespace

// range reads as predefined.
namespace {
// Keys under which the groups are kept with the hatch. Reading and writing must use the same key
// to find them again.
constexpr const wchar_t* kSeedPoints = L"#seed points";
constexpr const wchar_t* kPatternLines = L"#pattern lines";

// Groups of a hatch kept as read (none kept when there are none).
void keepHatchGroups(AcDbHatch& h, const wchar_t* name, DxfGroups groups) {
    // An empty list is stored only over groups kept from an earlier read, so a hatch read again
    // doesn't write back old ones.
    if (!groups.empty() || groupsAsRead(h, name))
        keepAsRead(h, name, std::move(groups));
}
// Writes the kept groups unchanged. The result false means nothing was written, and the caller
// then has to write a zero count itself.
bool writeHatchGroups(const AcDbHatch& h, const wchar_t* name, AcDbDxfFiler* f) {
    const DxfGroups* read = groupsAsRead(h, name);
    if (!read || read->empty())
        return false;
    for (const DxfItem& g : *read)
        f->writeItem(g);
    return true;
}
// The pattern's line count (78) and the lines after it.
DxfGroups takePatternLines(DxfGroups& groups) {
    DxfGroups lines;
    // The codes of a pattern line are taken only in an unbroken run after a 78, since they may
    // mean something else elsewhere. From 78, 53, 43, 44, 45, 46, 79, 49, 49, 47 the first nine
    // are taken, and 47 ends the run and stays.
    bool in = false;
    takeGroups(groups, [&](const DxfItem& g) {
        if (g.code == 78)
            in = true;
        else if (!in || !(g.code == 53 || g.code == 43 || g.code == 44 || g.code == 45 || g.code == 46 ||
                          g.code == 79 || g.code == 49)) {
            in = false;
            return false;
        }
        lines.push_back(g);
        return true;
    });
    return lines;
}
} // namespace

template <> const FieldList& FieldsOf<AcDbHatch>::list() {
    using H = AcDbHatch;
    // Shared condition for the entries that a solid fill leaves out.
    const auto pattern = [](const H& h) { return !h.isSolidFill(); };
    // Entry order gives the DXF order, and the number after the code gives the DWG place, with
    // kNotInDwg for DXF alone. Group 70 is computed from the pattern name, so it can't disagree
    // with it. The places also fix the DWG layout: the boundary ids have the highest, 11, because
    // their reader has to look at what comes next.
    static const FieldList fields({
        marker(L"AcDbHatch"),
        field(10, Dxf::Elevation, 4, Dwg::Double, &H::elevation_),
        vector(210, 5, &H::normal_),
        text(2, 1, &H::pattern_),
        field(70, Dxf::Int16, kNotInDwg, Dwg::None,
              computed<H>([](const H& h) { return h.isSolidFill() ? 1 : 0; })),
        flag(71, 6, &H::associative_),
        part<H>(7, {.dwgOut = [](const H& h, AcDbDwgFiler* f) { fileLoops(h.loops_, f); },
                    .dwgIn = [](H& h, AcDbDwgFiler* f) { readLoops(h.loops_, f); },
                    .dxfOut = [](const H& h, AcDbDxfFiler* f) { writeLoops(h.loops_, f); },
                    .dxfIn =
                        [](H& h, DxfGroups& groups, AcDbDxfFiler* f) {
                            // Seeds are taken out along with the loops but written by a later
                            // entry, because in the file they follow the pattern lines. Keeping
                            // them under their own key bridges the two.
                            DxfGroups seeds;
                            takeLoops(h.loops_, groups, f, &seeds);
                            keepHatchGroups(h, kSeedPoints, std::move(seeds));
                        }}),
        int16(75, 8,
              via<H>([](const H& h) { return int(h.style_); },
                     [](H& h, int s) {
                         // A style outside the known range becomes kNormal, so a file can't put a
                         // foreign value into the enum.
                         h.style_ = s >= H::kNormal && s <= H::kIgnore ? H::HatchStyle(s) : H::kNormal;
                     })),
        int16(76, 0,
              via<H>([](const H& h) { return int(h.patternType_); },
                     [](H& h, int t) {
                         // An unknown number falls back to predefined, in the same way as the
                         // style above.
                         h.patternType_ = t >= H::kUserDefined && t <= H::kCustomDefined
                                              ? H::HatchPatternType(t)
                                              : H::kPreDefined;
                     })),
        writtenWhen<H>(pattern, angle(52, 3, &H::angle_)),
        writtenWhen<H>(pattern, real(41, 2, &H::scale_)),
        writtenWhen<H>(pattern, flag(77, 9, &H::double_)),
        // The pattern's lines (78 and each line's angle, base, offset and dashes) and the seed points
        // (98 and the points) are written back as a file gave them.
        part<H>(kNotInDwg, {.dxfOut =
                                [](const H& h, AcDbDxfFiler* f) {
                                    // A solid fill has no line groups at all, while a pattern
                                    // without kept lines still writes a count of 0.
                                    if (h.isSolidFill())
                                        return;
                                    if (!writeHatchGroups(h, kPatternLines, f))
                                        f->writeInt16(78, 0);
                                },
                            .dxfIn =
                                [](H& h, DxfGroups& groups, AcDbDxfFiler*) {
                                    keepHatchGroups(h, kPatternLines, takePatternLines(groups));
                                }}),
        part<H>(kNotInDwg, {.dxfOut =
                                [](const H& h, AcDbDxfFiler* f) {
                                    // The seed count is written for solid fills too, as 0 when no
                                    // points were kept.
                                    if (!writeHatchGroups(h, kSeedPoints, f))
                                        f->writeInt32(98, 0);
                                }}),
        part<H>(10,
                {.dwgOut = [](const H& h, AcDbDwgFiler* f) { fileGradient(h.origin_, h.gradient_, f); },
                 .dwgIn = [](H& h, AcDbDwgFiler* f) { readGradient(h.origin_, h.gradient_, f); },
                 .dxfOut = [](const H& h, AcDbDxfFiler* f) { writeGradient(h.gradient_, f); },
                 .dxfIn = [](H& h, DxfGroups& groups, AcDbDxfFiler*) { takeGradient(h.gradient_, groups); }}),
        // The associative boundaries in DWG (in DXF each loop keeps its own, 97 and 330).
        part<H>(11, {.dwgOut = [](const H& h, AcDbDwgFiler* f) { fileBoundaryIds(h.loops_, f); },
                     .dwgIn = [](H& h, AcDbDwgFiler* f) { readBoundaryIds(h.loops_, f); }}),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbHatch, AcDbEntity)
