// The entity host's small geometry helpers: signed angles, line coefficients, the intersection of two
// lines with its parallel threshold, and platform points as host points.
#include "entities/KrsEntityHostHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(EntityHostHelpers, AnglesAreBroughtIntoMinusPiToPiByWholeTurns) {
    const struct {
        const char* name;
        double angle, expected;
    } rows[] = {{"3 pi", 3 * kPi, kPi}, {"-3 pi", -3 * kPi, -kPi}, {"7 pi / 2", 3.5 * kPi, -kPi / 2},
                {"pi stays", kPi, kPi}, {"-pi stays", -kPi, -kPi}, {"inside", 1.0, 1.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(krsNormalizeAngleSigned(row.angle), row.expected, 1e-12);
    }
}

TEST(EntityHostHelpers, LinesThroughTwoPointsIntersectUnlessNearlyParallel) {
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    krsLineCoefficients(KrGePoint3d(0, 0, 5), KrGePoint3d(4, 4, -1), a, b, c); // y = x, z not used
    EXPECT_DOUBLE_EQ(a, -4);
    EXPECT_DOUBLE_EQ(b, 4);
    EXPECT_DOUBLE_EQ(c, 0);
    krsLineCoefficients(KrGePoint3d(0, 2, 0), KrGePoint3d(2, 0, 0), d, e, f); // x + y = 2
    KrGePoint3d crossing(9, 9, 9);
    ASSERT_TRUE(krsIntersectLines(crossing, a, b, c, d, e, f));
    EXPECT_NEAR(crossing.x, 1, 1e-12);
    EXPECT_NEAR(crossing.y, 1, 1e-12);
    EXPECT_EQ(crossing.z, 0);

    KrGePoint3d untouched(9, 9, 9);
    // a*e - b*d = 5e-5: not exactly parallel, yet counted as parallel.
    EXPECT_FALSE(krsIntersectLines(untouched, 1, 0, 0, 0, 5e-5, 1));
    EXPECT_EQ(untouched, KrGePoint3d(9, 9, 9));
}

TEST(EntityHostHelpers, PlatformPointsBecomeTheSameHostPointsInOrder) {
    KrsArray<KrGePoint3d> points;
    AcGePoint3dArray host{AcGePoint3d(7, 7, 7)};
    krsToAcGePoint3dArray(host, points);
    EXPECT_TRUE(host.empty());
    points.Add(KrGePoint3d(1, 2, 3));
    points.Add(KrGePoint3d(-4, 5, 6));
    krsToAcGePoint3dArray(host, points);
    EXPECT_EQ(host, (AcGePoint3dArray{AcGePoint3d(1, 2, 3), AcGePoint3d(-4, 5, 6)}));
}

} // namespace
