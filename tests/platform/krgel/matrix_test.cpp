// Matrix products, inverses and the standard transformations.
#include "KrGeL.h"

#include <numbers>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const KrGeTol kMatrixTight(1e-9, 1e-9);

// A matrix with no special structure, but with the bottom row (0, 0, 0, 1) of an affine map. Its
// determinant is 2 * 3 - 1 * (-1 - 1) = 8, so it can be inverted.
KrGeMatrix3d general() {
    KrGeMatrix3d m;
    const double values[4][4] = {{2, 1, 0, 5}, {-1, 3, 2, -4}, {0.5, 0, 1, 2}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m(r, c) = values[r][c];
    return m;
}

TEST(KrGeMatrix3d, DefaultIsIdentity) {
    const KrGeMatrix3d m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m(r, c), r == c ? 1.0 : 0.0);
    EXPECT_TRUE(m.isEqualTo(KrGeMatrix3d::kIdentity));
    KrGeMatrix3d t = KrGeMatrix3d::translation({1, 2, 3});
    // The call resets the matrix in place and returns it, which lets the result be compared
    // directly.
    EXPECT_TRUE(t.setToIdentity().isEqualTo(KrGeMatrix3d::kIdentity));
}

TEST(KrGeMatrix3d, InverseTimesMatrixIsIdentity) {
    struct Row {
        const char* name;
        KrGeMatrix3d m;
    };
    // The rows include a mirroring, whose determinant is negative, so an inverse that accepts only
    // positive determinants would fail.
    const Row rows[] = {
        {"translation", KrGeMatrix3d::translation({1, -2, 3})},
        {"rotation", KrGeMatrix3d::rotation(0.7, {1, 2, 3}, {4, 5, 6})},
        {"scaling", KrGeMatrix3d::scaling(2.5, {1, 1, 1})},
        {"mirroring", KrGeMatrix3d::mirroring(KrGePlane({1, 2, 3}, KrGeVector3d(1, 1, 0)))},
        {"general", general()},
        {"product", KrGeMatrix3d::rotation(1.2, KrGeVector3d::kXAxis) * KrGeMatrix3d::scaling(0.25) *
                        KrGeMatrix3d::translation({9, 8, 7})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KrGeMatrix3d inverse;
        // The output starts as the identity, so going on after a failure would only compare
        // against a meaningless value.
        ASSERT_TRUE(row.m.inverse(inverse));
        // Both orders are checked, since the product of two matrices depends on the order of its
        // factors.
        EXPECT_TRUE((row.m * inverse).isEqualTo(KrGeMatrix3d::kIdentity, kMatrixTight));
        EXPECT_TRUE((inverse * row.m).isEqualTo(KrGeMatrix3d::kIdentity, kMatrixTight));
        EXPECT_TRUE(row.m.inverse().isEqualTo(inverse));
        EXPECT_NEAR(row.m.det() * inverse.det(), 1.0, 1e-9);
    }
}

TEST(KrGeMatrix3d, SingularMatrixHasNoInverse) {
    KrGeMatrix3d flat = KrGeMatrix3d::scaling(2);
    // Clearing the z scale leaves the determinant 2 * 2 * 0 = 0: all points fall onto z = 0 and
    // cannot be told apart again.
    flat(2, 2) = 0.0;
    // The output begins with a recognisable translation, because a default identity could not show
    // whether a failed call had written to it.
    KrGeMatrix3d out = KrGeMatrix3d::translation({1, 1, 1});
    EXPECT_FALSE(flat.inverse(out));
    EXPECT_TRUE(out.isEqualTo(KrGeMatrix3d::translation({1, 1, 1}))); // untouched
    EXPECT_TRUE(flat.isSingular());
    EXPECT_TRUE(flat.inverse().isEqualTo(flat)); // returned unchanged
    EXPECT_FALSE(KrGeMatrix3d().isSingular());
    EXPECT_EQ(flat.det(), 0.0);
}

TEST(KrGeMatrix3d, ProductAppliesTheRightFactorFirst) {
    const KrGeMatrix3d rotate = KrGeMatrix3d::rotation(std::numbers::pi / 2, KrGeVector3d::kZAxis);
    const KrGeMatrix3d move = KrGeMatrix3d::translation({10, 0, 0});
    const KrGePoint3d p(1, 0, 0);
    // The rotation takes (1, 0, 0) to (0, 1, 0), then the move adds 10 to x. In the other order
    // the point first goes to (11, 0, 0) and is then turned to (0, 11, 0).
    EXPECT_TRUE(((move * rotate) * p).isEqualTo({10, 1, 0}, kMatrixTight));
    EXPECT_TRUE(((rotate * move) * p).isEqualTo({0, 11, 0}, kMatrixTight));
    KrGeMatrix3d pre = rotate;
    // preMultBy puts its argument on the left, so the argument acts after the existing matrix;
    // postMultBy puts it on the right, so it acts before.
    pre.preMultBy(move);
    EXPECT_TRUE(pre.isEqualTo(move * rotate));
    KrGeMatrix3d post = rotate;
    post.postMultBy(move);
    EXPECT_TRUE(post.isEqualTo(rotate * move));
    // Vectors ignore the translation.
    EXPECT_TRUE(((move * rotate) * KrGeVector3d(1, 0, 0)).isEqualTo({0, 1, 0}, kMatrixTight));
}

TEST(KrGeMatrix3d, StandardTransformationsMovePoints) {
    struct Row {
        const char* name;
        KrGeMatrix3d m;
        KrGePoint3d from;
        KrGePoint3d to;
    };
    // The centred cases work on offsets. Scaling by 3 about (1, 0, 0) turns the offset (1, 1, 0)
    // of (2, 1, 0) into (3, 3, 0), giving (4, 3, 0). In the align row the point is one unit along
    // the source x axis, so it lands one unit along the target x axis, at (0, 1, 5).
    const Row rows[] = {
        {"translation", KrGeMatrix3d::translation({1, 2, 3}), {1, 1, 1}, {2, 3, 4}},
        {"rotation about centre",
         KrGeMatrix3d::rotation(std::numbers::pi, KrGeVector3d::kZAxis, {1, 1, 0}),
         {2, 1, 5},
         {0, 1, 5}},
        {"rotation about X",
         KrGeMatrix3d::rotation(std::numbers::pi / 2, KrGeVector3d::kXAxis),
         {0, 1, 0},
         {0, 0, 1}},
        {"scaling about centre", KrGeMatrix3d::scaling(3, {1, 0, 0}), {2, 1, 0}, {4, 3, 0}},
        {"point mirroring", KrGeMatrix3d::mirroring(KrGePoint3d(1, 1, 1)), {2, 3, 4}, {0, -1, -2}},
        {"plane mirroring",
         KrGeMatrix3d::mirroring(KrGePlane({0, 0, 2}, KrGeVector3d::kZAxis)),
         {1, 2, 5},
         {1, 2, -1}},
        {"align",
         KrGeMatrix3d::alignCoordSys({1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 5}, {0, 1, 0},
                                     {-1, 0, 0}, {0, 0, 1}),
         {2, 0, 0},
         {0, 1, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE((row.m * row.from).isEqualTo(row.to, kMatrixTight));
        // transformBy changes the point itself, so it works on a copy and the row stays usable for
        // the inverse check.
        KrGePoint3d p = row.from;
        EXPECT_TRUE(p.transformBy(row.m).isEqualTo(row.to, kMatrixTight));
        EXPECT_TRUE((row.m.inverse() * row.to).isEqualTo(row.from, kMatrixTight));
    }
}

TEST(KrGeMatrix3d, PlaneToWorldUsesTheArbitraryAxisFrame) {
    struct Row {
        KrGeVector3d normal;
    };
    // Under the arbitrary axis rule a normal close to the world Z axis takes its x axis from world
    // Y, and others from world Z. The normal (0.001, 0.001, 1) is close enough for the first case
    // without being exactly parallel.
    const Row rows[] = {{{0, 0, 1}}, {{0, 0, -1}}, {{1, 2, 3}}, {{0.001, 0.001, 1}}, {{0, 1, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.normal.x << " " << row.normal.y << " " << row.normal.z);
        const KrGeMatrix3d m = KrGeMatrix3d::planeToWorld(row.normal);
        KrGePoint3d origin;
        KrGeVector3d x, y, z;
        m.getCoordSystem(origin, x, y, z);
        EXPECT_TRUE(x.isEqualTo(row.normal.perpVector(), kMatrixTight));
        EXPECT_TRUE(z.isEqualTo(row.normal.normal(), kMatrixTight));
        // Taking y as z cross x makes the frame right-handed.
        EXPECT_TRUE(y.isEqualTo(z.crossProduct(x), kMatrixTight));
        EXPECT_TRUE(
            (KrGeMatrix3d::worldToPlane(row.normal) * m).isEqualTo(KrGeMatrix3d::kIdentity, kMatrixTight));
        EXPECT_TRUE(m.isUniScaledOrtho());
    }
    EXPECT_TRUE(KrGeMatrix3d::planeToWorld(KrGeVector3d::kZAxis).isEqualTo(KrGeMatrix3d::kIdentity));
    const KrGePlane plane(KrGePoint3d(0, 0, 7), KrGeVector3d::kZAxis);
    // The overload taking a plane also carries its origin, so height 0 in the plane becomes z = 7
    // in the world; the overload taking a normal only turns.
    EXPECT_TRUE((KrGeMatrix3d::planeToWorld(plane) * KrGePoint3d(1, 2, 0)).isEqualTo({1, 2, 7}));
    EXPECT_TRUE((KrGeMatrix3d::worldToPlane(plane) * KrGePoint3d(1, 2, 7)).isEqualTo({1, 2, 0}));
}

TEST(KrGeMatrix3d, CoordSystemRoundTripAndScale) {
    KrGeMatrix3d m;
    // The axes are perpendicular and all of length 2, a quarter turn combined with a uniform
    // scale, which is why scale() is 2 and the next check holds.
    m.setCoordSystem({1, 2, 3}, {0, 2, 0}, {-2, 0, 0}, {0, 0, 2});
    KrGePoint3d o;
    KrGeVector3d x, y, z;
    m.getCoordSystem(o, x, y, z);
    EXPECT_TRUE(o.isEqualTo({1, 2, 3}) && x.isEqualTo({0, 2, 0}) && y.isEqualTo({-2, 0, 0}) &&
                z.isEqualTo({0, 0, 2}));
    EXPECT_TRUE(m.translation().isEqualTo({1, 2, 3}));
    EXPECT_DOUBLE_EQ(m.scale(), 2.0);
    EXPECT_TRUE(m.isUniScaledOrtho());
    // Axes are stored as columns, so this changes the y axis from (-2, 0, 0) to (1, 0, 0). It is
    // now half as long as the others and the scale is no longer uniform.
    m(0, 1) = 1.0; // shear
    EXPECT_FALSE(m.isUniScaledOrtho());
    EXPECT_TRUE(m.transpose().transpose().isEqualTo(m));
}

} // namespace
