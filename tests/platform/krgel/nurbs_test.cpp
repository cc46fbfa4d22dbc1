// NURBS curves and surfaces: exact rational evaluation, derivatives, lengths and bad definitions.
#include "KrGeL.h"

#include <numbers>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The cosine of 45 degrees, the weight a middle control point needs for a rational quadratic to
// trace an exact quarter circle.
const double kHalfRoot2 = std::sqrt(0.5);
const KrGeTol kNurbsTight(1e-9, 1e-9);

// The full unit circle as a rational quadratic in nine control points.
KrGeNurbCurve3d unitCircle(const KrGePoint3d& c, double r) {
    // The points run round a square: side midpoints at even indices lie on the circle, corners at
    // odd indices lie outside it. The first point is repeated at the end to close the curve.
    const double xy[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    KrGePoint3dArray points;
    KrGeDoubleArray weights;
    for (int i = 0; i < 9; ++i) {
        points.push_back(c + KrGeVector3d(xy[i][0], xy[i][1], 0) * r);
        weights.push_back(i % 2 ? kHalfRoot2 : 1.0);
    }
    // Nine points at degree 2 need 9 + 2 + 1 = 12 knots. Each inner knot is doubled, so the curve
    // passes through control points 2, 4 and 6 there and every quarter is a separate arc.
    const KrGeKnotVector knots(KrGeDoubleArray{0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4});
    return KrGeNurbCurve3d(2, knots, points, weights);
}

// Cox-de Boor basis function N(i, p) by its recursive definition, as an independent reference.
double basis(const KrGeDoubleArray& U, int i, int p, double t) {
    if (p == 0) {
        // Spans are half open, so at the last knot every function would be zero. The last span
        // that is not empty is closed to prevent this: with knots ending 2.5, 3, 3, 3, 3 and t =
        // 3, the span from 2.5 to 3 counts.
        const bool last = t == U.back() && U[i] < U[i + 1] && U[i + 1] == U.back();
        return (U[i] <= t && t < U[i + 1]) || last ? 1.0 : 0.0;
    }
    double value = 0.0;
    // Repeated knots give spans of zero width. Their terms count as zero by convention, and
    // skipping them avoids a division by zero.
    if (U[i + p] > U[i])
        value += (t - U[i]) / (U[i + p] - U[i]) * basis(U, i, p - 1, t);
    if (U[i + p + 1] > U[i + 1])
        value += (U[i + p + 1] - t) / (U[i + p + 1] - U[i + 1]) * basis(U, i + 1, p - 1, t);
    return value;
}

TEST(KrGeNurbCurve3d, RationalCircleLiesOnTheCircle) {
    const KrGePoint3d center(1, -2, 3);
    const KrGeNurbCurve3d circle = unitCircle(center, 2.5);
    ASSERT_TRUE(circle.isValid());
    EXPECT_TRUE(circle.isRational());
    EXPECT_EQ(circle.degree(), 2);
    EXPECT_EQ(circle.interval().lowerBound(), 0.0);
    EXPECT_EQ(circle.interval().upperBound(), 4.0);
    for (int i = 0; i <= 40; ++i) {
        const double t = 0.1 * i;
        SCOPED_TRACE(t);
        const KrGePoint3d p = circle.evalPoint(t);
        // The tolerance can be this small because the rational form is the circle itself, not an
        // approximation, so only rounding separates the two.
        EXPECT_NEAR(p.distanceTo(center), 2.5, 1e-12);
        EXPECT_NEAR(p.z, 3.0, 1e-12);
    }
    // Knots fall on the quarter points; the middle of the first piece is at 45 degrees.
    EXPECT_TRUE(circle.evalPoint(1).isEqualTo(center + KrGeVector3d(0, 2.5, 0), kNurbsTight));
    EXPECT_TRUE(
        circle.evalPoint(0.5).isEqualTo(center + KrGeVector3d(1, 1, 0) * (2.5 * kHalfRoot2), kNurbsTight));
    EXPECT_TRUE(circle.isClosed());
    // The circumference is 2 * pi * 2.5 = 5 * pi, and the range from 0 to 1 covers one quarter of
    // it.
    EXPECT_NEAR(circle.length(), 5 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(circle.length(0, 1), 1.25 * std::numbers::pi, 1e-9);
}

TEST(KrGeNurbCurve3d, NonRationalMatchesTheBasisFunctions) {
    // Six points at degree 3 need ten knots. The inner knots 1 and 2.5 are unevenly spaced, so an
    // evaluator that assumes equal spans would fail.
    const KrGeDoubleArray U{0, 0, 0, 0, 1, 2.5, 3, 3, 3, 3};
    const KrGePoint3dArray points{{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 0, 2}, {6, 1, 0}, {7, 3, 3}};
    const KrGeNurbCurve3d curve(3, KrGeKnotVector(U), points);
    EXPECT_FALSE(curve.isRational());
    // The parameters cover both ends, both inner knots and the inside of each span.
    for (double t : {0.0, 0.3, 1.0, 1.7, 2.5, 2.9, 3.0}) {
        SCOPED_TRACE(t);
        KrGePoint3d expected;
        // The sum runs over all six points, though at most four of the functions are nonzero at
        // one parameter, so the reference does not depend on finding the right span.
        for (int i = 0; i < 6; ++i)
            expected += points[i].asVector() * basis(U, i, 3, t);
        EXPECT_TRUE(curve.evalPoint(t).isEqualTo(expected, kNurbsTight));
    }
    EXPECT_TRUE(curve.startPoint().isEqualTo(points.front()));
    EXPECT_TRUE(curve.endPoint().isEqualTo(points.back(), kNurbsTight));
}

TEST(KrGeNurbCurve3d, DerivativeMatchesDifferences) {
    const KrGeNurbCurve3d circle = unitCircle(KrGePoint3d::kOrigin, 1);
    const KrGeNurbCurve3d cubic(3, KrGeKnotVector(KrGeDoubleArray{0, 0, 0, 0, 1, 2, 2, 2, 2}),
                                KrGePoint3dArray{{0, 0, 0}, {1, 3, 0}, {2, -1, 1}, {4, 4, 0}, {5, 0, 2}},
                                KrGeDoubleArray{1, 2, 0.5, 1, 3});
    const double h = 1e-6;
    // The parameters avoid the knots, so both samples of a difference fall in the same polynomial
    // piece. For rational curves the derivative must include the change of the weight sum, which
    // the difference shows independently.
    for (const KrGeNurbCurve3d* curve : {&circle, &cubic})
        for (double t : {0.2, 0.7, 1.3, 1.9}) {
            SCOPED_TRACE(t);
            const KrGeVector3d numeric = (curve->evalPoint(t + h) - curve->evalPoint(t - h)) / (2 * h);
            EXPECT_TRUE(curve->firstDeriv(t).isEqualTo(numeric, KrGeTol(1e-6, 1e-6)));
        }
}

TEST(KrGeNurbCurve3d, ExactFormsOfSegmentsAndArcs) {
    const KrGeNurbCurve3d line(KrGeLineSeg3d({1, 1, 1}, KrGePoint3d(4, 5, 1)));
    EXPECT_EQ(line.degree(), 1);
    // The segment runs 3 in x and 4 in y, so its length is 5.
    EXPECT_NEAR(line.length(), 5.0, 1e-12);
    EXPECT_TRUE(line.evalPoint(0.5).isEqualTo({2.5, 3, 1}));

    const KrGeEllipArc3d ellipse({1, 2, 0}, KrGeVector3d::kXAxis, KrGeVector3d::kYAxis, 3, 1, 0.3, 4.0);
    const KrGeNurbCurve3d fromEllipse(ellipse);
    // The sweep is 4.0 - 0.3 = 3.7 radians, about 2.36 quarter turns, so three pieces are needed.
    // Neighbouring pieces share an end point, so each adds two control points to the first one.
    EXPECT_EQ(fromEllipse.numControlPoints(), 2 * 3 + 1); // three pieces of at most a quarter turn
    EXPECT_TRUE(fromEllipse.startPoint().isEqualTo(ellipse.startPoint(), kNurbsTight));
    EXPECT_TRUE(fromEllipse.endPoint().isEqualTo(ellipse.endPoint(), kNurbsTight));
    for (int i = 0; i <= 20; ++i) {
        // The curve keeps the angles of the ellipse as its domain, 0.3 to 4.0. Inside a piece a
        // parameter need not be the exact angle, so the points are tested against the equation of
        // the ellipse and not against its evalPoint.
        const KrGePoint3d p = fromEllipse.evalPoint(0.3 + 3.7 * i / 20);
        const double x = (p.x - 1) / 3, y = p.y - 2;
        EXPECT_NEAR(x * x + y * y, 1.0, 1e-12);
    }
    EXPECT_NEAR(fromEllipse.length(), ellipse.length(), 1e-8);

    const KrGeCircArc3d full(KrGePoint3d::kOrigin, KrGeVector3d::kZAxis, 2);
    const KrGeNurbCurve3d fromCircle(full);
    EXPECT_NEAR(fromCircle.length(), 4 * std::numbers::pi, 1e-9);
    EXPECT_TRUE(fromCircle.isClosed());
}

TEST(KrGeNurbCurve3d, InconsistentDefinitionsAreRefused) {
    const KrGePoint3dArray three{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    const KrGeKnotVector good(KrGeDoubleArray{0, 0, 0, 1, 1, 1});
    struct Row {
        const char* name;
        int degree;
        KrGeKnotVector knots;
        KrGePoint3dArray points;
        KrGeDoubleArray weights;
    };
    // Several rows keep the other counts right so that one rule decides. Degree 0 has 3 + 0 + 1 =
    // 4 knots, and too few points has 3 + 3 + 1 = 7, so neither can be refused for its knot count.
    const Row rows[] = {
        {"degree 0", 0, KrGeKnotVector(KrGeDoubleArray{0, 1, 2, 3}), three, {}},
        {"too few points", 3, KrGeKnotVector(KrGeDoubleArray{0, 0, 0, 0, 1, 1, 1}), three, {}},
        {"knot count", 2, KrGeKnotVector(KrGeDoubleArray{0, 0, 1, 1, 1}), three, {}},
        {"decreasing knots", 2, KrGeKnotVector(KrGeDoubleArray{0, 0, 0, 1, 0.5, 1}), three, {}},
        {"empty domain", 2, KrGeKnotVector(KrGeDoubleArray{0, 0, 0, 0, 0, 0}), three, {}},
        {"weight count", 2, good, three, {1, 1}},
        {"zero weight", 2, good, three, {1, 0, 1}},
        {"no points", 2, good, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KrGeNurbCurve3d curve(2, good, three);
        const KrGeNurbCurve3d before = curve;
        // A refused set must leave the curve as it was, so the arguments have to be checked before
        // any stored data is replaced.
        EXPECT_FALSE(curve.set(row.degree, row.knots, row.points, row.weights));
        EXPECT_TRUE(curve.isEqualTo(before));
        // A constructor cannot return false. It leaves an invalid curve instead, which evaluates
        // to the origin and has length zero.
        const KrGeNurbCurve3d made(row.degree, row.knots, row.points, row.weights);
        EXPECT_FALSE(made.isValid());
        EXPECT_TRUE(made.evalPoint(0.5).isEqualTo(KrGePoint3d::kOrigin)); // empty, but harmless
        EXPECT_EQ(made.length(), 0.0);
    }
}

TEST(KrGeNurbCurve3d, AccessorsAndDeepCopies) {
    KrGeNurbCurve3d curve = unitCircle(KrGePoint3d::kOrigin, 1);
    int degree;
    bool rational, periodic;
    KrGeKnotVector knots;
    KrGePoint3dArray points;
    KrGeDoubleArray weights;
    curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
    EXPECT_EQ(degree, 2);
    EXPECT_TRUE(rational);
    EXPECT_FALSE(periodic);
    EXPECT_EQ(knots.length(), 12);
    EXPECT_EQ(points.size(), 9u);
    EXPECT_EQ(weights.size(), 9u);
    EXPECT_EQ(curve.weightAt(1), kHalfRoot2);
    // An index out of range gives 1, the neutral weight, while the setter below refuses index 9,
    // one past the last point.
    EXPECT_EQ(curve.weightAt(99), 1.0);
    EXPECT_FALSE(curve.setControlPointAt(9, {}));

    const KrGeNurbCurve3d copy = curve;
    // The copy constructor and the assignment operator are separate paths, and each must duplicate
    // the arrays. Otherwise the edit below would show through in the other curves.
    KrGeNurbCurve3d assigned;
    assigned = curve;
    ASSERT_TRUE(curve.setControlPointAt(0, {5, 5, 5}));
    EXPECT_TRUE(copy.controlPointAt(0).isEqualTo({1, 0, 0}));
    EXPECT_TRUE(assigned.controlPointAt(0).isEqualTo({1, 0, 0}));
    EXPECT_FALSE(copy.isEqualTo(curve));
    EXPECT_TRUE(copy.isEqualTo(assigned));
}

TEST(KrGeNurbCurve3d, APieceOfTheDomainIsTheSameCurveThere) {
    // A rational circle and a cubic through fit points, each cut at a parameter inside a knot span.
    KrGeNurbCurve3d circle(KrGeCircArc3d(KrGePoint3d(1, 2, 0), KrGeVector3d::kZAxis, 3));
    KrGeNurbCurve3d cubic;
    ASSERT_TRUE(cubic.setFitData(
        3, {KrGePoint3d(0, 0, 0), KrGePoint3d(2, 3, 0), KrGePoint3d(5, 1, 0), KrGePoint3d(8, 4, 1)}));
    for (const KrGeNurbCurve3d* whole : {&circle, &cubic}) {
        const KrGeInterval domain = whole->interval();
        const double cut = domain.lowerBound() + 0.37 * (domain.upperBound() - domain.lowerBound());
        // getSplitCurves allocates both pieces and passes them to the caller, which is why they
        // are deleted at the end of each round.
        KrGeCurve3d* first = nullptr;
        KrGeCurve3d* second = nullptr;
        whole->getSplitCurves(cut, first, second);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The pieces keep the parameters of the whole curve and are not rescaled to start at zero,
        // so the same t can be evaluated on both.
        for (const KrGeCurve3d* part : {first, second}) {
            const KrGeInterval range = part->interval();
            for (int i = 0; i <= 8; ++i) {
                const double t = range.lowerBound() + (range.upperBound() - range.lowerBound()) * i / 8;
                EXPECT_NEAR(part->evalPoint(t).distanceTo(whole->evalPoint(t)), 0, 1e-9);
            }
        }
        EXPECT_NEAR(first->interval().upperBound(), cut, 1e-12);
        delete first;
        delete second;
        // Beyond the domain, or at its end: refused.
        KrGeNurbCurve3d copy(*whole);
        EXPECT_FALSE(copy.setInterval(KrGeInterval(domain.lowerBound(), domain.upperBound() + 1)));
        // Both pointers still hold the addresses deleted above. The refused call must set them to
        // null itself, which the next two checks rely on.
        whole->getSplitCurves(domain.upperBound(), first, second);
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(second, nullptr);
    }
}

TEST(KrGeNurbSurface, BilinearPatch) {
    // S(u, v) = (u, v, u v) on [0, 1] x [0, 1].
    const KrGePoint3dArray points{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    const KrGeKnotVector knots(KrGeDoubleArray{0, 0, 1, 1});
    // The v index runs fastest: the first two points belong to u = 0 and the last two to u = 1.
    // The empty weight list makes the patch non-rational.
    const KrGeNurbSurface patch(1, 1, 2, 2, points, {}, knots, knots);
    ASSERT_TRUE(patch.isValid());
    struct Row {
        double u, v;
    };
    const Row rows[] = {{0, 0}, {1, 1}, {0.5, 0.5}, {0.25, 0.8}, {1, 0.3}, {0.9, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.u << " " << row.v);
        EXPECT_TRUE(patch.evalPoint(row.u, row.v).isEqualTo({row.u, row.v, row.u * row.v}, kNurbsTight));
        EXPECT_TRUE(patch.isOn({row.u, row.v, row.u * row.v}));
    }
    // Since x is u and y is v, the only surface point above (0.5, 0.5) has height 0.25, so height
    // 1 is off the patch.
    EXPECT_FALSE(patch.isOn({0.5, 0.5, 1.0}));
    KrGeInterval u, v;
    patch.getEnvelope(u, v);
    EXPECT_EQ(u.lowerBound(), 0.0);
    EXPECT_EQ(v.upperBound(), 1.0);
    EXPECT_TRUE(patch.controlPointAt(1, 1).isEqualTo({1, 1, 1}));
    EXPECT_EQ(patch.type(), KrGe::kNurbSurface);
    EXPECT_TRUE(patch.isKindOf(KrGe::kSurface));
    EXPECT_FALSE(patch.isKindOf(KrGe::kCurve3d));
}

TEST(KrGeNurbSurface, RationalQuarterCylinder) {
    // u: height 0..2 (linear); v: quarter circle of radius 3 (rational quadratic).
    KrGePoint3dArray points;
    KrGeDoubleArray weights;
    // The outer loop steps through u and the inner one through v, matching the order in which the
    // surface reads its points and weights.
    for (double z : {0.0, 2.0})
        for (int j = 0; j < 3; ++j) {
            const double xy[3][2] = {{3, 0}, {3, 3}, {0, 3}};
            points.push_back({xy[j][0], xy[j][1], z});
            weights.push_back(j == 1 ? kHalfRoot2 : 1.0);
        }
    const KrGeNurbSurface cylinder(1, 2, 2, 3, points, weights, KrGeKnotVector(KrGeDoubleArray{0, 0, 1, 1}),
                                   KrGeKnotVector(KrGeDoubleArray{0, 0, 0, 1, 1, 1}));
    ASSERT_TRUE(cylinder.isRational());
    for (double u : {0.0, 0.4, 1.0})
        for (double v : {0.0, 0.3, 0.5, 1.0}) {
            SCOPED_TRACE(testing::Message() << u << " " << v);
            const KrGePoint3d p = cylinder.evalPoint(u, v);
            // The distance from the axis is tested instead of the angle, because v = 0.3 on a
            // rational quadratic does not correspond to 0.3 of a quarter turn.
            EXPECT_NEAR(std::hypot(p.x, p.y), 3.0, 1e-12);
            EXPECT_NEAR(p.z, 2 * u, 1e-12);
        }
}

TEST(KrGeNurbSurface, InconsistentDefinitionsAreRefused) {
    const KrGeKnotVector knots(KrGeDoubleArray{0, 0, 1, 1});
    const KrGePoint3dArray four{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    // A 2 by 3 net needs six points and gets four. The next two surfaces fail on three weights for
    // four points, and on degree 2 in u with only two points in that direction.
    EXPECT_FALSE(KrGeNurbSurface(1, 1, 2, 3, four, {}, knots, knots).isValid()); // count mismatch
    EXPECT_FALSE(KrGeNurbSurface(1, 1, 2, 2, four, {1, 1, 1}, knots, knots).isValid());
    EXPECT_FALSE(KrGeNurbSurface(2, 1, 2, 2, four, {}, knots, knots).isValid());
    EXPECT_TRUE(KrGeNurbSurface().evalPoint(0.5, 0.5).isEqualTo(KrGePoint3d::kOrigin));
}

} // namespace

namespace {

TEST(KrGeNurbCurve3d, FitDataInterpolatesThePoints) {
    const KrGePoint3dArray fit{{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 0, 2}, {6, 1, 0}, {7, 3, 3}};
    // Six points allow at most degree 5, so the last degree uses them all in a single polynomial
    // piece.
    for (int degree : {1, 2, 3, 5}) {
        SCOPED_TRACE(degree);
        KrGeNurbCurve3d curve;
        ASSERT_TRUE(curve.setFitData(degree, fit, KrGeTol(1e-6, 1e-9)));
        EXPECT_EQ(curve.degree(), degree);
        EXPECT_FALSE(curve.isRational());
        EXPECT_TRUE(curve.hasFitData());
        EXPECT_EQ(curve.numFitPoints(), 6);
        EXPECT_EQ(curve.fitTolerance().equalPoint(), 1e-6);
        EXPECT_TRUE(curve.startPoint().isEqualTo(fit.front(), kNurbsTight));
        EXPECT_TRUE(curve.endPoint().isEqualTo(fit.back(), kNurbsTight));
        // The parameters given to the fit points are not known here, so the test asks whether each
        // point lies on the curve.
        for (const KrGePoint3d& p : fit)
            EXPECT_TRUE(curve.isOn(p, KrGeTol(1e-8, 1e-8))) << p.x;
        KrGeVector3d s, e;
        // No tangents were given to the fit, so there are none to return.
        EXPECT_FALSE(curve.getFitTangents(s, e));
    }
    KrGeNurbCurve3d twoPoints;
    ASSERT_TRUE(twoPoints.setFitData(3, KrGePoint3dArray{{0, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(twoPoints.degree(), 1); // too few points for a cubic
    EXPECT_TRUE(twoPoints.evalPoint(0.5).isEqualTo({1, 0, 0}, kNurbsTight));
}

TEST(KrGeNurbCurve3d, FitTangentsFixTheEndDirections) {
    const KrGePoint3dArray fit{{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {6, 1, 0}};
    KrGeNurbCurve3d curve;
    ASSERT_TRUE(curve.setFitData(fit, KrGeVector3d(0, 1, 0), KrGeVector3d(1, -1, 0)));
    EXPECT_EQ(curve.degree(), 3);
    // Four points and two end tangents make six conditions, so the cubic needs six control points
    // instead of four.
    EXPECT_EQ(curve.numControlPoints(), 6);
    // Only the direction is fixed by the given tangent; the length of the derivative is left to
    // the fit.
    EXPECT_TRUE(curve.firstDeriv(0).isCodirectionalTo({0, 1, 0}, KrGeTol(1e-9, 1e-9)));
    EXPECT_TRUE(curve.firstDeriv(1).isCodirectionalTo({1, -1, 0}, KrGeTol(1e-9, 1e-9)));
    for (const KrGePoint3d& p : fit)
        EXPECT_TRUE(curve.isOn(p, KrGeTol(1e-8, 1e-8)));

    KrGePoint3dArray points;
    // The tolerance and the flag start with values the curve does not hold, so a call that failed
    // to fill them would be noticed. As the fit was made without a tolerance, the global one is
    // expected back.
    KrGeTol tol(1, 1);
    bool tangents = false;
    KrGeVector3d start, end;
    EXPECT_TRUE(curve.getFitData(points, tol, tangents, start, end));
    EXPECT_EQ(points.size(), 4u);
    EXPECT_TRUE(tangents);
    EXPECT_TRUE(start.isEqualTo({0, 1, 0}) && end.isEqualTo({1, -1, 0}));
    EXPECT_EQ(tol.equalPoint(), KrGeContext::gTol.equalPoint());

    // Tangents added afterwards rebuild the same curve.
    KrGeNurbCurve3d later;
    ASSERT_TRUE(later.setFitData(3, fit));
    ASSERT_TRUE(later.setFitTangents(KrGeVector3d(0, 1, 0), KrGeVector3d(1, -1, 0)));
    // The order in which points and tangents arrive must not matter, so setFitTangents has to
    // solve again from the stored fit points.
    EXPECT_TRUE(later.isEqualTo(curve));
}

TEST(KrGeNurbCurve3d, FitDataEdgeCases) {
    // Starting from a valid curve shows that a refused fit changes nothing.
    KrGeNurbCurve3d curve = unitCircle(KrGePoint3d::kOrigin, 1);
    const KrGeNurbCurve3d before = curve;
    EXPECT_FALSE(curve.setFitData(3, KrGePoint3dArray{{1, 1, 1}}));
    // Two coincident points collapse to a single one, which is as useless for a fit as the
    // one-point case above.
    EXPECT_FALSE(curve.setFitData(3, KrGePoint3dArray{{1, 1, 1}, {1, 1, 1}}));
    EXPECT_FALSE(curve.setFitData(0, KrGePoint3dArray{{0, 0, 0}, {1, 1, 1}}));
    EXPECT_FALSE(curve.setFitTangents(KrGeVector3d::kXAxis, KrGeVector3d::kXAxis)); // no fit data
    EXPECT_TRUE(curve.isEqualTo(before));
    KrGePoint3dArray points;
    KrGeTol tol;
    bool tangents;
    KrGeVector3d s, e;
    EXPECT_FALSE(curve.getFitData(points, tol, tangents, s, e));

    // Repeated neighbours are passed over; the fit points are kept as given.
    ASSERT_TRUE(curve.setFitData(2, KrGePoint3dArray{{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
    EXPECT_EQ(curve.numFitPoints(), 4);
    EXPECT_TRUE(curve.isOn({1, 1, 0}, KrGeTol(1e-8, 1e-8)));
    // Moving the curve moves its fit data; editing the definition drops it.
    curve.transformBy(KrGeMatrix3d::translation({0, 0, 5}));
    EXPECT_TRUE(curve.fitPointAt(2).isEqualTo({1, 1, 5}));
    // Once a control point has moved, the curve need not pass through its fit points, so keeping
    // them would describe another curve.
    ASSERT_TRUE(curve.setControlPointAt(0, {9, 9, 9}));
    EXPECT_FALSE(curve.hasFitData());
}

} // namespace

namespace {

TEST(KrGeNurbCurve3d, ManyFitPointsInterpolateInBandedTime) {
    KrGePoint3dArray fit;
    for (int i = 0; i < 5000; ++i)
        fit.push_back({0.01 * i, std::sin(0.01 * i), 0.0});
    KrGeNurbCurve3d curve;
    // A full matrix for 5000 points would have 25 million entries. Each cubic basis function
    // covers only four knot spans, so a row has at most four nonzero entries near the diagonal,
    // and a banded solver needs work that grows only linearly with the points.
    ASSERT_TRUE(curve.setFitData(3, fit));
    EXPECT_EQ(curve.numControlPoints(), 5000);
    // The samples take both ends, their neighbours and the middle, since errors in a banded solver
    // tend to show near the ends.
    for (int i : {0, 1, 1234, 2500, 4998, 4999}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(curve.isOn(fit[i], KrGeTol(1e-8, 1e-8)));
    }
    // This checks the curve between fit points. The parameter is not x, so x is read from the
    // curve before the sine is taken.
    EXPECT_NEAR(curve.evalPoint(0.5).y, std::sin(curve.evalPoint(0.5).x), 1e-6);
}

} // namespace

namespace {

TEST(KrGeNurbCurve3d, MakeClosedAddsAStraightPieceBack) {
    KrGeNurbCurve3d open(2, KrGeKnotVector(KrGeDoubleArray{0, 0, 0, 1, 1, 1}),
                         KrGePoint3dArray{{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, KrGeDoubleArray{1, 0.5, 1});
    ASSERT_FALSE(open.isClosed());
    const KrGeNurbCurve3d before = open;
    ASSERT_TRUE(open.makeClosed());
    EXPECT_TRUE(open.isClosed());
    // At degree 2 the straight closing piece shares the old end point and adds two control points,
    // taking three to five.
    EXPECT_EQ(open.numControlPoints(), 5);
    // The original part must keep both its shape and its parameters; the new piece is appended as
    // the range from 1 to 2.
    for (double t : {0.0, 0.3, 0.7, 1.0})
        EXPECT_TRUE(open.evalPoint(t).isEqualTo(before.evalPoint(t), kNurbsTight)) << t;
    EXPECT_TRUE(open.isOn({1, 0, 0})); // on the closing piece
    // The closing piece runs straight from (2, 0, 0) back to the origin, so its length is 2.
    EXPECT_NEAR(open.length(1, 2), 2.0, 1e-9);

    KrGeNurbCurve3d circle = unitCircle(KrGePoint3d::kOrigin, 1);
    // A closed curve counts as success and gains no zero-length piece.
    ASSERT_TRUE(circle.makeClosed());
    EXPECT_EQ(circle.numControlPoints(), 9); // already closed
    EXPECT_FALSE(KrGeNurbCurve3d().makeClosed());
    // The knot count 3 + 2 + 1 = 6 is right, but without repeated end knots the curve does not
    // begin and end at its outer control points, so a piece joined there would not meet it.
    KrGeNurbCurve3d unclamped(2, KrGeKnotVector(KrGeDoubleArray{0, 1, 2, 3, 4, 5}),
                              KrGePoint3dArray{{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
    EXPECT_FALSE(unclamped.makeClosed());
}

} // namespace
