// The curve protocol of the native curves: parameters, points, distances, derivatives, nearest points,
// areas (a table per question), and split, offset and extended curves.
#include "native_entities.h"

#include <limits>

namespace krs::test {
namespace {

using CurveProtocol = NativeEntityTest;

// The open end of a ray's parameter range, and with its negative both ends of an xline's.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Compares by distance because computed points carry rounding errors; the tolerance is absolute,
// in drawing units.
bool near(const AcGePoint3d& a, const AcGePoint3d& b, double tol = 1e-6) {
    return a.distanceTo(b) <= tol;
}

// Writes out the point that was found, for the message of a failed comparison.
std::string text(const AcGePoint3d& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// Deletes the entities of an array (curves handed out by the protocol).
struct Owned {
    AcDbVoidPtrArray items;
    // Runs also when an ASSERT leaves the test early, so curves already handed out are still
    // deleted.
    ~Owned() {
        for (void* item : items)
            delete static_cast<AcDbEntity*>(item);
    }
    // The pointer is taken as an entity first and then checked by class at run time, so the result
    // is null if the item isn't a curve.
    AcDbCurve* at(size_t i) const { return AcDbCurve::cast(static_cast<AcDbEntity*>(items[i])); }
};

// Each conversion is checked in both directions: parameter to point and back, then parameter to
// distance and back.
TEST_F(CurveProtocol, ParametersPointsAndLengths) {
    struct Row {
        const char* kind;
        double start, end; // parameter range
        double mid;        // a parameter inside
        AcGePoint3d atMid; // the point there
        // Also 0 for the spline, which does have an end; 0 simply skips the length checks.
        double length;     // from start to end (0 when endless)
        bool closed, periodic;
    };
    const double ellipseLength = 19.376896; // 4 by 2
    // The polylines count one unit of parameter per segment. For "polyline", 1.5 is halfway round
    // the half circle from (10, 0) to (10, 10), which is (15, 5); its length is 10 for the
    // straight part plus 5 pi. "polyline2d" is a closed triangle with sides 4, 3 and 5, so 1.5 is
    // the middle of its second side and its length is 12.
    const Row rows[] = {
        {"line", 0, 10, 5, {5, 0, 0}, 10, false, false},
        {"circle", 0, 2 * kPi, kPi / 2, {0, 5, 0}, 10 * kPi, true, true},
        {"arc", 0, kPi / 2, kPi / 4, {5 / std::sqrt(2.0), 5 / std::sqrt(2.0), 0}, 2.5 * kPi, false, false},
        {"polyline", 0, 2, 1.5, {15, 5, 0}, 10 + 5 * kPi, false, false},
        {"polyline2d", 0, 3, 1.5, {4, 1.5, 0}, 12, true, false},
        {"polyline3d", 0, 2, 1.5, {3, 2, 0}, 7, false, false},
        {"ellipse", 0, 2 * kPi, kPi / 2, {0, 2, 0}, ellipseLength, true, true},
        {"spline", 0, 1, 0.5, {2, 1.5, 0}, 0, false, false},
        {"ray", 0, kInf, 3, {3, 0, 0}, 0, false, false},
        {"xline", -kInf, kInf, 2, {0, 2, 0}, 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Opened<AcDbCurve> curve(make(row.kind), AcDb::kForRead);
        double start = 0, end = 0, param = 0, dist = 0;
        ASSERT_EQ(curve->getStartParam(start), Acad::eOk);
        ASSERT_EQ(curve->getEndParam(end), Acad::eOk);
        EXPECT_DOUBLE_EQ(start, row.start);
        EXPECT_DOUBLE_EQ(end, row.end);
        EXPECT_EQ(curve->isClosed(), row.closed);
        EXPECT_EQ(curve->isPeriodic(), row.periodic);
        AcGePoint3d at;
        ASSERT_EQ(curve->getPointAtParam(row.mid, at), Acad::eOk);
        EXPECT_TRUE(near(at, row.atMid)) << text(at);
        ASSERT_EQ(curve->getParamAtPoint(row.atMid, param), Acad::eOk);
        EXPECT_NEAR(param, row.mid, 1e-7);
        if (row.length > 0) {
            ASSERT_EQ(curve->getDistAtParam(end, dist), Acad::eOk);
            EXPECT_NEAR(dist, row.length, 1e-5);
            // On a closed curve the whole length must lead back to the end parameter and not to
            // the start, though both are the same point: for the circle 2 pi, not 0.
            ASSERT_EQ(curve->getParamAtDist(dist, param), Acad::eOk);
            EXPECT_NEAR(param, end, 1e-7);
        }
        // Beyond the ends, off the curve: refused.
        if (!row.periodic && std::isfinite(end)) {
            // Being closed is not enough to go past the end: the closed triangle isn't periodic,
            // so its parameter 4 is refused as the line's 11 is.
            EXPECT_EQ(curve->getPointAtParam(end + 1, at), Acad::eInvalidInput);
        }
        EXPECT_EQ(curve->getParamAtPoint(AcGePoint3d(100, 100, 100), param), Acad::eInvalidInput);
    }
}

TEST_F(CurveProtocol, EndsOfCurvesWithAndWithoutThem) {
    // A ray has a start but no end, and an xline has neither; asking for a missing end is not
    // applicable and is no input error.
    Opened<AcDbCurve> ray(make("ray"), AcDb::kForRead);
    AcGePoint3d at;
    ASSERT_EQ(ray->getStartPoint(at), Acad::eOk);
    EXPECT_TRUE(near(at, AcGePoint3d(0, 0, 0)));
    EXPECT_EQ(ray->getEndPoint(at), Acad::eNotApplicable);
    double param = 0;
    ASSERT_EQ(ray->getParamAtDist(3, param), Acad::eOk);
    // A ray's parameter is the distance from its start, so the two numbers are equal.
    EXPECT_DOUBLE_EQ(param, 3);
    Opened<AcDbCurve> xline(make("xline"), AcDb::kForRead);
    EXPECT_EQ(xline->getStartPoint(at), Acad::eNotApplicable);
    Opened<AcDbCurve> circle(make("circle"), AcDb::kForRead);
    // The end of a full circle is the point where it starts.
    ASSERT_EQ(circle->getEndPoint(at), Acad::eOk);
    EXPECT_TRUE(near(at, AcGePoint3d(5, 0, 0)));
    // A periodic curve takes parameters round more turns.
    ASSERT_EQ(circle->getPointAtParam(2 * kPi + kPi / 2, at), Acad::eOk);
    EXPECT_TRUE(near(at, AcGePoint3d(0, 5, 0)));
}

TEST_F(CurveProtocol, DerivativesAlongTheParameter) {
    struct Row {
        const char* kind;
        double param;
        AcGeVector3d first, second;
    };
    // The derivatives are by parameter, not by length. The line's parameter is its length, so its
    // first derivative has length 1, while the polyline covers its 10 units in one step of
    // parameter and gets 10. The ellipse at pi / 2 follows from (4 cos t, 2 sin t): first (-4, 0),
    // second (0, -2).
    const Row rows[] = {
        {"line", 3, {1, 0, 0}, {0, 0, 0}},
        {"circle", 0, {0, 5, 0}, {-5, 0, 0}},
        {"polyline", 0.5, {10, 0, 0}, {0, 0, 0}},
        // The polyline's half circle runs over one unit of parameter: pi radians per unit.
        {"polyline", 1.5, {0, 5 * kPi, 0}, {-5 * kPi * kPi, 0, 0}},
        {"ellipse", kPi / 2, {-4, 0, 0}, {0, -2, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " at " + std::to_string(row.param));
        Opened<AcDbCurve> curve(make(row.kind), AcDb::kForRead);
        AcGeVector3d first, second;
        ASSERT_EQ(curve->getFirstDeriv(row.param, first), Acad::eOk);
        ASSERT_EQ(curve->getSecondDeriv(row.param, second), Acad::eOk);
        EXPECT_TRUE(first.isEqualTo(row.first, AcGeTol())) << first.x << " " << first.y;
        EXPECT_TRUE(second.isEqualTo(row.second, AcGeTol())) << second.x << " " << second.y;
    }
    Opened<AcDbCurve> line(make("line"), AcDb::kForRead);
    AcGeVector3d at;
    // This form takes a point on the curve in place of a parameter.
    ASSERT_EQ(line->getFirstDeriv(AcGePoint3d(4, 0, 0), at), Acad::eOk);
    EXPECT_TRUE(at.isEqualTo(AcGeVector3d(1, 0, 0)));
}

TEST_F(CurveProtocol, NearestPointsWithAndWithoutExtension) {
    struct Row {
        const char* kind;
        AcGePoint3d given;
        bool extend;
        AcGePoint3d expected;
    };
    // Without extension the nearest point may be an end: the quarter arc runs from (5, 0) to (0,
    // 5), and (-1, -2) is nearer to the first, squared distance 40 against 50. With extension the
    // arc counts as its full circle, the ray runs back behind its start, and the polyline's first
    // segment is carried on backwards to (-3, 0).
    const Row rows[] = {
        {"line", {15, 3, 0}, false, {10, 0, 0}},    {"line", {15, 3, 0}, true, {15, 0, 0}},
        {"arc", {-1, -2, 0}, false, {5, 0, 0}},     {"arc", {-10, 0, 0}, true, {-5, 0, 0}},
        {"circle", {10, 0, 0}, false, {5, 0, 0}},   {"polyline", {-3, 1, 0}, false, {0, 0, 0}},
        {"polyline", {-3, 1, 0}, true, {-3, 0, 0}}, {"spline", {2, 5, 0}, false, {2, 1.5, 0}},
        {"ray", {-5, 2, 0}, false, {0, 0, 0}},      {"ray", {-5, 2, 0}, true, {-5, 0, 0}},
        {"ellipse", {0, 5, 0}, false, {0, 2, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + (row.extend ? " extended" : ""));
        Opened<AcDbCurve> curve(make(row.kind), AcDb::kForRead);
        AcGePoint3d found;
        ASSERT_EQ(curve->getClosestPointTo(row.given, found, row.extend), Acad::eOk);
        EXPECT_TRUE(near(found, row.expected)) << text(found);
    }
    // Seen along a direction: the line's point under (3, 0, 9) looking down Z, and along X the point
    // nearest the line through (3, 5, 0).
    Opened<AcDbCurve> line(make("line"), AcDb::kForRead);
    AcGePoint3d found;
    ASSERT_EQ(line->getClosestPointTo(AcGePoint3d(3, 0.5, 9), AcGeVector3d(0, 0, 1), found), Acad::eOk);
    EXPECT_TRUE(near(found, AcGePoint3d(3, 0, 0))) << text(found);
    // A zero vector gives no direction to look along, so it is refused.
    EXPECT_EQ(line->getClosestPointTo(AcGePoint3d(), AcGeVector3d(), found), Acad::eInvalidInput);
}

TEST_F(CurveProtocol, AreasOfClosedAndOpenCurves) {
    struct Row {
        const char* kind;
        double area;
    };
    // An open curve is closed by the chord between its ends. The arc's area is a quarter of the
    // disc, 6.25 pi, less the triangle of 12.5. The polyline's chord from (10, 10) to (0, 0) makes
    // a triangle of 50, and its half circle of radius 5 adds 12.5 pi.
    const Row rows[] = {
        {"circle", 25 * kPi},
        {"arc", 12.5 * (kPi / 2 - 1)}, // the segment cut off by the chord
        {"polyline", 50 + 12.5 * kPi}, // the triangle and the half circle
        {"polyline2d", 6},             //
        {"ellipse", 8 * kPi},          //
        {"line", 0},                   //
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Opened<AcDbCurve> curve(make(row.kind), AcDb::kForRead);
        // Starts at -1 so that the line's area of 0 must really have been written by the call.
        double area = -1;
        ASSERT_EQ(curve->getArea(area), Acad::eOk);
        EXPECT_NEAR(area, row.area, 1e-8);
    }
}

TEST_F(CurveProtocol, SplitCurvesByParametersAndPoints) {
    struct Row {
        const char* kind;
        AcGeDoubleArray params;
        std::vector<std::wstring> classes;
        // May be shorter than the list of classes; pieces without a length here are checked only
        // for class and layer.
        std::vector<double> lengths;
    };
    // Cuts at the two ends of an open curve divide nothing, so the line cut at 0 and 10 stays one
    // piece. One cut in the closed triangle only opens it, giving a single polyline of the full
    // length 12. The polyline cut at 0.5 and 1.5 gives 5, then the other 5 plus half of the half
    // circle, then the remaining 2.5 pi. An xline falls into two rays, and a ray into a line and a
    // ray.
    const Row rows[] = {
        {"line", {2, 5}, {L"AcDbLine", L"AcDbLine", L"AcDbLine"}, {2, 3, 5}},
        {"line", {0, 10}, {L"AcDbLine"}, {10}},
        {"circle", {0, kPi}, {L"AcDbArc", L"AcDbArc"}, {5 * kPi, 5 * kPi}},
        {"arc", {kPi / 4}, {L"AcDbArc", L"AcDbArc"}, {1.25 * kPi, 1.25 * kPi}},
        {"polyline",
         {0.5, 1.5},
         {L"AcDbPolyline", L"AcDbPolyline", L"AcDbPolyline"},
         {5, 5 + 2.5 * kPi, 2.5 * kPi}},
        {"polyline2d", {1}, {L"AcDbPolyline"}, {12}},
        {"ellipse", {0, kPi}, {L"AcDbEllipse", L"AcDbEllipse"}, {19.376896 / 2, 19.376896 / 2}},
        {"spline", {0.5}, {L"AcDbSpline", L"AcDbSpline"}, {}},
        {"xline", {0}, {L"AcDbRay", L"AcDbRay"}, {}},
        {"ray", {4}, {L"AcDbLine", L"AcDbRay"}, {4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Opened<AcDbCurve> curve(make(row.kind), AcDb::kForRead);
        Owned pieces;
        ASSERT_EQ(curve->getSplitCurves(row.params, pieces.items), Acad::eOk);
        // An ASSERT, because the loop below indexes the pieces by the number of expected classes.
        ASSERT_EQ(pieces.items.size(), row.classes.size());
        for (size_t i = 0; i < row.classes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_STREQ(pieces.at(i)->isA()->name(), row.classes[i].c_str());
            // The pieces are new entities, and they take over the layer of the curve they were cut
            // from.
            EXPECT_EQ(pieces.at(i)->layerId(), curve->layerId());
            double end = 0, length = 0;
            if (i < row.lengths.size() && pieces.at(i)->getEndParam(end) == Acad::eOk &&
                pieces.at(i)->getDistAtParam(end, length) == Acad::eOk) {
                EXPECT_NEAR(length, row.lengths[i], 1e-5);
            }
        }
    }
    // By points: the same as by their parameters; a point off the curve is refused.
    Opened<AcDbCurve> spline(make("spline"), AcDb::kForRead);
    Owned halves;
    ASSERT_EQ(spline->getSplitCurves(AcGePoint3dArray{AcGePoint3d(2, 1.5, 0)}, halves.items), Acad::eOk);
    ASSERT_EQ(halves.items.size(), 2u);
    AcGePoint3d end, start;
    // The first half must end and the second begin at the cutting point, which shows both that the
    // pieces meet and that they come in order along the curve.
    halves.at(0)->getEndPoint(end);
    halves.at(1)->getStartPoint(start);
    EXPECT_TRUE(near(end, AcGePoint3d(2, 1.5, 0))) << text(end);
    EXPECT_TRUE(near(start, AcGePoint3d(2, 1.5, 0))) << text(start);
    Owned none;
    EXPECT_EQ(spline->getSplitCurves(AcGePoint3dArray{AcGePoint3d(9, 9, 0)}, none.items),
              Acad::eInvalidInput);
    // The spline's parameters run from 0 to 1, so 2 is outside. After both refusals the array must
    // still be empty.
    EXPECT_EQ(spline->getSplitCurves(AcGeDoubleArray{2}, none.items), Acad::eInvalidInput);
    EXPECT_TRUE(none.items.empty());
}

TEST_F(CurveProtocol, OffsetCurves) {
    {
        Opened<AcDbCurve> line(make("line"), AcDb::kForRead);
        Owned moved;
        ASSERT_EQ(line->getOffsetCurves(1, moved.items), Acad::eOk);
        ASSERT_EQ(moved.items.size(), 1u);
        auto* copy = AcDbLine::cast(moved.at(0));
        ASSERT_TRUE(copy);
        EXPECT_TRUE(near(copy->startPoint(), AcGePoint3d(0, -1, 0))); // right of the direction of travel
        EXPECT_TRUE(near(copy->endPoint(), AcGePoint3d(10, -1, 0)));
    }
    {
        Opened<AcDbCurve> circle(make("circle"), AcDb::kForRead);
        Owned moved;
        ASSERT_EQ(circle->getOffsetCurves(1, moved.items), Acad::eOk);
        // The circle runs counterclockwise, so right of travel is outward and a positive distance
        // makes the radius grow from 5 to 6.
        EXPECT_DOUBLE_EQ(AcDbCircle::cast(moved.at(0))->radius(), 6);
        Owned gone;
        // An offset of -5 would shrink the radius to 0, and a distance of 0 is refused as well.
        EXPECT_EQ(circle->getOffsetCurves(-5, gone.items), Acad::eInvalidInput);
        EXPECT_EQ(circle->getOffsetCurves(0, gone.items), Acad::eInvalidInput);
    }
    {
        // The triangle runs counterclockwise: outward is to the right; its sides move one unit out and
        // meet again.
        Opened<AcDbCurve> triangle(make("polyline2d"), AcDb::kForRead);
        Owned moved;
        ASSERT_EQ(triangle->getOffsetCurves(1, moved.items), Acad::eOk);
        auto* polyline = AcDbPolyline::cast(moved.at(0));
        ASSERT_TRUE(polyline);
        ASSERT_EQ(polyline->numVerts(), 3u);
        EXPECT_TRUE(polyline->isClosed());
        // The bottom side along y = 0 moves to y = -1, and the side at x = 4 moves to x = 5. They
        // meet at the second vertex, so b is (5, -1).
        AcGePoint2d a, b, c;
        polyline->getPointAt(0, a);
        polyline->getPointAt(1, b);
        polyline->getPointAt(2, c);
        EXPECT_NEAR(a.y, -1, 1e-9);
        EXPECT_NEAR(b.y, -1, 1e-9);
        EXPECT_NEAR(b.x, 5, 1e-9);
        double area = 0;
        polyline->getArea(area);
        // The triangle's inscribed circle has radius 1 and the offset makes it 2, so every side
        // doubles and the area goes from 6 to 24. The check only asks that it grew, which an
        // inward offset would fail.
        EXPECT_GT(area, 6);
    }
    {
        // An ellipse's offset is a spline through points at the distance.
        Opened<AcDbCurve> ellipse(make("ellipse"), AcDb::kForRead);
        Owned moved;
        ASSERT_EQ(ellipse->getOffsetCurves(1, moved.items), Acad::eOk);
        ASSERT_TRUE(AcDbSpline::cast(moved.at(0)));
        AcGePoint3d at;
        ASSERT_EQ(moved.at(0)->getStartPoint(at), Acad::eOk);
        // The ellipse starts at (4, 0), where outward is along X, so one unit further is (5, 0).
        EXPECT_TRUE(near(at, AcGePoint3d(5, 0, 0))) << text(at);
    }
}

TEST_F(CurveProtocol, ExtendToAParameterOrAPoint) {
    {
        Opened<AcDbLine> line(make("line"), AcDb::kForWrite);
        // A parameter below the start moves the start and leaves the end at 10.
        ASSERT_EQ(line->extend(-2.0), Acad::eOk);
        EXPECT_TRUE(near(line->startPoint(), AcGePoint3d(-2, 0, 0)));
        // The flag tells which end moves: true for the start, false for the end.
        ASSERT_EQ(line->extend(false, AcGePoint3d(14, 0, 0)), Acad::eOk);
        EXPECT_TRUE(near(line->endPoint(), AcGePoint3d(14, 0, 0)));
        EXPECT_EQ(line->extend(true, AcGePoint3d(-5, 1, 0)), Acad::eInvalidInput); // off the line
        EXPECT_EQ(line->extend(true, AcGePoint3d(3, 0, 0)), Acad::eInvalidInput);  // not beyond the start
        // The line now runs from -2 to 14, so parameter 5 lies within it and extends neither end.
        EXPECT_EQ(line->extend(5.0), Acad::eInvalidInput);
    }
    {
        Opened<AcDbArc> arc(make("arc"), AcDb::kForWrite);
        ASSERT_EQ(arc->extend(kPi), Acad::eOk);
        // The arc's parameter is its angle, so the quarter arc now ends at pi.
        EXPECT_DOUBLE_EQ(arc->endAngle(), kPi);
        ASSERT_EQ(arc->extend(true, AcGePoint3d(0, -5, 0)), Acad::eOk);
        // The start goes backwards from 0, and its angle is given as -pi / 2, not as 3 pi / 2. The
        // arc now covers three quarters of a turn.
        EXPECT_NEAR(arc->startAngle(), -kPi / 2, 1e-9);
        EXPECT_EQ(arc->extend(4 * kPi), Acad::eInvalidInput); // more than a turn
    }
    {
        // The polyline's last segment is a half circle: its end goes on round the circle.
        Opened<AcDbPolyline> polyline(make("polyline"), AcDb::kForWrite);
        ASSERT_EQ(polyline->extend(false, AcGePoint3d(5, 5, 0)), Acad::eOk);
        AcGePoint3d end;
        polyline->getEndPoint(end);
        EXPECT_TRUE(near(end, AcGePoint3d(5, 5, 0))) << text(end);
        double bulge = 0;
        polyline->getBulgeAt(1, bulge);
        // A bulge is the tangent of a quarter of the arc's sweep. Round the centre (10, 5) the
        // sweep grows from pi at (10, 10) by another quarter turn to (5, 5), so it is 1.5 pi and
        // the bulge goes from 1 to about 2.414.
        EXPECT_NEAR(bulge, std::tan(1.5 * kPi / 4), 1e-9);
    }
    Opened<AcDbCurve> circle(make("circle"), AcDb::kForWrite);
    // A full circle has no ends to move, so extending it is not applicable, whatever the
    // parameter.
    EXPECT_EQ(circle->extend(10.0), Acad::eNotApplicable);
}

// A class derived from the curve that answers nothing itself gets the host's defaults.
class BareCurve : public AcDbCurve {};

TEST_F(CurveProtocol, ACurveOfAnotherClassWithoutAnswersGetsTheDefaults) {
    // The curve lives on the stack and is never added to a drawing, so the answers below don't
    // depend on one.
    BareCurve curve;
    double param = 0;
    AcGePoint3d at;
    EXPECT_EQ(curve.getStartParam(param), Acad::eNotImplementedYet);
    EXPECT_EQ(curve.getPointAtParam(0, at), Acad::eNotImplementedYet);
    EXPECT_FALSE(curve.isClosed());
    AcDbVoidPtrArray parts;
    EXPECT_EQ(curve.explode(parts), Acad::eNotApplicable);
    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    // This older form answers eOk with no grips, while the form that takes grip data, below,
    // reports that it is not implemented. Code that tells the two apart relies on this difference.
    EXPECT_EQ(curve.getGripPoints(grips, modes, ids), Acad::eOk);
    EXPECT_TRUE(grips.empty());
    AcDbGripDataPtrArray data;
    EXPECT_EQ(curve.getGripPoints(data, 1, 5, AcGeVector3d(0, 0, 1), 0), Acad::eNotImplementedYet);
    AcGeMatrix3d transform;
    EXPECT_EQ(curve.getCompoundObjectTransform(transform), Acad::eNotApplicable);
}

} // namespace
} // namespace krs::test
