// The host's geometry library: the same core as the platform's under the host's names, with layouts
// identical to the platform types and a tolerance of its own.
#include "KrGeL.h"
#include "acge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// Holds the host's AcGe types against the platform's KrGe types and against values worked out by
// hand. The static assertions pin size, alignment and member offsets at compile time, which the
// casts and memory copies in the layout tests depend on. Later tests build the same curve in both
// libraries and compare the evaluated points byte for byte, then cover the 2d curves. The
// tolerance AcGeContext::gTol is global, so a test that changes it must put it back.
constexpr double kPi = 3.14159265358979323846;

// Equal size and alignment do not prove an equal member order, so the offsets of some members are
// checked separately below.
template <class A, class K> constexpr bool sameShape = sizeof(A) == sizeof(K) && alignof(A) == alignof(K);

static_assert(sameShape<AcGePoint3d, KrGePoint3d> && sameShape<AcGeVector3d, KrGeVector3d>);
static_assert(sameShape<AcGePoint2d, KrGePoint2d> && sameShape<AcGeVector2d, KrGeVector2d>);
static_assert(sameShape<AcGeMatrix3d, KrGeMatrix3d> && sameShape<AcGeTol, KrGeTol>);
static_assert(sameShape<AcGeLineSeg3d, KrGeLineSeg3d> && sameShape<AcGeCircArc3d, KrGeCircArc3d>);
static_assert(sameShape<AcGeEllipArc3d, KrGeEllipArc3d> && sameShape<AcGeNurbCurve3d, KrGeNurbCurve3d>);
static_assert(sameShape<AcGePlane, KrGePlane> && sameShape<AcGeNurbSurface, KrGeNurbSurface>);
// With the sizes equal, a matching offset for the last coordinate rules out extra data placed
// ahead of it on one side.
static_assert(offsetof(AcGePoint3d, z) == offsetof(KrGePoint3d, z) &&
              offsetof(AcGeVector3d, z) == offsetof(KrGeVector3d, z));
static_assert(offsetof(AcGePoint2d, y) == offsetof(KrGePoint2d, y));
static_assert(offsetof(AcGeMatrix3d, entry) == offsetof(KrGeMatrix3d, entry));
// Copying raw bytes into an object, as the memcpy calls below do, is defined only for trivially
// copyable types.
static_assert(std::is_trivially_copyable_v<AcGePoint3d> && std::is_trivially_copyable_v<AcGeMatrix3d>);
// Distinct types: passing a platform point where a host point is expected needs an explicit conversion.
static_assert(!std::is_same_v<AcGePoint3d, KrGePoint3d>);
// Checked once in each direction, for a point and for a vector, so that no implicit constructor or
// conversion operator can let the types mix silently.
static_assert(!std::is_convertible_v<KrGePoint3d, AcGePoint3d> &&
              !std::is_convertible_v<AcGeVector3d, KrGeVector3d>);

TEST(AcGeLayout, ReinterpretedPointsAndMatricesReadTheSameValues) {
    const KrGePoint3d kp(1.5, -2, 3.25);
    const AcGePoint3d& ap = reinterpret_cast<const AcGePoint3d&>(kp);
    EXPECT_EQ(ap.x, 1.5);
    EXPECT_EQ(ap.y, -2.0);
    EXPECT_EQ(ap.z, 3.25);
    const KrGePoint2d k2(4, 5);
    EXPECT_EQ(reinterpret_cast<const AcGePoint2d&>(k2).y, 5.0);

    const KrGeMatrix3d km = KrGeMatrix3d::rotation(0.3, KrGeVector3d(1, 2, 3), KrGePoint3d(4, 5, 6));
    AcGeMatrix3d am;
    // Casting to void* marks the raw write over a class object as intended.
    std::memcpy(static_cast<void*>(&am), &km, sizeof am); // the 128 bytes, as the gate copies them
    const AcGeMatrix3d expected = AcGeMatrix3d::rotation(0.3, AcGeVector3d(1, 2, 3), AcGePoint3d(4, 5, 6));
    EXPECT_TRUE(am.isEqualTo(expected));
    // The translation stays in the last column exactly.
    const KrGeMatrix3d moved = KrGeMatrix3d::translation(KrGeVector3d(0.1, 0.2, 0.3));
    std::memcpy(static_cast<void*>(&am), &moved, sizeof am);
    // Tells rows from columns: with the entries stored the other way round, the translation would
    // sit in the last row and these would read 0.
    EXPECT_EQ(am(0, 3), 0.1);
    EXPECT_EQ(am(1, 3), 0.2);
    EXPECT_EQ(am(2, 3), 0.3);
}

TEST(AcGeLayout, SameKindCodesAsThePlatform) {
    EXPECT_EQ(AcGeLineSeg3d().type(), KrGeLineSeg3d().type());
    // Plain numbers from here on: comparing the two libraries alone would miss a change made to
    // both.
    EXPECT_EQ(AcGeCircArc3d().type(), 11);
    EXPECT_EQ(AcGeEllipArc3d().type(), 17);
    EXPECT_EQ(AcGeLine3d().type(), 19);
    EXPECT_EQ(AcGeLineSeg3d().type(), 23);
    EXPECT_EQ(AcGeRay3d().type(), 27);
    EXPECT_EQ(AcGeNurbCurve3d().type(), 42);
    EXPECT_EQ(AcGe::kNurbCurve2d, KrGe::kNurbCurve2d);
}

TEST(AcGeContext, EachLibraryKeepsItsOwnTolerance) {
    // Saved because gTol outlives the test, and a tolerance of 0.5 would make later comparisons
    // pass wrongly.
    const AcGeTol savedHost = AcGeContext::gTol;
    const KrGeTol savedPlatform = KrGeContext::gTol;
    AcGeContext::gTol.setEqualPoint(0.5);
    EXPECT_EQ(KrGeContext::gTol.equalPoint(), savedPlatform.equalPoint());
    // The points lie 0.4 apart: equal under the host's 0.5, still different under the platform's
    // unchanged tolerance.
    EXPECT_TRUE(AcGePoint3d(0, 0, 0) == AcGePoint3d(0.4, 0, 0));
    EXPECT_FALSE(KrGePoint3d(0, 0, 0) == KrGePoint3d(0.4, 0, 0));
    AcGeContext::gTol = savedHost;
    EXPECT_FALSE(AcGePoint3d(0, 0, 0) == AcGePoint3d(0.4, 0, 0));
    KrGeContext::gTol = savedPlatform;
}

TEST(AcGeEntities, SameResultsAsThePlatformClasses) {
    const AcGeCircArc3d arc(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2, 0, kPi);
    const KrGeCircArc3d karc(KrGePoint3d(1, 1, 0), KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 2, 0, kPi);
    for (double t : {0.0, 0.7, 2.0, kPi}) {
        const AcGePoint3d p = arc.evalPoint(t);
        const KrGePoint3d q = karc.evalPoint(t);
        // Compares bits, with no tolerance: both libraries must do the same arithmetic in the same
        // order.
        EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0) << t;
    }

    const AcGeEllipArc3d quarter(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 2, 1, 0,
                                 kPi / 2);
    // A quarter of the perimeter of an ellipse with half axes 2 and 1.
    EXPECT_NEAR(quarter.length(), 2.4221120551369190496, 1e-10);

    std::unique_ptr<AcGeEntity3d> clone(arc.copy());
    EXPECT_TRUE(clone->isEqualTo(arc));
    clone->transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis));
    // The arc starts at (1 + 2, 1, 0) = (3, 1, 0); a quarter turn about the origin takes (x, y) to
    // (-y, x), which gives (-1, 3, 0). The cast holds because the clone is a circular arc, hence a
    // curve.
    EXPECT_TRUE(static_cast<AcGeCurve3d&>(*clone).evalPoint(0).isEqualTo({-1, 3, 0}));

    const AcGeVector3d scaled = 2.0 * AcGeVector3d(1, 2, 3); // the host's scalar product
    EXPECT_TRUE(scaled.isEqualTo({2, 4, 6}));
}

} // namespace

namespace {

TEST(AcGeNurbCurve3d, FitDataReadAnswersAStatusWithZeroForSuccess) {
    AcGeNurbCurve3d curve;
    AcGePoint3dArray points;
    AcGeTol tol;
    // Starts as true, so that the false expected below shows the read has written it.
    bool tangents = true;
    AcGeVector3d start, end;
    // A curve without fit data answers a non-zero status. Read as a bool this would look like
    // success, the reverse of the platform's answer.
    EXPECT_NE(curve.getFitData(points, tol, tangents, start, end), 0);
    ASSERT_TRUE(curve.setFitData(3, AcGePoint3dArray{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}));
    EXPECT_EQ(curve.getFitData(points, tol, tangents, start, end), 0);
    EXPECT_EQ(points.size(), 4u);
    // The fit was made from points alone, without end tangents.
    EXPECT_FALSE(tangents);
    // The platform's curve answers true for the same read.
    KrGeNurbCurve3d platform;
    ASSERT_TRUE(platform.setFitData(3, KrGePoint3dArray{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}));
    KrGePoint3dArray kpoints;
    KrGeTol ktol;
    KrGeVector3d ks, ke;
    EXPECT_TRUE(platform.getFitData(kpoints, ktol, tangents, ks, ke));
    // The same degree and points must give the same curve to the last bit, between the fit points
    // as well as at the ends.
    for (double t : {0.0, 0.3, 0.8, 1.0}) {
        const AcGePoint3d a = curve.evalPoint(t);
        const KrGePoint3d k = platform.evalPoint(t);
        EXPECT_EQ(std::memcmp(&a, &k, sizeof a), 0) << t;
    }
}

} // namespace

namespace {

// Passed explicitly where results carry rounding from sines and roots, so that those checks do not
// depend on the global tolerance.
const AcGeTol kTight2d(1e-9, 1e-9);

TEST(AcGeCurve2d, KindsAndBasicShapes) {
    const AcGeLineSeg2d seg(AcGePoint2d(1, 1), AcGePoint2d(4, 5));
    EXPECT_EQ(seg.type(), AcGe::kLineSeg2d);
    EXPECT_TRUE(seg.isKindOf(AcGe::kCurve2d) && seg.isKindOf(AcGe::kEntity2d));
    // The ends differ by (3, 4), so the length is 5. The parameter runs from 0 to 1, and 0.5 gives
    // the midpoint (2.5, 3).
    EXPECT_DOUBLE_EQ(seg.length(), 5.0);
    EXPECT_TRUE(seg.evalPoint(0.5).isEqualTo({2.5, 3}));

    const AcGeEllipArc2d ellipse(AcGePoint2d(0, 0), AcGeVector2d(1, 0), AcGeVector2d(0, 1), 2, 1, 0, kPi / 2);
    EXPECT_EQ(ellipse.type(), AcGe::kEllipArc2d);
    EXPECT_NEAR(ellipse.length(), 2.4221120551369190496, 1e-10);
    EXPECT_FALSE(ellipse.isClockWise());
    // The minor axis is turned to (0, -1), which reverses the sense of rotation: at a quarter turn
    // the point is one minor radius along it, (0, -1).
    const AcGeEllipArc2d turnedBack(AcGePoint2d(0, 0), AcGeVector2d(1, 0), AcGeVector2d(0, -1), 2, 1, 0,
                                    kPi / 2);
    EXPECT_TRUE(turnedBack.isClockWise());
    EXPECT_TRUE(turnedBack.evalPoint(kPi / 2).isEqualTo({0, -1}, kTight2d));
}

TEST(AcGeCircArc2d, ClockwiseArcsTurnTheOtherWay) {
    const AcGeCircArc2d ccw(AcGePoint2d(1, 1), 2, 0, kPi / 2);
    // Angles are measured in the direction of turning, so the same range from 0 to 90 degrees ends
    // below the centre, at (1, 1 - 2), and not above it, at (1, 1 + 2). The length stays positive:
    // 2 * pi / 2 = pi.
    const AcGeCircArc2d cw(AcGePoint2d(1, 1), 2, 0, kPi / 2, AcGeVector2d::kXAxis, true);
    EXPECT_EQ(ccw.type(), AcGe::kCircArc2d);
    EXPECT_FALSE(ccw.isClockWise());
    EXPECT_TRUE(cw.isClockWise());
    EXPECT_TRUE(ccw.endPoint().isEqualTo({1, 3}, kTight2d));
    EXPECT_TRUE(cw.endPoint().isEqualTo({1, -1}, kTight2d));
    EXPECT_NEAR(cw.length(), kPi, 1e-12);
}

TEST(AcGeCircArc2d, FromEndPointsAndBulge) {
    struct Row {
        double bulge;
        AcGePoint2d center;
        double radius;
        bool clockwise;
        AcGePoint2d middle; // the point halfway along the arc
    };
    // A bulge is the tangent of a quarter of the arc's angle: 90 / 4 = 22.5 degrees, which is pi /
    // 8.
    const double quarter = std::tan(kPi / 8); // 90 degrees
    // All rows share the chord from (0, 0) to (2, 0); a positive bulge turns counterclockwise. For
    // 90 degrees the radius is 1 / sin(45) = sqrt(2) and the centre lies 1 above the chord, so the
    // middle is at 1 - sqrt(2). For 270 degrees the bulge is tan(67.5) = 1 / tan(22.5), and the
    // centre moves to the other side.
    const Row rows[] = {
        {1.0, {1, 0}, 1.0, false, {1, -1}}, // half circle below the chord, counterclockwise
        {-1.0, {1, 0}, 1.0, true, {1, 1}},  // the other half
        {quarter, {1, 1}, std::sqrt(2.0), false, {1, 1 - std::sqrt(2.0)}},
        {-quarter, {1, -1}, std::sqrt(2.0), true, {1, -1 + std::sqrt(2.0)}},
        {1.0 / quarter, {1, -1}, std::sqrt(2.0), false, {1, -1 - std::sqrt(2.0)}}, // 270 degrees
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bulge);
        AcGeCircArc2d arc;
        ASSERT_TRUE(arc.set(AcGePoint2d(0, 0), AcGePoint2d(2, 0), row.bulge));
        EXPECT_TRUE(arc.center().isEqualTo(row.center, kTight2d));
        EXPECT_NEAR(arc.radius(), row.radius, 1e-12);
        EXPECT_EQ(arc.isClockWise(), row.clockwise);
        EXPECT_TRUE(arc.startPoint().isEqualTo({0, 0}, kTight2d));
        EXPECT_TRUE(arc.endPoint().isEqualTo({2, 0}, kTight2d));
        // The mean of the two angles lies on the arc itself, which tells the chosen arc from the
        // rest of its circle.
        EXPECT_TRUE(arc.evalPoint(0.5 * (arc.startAng() + arc.endAng())).isEqualTo(row.middle, kTight2d));
    }
    AcGeCircArc2d arc;
    // A bulge of 0 is a straight segment and two equal points have no chord, so neither gives a
    // circle and set() answers false.
    EXPECT_FALSE(arc.set(AcGePoint2d(0, 0), AcGePoint2d(2, 0), 0.0));
    EXPECT_FALSE(arc.set(AcGePoint2d(1, 1), AcGePoint2d(1, 1), 0.5));
}

TEST(AcGeNurbCurve2d, DefinitionAndFitData) {
    // An exact quarter of the unit circle as a quadratic: the corner point (1, 1) has the weight
    // cos(45) = sqrt(0.5). Hence the points checked below lie at distance 1 from the origin;
    // without the weight the curve would bulge outward.
    AcGeNurbCurve2d spline(2, AcGeKnotVector(AcGeDoubleArray{0, 0, 0, 1, 1, 1}),
                           AcGePoint2dArray{{1, 0}, {1, 1}, {0, 1}}, AcGeDoubleArray{1, std::sqrt(0.5), 1});
    EXPECT_EQ(spline.type(), AcGe::kNurbCurve2d);
    EXPECT_TRUE(spline.isRational());
    for (double t : {0.0, 0.25, 0.5, 1.0})
        EXPECT_NEAR(spline.evalPoint(t).asVector().length(), 1.0, 1e-12) << t;
    AcGePoint2dArray fit;
    AcGeTol tol;
    bool tangents;
    AcGeVector2d start, end;
    // Defined by control points, the curve has no fit data to give.
    EXPECT_NE(spline.getFitData(fit, tol, tangents, start, end), 0);

    ASSERT_TRUE(spline.setFitData(AcGePoint2dArray{{0, 0}, {1, 1}, {2, 0}, {3, 1}}, AcGeVector2d(1, 0),
                                  AcGeVector2d(0, 1), AcGeTol(1e-4, 1e-9)));
    EXPECT_EQ(spline.getFitData(fit, tol, tangents, start, end), 0);
    EXPECT_EQ(fit.size(), 4u);
    EXPECT_TRUE(tangents);
    EXPECT_TRUE(end.isEqualTo({0, 1}));
    EXPECT_EQ(tol.equalPoint(), 1e-4);
    // Checked far more tightly than the fit tolerance of 1e-4: the curve goes through the fit
    // point and not merely near it.
    EXPECT_TRUE(spline.isOn({1, 1}, AcGeTol(1e-8, 1e-8)));
    // Made a unit vector first, since the given tangent fixes the direction checked here and not
    // the speed.
    EXPECT_TRUE(spline.firstDeriv(0).normal().isEqualTo({1, 0}, kTight2d));

    std::unique_ptr<AcGeEntity2d> clone(spline.copy());
    EXPECT_TRUE(clone->isEqualTo(spline));
    // Comparing with another kind of curve answers false.
    EXPECT_FALSE(clone->isEqualTo(AcGeLineSeg2d()));
}

} // namespace
