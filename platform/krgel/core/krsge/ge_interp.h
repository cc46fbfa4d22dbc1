// Global interpolation of points by a clamped B-spline (chord-length parameters, averaged knots), with
// optional end tangents. Used to build a NURBS curve from fit data.
#pragma once

#include "ge_scale.h"

#include <cmath>
#include <utility>
#include <vector>

namespace krsge::interp {

struct Vec3 {
    double v[3] = {0, 0, 0};
};

// Values and first derivatives of the p + 1 basis functions that are non-zero in knot span `span`;
// entry r belongs to basis function span - p + r.
inline void basisWithDerivs(const double* U, int span, int p, double u, std::vector<double>& value,
                            std::vector<double>& deriv) {
    auto basis = [&](int degree, std::vector<double>& N) {
        N.assign(static_cast<size_t>(degree) + 1, 0.0);
        std::vector<double> left(static_cast<size_t>(degree) + 1), right(static_cast<size_t>(degree) + 1);
        N[0] = 1.0;
        for (int j = 1; j <= degree; ++j) {
            left[j] = u - U[span + 1 - j];
            right[j] = U[span + j] - u;
            double saved = 0.0;
            for (int r = 0; r < j; ++r) {
                const double denominator = right[r + 1] + left[j - r];
                const double temp = denominator != 0.0 ? N[r] / denominator : 0.0;
                N[r] = saved + right[r + 1] * temp;
                saved = left[j - r] * temp;
            }
            N[j] = saved;
        }
    };
    basis(p, value);
    std::vector<double> lower;
    basis(p - 1, lower); // entry r belongs to basis function span - p + 1 + r of degree p - 1
    deriv.assign(static_cast<size_t>(p) + 1, 0.0);
    for (int r = 0; r <= p; ++r) {
        const int i = span - p + r;
        double d = 0.0;
        if (r >= 1 && U[i + p] > U[i])
            d += lower[r - 1] / (U[i + p] - U[i]);
        if (r <= p - 1 && U[i + p + 1] > U[i + 1])
            d -= lower[r] / (U[i + p + 1] - U[i + 1]);
        deriv[r] = p * d;
    }
}

// One row of the collocation system: the p + 1 coefficients of columns first .. first + p.
struct BandRow {
    int first = 0;
    std::vector<double> coefficient;
    double at(int column) const {
        const int i = column - first;
        return i >= 0 && i < static_cast<int>(coefficient.size()) ? coefficient[static_cast<size_t>(i)] : 0.0;
    }
};

// Solves the banded collocation system in place (right-hand sides in B) by elimination without row
// exchanges, which B-spline collocation matrices with averaged knots allow; O(n p^2). False when a pivot
// vanishes.
inline bool solveBanded(std::vector<BandRow>& rows, std::vector<Vec3>& B) {
    const int n = static_cast<int>(rows.size());
    for (int col = 0; col < n; ++col) {
        BandRow& pivotRow = rows[static_cast<size_t>(col)];
        const double pivot = pivotRow.at(col);
        if (!(std::fabs(pivot) > 1e-300))
            return false;
        const int last = pivotRow.first + static_cast<int>(pivotRow.coefficient.size()) - 1;
        for (int r = col + 1; r < n && rows[static_cast<size_t>(r)].first <= col; ++r) {
            BandRow& row = rows[static_cast<size_t>(r)];
            const double f = row.at(col) / pivot;
            if (f == 0.0)
                continue;
            for (int c = col; c <= last; ++c) {
                const int i = c - row.first;
                if (i < 0 || i >= static_cast<int>(row.coefficient.size())) {
                    if (pivotRow.at(c) != 0.0)
                        return false; // would fill outside the band: not a collocation system
                    continue;
                }
                row.coefficient[static_cast<size_t>(i)] -= f * pivotRow.at(c);
            }
            for (int k = 0; k < 3; ++k)
                B[static_cast<size_t>(r)].v[k] -= f * B[static_cast<size_t>(col)].v[k];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        const BandRow& row = rows[static_cast<size_t>(r)];
        const int last = row.first + static_cast<int>(row.coefficient.size()) - 1;
        for (int k = 0; k < 3; ++k) {
            double s = B[static_cast<size_t>(r)].v[k];
            for (int c = r + 1; c <= last && c < n; ++c)
                s -= row.at(c) * B[static_cast<size_t>(c)].v[k];
            B[static_cast<size_t>(r)].v[k] = s / row.at(r);
        }
    }
    return true;
}

// Interpolates `points` (at least two, no two neighbours equal) with degree `degree` (lowered when there
// are too few points). A tangent pointer may be null; a given tangent fixes the direction at that end,
// scaled to the total chord length. Produces knots and control points; false when the system is singular.
inline bool interpolate(const std::vector<Vec3>& points, int degree, const Vec3* startTangent,
                        const Vec3* endTangent, std::vector<double>& knots, std::vector<Vec3>& control) {
    const int count = static_cast<int>(points.size());
    if (count < 2 || degree < 1)
        return false;
    auto distance = [](const Vec3& a, const Vec3& b) {
        return detail::length3(a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]);
    };
    std::vector<double> chord(static_cast<size_t>(count), 0.0);
    for (int i = 1; i < count; ++i)
        chord[i] = chord[i - 1] + distance(points[i - 1], points[i]);
    const double total = chord.back();
    if (!(total > 0.0))
        return false;
    for (double& c : chord)
        c /= total;
    chord.back() = 1.0;

    // One condition per row: a point (kind 0) or a tangent (kind 1) at a parameter.
    struct Condition {
        double param;
        int kind;
        Vec3 value;
    };
    std::vector<Condition> rows;
    auto scaled = [total](const Vec3& t) {
        const double len = detail::length3(t.v[0], t.v[1], t.v[2]);
        Vec3 s;
        for (int k = 0; k < 3; ++k)
            s.v[k] = len > 0.0 ? t.v[k] / len * total : 0.0;
        return s;
    };
    rows.push_back({0.0, 0, points[0]});
    if (startTangent)
        rows.push_back({0.0, 1, scaled(*startTangent)});
    for (int i = 1; i < count - 1; ++i)
        rows.push_back({chord[i], 0, points[i]});
    if (endTangent)
        rows.push_back({1.0, 1, scaled(*endTangent)});
    rows.push_back({1.0, 0, points[count - 1]});

    const int n = static_cast<int>(rows.size()); // control points
    const int p = std::min(degree, n - 1);
    knots.assign(static_cast<size_t>(n + p + 1), 0.0);
    for (int i = n; i < n + p + 1; ++i)
        knots[i] = 1.0;
    for (int j = 1; j <= n - 1 - p; ++j) {
        double s = 0.0;
        for (int i = j; i < j + p; ++i)
            s += rows[i].param;
        knots[j + p] = s / p;
    }

    std::vector<BandRow> A(static_cast<size_t>(n));
    std::vector<Vec3> B(static_cast<size_t>(n));
    std::vector<double> value, deriv;
    int span = p;
    for (int r = 0; r < n; ++r) {
        const double u = rows[r].param;
        if (u >= 1.0) {
            span = n - 1;
        } else {
            while (span < n - 1 && knots[span + 1] <= u)
                ++span;
        }
        basisWithDerivs(knots.data(), span, p, u, value, deriv);
        A[r].first = span - p;
        A[r].coefficient = rows[r].kind == 0 ? value : deriv;
        B[r] = rows[r].value;
    }
    if (!solveBanded(A, B))
        return false;
    control = std::move(B);
    return true;
}

} // namespace krsge::interp
