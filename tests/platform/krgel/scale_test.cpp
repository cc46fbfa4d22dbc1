// Huge and tiny coordinates, whose squares leave the range of doubles: lengths, normals, angles and the
// entities built from them come out as they do at ordinary scales.
#include "KrGeL.h"

#include <numbers>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Equal within a relative tolerance of `relative`.
testing::AssertionResult nearlyEqual(const KrGePoint3d& a, const KrGePoint3d& b, double scale,
                                     double relative = 1e-12) {
    // The allowed gap grows with the scale: at scale 1e300 and relative 1e-12 two points may lie
    // 1e288 apart, while at scale 1 they may lie 1e-12 apart. A NaN distance fails the comparison
    // and ends in the failure branch.
    if (a.distanceTo(b) <= relative * scale)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

TEST(HugeAndTinyCoordinates, VectorLengthsAndNormals) {
    const double third = 1.0 / std::sqrt(3.0);
    struct Row {
        KrGeVector3d v;
        double length;
        KrGeVector3d normal;
    };
    // Most rows are 3-4-5 triangles, so the expected lengths are known without computing them. The
    // square of 3e200 would be 9e400, above the largest double, and that of 3e-200 would underflow
    // to zero, so summing plain squares gives infinity or 0 here. The row of three 1e308 has
    // length 1.73e308, which still just fits.
    const Row rows[] = {
        {{1, 2, 2}, 3, {1.0 / 3, 2.0 / 3, 2.0 / 3}},
        {{3e200, 4e200, 0}, 5e200, {0.6, 0.8, 0}},
        {{0, -3e307, 4e307}, 5e307, {0, -0.6, 0.8}},
        {{1e308, 1e308, 1e308}, std::sqrt(3.0) * 1e308, {third, third, third}},
        {{-DBL_MAX, 0, 0}, DBL_MAX, {-1, 0, 0}},
        {{3e-200, 0, 4e-200}, 5e-200, {3e-200, 0, 4e-200}}, // of zero length for the tolerance: kept
        {{0, 1e-320, 0}, 1e-320, {0, 1e-320, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.v.x << " " << row.v.y << " " << row.v.z);
        EXPECT_DOUBLE_EQ(row.v.length(), row.length);
        EXPECT_TRUE(row.v.normal().isEqualTo(row.normal));
        // normalize() changes the vector it is called on, so it works on a copy of the const row.
        KrGeVector3d normalized = row.v;
        EXPECT_TRUE(normalized.normalize().isEqualTo(row.normal));
    }
    // A length beyond the largest double is infinite; the direction is still there.
    EXPECT_EQ(KrGeVector3d(DBL_MAX, DBL_MAX, 0).length(), std::numeric_limits<double>::infinity());
    // The length of this vector is infinite, and dividing by it would give zeros. The components
    // have to be brought into range before the length is taken.
    EXPECT_TRUE(KrGeVector3d(DBL_MAX, -DBL_MAX, 0).normal().isEqualTo({std::sqrt(0.5), -std::sqrt(0.5), 0}));
    // A vector without a direction is returned as it is.
    const double inf = std::numeric_limits<double>::infinity();
    // Dividing by the infinite length would turn x into NaN and y into 0, so the exact checks on
    // both show that no division took place.
    const KrGeVector3d infinite(-inf, 1, 0);
    EXPECT_EQ(infinite.normal().x, -inf);
    EXPECT_EQ(infinite.normal().y, 1.0);
    EXPECT_DOUBLE_EQ(KrGePoint3d(1e300, 0, 0).distanceTo(KrGePoint3d(-1e300, 0, 0)), 2e300);
    EXPECT_DOUBLE_EQ(KrGePoint3d(0, 1e-300, 0).distanceTo(KrGePoint3d(0, 0, 0)), 1e-300);
}

TEST(HugeAndTinyCoordinates, AnglesBetweenHugeVectors) {
    // The dot product of these two would be 1e616, so the angle cannot come from the raw
    // components.
    const KrGeVector3d a(1e308, 0, 0), b(1e308, 1e308, 0);
    EXPECT_DOUBLE_EQ(a.angleTo(b), std::numbers::pi / 4);
    // Counterclockwise about +Z, the way from b at 45 degrees to a at 0 degrees is 315 degrees,
    // hence a full turn less pi/4. The reference vector is huge too, as its length must not
    // influence the result.
    EXPECT_DOUBLE_EQ(b.angleTo(a, KrGeVector3d(0, 0, 1e308)), 2 * std::numbers::pi - std::numbers::pi / 4);
    EXPECT_TRUE(a.isParallelTo(KrGeVector3d(-3e300, 0, 0)));
    EXPECT_TRUE(a.isPerpendicularTo(KrGeVector3d(0, 1e300, 0)));
    EXPECT_TRUE(KrGeVector3d(0, 0, 1e308).perpVector().isEqualTo(KrGeVector3d::kXAxis));
}

TEST(HugeAndTinyCoordinates, ArcsKeepTheirDirections) {
    const KrGeCircArc3d arc(KrGePoint3d(1, 1, 0), KrGeVector3d(0, 3e300, 4e300), KrGeVector3d(1e308, 0, 0), 4,
                            0, std::numbers::pi);
    EXPECT_TRUE(arc.normal().isEqualTo({0, 0.6, 0.8}));
    EXPECT_TRUE(arc.refVec().isEqualTo(KrGeVector3d::kXAxis));
    // The second direction has length 2.1e308, which is itself above the largest double, although
    // each component fits.
    const KrGeEllipArc3d ellipse(KrGePoint3d(), KrGeVector3d(1e300, 1e300, 0),
                                 KrGeVector3d(-1.5e308, 1.5e308, 0), 6, 2);
    const double half = std::sqrt(0.5);
    EXPECT_TRUE(ellipse.majorAxis().isEqualTo({half, half, 0}));
    EXPECT_TRUE(ellipse.minorAxis().isEqualTo({-half, half, 0}));
    EXPECT_TRUE(ellipse.normal().isEqualTo(KrGeVector3d::kZAxis));
}

TEST(HugeAndTinyCoordinates, HugeAnglesKeepTheEndAtOrAboveTheStart) {
    // Neighbouring doubles near 1e17 are 16 apart, so adding one turn of 6.28 rounds back to the
    // same number. An end angle cannot be lifted past such a start turn by turn, which is why
    // equality is accepted below.
    for (double start : {3.776309179417581e+289, 1e17, -1e300}) {
        SCOPED_TRACE(start);
        const KrGeCircArc3d arc(KrGePoint3d(), KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 1, start,
                                8.9e-313);
        EXPECT_GE(arc.endAng(), arc.startAng());
        KrGeEllipArc3d ellipse(KrGePoint3d(), KrGeVector3d::kXAxis, KrGeVector3d::kYAxis, 2, 1);
        // For the start -1e300 the end becomes 1e300, the 1.0 being lost in rounding; for the
        // positive starts it lies far below the start and has to be raised.
        ellipse.setAngles(start, -start - 1.0);
        EXPECT_GE(ellipse.endAng(), ellipse.startAng());
    }
}

TEST(HugeAndTinyCoordinates, DirectionsThatAreNotFiniteGiveTheDefaultAxes) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const KrGeCircArc3d arc(KrGePoint3d(), KrGeVector3d(nan, 0, 1), KrGeVector3d(inf, 1, 0), 2, 0, 1);
    EXPECT_TRUE(arc.normal().isEqualTo(KrGeVector3d::kZAxis));
    EXPECT_TRUE(arc.refVec().isEqualTo(KrGeVector3d::kXAxis));
    const KrGeEllipArc3d ellipse(KrGePoint3d(), KrGeVector3d(-inf, 1e-300, 0), KrGeVector3d(0, nan, 0), 2, 1);
    EXPECT_TRUE(ellipse.majorAxis().isEqualTo(KrGeVector3d::kXAxis));
    EXPECT_TRUE(ellipse.minorAxis().isEqualTo(KrGeVector3d::kYAxis));
}

TEST(HugeAndTinyCoordinates, ArcsThroughThreePoints) {
    // Scale 1 is the ordinary case that the two huge ones must match.
    for (double scale : {1.0, 1e200, 1e300}) {
        SCOPED_TRACE(scale);
        KrGeCircArc3d arc;
        // The points lie at 0, 90 and 180 degrees on a circle of radius 2 * scale in the plane z =
        // scale. Their order is counterclockwise seen from +Z, which gives the normal +Z and a
        // sweep of pi.
        ASSERT_TRUE(arc.set(KrGePoint3d(2 * scale, 0, scale), KrGePoint3d(0, 2 * scale, scale),
                            KrGePoint3d(-2 * scale, 0, scale)));
        EXPECT_TRUE(nearlyEqual(arc.center(), KrGePoint3d(0, 0, scale), scale));
        EXPECT_NEAR(arc.radius(), 2 * scale, 1e-12 * scale);
        EXPECT_NEAR(arc.endAng() - arc.startAng(), std::numbers::pi, 1e-12);
        EXPECT_TRUE(arc.normal().isEqualTo(KrGeVector3d::kZAxis));
    }
}

TEST(HugeAndTinyCoordinates, TransformsOfHugeArcs) {
    const KrGeMatrix3d turn = KrGeMatrix3d::rotation(std::numbers::pi / 6, KrGeVector3d::kZAxis);
    KrGeEllipArc3d ellipse(KrGePoint3d(), KrGeVector3d::kXAxis, KrGeVector3d::kYAxis, 1e200, 5e199);
    ellipse.transformBy(turn);
    EXPECT_DOUBLE_EQ(ellipse.majorRadius(), 1e200);
    EXPECT_DOUBLE_EQ(ellipse.minorRadius(), 5e199);
    EXPECT_TRUE(
        ellipse.majorAxis().isEqualTo({std::cos(std::numbers::pi / 6), std::sin(std::numbers::pi / 6), 0}));
    KrGeCircArc3d circle(KrGePoint3d(), KrGeVector3d::kZAxis, 1e200);
    // A uniform scaling and a rotation commute, so the order of the product does not matter here.
    circle.transformBy(KrGeMatrix3d::scaling(4) * turn);
    EXPECT_DOUBLE_EQ(circle.radius(), 4e200);
    EXPECT_TRUE(
        circle.refVec().isEqualTo({std::cos(std::numbers::pi / 6), std::sin(std::numbers::pi / 6), 0}));
    EXPECT_TRUE(circle.normal().isEqualTo(KrGeVector3d::kZAxis));
}

TEST(HugeAndTinyCoordinates, PlanesAndLines) {
    for (double scale : {1.0, 1e300, 1e-200}) {
        SCOPED_TRACE(scale);
        // Dividing the equation by scale leaves z - 2 = 0 for each of the three values. With
        // 1e-200 the normal is far below the vector tolerance and still has to define the plane.
        const KrGePlane plane(0, 0, scale, -2 * scale); // z = 2
        EXPECT_TRUE(plane.closestPointTo({1, 1, 5}).isEqualTo({1, 1, 2}));
        const KrGeLine3d line(KrGePoint3d::kOrigin, KrGeVector3d(scale, 0, 0));
        EXPECT_TRUE(line.closestPointTo({5, 3, 0}).isEqualTo({5, 0, 0}));
        EXPECT_DOUBLE_EQ(line.distanceTo({5, 3, 0}), 3.0);
    }
}

} // namespace
