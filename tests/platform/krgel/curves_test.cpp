// Lines, rays, segments, circular and elliptical arcs: evaluation, parameters and lengths.
#include "KrGeL.h"

#include <numbers>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Tighter than needed for most shapes here, so that computed points are held to nearly full
// accuracy. Comparisons without it use the library's default tolerance.
const KrGeTol kTight(1e-9, 1e-9);

TEST(KrGeLineSeg3d, EvaluatesFromStartToEnd) {
    // The second argument is a point, so it is the end of the segment; the line tests pass a
    // vector in that place. The difference is (4, 0, -3), which gives the length 5.
    const KrGeLineSeg3d seg({1, 2, 3}, KrGePoint3d(5, 2, 0));
    struct Row {
        double t;
        KrGePoint3d p;
    };
    // The parameter runs from 0 at the start to 1 at the end. For 0.25 a quarter of (4, 0, -3) is
    // added to (1, 2, 3), which gives (2, 2, 2.25).
    const Row rows[] = {{0, {1, 2, 3}}, {0.5, {3, 2, 1.5}}, {1, {5, 2, 0}}, {0.25, {2, 2, 2.25}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.t);
        EXPECT_TRUE(seg.evalPoint(row.t).isEqualTo(row.p, kTight));
        // paramOf has to undo evalPoint.
        EXPECT_NEAR(seg.paramOf(row.p), row.t, 1e-12);
        EXPECT_TRUE(seg.isOn(row.p));
    }
    EXPECT_DOUBLE_EQ(seg.length(), 5.0);
    // The length between two parameters is their share of the whole: 0.4 of 5 is 2.
    EXPECT_DOUBLE_EQ(seg.length(0.2, 0.6), 2.0);
    EXPECT_TRUE(seg.midPoint().isEqualTo({3, 2, 1.5}));
    KrGePoint3d start, end;
    ASSERT_TRUE(seg.hasStartPoint(start) && seg.hasEndPoint(end));
    EXPECT_TRUE(start.isEqualTo(seg.startPoint()) && end.isEqualTo(seg.endPoint()));
    EXPECT_EQ(seg.interval().lowerBound(), 0.0);
    EXPECT_EQ(seg.interval().upperBound(), 1.0);
    // Off the segment: the closest point is clamped to the ends.
    EXPECT_EQ(seg.paramOf({100, 2, -50}), 1.0);
    // The projection falls at parameter -62/25, about -2.5, so the start is the closest point.
    EXPECT_TRUE(seg.closestPointTo({-10, 2, 9}).isEqualTo(seg.startPoint()));
    // This is the midpoint moved 0.1 sideways: its parameter is in range, but its distance is too
    // large.
    EXPECT_FALSE(seg.isOn({3, 2.1, 1.5}));
    EXPECT_FALSE(seg.isClosed());
}

TEST(KrGeLine3d, UnboundedAndExactProjection) {
    // The vector has length 2 and is not shortened for the parameter: x = -7 is -3.5 times the
    // vector. direction() does answer a unit vector.
    const KrGeLine3d line({0, 0, 1}, KrGeVector3d(2, 0, 0));
    EXPECT_TRUE(line.interval().isUnBounded());
    EXPECT_DOUBLE_EQ(line.paramOf({-7, 5, 1}), -3.5);
    EXPECT_TRUE(line.closestPointTo({-7, 5, 1}).isEqualTo({-7, 0, 1}));
    EXPECT_DOUBLE_EQ(line.distanceTo({-7, 5, 1}), 5.0);
    EXPECT_TRUE(line.direction().isEqualTo(KrGeVector3d::kXAxis));
    KrGePoint3d p;
    EXPECT_FALSE(line.hasStartPoint(p) || line.hasEndPoint(p));
    // An unbounded curve answers 0 for its length, not infinity, so 0 does not prove that a curve
    // is a single point.
    EXPECT_EQ(line.length(), 0.0);
    // Lines are equal when they cover the same points; base point and sense do not count. The line
    // in the next check is parallel but lies one unit higher.
    EXPECT_TRUE(line.isEqualTo(KrGeLine3d({5, 0, 1}, KrGeVector3d(-1, 0, 0))));
    EXPECT_FALSE(line.isEqualTo(KrGeLine3d({5, 0, 2}, KrGeVector3d(-1, 0, 0))));
}

TEST(KrGeRay3d, BoundedBelowOnly) {
    const KrGeRay3d ray({1, 1, 0}, KrGeVector3d(0, 1, 0));
    EXPECT_TRUE(ray.interval().isBoundedBelow());
    EXPECT_FALSE(ray.interval().isBoundedAbove());
    EXPECT_EQ(ray.paramOf({0, -5, 0}), 0.0); // behind the base point
    // The direction is a unit vector, so the parameter is the distance along it: 5 - 1 = 4. The
    // offset in x drops out in the projection.
    EXPECT_DOUBLE_EQ(ray.paramOf({0, 5, 0}), 4.0);
    KrGePoint3d p;
    EXPECT_TRUE(ray.hasStartPoint(p) && p.isEqualTo({1, 1, 0}));
    EXPECT_FALSE(ray.hasEndPoint(p));
    // Unlike a line, a ray with the opposite direction covers other points and is not equal.
    EXPECT_FALSE(ray.isEqualTo(KrGeRay3d({1, 1, 0}, KrGeVector3d(0, -1, 0))));
}

TEST(KrGeCircArc3d, PointsAtParameters) {
    // Radius 2 about (1, 1, 0), reference along X, in the XY plane.
    const KrGeCircArc3d arc({1, 1, 0}, KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 2, 0, std::numbers::pi);
    struct Row {
        double t;
        KrGePoint3d p;
    };
    // A point is the center plus the radius times cos t along the reference and sin t along the
    // direction across it. At a quarter of pi both shares are 2 times half the root of 2, so x and
    // y are 1 plus the root of 2.
    const Row rows[] = {{0, {3, 1, 0}},
                        {std::numbers::pi / 2, {1, 3, 0}},
                        {std::numbers::pi, {-1, 1, 0}},
                        {std::numbers::pi / 4, {1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.t);
        EXPECT_TRUE(arc.evalPoint(row.t).isEqualTo(row.p, kTight));
        EXPECT_NEAR(arc.paramOf(row.p), row.t, 1e-12);
        EXPECT_TRUE(arc.isOn(row.p, kTight));
        // The derivative is tangent: perpendicular to the radius, of length r.
        EXPECT_NEAR(arc.firstDeriv(row.t).dotProduct(row.p - arc.center()), 0.0, 1e-12);
        EXPECT_NEAR(arc.firstDeriv(row.t).length(), 2.0, 1e-12);
    }
    // The length is radius times angle: 2 times pi for the whole arc, and pi for its first half.
    EXPECT_NEAR(arc.length(), 2 * std::numbers::pi, 1e-12);
    EXPECT_NEAR(arc.length(0, std::numbers::pi / 2), std::numbers::pi, 1e-12);
    EXPECT_FALSE(arc.isClosed());
    EXPECT_FALSE(arc.isOn({1, -1, 0})); // on the circle, off the arc
    // Seen from the center the point is at (4, -1.5), an angle just below 0 and so outside the
    // arc. The start at (3, 1, 0) is the nearer end.
    EXPECT_TRUE(arc.closestPointTo({5, -0.5, 0}).isEqualTo(arc.startPoint()));
}

TEST(KrGeCircArc3d, NormalDecidesTheSenseOfTurning) {
    // The second direction of the arc is the normal crossed with the reference. Z cross X is Y, so
    // a quarter turn ends at (0, 1, 0); with the normal reversed it is -Y.
    const KrGeCircArc3d up(KrGePoint3d::kOrigin, KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 1, 0,
                           std::numbers::pi / 2);
    const KrGeCircArc3d down(KrGePoint3d::kOrigin, -KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 1, 0,
                             std::numbers::pi / 2);
    EXPECT_TRUE(up.endPoint().isEqualTo({0, 1, 0}, kTight));
    EXPECT_TRUE(down.endPoint().isEqualTo({0, -1, 0}, kTight));
}

TEST(KrGeCircArc3d, AnglesAndClosure) {
    struct Row {
        // The angles given to the constructor; storedEnd is what endAng must answer for them.
        double start, end;
        double storedEnd;
        bool closed;
    };
    // The stored end must not lie below the start. From 1.5 pi to 0.5 pi the end becomes 2.5 pi,
    // an arc of length pi in angle, which is not closed. The last row misses the full turn by one
    // millionth and must still count as open.
    const Row rows[] = {
        {0, 2 * std::numbers::pi, 2 * std::numbers::pi, true},
        {1, 1 + 2 * std::numbers::pi, 1 + 2 * std::numbers::pi, true},
        {0, std::numbers::pi, std::numbers::pi, false},
        {1.5 * std::numbers::pi, 0.5 * std::numbers::pi, 2.5 * std::numbers::pi,
         false}, // an end below the start wraps once
        {0, 2 * std::numbers::pi - 1e-6, 2 * std::numbers::pi - 1e-6, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.start << " " << row.end);
        const KrGeCircArc3d arc(KrGePoint3d::kOrigin, KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 3,
                                row.start, row.end);
        EXPECT_NEAR(arc.endAng(), row.storedEnd, 1e-12);
        EXPECT_EQ(arc.isClosed(), row.closed);
    }
    // Without a reference and angles this is a full circle. The normal is brought to unit length,
    // and for a normal along Z the reference chosen is X.
    const KrGeCircArc3d circle({1, 2, 3}, KrGeVector3d(0, 0, 5), 4);
    EXPECT_TRUE(circle.isClosed());
    EXPECT_TRUE(circle.normal().isEqualTo(KrGeVector3d::kZAxis));
    EXPECT_TRUE(circle.refVec().isEqualTo(KrGeVector3d::kXAxis));
    EXPECT_NEAR(circle.length(), 8 * std::numbers::pi, 1e-12);
}

TEST(KrGeCircArc3d, ThroughThreePoints) {
    KrGeCircArc3d arc;
    // The arc runs from the first point through the second to the third. All three are 2 away from
    // (0, 0, 1), and the middle one decides which half of the circle is taken.
    ASSERT_TRUE(arc.set(KrGePoint3d(2, 0, 1), KrGePoint3d(0, 2, 1), KrGePoint3d(-2, 0, 1)));
    EXPECT_TRUE(arc.center().isEqualTo({0, 0, 1}, kTight));
    EXPECT_NEAR(arc.radius(), 2.0, 1e-12);
    // Only the difference of the angles is checked, since the reference direction of such an arc
    // is free.
    EXPECT_NEAR(arc.endAng() - arc.startAng(), std::numbers::pi, 1e-12);
    EXPECT_TRUE(arc.startPoint().isEqualTo({2, 0, 1}, kTight));
    EXPECT_TRUE(arc.endPoint().isEqualTo({-2, 0, 1}, kTight));
    EXPECT_TRUE(arc.isOn({0, 2, 1}, kTight));
    const KrGeCircArc3d before = arc;
    // Three points on one straight line define no circle. The call answers false and must leave
    // the arc untouched, which the comparison with the copy shows.
    EXPECT_FALSE(arc.set(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 1, 1), KrGePoint3d(2, 2, 2)));
    EXPECT_TRUE(arc.isEqualTo(before));
}

TEST(KrGeEllipArc3d, PointsAndNumericLength) {
    const KrGeEllipArc3d quarter(KrGePoint3d::kOrigin, KrGeVector3d::kXAxis, KrGeVector3d::kYAxis, 2, 1, 0,
                                 std::numbers::pi / 2);
    EXPECT_TRUE(quarter.startPoint().isEqualTo({2, 0, 0}));
    EXPECT_TRUE(quarter.endPoint().isEqualTo({0, 1, 0}, kTight));
    // With semi-axes 2 and 1, the cosine of pi / 3 gives x = 2 * 0.5 = 1 and the sine gives y,
    // half the root of 3.
    EXPECT_TRUE(quarter.evalPoint(std::numbers::pi / 3).isEqualTo({1, std::sqrt(3.0) / 2, 0}, kTight));
    // 2 E(3/4): a quarter of the ellipse with semi-axes 2 and 1.
    EXPECT_NEAR(quarter.length(), 2.4221120551369190496, 1e-10);
    // The two vectors give only directions; the semi-axes are the numbers 3 and 2, so the length 7
    // of the second vector has no effect. The normal is major cross minor: Y cross Z is X.
    const KrGeEllipArc3d full({5, 5, 5}, KrGeVector3d(0, 3, 0), KrGeVector3d(0, 0, 7), 3, 2);
    EXPECT_NEAR(full.length(), 15.865439589290589791, 1e-9);
    EXPECT_TRUE(full.isClosed());
    // 4.0 is more than pi, so the inverse has to answer within the curve's own interval and not
    // with a negative angle.
    EXPECT_NEAR(full.paramOf(full.evalPoint(4.0)), 4.0, 1e-9);
    EXPECT_TRUE(full.normal().isEqualTo(KrGeVector3d::kXAxis));
    // A circle as an ellipse: the exact circumference.
    const KrGeEllipArc3d round(KrGeCircArc3d(KrGePoint3d::kOrigin, KrGeVector3d::kZAxis, 1.5));
    EXPECT_NEAR(round.length(), 3 * std::numbers::pi, 1e-10);
}

TEST(KrGeEllipArc3d, ParamOfPointsOnTheArc) {
    // The axes are perpendicular but lie obliquely in the plane, and the interval does not start
    // at 0. With semi-axes 4 and 1 the parameter differs clearly from the angle at which a point
    // is seen from the center, so paramOf cannot simply answer that angle.
    const KrGeEllipArc3d arc({1, 0, 0}, KrGeVector3d(1, 1, 0), KrGeVector3d(-1, 1, 0), 4, 1, 0.5, 4.0);
    for (double t : {0.5, 1.0, 2.0, 3.3, 4.0}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(arc.paramOf(arc.evalPoint(t)), t, 1e-9);
        EXPECT_TRUE(arc.isOn(arc.evalPoint(t)));
    }
    // The center is at least the smaller semi-axis, 1, away from the curve.
    EXPECT_FALSE(arc.isOn(arc.center()));
}

// The same bits: what a stream's round trip needs of an entity built again from its own data.
bool sameBits(const KrGeVector3d& a, const KrGeVector3d& b) {
    // Comparing bytes tells 0.0 from -0.0, which == takes as equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(KrGeCircArc3d, BuiltAgainFromItsOwnDataIsTheSameBitForBit) {
    // Seven rounding steps above 1: close enough to look like unit length, yet not equal to it. If
    // building an arc again scaled such a vector once more, its last bits could change each time.
    const double offUnit = 1.0 + 7 * std::numeric_limits<double>::epsilon();
    struct Row {
        const char* name;
        KrGeVector3d normal, ref;
    };
    // The hard cases are references with almost nothing across the normal. In the second row the
    // part along the normal is about 1e81 times the part across it, and in the last one nothing is
    // left across, so the arc has to pick a direction itself.
    const Row rows[] = {
        {"oblique", {1, 2, 3}, {3, -1, 0.5}},
        {"normal a few units off unit length", {0, 0, offUnit}, {1, 4.7e-72, -8.2e80}},
        {"reference nearly along the normal", {0.3, 0.4, 1e6}, {3e-7, 4e-7, 1}},
        {"reference along the normal", {1, 1, 1}, {-2, -2, -2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const KrGeCircArc3d arc(KrGePoint3d(1, 2, 3), row.normal, row.ref, 4, 0.5, 2);
        // A unit vector across the normal, within rounding.
        EXPECT_NEAR(arc.refVec().dotProduct(arc.normal()), 0.0, 8 * std::numeric_limits<double>::epsilon());
        EXPECT_NEAR(arc.refVec().length(), 1.0, 8 * std::numeric_limits<double>::epsilon());
        // The second arc gets only what the first one answers. Normal and reference must therefore
        // already be in their final form after the first construction.
        const KrGeCircArc3d again(arc.center(), arc.normal(), arc.refVec(), arc.radius(), arc.startAng(),
                                  arc.endAng());
        EXPECT_TRUE(sameBits(again.normal(), arc.normal()));
        EXPECT_TRUE(sameBits(again.refVec(), arc.refVec()));
    }
}

TEST(KrGeEllipArc3d, BuiltAgainFromItsOwnDataIsTheSameBitForBit) {
    struct Row {
        const char* name;
        KrGeVector3d major, minor;
    };
    // In the second row the minor axis differs from the major one by only 1e-9, so its
    // perpendicular part is tiny and rounding weighs heavily. In the third, squares of the
    // components overflow a double, and even the length of the minor vector, about 2.1e308, does;
    // it has to be scaled down before it is measured.
    const Row rows[] = {
        {"oblique", {1, 2, 3}, {3, -1, 0.5}},
        {"minor axis nearly along the major one", {1, 1, 0}, {1, 1 + 1e-9, 0}},
        {"huge axes", {1e300, 1e300, 0}, {-1.5e308, 1.5e308, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const KrGeEllipArc3d ellipse(KrGePoint3d(), row.major, row.minor, 5, 2, 0.5, 2);
        // Whatever was passed in, the stored axes are perpendicular within a few rounding steps.
        EXPECT_NEAR(ellipse.minorAxis().dotProduct(ellipse.majorAxis()), 0.0,
                    8 * std::numeric_limits<double>::epsilon());
        const KrGeEllipArc3d again(ellipse.center(), ellipse.majorAxis(), ellipse.minorAxis(), 5, 2, 0.5, 2);
        EXPECT_TRUE(sameBits(again.majorAxis(), ellipse.majorAxis()));
        EXPECT_TRUE(sameBits(again.minorAxis(), ellipse.minorAxis()));
    }
}

TEST(KrGeCurve3d, SamplePointsCoverTheInterval) {
    const KrGeCircArc3d arc(KrGePoint3d::kOrigin, KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 1, 0,
                            std::numbers::pi);
    KrGePoint3dArray points;
    // Five points at equal steps of pi / 4 with both ends included, so the one at index 2 is the
    // middle, at pi / 2.
    arc.getSamplePoints(5, points);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_TRUE(points.front().isEqualTo({1, 0, 0}, kTight));
    EXPECT_TRUE(points[2].isEqualTo({0, 1, 0}, kTight));
    EXPECT_TRUE(points.back().isEqualTo({-1, 0, 0}, kTight));
    // An unbounded line has no interval to divide. The array still holds the five points from
    // before, so the check also shows that it is emptied.
    KrGeLine3d().getSamplePoints(5, points);
    EXPECT_TRUE(points.empty());
}

} // namespace

namespace {

TEST(KrGeCurve3d, NumbersThatAreNotNumbersEndQuickly) {
    // Each ordered comparison with NaN is false, so a loop that runs until an error is small
    // enough might not end. These checks must come back at all, and with a definite answer.
    const double nan = std::nan("");
    const KrGeEllipArc3d ellipse(KrGePoint3d::kOrigin, KrGeVector3d::kXAxis, KrGeVector3d::kYAxis, 2, 1);
    EXPECT_EQ(ellipse.length(0.0, nan), 0.0); // the missing bound is dropped
    // Here the shape itself is damaged, not the range, so the length has to pass the NaN on and
    // not look like a usable number.
    const KrGeEllipArc3d broken(KrGePoint3d::kOrigin, KrGeVector3d::kXAxis, KrGeVector3d::kYAxis, nan, 1);
    EXPECT_TRUE(std::isnan(broken.length()));
    // One NaN entry is enough: a matrix that cannot be inverted to numbers must be reported as
    // singular.
    KrGeMatrix3d m;
    m(0, 0) = nan;
    EXPECT_TRUE(m.isSingular());
}

} // namespace
