// Points, vectors, intervals and the tolerance rules.
#include "KrGeL.h"

#include <numbers>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Restores the library's global tolerance after a test changed it.
class GlobalTolGuard {
public:
    // The guard has to be constructed before the test changes gTol, as it saves the value found at
    // that moment. The destructor also runs when a failed ASSERT leaves the test early, so later
    // tests in the process keep the usual tolerance.
    GlobalTolGuard() : mSaved(KrGeContext::gTol) {}
    ~GlobalTolGuard() { KrGeContext::gTol = mSaved; }

private:
    KrGeTol mSaved;
};

TEST(KrGeTol, DefaultsAndSetters) {
    KrGeTol tol;
    EXPECT_EQ(tol.equalPoint(), 1e-10);
    EXPECT_EQ(tol.equalVector(), 1e-12);
    tol.setEqualPoint(0.5);
    tol.setEqualVector(0.25);
    EXPECT_EQ(tol.equalPoint(), 0.5);
    EXPECT_EQ(tol.equalVector(), 0.25);
}

TEST(KrGeTol, PointsAreEqualWithinTheEqualPointDistance) {
    const KrGeTol tol(1e-3, 1e-6);
    struct Row {
        KrGePoint3d other;
        bool equal;
    };
    // A distance of exactly 1e-3 still counts as equal. In the last row both offsets are below the
    // tolerance on their own, which shows that the distance is compared and not each coordinate.
    const Row rows[] = {
        {{0, 0, 0}, true},        {{1e-3, 0, 0}, true},     {{0, 0, -0.99e-3}, true},
        {{1.01e-3, 0, 0}, false}, {{8e-4, 8e-4, 0}, false}, // distance 1.13e-3
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.other.x << " " << row.other.y << " " << row.other.z);
        EXPECT_EQ(KrGePoint3d::kOrigin.isEqualTo(row.other, tol), row.equal);
        EXPECT_EQ(row.other.isEqualTo(KrGePoint3d::kOrigin, tol), row.equal);
    }
}

TEST(KrGeTol, VectorRulesUseTheEqualVectorValue) {
    // The two values differ so that a mix-up shows: the deviation 1e-5 used below is within the
    // point value 1e-3 but beyond the vector value 1e-6, and must be refused.
    const KrGeTol tol(1e-3, 1e-6);
    const KrGeVector3d x = KrGeVector3d::kXAxis;
    EXPECT_TRUE(x.isEqualTo({1 + 1e-7, 0, 0}, tol));
    EXPECT_FALSE(x.isEqualTo({1 + 1e-5, 0, 0}, tol));
    EXPECT_TRUE(x.isParallelTo({-5, 1e-7, 0}, tol)); // opposite directions are parallel
    // The deviation is measured on directions, not raw components: 1e-4 over a length of 5 is
    // 2e-5, still above 1e-6, while 1e-7 over 5 is 2e-8 and passes.
    EXPECT_FALSE(x.isParallelTo({5, 1e-4, 0}, tol));
    EXPECT_TRUE(x.isCodirectionalTo({5, 1e-7, 0}, tol));
    EXPECT_FALSE(x.isCodirectionalTo({-5, 0, 0}, tol));
    EXPECT_TRUE(x.isPerpendicularTo({1e-7, 3, 0}, tol));
    EXPECT_FALSE(x.isPerpendicularTo({1e-4, 3, 0}, tol));
    EXPECT_TRUE(KrGeVector3d(1e-7, 0, 0).isZeroLength(tol));
    EXPECT_FALSE(KrGeVector3d(1e-5, 0, 0).isZeroLength(tol));
    // Zero vectors are neither parallel nor perpendicular to anything.
    EXPECT_FALSE(KrGeVector3d().isParallelTo(x, tol));
    // The dot product with a zero vector is 0, which would pass for a right angle if zero length
    // were not ruled out.
    EXPECT_FALSE(KrGeVector3d().isPerpendicularTo(x, tol));
}

TEST(KrGeTol, GlobalToleranceIsTheDefaultOfComparisons) {
    GlobalTolGuard guard;
    // The points are 1e-6 apart: more than the default 1e-10, less than the 1e-5 set below.
    const KrGePoint3d a(1, 2, 3), b(1, 2, 3 + 1e-6);
    EXPECT_TRUE(a != b);
    KrGeContext::gTol.setEqualPoint(1e-5);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.isEqualTo(b));
    // A newly built KrGeTol holds the built-in defaults, not the changed global values, and an
    // explicit tolerance overrides the global one.
    EXPECT_FALSE(a.isEqualTo(b, KrGeTol()));
}

TEST(KrGeVector3d, Arithmetic) {
    const KrGeVector3d a(1, 2, 3), b(-2, 0.5, 4);
    EXPECT_EQ(a.dotProduct(b), -2 + 1 + 12);
    // The product is (6.5, -10, 4.5); its dot product with a is 6.5 - 20 + 13.5 = 0, as it must be
    // for a perpendicular vector.
    const KrGeVector3d c = a.crossProduct(b);
    EXPECT_DOUBLE_EQ(c.x, 2 * 4 - 3 * 0.5);
    EXPECT_DOUBLE_EQ(c.y, 3 * -2 - 1 * 4);
    EXPECT_DOUBLE_EQ(c.z, 1 * 0.5 - 2 * -2);
    EXPECT_NEAR(c.dotProduct(a), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(KrGeVector3d(3, 4, 12).length(), 13.0);
    EXPECT_TRUE(KrGeVector3d(3, 4, 12).normal().isUnitLength());
    EXPECT_EQ((a * 2).z, 6.0);
    EXPECT_EQ((a / 2).y, 1.0);
    EXPECT_EQ((-a).x, -1.0);
    // A zero vector has no direction: normal() returns it unchanged.
    EXPECT_EQ(KrGeVector3d().normal().length(), 0.0);
}

TEST(KrGeVector3d, AngleToWithReferenceRunsCounterclockwise) {
    struct Row {
        KrGeVector3d to;
        double angle;
    };
    // Without a reference, +Y and -Y are both pi/2 away from X. The reference axis tells them
    // apart, and the result covers the whole turn from 0 up to 2 pi.
    const Row rows[] = {{{1, 0, 0}, 0.0},
                        {{0, 1, 0}, std::numbers::pi / 2},
                        {{-1, 0, 0}, std::numbers::pi},
                        {{0, -1, 0}, 1.5 * std::numbers::pi},
                        {{1, 1, 0}, std::numbers::pi / 4},
                        {{1, -1, 0}, 1.75 * std::numbers::pi}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.angle);
        EXPECT_NEAR(KrGeVector3d::kXAxis.angleTo(row.to, KrGeVector3d::kZAxis), row.angle, 1e-12);
        // Seen from the other side the turn goes the other way.
        const double mirrored = row.angle == 0.0 ? 0.0 : 2 * std::numbers::pi - row.angle;
        // For +Y the mirrored angle is 2 pi - pi/2 = 1.5 pi. Equal directions stay at 0 from both
        // sides instead of becoming a full turn.
        EXPECT_NEAR(KrGeVector3d::kXAxis.angleTo(row.to, -KrGeVector3d::kZAxis), mirrored, 1e-12);
    }
}

TEST(KrGeVector3d, PerpVectorFollowsTheArbitraryAxisRule) {
    struct Row {
        KrGeVector3d normal;
        KrGeVector3d expected;
    };
    // Two rules are needed because world Z x N vanishes when N lies along Z. For N = -Z, Y x N
    // gives -X; for N = Y, Z x N gives -X as well.
    const Row rows[] = {
        {{0, 0, 1}, {1, 0, 0}}, // near Z: world Y x N
        {{0, 0, -1}, {-1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}}, // otherwise: world Z x N
        {{0, 1, 0}, {-1, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.normal.x << " " << row.normal.y << " " << row.normal.z);
        const KrGeVector3d p = row.normal.perpVector();
        EXPECT_TRUE(p.isEqualTo(row.expected, KrGeTol(1e-10, 1e-12)));
        EXPECT_NEAR(p.dotProduct(row.normal), 0.0, 1e-15);
    }
}

TEST(KrGePoint3d, ArithmeticAndDistance) {
    const KrGePoint3d p(1, 2, 3), q(4, 6, 3);
    EXPECT_DOUBLE_EQ(p.distanceTo(q), 5.0);
    const KrGeVector3d d = q - p;
    EXPECT_EQ(d.x, 3.0);
    EXPECT_TRUE((p + d).isEqualTo(q));
    EXPECT_TRUE((q - d).isEqualTo(p));
    KrGePoint3d r = p;
    // The offset from the centre (1, 1, 1) is (0, 1, 2); doubled and added back it gives (1, 3,
    // 5).
    r.scaleBy(2, KrGePoint3d(1, 1, 1));
    EXPECT_TRUE(r.isEqualTo({1, 3, 5}));
    KrGePoint3d turned(2, 0, 5);
    // Relative to the centre the point is (1, 0, 5); a quarter turn about Z makes that (0, 1, 5),
    // hence (1, 1, 5).
    turned.rotateBy(std::numbers::pi / 2, KrGeVector3d::kZAxis, KrGePoint3d(1, 0, 0));
    EXPECT_TRUE(turned.isEqualTo({1, 1, 5}, KrGeTol(1e-12, 1e-12)));
    EXPECT_TRUE(KrGePoint3d(3, 4, 5).orthoProject(KrGePlane::kXYPlane).isEqualTo({3, 4, 0}));
}

TEST(KrGePoint2d, Basics) {
    const KrGePoint2d p(1, 1);
    EXPECT_DOUBLE_EQ(p.distanceTo({4, 5}), 5.0);
    // The angle is counted from 0 up to 2 pi, so straight down is 1.5 pi and not -pi/2.
    EXPECT_NEAR(KrGeVector2d(0, -1).angle(), 1.5 * std::numbers::pi, 1e-15);
    KrGePoint2d q(3, 1);
    q.rotateBy(std::numbers::pi / 2, p);
    EXPECT_TRUE(q.isEqualTo({1, 3}, KrGeTol(1e-12, 1e-12)));
    EXPECT_TRUE(KrGeVector2d(3, 4).normal().isEqualTo({0.6, 0.8}));
}

TEST(KrGeInterval, BoundsAndContainment) {
    // Bounds given in the wrong order are swapped, so the length is not negative.
    const KrGeInterval bounded(3, 1);
    EXPECT_EQ(bounded.lowerBound(), 1.0);
    EXPECT_EQ(bounded.upperBound(), 3.0);
    EXPECT_EQ(bounded.length(), 2.0);
    EXPECT_TRUE(bounded.contains(1.0) && bounded.contains(3.0) && !bounded.contains(3.001));
    KrGeInterval below;
    // The flag true makes 0.0 the lower bound and leaves the upper side open.
    below.set(true, 0.0);
    EXPECT_TRUE(below.isBoundedBelow() && !below.isBoundedAbove() && !below.isBounded());
    EXPECT_TRUE(below.contains(1e300) && !below.contains(-1.0));
    // A length of -1 marks an interval that is not bounded, so callers have to rule that out
    // before calculating with the length.
    EXPECT_EQ(below.length(), -1.0);
    EXPECT_TRUE(KrGeInterval().isUnBounded());
}

} // namespace
