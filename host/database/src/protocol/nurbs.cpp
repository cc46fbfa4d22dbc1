// Splines as NURBS curves, and parts of them by knot insertion (Boehm's algorithm) in homogeneous
// coordinates, so rational curves keep their exact shape.
#include "protocol/nurbs.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cadhost::db::protocol {

namespace {

using Homog = std::array<double, 4>; // x w, y w, z w, w

// Inserts `u` once into knots and points of degree p.
void insertKnot(int p, std::vector<double>& knots, std::vector<Homog>& points, double u) {
    const int n = static_cast<int>(points.size()) - 1;
    // k ends as the last span start at or before u but never passes n, so a u at the end of the
    // domain goes in before the end knots and the blend below stays inside both arrays.
    int k = p;
    while (k < n && knots[k + 1] <= u)
        ++k;
    std::vector<Homog> result(points.size() + 1);
    for (int i = 0; i <= n + 1; ++i) {
        if (i <= k - p) {
            result[i] = points[i];
        } else if (i > k) {
            result[i] = points[i - 1];
        } else {
            // Only the p points whose spans reach over u are blended. With degree 2, knots 0 0 0 1
            // 1 1 and u = 0.5, k is 2: points 1 and 2 become halfway blends, and the old last
            // point moves to index 3.
            const double span = knots[i + p] - knots[i];
            const double a = span > 0 ? (u - knots[i]) / span : 0;
            for (int c = 0; c < 4; ++c)
                result[i][c] = a * points[i][c] + (1 - a) * points[i - 1][c];
        }
    }
    // The blend above reads the old knots, so u goes in only now. Placing it right after index k
    // keeps the knots sorted.
    knots.insert(knots.begin() + k + 1, u);
    points = std::move(result);
}

// Equality is exact, which suffices to end the insertion loop in nurbsPart because insertKnot
// stores the very value that is counted here.
int multiplicity(const std::vector<double>& knots, double u) {
    return static_cast<int>(std::count_if(knots.begin(), knots.end(), [u](double k) { return k == u; }));
}

struct Definition {
    int degree = 0;
    bool rational = false, periodic = false;
    AcGeKnotVector knots;
    AcGePoint3dArray points;
    AcGeDoubleArray weights;
};

Definition definitionOf(const AcGeNurbCurve3d& curve) {
    Definition d;
    curve.getDefinitionData(d.degree, d.rational, d.periodic, d.knots, d.points, d.weights);
    return d;
}

} // namespace

std::shared_ptr<const AcGeNurbCurve3d> nurbsOf(const AcDbSpline& spline) {
    auto curve = std::make_shared<AcGeNurbCurve3d>();
    int degree = 0;
    bool rational = false, closed = false, periodic = false;
    AcGePoint3dArray points;
    AcGeDoubleArray knots, weights;
    double pointTol = 0, knotTol = 0;
    spline.getNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTol, knotTol);
    // Control points take precedence. Fit data is consulted only when the entity gave no control
    // points.
    if (!points.empty()) {
        if (!curve->set(degree, AcGeKnotVector(knots), points, rational ? weights : AcGeDoubleArray(),
                        periodic))
            return nullptr;
        return curve;
    }
    AcGePoint3dArray fit;
    double fitTol = 0;
    bool tangents = false;
    AcGeVector3d startTangent, endTangent;
    if (spline.getFitData(fit, degree, fitTol, tangents, startTangent, endTangent) != Acad::eOk)
        return nullptr;
    // The overload with end tangents takes no degree, so the degree read from the fit data counts
    // only without tangents.
    const bool built =
        tangents ? curve->setFitData(fit, startTangent, endTangent) : curve->setFitData(degree, fit);
    return built ? curve : nullptr;
}

AcDbSpline* splineOf(const AcGeNurbCurve3d& curve) {
    const Definition d = definitionOf(curve);
    return new AcDbSpline(d.degree, d.rational, curve.isClosed(), d.periodic, d.points, d.knots.asArray(),
                          d.weights);
}

std::shared_ptr<AcGeNurbCurve3d> nurbsPart(const AcGeNurbCurve3d& curve, double a, double b) {
    const AcGeInterval domain = curve.interval();
    const double lo = domain.lowerBound(), hi = domain.upperBound();
    a = std::max(a, lo), b = std::min(b, hi);
    // Written as a negation so that a NaN bound is refused too. A range wholly outside the domain
    // also ends here, since clamping leaves b at or below a.
    if (!(b > a))
        return nullptr;
    const Definition d = definitionOf(curve);
    const int degree = d.degree;
    const bool rational = d.rational;
    const AcGePoint3dArray& points = d.points;
    const AcGeDoubleArray& weights = d.weights;
    std::vector<double> knots = d.knots.asArray();
    std::vector<Homog> homog;
    for (size_t i = 0; i < points.size(); ++i) {
        const double w = rational ? weights[i] : 1.0;
        homog.push_back({points[i].x * w, points[i].y * w, points[i].z * w, w});
    }
    // Raising a and b to multiplicity p makes the curve pass through a control point at each of
    // them, so the part can be cut out of the point list. An end that already has that
    // multiplicity gets no insertion.
    for (double u : {a, b})
        while (multiplicity(knots, u) < degree)
            insertKnot(degree, knots, homog, u);
    // With a and b of multiplicity p the part's points run from the one at a to the one at b.
    const int lastA = static_cast<int>(std::upper_bound(knots.begin(), knots.end(), a) - knots.begin()) - 1;
    const int firstB = static_cast<int>(std::lower_bound(knots.begin(), knots.end(), b) - knots.begin());
    // For the part [0.5, 1] of a quadratic with knots 0 0 0 1 1 1, the knots are now 0 0 0 0.5 0.5
    // 1 1 1. lastA is 4 and firstB is 5, so points 2 to 4 are taken.
    const int first = lastA - degree, last = firstB - 1;
    if (first < 0 || last >= static_cast<int>(homog.size()) || last - first < degree)
        return nullptr;
    // Both ends get p + 1 equal knots, so the part is clamped whatever the source had there.
    // Between them go only the knots strictly inside (a, b).
    AcGeDoubleArray partKnots(degree + 1, a);
    partKnots.insert(partKnots.end(), knots.begin() + lastA + 1, knots.begin() + firstB);
    partKnots.insert(partKnots.end(), degree + 1, b);
    AcGePoint3dArray partPoints;
    AcGeDoubleArray partWeights;
    for (int i = first; i <= last; ++i) {
        const Homog& h = homog[i];
        partPoints.emplace_back(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
        partWeights.push_back(h[3]);
    }
    auto part = std::make_shared<AcGeNurbCurve3d>();
    if (!part->set(degree, AcGeKnotVector(partKnots), partPoints, rational ? partWeights : AcGeDoubleArray()))
        return nullptr;
    return part;
}

std::shared_ptr<AcGeNurbCurve3d> nurbsJoin(const AcGeNurbCurve3d& first, const AcGeNurbCurve3d& second) {
    const Definition d1 = definitionOf(first), d2 = definitionOf(second);
    const int p1 = d1.degree, p2 = d2.degree;
    const bool r1 = d1.rational, r2 = d2.rational;
    const AcGePoint3dArray &c1 = d1.points, &c2 = d2.points;
    const AcGeDoubleArray &w1 = d1.weights, &w2 = d2.weights;
    const AcGeKnotVector &k1 = d1.knots, &k2 = d2.knots;
    // The degrees must match, and the gap between the ends may be at most 1e-9, scaled up with the
    // distance of the joint from the origin.
    if (p1 != p2 || c1.empty() || c2.empty() ||
        c1.back().distanceTo(c2.front()) > 1e-9 * (1 + c1.back().asVector().length()))
        return nullptr;
    const int p = p1;
    const std::vector<double>& u1 = k1.asArray();
    const std::vector<double>& u2 = k2.asArray();
    const double shift = u1.back() - u2.front();
    // The joint keeps p equal knots: the first curve drops its last knot, the second its leading p
    // + 1. Two quadratics on 0 0 0 1 1 1 give 0 0 0 1 1 2 2 2, which fits their five points.
    AcGeDoubleArray knots(u1.begin(), u1.end() - 1);
    for (size_t i = p + 1; i < u2.size(); ++i)
        knots.push_back(u2[i] + shift);
    AcGePoint3dArray points = c1;
    points.insert(points.end(), c2.begin() + 1, c2.end());
    AcGeDoubleArray weights;
    if (r1 || r2) {
        // The second's weights scaled so the shared point has one weight.
        const double a = r1 ? w1.back() : 1.0, b = r2 ? w2.front() : 1.0;
        // When just one curve is rational, the other takes part with weights of 1. When neither
        // is, the weights stay empty.
        weights = r1 ? w1 : AcGeDoubleArray(c1.size(), 1.0);
        for (size_t i = 1; i < c2.size(); ++i)
            weights.push_back((r2 ? w2[i] : 1.0) * a / b);
    }
    auto joined = std::make_shared<AcGeNurbCurve3d>();
    if (!joined->set(p, AcGeKnotVector(knots), points, weights))
        return nullptr;
    return joined;
}

} // namespace cadhost::db::protocol
