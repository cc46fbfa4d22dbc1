// Numeric helpers of the geometry core: Gauss-Legendre quadrature for arc lengths.
#pragma once

#include "ge_kinds.h"

#include <cmath>

namespace krsge::numeric {

// Nodes and weights of the 16-point Gauss-Legendre rule on [-1, 1], found once by Newton's method on
// the Legendre polynomial.
struct GaussRule {
    static constexpr int kCount = 16;
    double node[kCount];
    double weight[kCount];

    GaussRule() {
        const int n = kCount;
        for (int i = 0; i < n; ++i) {
            double x = std::cos(kGePi * (i + 0.75) / (n + 0.5));
            double derivative = 1.0;
            for (int iteration = 0; iteration < 100; ++iteration) {
                double p0 = 1.0, p1 = x;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                derivative = n * (x * p1 - p0) / (x * x - 1.0);
                const double step = p1 / derivative;
                x -= step;
                if (std::fabs(step) < 1e-16)
                    break;
            }
            node[i] = x;
            weight[i] = 2.0 / ((1.0 - x * x) * derivative * derivative);
        }
    }
};

inline const GaussRule& gaussRule() {
    static const GaussRule rule;
    return rule;
}

template <class F> double gaussOnce(const F& f, double a, double b) {
    const GaussRule& rule = gaussRule();
    const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
    double sum = 0.0;
    for (int i = 0; i < GaussRule::kCount; ++i)
        sum += rule.weight[i] * f(mid + half * rule.node[i]);
    return sum * half;
}

template <class F> double gaussAdaptive(const F& f, double a, double b, double whole, double tol, int depth) {
    const double mid = 0.5 * (a + b);
    const double left = gaussOnce(f, a, mid), right = gaussOnce(f, mid, b);
    // A value that is not a number never converges: give it back at once.
    if (depth <= 0 || std::fabs(left + right - whole) <= tol || !std::isfinite(left + right))
        return left + right;
    return gaussAdaptive(f, a, mid, left, 0.5 * tol, depth - 1) +
           gaussAdaptive(f, mid, b, right, 0.5 * tol, depth - 1);
}

// Integral of f over [a, b] to about `tol` (absolute), by adaptive 16-point Gauss-Legendre.
template <class F> double integrate(const F& f, double a, double b, double tol) {
    if (a == b)
        return 0.0;
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::nan("");
    if (b < a)
        return -integrate(f, b, a, tol);
    return gaussAdaptive(f, a, b, gaussOnce(f, a, b), tol, 24);
}

} // namespace krsge::numeric
