// The platform polyline: a curve of type 1001 with straight and bulged segments.
#include "krsPline3d.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Corners run counterclockwise from the origin with sides of 2. Left open, the shape has three
// sides; closing it adds the one from (0,2) back to (0,0) without a fifth vertex.
krsPline3d Square(bool closed) {
    krsPline3d p;
    p.addVertex(KrGePoint3d(0, 0, 0));
    p.addVertex(KrGePoint3d(2, 0, 0));
    p.addVertex(KrGePoint3d(2, 2, 0));
    p.addVertex(KrGePoint3d(0, 2, 0));
    p.setClosed(closed);
    return p;
}

TEST(krsPline3d, IsACurveOfType1001) {
    const krsPline3d p;
    EXPECT_EQ(static_cast<int>(p.type()), 1001);
    EXPECT_TRUE(p.isKindOf(KrGe::kCurve3d));
    // With no vertices there is no segment to evaluate, and the origin is the agreed answer.
    EXPECT_EQ(p.evalPoint(0.5), KrGePoint3d(0, 0, 0));
}

TEST(krsPline3d, ParametersRunOneBySegment) {
    const krsPline3d open = Square(false);
    const krsPline3d closed = Square(true);
    EXPECT_EQ(open.numSegments(), 3);
    EXPECT_EQ(closed.numSegments(), 4);
    EXPECT_DOUBLE_EQ(closed.interval().upperBound(), 4.0);
    // The whole part of a parameter picks the segment and the fraction the place along it: 2.5 is
    // the middle of the side from (2,2) to (0,2), so (1,2). Parameters outside the interval stop
    // at its ends. Thus 3.5 gives the last vertex on the open square, which ends at 3, but (0,1)
    // on the closed one, and 9.0 gives (0,0) there, the end at 4.
    const struct {
        double param;
        KrGePoint3d open;
        KrGePoint3d closed;
    } rows[] = {{0.0, {0, 0, 0}, {0, 0, 0}}, {0.5, {1, 0, 0}, {1, 0, 0}},  {2.5, {1, 2, 0}, {1, 2, 0}},
                {3.5, {0, 2, 0}, {0, 1, 0}}, {-1.0, {0, 0, 0}, {0, 0, 0}}, {9.0, {0, 2, 0}, {0, 0, 0}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.param);
        EXPECT_TRUE(open.evalPoint(row.param).isEqualTo(row.open));
        EXPECT_TRUE(closed.evalPoint(row.param).isEqualTo(row.closed));
    }
    EXPECT_NEAR(open.length(), 6.0, 1e-6);
}

// A bulge belongs to the vertex its segment starts from and is the tangent of a quarter of the
// arc's angle: 1 means 180 degrees. The chord of 2 then gives radius 1 and length pi.
TEST(krsPline3d, BulgeOneIsAHalfCircleCounterclockwise) {
    krsPline3d p;
    p.addVertex(KrGePoint3d(0, 0, 0), 1.0);
    p.addVertex(KrGePoint3d(2, 0, 0));
    // Counterclockwise about +Z from (0,0) to (2,0): the arc passes below the chord.
    EXPECT_TRUE(p.evalPoint(0.5).isEqualTo(KrGePoint3d(1, -1, 0), KrGeTol(1e-9, 1e-9)));
    EXPECT_NEAR(p.length(), krsge::kGePi, 1e-6);
    // A mirror turns it clockwise: the bulge changes sign and the arc follows its points.
    KrGeMatrix3d mirror;
    // Only y is negated, the rest stays identity, so the arc's middle moves from (1,-1) to (1,1).
    mirror.entry[1][1] = -1.0;
    p.transformBy(mirror);
    EXPECT_DOUBLE_EQ(p.bulgeAt(0), -1.0);
    EXPECT_TRUE(p.evalPoint(0.5).isEqualTo(KrGePoint3d(1, 1, 0), KrGeTol(1e-9, 1e-9)));
}

TEST(krsPline3d, LengthsRunSegmentBySegmentAcrossCornersAndArcs) {
    krsPline3d p; // the open square with its second side, (2,0) to (2,2), a half circle of radius 1
    p.addVertex(KrGePoint3d(0, 0, 0));
    p.addVertex(KrGePoint3d(2, 0, 0), 1.0);
    p.addVertex(KrGePoint3d(2, 2, 0));
    p.addVertex(KrGePoint3d(0, 2, 0));
    const double half = krsge::kGePi;
    // Whole segments are summed and the two end pieces added: 0.5 to 2.5 is 1 + pi + 1. Swapped
    // ends give the same positive length, as 3 to 0 shows. Ends outside the range are cut to it
    // first, so -2 to 0.5 counts from 0 and 2.5 to 9 stops at 3, each giving 1.
    const struct {
        double from, to, length;
    } rows[] = {{0, 3, 4 + half},
                {0.5, 1, 1},
                {0.5, 2.5, 1 + half + 1},
                {1.25, 1.75, half / 2},
                {3, 0, 4 + half},
                {-2, 0.5, 1},
                {2.5, 9, 1},
                {1, 1, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << ".." << row.to);
        EXPECT_NEAR(p.length(row.from, row.to), row.length, 1e-12);
    }
}

TEST(krsPline3d, CopiesAreIndependentAndEqual) {
    krsPline3d a = Square(true);
    // The caller owns what copy() returns, hence the unique_ptr.
    std::unique_ptr<KrGeEntity3d> clone(a.copy());
    EXPECT_TRUE(clone->isEqualTo(a));
    krsPline3d b(a);
    b.addVertex(KrGePoint3d(5, 5, 5));
    EXPECT_EQ(a.numVerts(), 4);
    EXPECT_FALSE(b.isEqualTo(a));
}

} // namespace
