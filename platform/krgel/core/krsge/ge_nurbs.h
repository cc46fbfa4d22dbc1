// NURBS curve and surface, evaluated by de Boor's algorithm in homogeneous coordinates (exact for
// rational data). Knots, control points and weights live in heap lists owned by the entity.
#pragma once

#include "ge_arcs.h"
#include "ge_buffer.h"
#include "ge_entity.h"
#include "ge_interp.h"
#include "ge_linear.h"

namespace krsge {

// Knot list with the tolerance within which two knots are the same.
template <class Tag> class GeKnotVectorT {
public:
    GeKnotVectorT() = default;
    explicit GeKnotVectorT(const GeDoubleArray& knots, double tol = 1e-9) : mKnots(knots), mTol(tol) {}
    GeKnotVectorT(int count, const double* knots, double tol = 1e-9)
        : mKnots(knots, knots + (count > 0 ? count : 0)), mTol(tol) {}

    int length() const { return static_cast<int>(mKnots.size()); }
    double operator[](int i) const { return mKnots[static_cast<size_t>(i)]; }
    double& operator[](int i) { return mKnots[static_cast<size_t>(i)]; }
    GeKnotVectorT& append(double knot) { return mKnots.push_back(knot), *this; }
    // Sets the number of knots (new knots are 0; a negative count empties the list).
    GeKnotVectorT& setLogicalLength(int count) { return mKnots.resize(count > 0 ? count : 0), *this; }
    double tolerance() const { return mTol; }
    GeKnotVectorT& setTolerance(double tol) { return mTol = tol, *this; }
    const GeDoubleArray& asArray() const { return mKnots; }
    const double* data() const { return mKnots.data(); }
    double* data() { return mKnots.data(); }
    bool isEqualTo(const GeKnotVectorT& other) const {
        if (other.length() != length())
            return false;
        for (int i = 0; i < length(); ++i)
            if (std::fabs(mKnots[i] - other.mKnots[i]) > mTol)
                return false;
        return true;
    }

private:
    GeDoubleArray mKnots;
    double mTol = 1e-9;
};

namespace detail {

// A point in homogeneous coordinates (x w, y w, z w, w).
struct GeHomog {
    double x = 0, y = 0, z = 0, w = 0;
    GeHomog operator*(double s) const { return {x * s, y * s, z * s, w * s}; }
    GeHomog operator+(const GeHomog& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    GeHomog operator-(const GeHomog& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
};

// Index k of the knot span [U[k], U[k+1]) holding t, for degree p and n control points; the last
// non-empty span for t at the end of the domain. t is clamped to the domain.
inline int findSpan(const double* U, int n, int p, double& t) {
    t = std::fmin(U[n], std::fmax(U[p], t));
    if (t >= U[n]) {
        int k = n - 1;
        while (k > p && U[k] >= U[k + 1])
            --k;
        return k;
    }
    int lo = p, hi = n; // U[lo] <= t < U[hi]
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (t < U[mid])
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

// de Boor on the p + 1 local points d[0..p] of span k (d[j] belongs to control point k - p + j).
inline GeHomog deBoor(GeHomog* d, const double* U, int k, int p, double t) {
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const double span = U[j + 1 + k - r] - U[j + k - p];
            const double alpha = span > 0.0 ? (t - U[j + k - p]) / span : 0.0;
            d[j] = d[j - 1] * (1.0 - alpha) + d[j] * alpha;
        }
    return d[p];
}

// Value and first derivative of a homogeneous B-spline at t (span k already found), from the
// p + 1 local control points.
inline void evalHomog(const GeHomog* local, const double* U, int k, int p, double t, GeHomog& value,
                      GeHomog& deriv) {
    GeHomog d[64], q[64];
    for (int j = 0; j <= p; ++j)
        d[j] = local[j];
    for (int j = 0; j < p; ++j) {
        const double span = U[k - p + j + p + 1] - U[k - p + j + 1];
        q[j] = span > 0.0 ? (local[j + 1] - local[j]) * (p / span) : GeHomog{};
    }
    value = deBoor(d, U, k, p, t);
    deriv = p > 1 ? deBoor(q, U + 1, k - 1, p - 1, t) : (p == 1 ? q[0] : GeHomog{});
}

constexpr int kMaxDegree = 63;

inline bool validKnots(const double* U, int count, int degree, int nCtrl) {
    if (degree < 1 || degree > kMaxDegree || nCtrl < degree + 1 || count != nCtrl + degree + 1)
        return false;
    for (int i = 1; i < count; ++i)
        if (!(U[i] >= U[i - 1]) || !std::isfinite(U[i]))
            return false;
    return U[degree] < U[nCtrl];
}

inline bool validWeights(const double* w, int count, int nCtrl) {
    if (count == 0)
        return true;
    if (count != nCtrl)
        return false;
    for (int i = 0; i < count; ++i)
        if (!(w[i] > 0.0) || !std::isfinite(w[i]))
            return false;
    return true;
}

} // namespace detail

template <class Tag> class GeNurbCurve3dT : public GeCurve3dT<Tag> {
    using Base = GeCurve3dT<Tag>;

public:
    using typename Base::EntityId;
    using typename Base::Interval;
    using typename Base::Matrix;
    using typename Base::Point;
    using typename Base::PointArray;
    using typename Base::Tol;
    using typename Base::Vector;
    using KnotVector = GeKnotVectorT<Tag>;
    using Base::length;

    GeNurbCurve3dT() = default; // empty: no control points
    GeNurbCurve3dT(int degree, const KnotVector& knots, const PointArray& controlPoints,
                   bool periodic = false) {
        set(degree, knots, controlPoints, GeDoubleArray(), periodic);
    }
    GeNurbCurve3dT(int degree, const KnotVector& knots, const PointArray& controlPoints,
                   const GeDoubleArray& weights, bool periodic = false) {
        set(degree, knots, controlPoints, weights, periodic);
    }
    // Exact NURBS forms of a segment (degree 1) and of an elliptical or circular arc (rational
    // quadratic, one piece per quarter turn or less).
    explicit GeNurbCurve3dT(const GeLineSeg3dT<Tag>& seg) {
        set(1, KnotVector(GeDoubleArray{0.0, 0.0, 1.0, 1.0}), PointArray{seg.startPoint(), seg.endPoint()},
            GeDoubleArray());
    }
    explicit GeNurbCurve3dT(const GeEllipArc3dT<Tag>& arc) { setFromEllipse(arc); }
    explicit GeNurbCurve3dT(const GeCircArc3dT<Tag>& arc) { setFromEllipse(GeEllipArc3dT<Tag>(arc)); }

    // Replaces the definition; false (and the curve unchanged) for inconsistent data: degree below 1,
    // too few control points, a knot count other than points + degree + 1, decreasing knots, an empty
    // domain, or weights that are not one positive value per control point. No weights: not rational.
    bool set(int degree, const KnotVector& knots, const PointArray& controlPoints,
             const GeDoubleArray& weights, bool periodic = false) {
        const int nCtrl = static_cast<int>(controlPoints.size());
        const int nWeights = static_cast<int>(weights.size());
        if (!detail::validKnots(knots.data(), knots.length(), degree, nCtrl) ||
            !detail::validWeights(weights.data(), nWeights, nCtrl))
            return false;
        mDegree = degree;
        mPeriodic = periodic;
        mKnotTol = knots.tolerance();
        mKnots.assign(knots.data(), knots.length());
        mControlPoints.assign(controlPoints.data(), nCtrl);
        mWeights.assign(weights.data(), nWeights);
        purgeFitData();
        return true;
    }

    // Fit data: the curve becomes the non-rational B-spline of the given degree through the fit points
    // (chord-length parameters on [0, 1]; the degree is lowered when there are too few points). The
    // interpolation is exact; the fit tolerance is kept with the data. False (and the curve unchanged)
    // for fewer than two distinct points or a degree below 1.
    bool setFitData(int degree, const PointArray& fitPoints,
                    const Tol& fitTolerance = GeContextT<Tag>::gTol) {
        return buildFromFit(degree, fitPoints, fitTolerance, false, Vector(), Vector());
    }
    // Cubic through the fit points with the given end tangents (a zero tangent leaves that end free).
    bool setFitData(const PointArray& fitPoints, const Vector& startTangent, const Vector& endTangent,
                    const Tol& fitTolerance = GeContextT<Tag>::gTol) {
        return buildFromFit(3, fitPoints, fitTolerance, true, startTangent, endTangent);
    }
    // Adds end tangents to existing fit data and rebuilds the curve; false without fit data.
    bool setFitTangents(const Vector& startTangent, const Vector& endTangent) {
        if (!hasFitData())
            return false;
        const PointArray points(mFitPoints.begin(), mFitPoints.end());
        return buildFromFit(mDegree, points, mFitTol, true, startTangent, endTangent);
    }
    bool hasFitData() const { return !mFitPoints.empty(); }
    int numFitPoints() const { return mFitPoints.size(); }
    Point fitPointAt(int i) const { return i >= 0 && i < mFitPoints.size() ? mFitPoints[i] : Point(); }
    void getFitPoints(PointArray& points) const { points.assign(mFitPoints.begin(), mFitPoints.end()); }
    Tol fitTolerance() const { return mFitTol; }
    bool getFitTangents(Vector& startTangent, Vector& endTangent) const {
        if (!hasFitData() || !mHasFitTangents)
            return false;
        startTangent = mStartTangent;
        endTangent = mEndTangent;
        return true;
    }
    // The whole fit data; fails for a curve defined without it.
    typename GeStatusT<Tag>::Type getFitData(PointArray& fitPoints, Tol& fitTolerance, bool& tangentsExist,
                                             Vector& startTangent, Vector& endTangent) const {
        if (!hasFitData())
            return GeStatusT<Tag>::kFailed;
        getFitPoints(fitPoints);
        fitTolerance = mFitTol;
        tangentsExist = mHasFitTangents;
        startTangent = mStartTangent;
        endTangent = mEndTangent;
        return GeStatusT<Tag>::kOk;
    }
    // Closes an open curve with a straight piece from its end back to its start (the curve keeps its
    // shape and gains a corner at the old end); a closed curve stays as it is. False, and the curve
    // unchanged, for an empty curve or one whose end knot is not clamped.
    bool makeClosed(const Tol& tol = GeContextT<Tag>::gTol) {
        if (!isValid())
            return false;
        if (this->isClosed(tol))
            return true;
        const int p = mDegree, m = mKnots.size();
        for (int i = m - p - 1; i < m; ++i)
            if (mKnots[i] != mKnots[m - 1])
                return false;
        const Point from = endPoint(), to = startPoint();
        const double end = mKnots[m - 1];
        const double step = std::fmax(domainEnd() - domainStart(), 1e-9);
        GeDoubleArray knots(mKnots.begin(), mKnots.end() - 1);
        knots.insert(knots.end(), p + 1, end + step);
        PointArray points(mControlPoints.begin(), mControlPoints.end());
        GeDoubleArray weights(mWeights.begin(), mWeights.end());
        for (int k = 1; k <= p; ++k) {
            points.push_back(from + (to - from) * (static_cast<double>(k) / p));
            if (isRational())
                weights.push_back(1.0);
        }
        return set(p, KnotVector(knots, mKnotTol), points, weights, mPeriodic);
    }
    // Forgets the fit data; the curve keeps its shape.
    void purgeFitData() {
        mFitPoints.clear();
        mHasFitTangents = false;
        mStartTangent = mEndTangent = Vector();
    }

    bool isValid() const { return mControlPoints.size() > mDegree && mDegree >= 1; }
    int degree() const { return mDegree; }
    int order() const { return mDegree + 1; }
    bool isRational() const { return !mWeights.empty(); }
    bool isPeriodic() const { return mPeriodic; }
    int numControlPoints() const { return mControlPoints.size(); }
    int numWeights() const { return mWeights.size(); }
    int numKnots() const { return mKnots.size(); }
    Point controlPointAt(int i) const { return inRange(i) ? mControlPoints[i] : Point(); }
    // Editing the definition drops the fit data, which no longer describes the curve.
    bool setControlPointAt(int i, const Point& p) {
        if (!inRange(i))
            return false;
        mControlPoints[i] = p;
        purgeFitData();
        return true;
    }
    // 1 for a curve without weights.
    double weightAt(int i) const { return inRange(i) && isRational() ? mWeights[i] : 1.0; }
    bool setWeightAt(int i, double w) {
        if (!inRange(i) || !(w > 0.0) || !isRational())
            return false;
        mWeights[i] = w;
        purgeFitData();
        return true;
    }
    double knotAt(int i) const { return i >= 0 && i < mKnots.size() ? mKnots[i] : 0.0; }
    KnotVector knots() const { return KnotVector(mKnots.size(), mKnots.data(), mKnotTol); }
    void getControlPoints(PointArray& points) const {
        points.assign(mControlPoints.begin(), mControlPoints.end());
    }
    void getWeights(GeDoubleArray& weights) const { weights.assign(mWeights.begin(), mWeights.end()); }
    void getDefinitionData(int& degree, bool& rational, bool& periodic, KnotVector& knots, PointArray& points,
                           GeDoubleArray& weights) const {
        degree = mDegree;
        rational = isRational();
        periodic = mPeriodic;
        knots = this->knots();
        getControlPoints(points);
        getWeights(weights);
    }
    Point startPoint() const { return evalPoint(domainStart()); }
    Point endPoint() const { return evalPoint(domainEnd()); }

    EntityId type() const override { return GeKinds::kNurbCurve3d; }
    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kNurbCurve3d || Base::isKindOf(kind);
    }
    GeNurbCurve3dT* copy() const override { return new GeNurbCurve3dT(*this); }
    bool isEqualTo(const GeEntity3dT<Tag>& other, const Tol& tol = GeContextT<Tag>::gTol) const override {
        if (other.type() != type())
            return false;
        const auto& c = static_cast<const GeNurbCurve3dT&>(other);
        if (c.mDegree != mDegree || c.mKnots.size() != mKnots.size() ||
            c.numControlPoints() != numControlPoints() || c.isRational() != isRational())
            return false;
        for (int i = 0; i < mKnots.size(); ++i)
            if (std::fabs(c.mKnots[i] - mKnots[i]) > mKnotTol)
                return false;
        for (int i = 0; i < numControlPoints(); ++i)
            if (!c.mControlPoints[i].isEqualTo(mControlPoints[i], tol) ||
                std::fabs(c.weightAt(i) - weightAt(i)) > tol.equalVector())
                return false;
        return true;
    }
    // Exact for affine matrices: the control points are transformed, the weights kept; fit points and
    // tangents move along.
    GeNurbCurve3dT& transformBy(const Matrix& m) override {
        for (int i = 0; i < mControlPoints.size(); ++i)
            mControlPoints[i].transformBy(m);
        for (int i = 0; i < mFitPoints.size(); ++i)
            mFitPoints[i].transformBy(m);
        mStartTangent.transformBy(m);
        mEndTangent.transformBy(m);
        return *this;
    }

    void getInterval(Interval& interval) const override {
        if (isValid())
            interval.set(domainStart(), domainEnd());
        else
            interval.set(0.0, 0.0);
    }
    // The piece of the curve over a part of its domain (knots inserted at the new ends up to the
    // degree, the control points outside dropped). A periodic curve, an interval beyond the domain or
    // an empty one: false.
    bool setInterval(const Interval& interval) override {
        if (!isValid() || mPeriodic || !interval.isBounded())
            return false;
        const double tol = mKnotTol > 0 ? mKnotTol : 1e-9;
        const double a = interval.lowerBound(), b = interval.upperBound();
        if (a < domainStart() - tol || b > domainEnd() + tol || b - a <= tol)
            return false;
        std::vector<double> knots(mKnots.data(), mKnots.data() + mKnots.size());
        std::vector<detail::GeHomog> points;
        for (int i = 0; i < numControlPoints(); ++i) {
            const double w = weightAt(i);
            const Point& c = mControlPoints[i];
            points.push_back({c.x * w, c.y * w, c.z * w, w});
        }
        const double from = std::fmax(a, domainStart()), to = std::fmin(b, domainEnd());
        insertUpToDegree(knots, points, from, tol);
        insertUpToDegree(knots, points, to, tol);
        // The last knot at `from` and the first at `to` bound the kept control points.
        int lastFrom = 0;
        while (lastFrom + 1 < static_cast<int>(knots.size()) && knots[lastFrom + 1] <= from + tol)
            ++lastFrom;
        int firstTo = lastFrom + 1;
        while (firstTo < static_cast<int>(knots.size()) && knots[firstTo] < to - tol)
            ++firstTo;
        const int first = lastFrom - mDegree, last = firstTo - 1;
        if (first < 0 || last >= static_cast<int>(points.size()) || last - first < mDegree)
            return false;
        GeDoubleArray newKnots(mDegree + 1, from);
        for (int i = lastFrom + 1; i < firstTo; ++i)
            newKnots.push_back(knots[i]);
        newKnots.insert(newKnots.end(), mDegree + 1, to);
        PointArray controls;
        GeDoubleArray weights;
        for (int i = first; i <= last; ++i) {
            controls.push_back(
                Point(points[i].x / points[i].w, points[i].y / points[i].w, points[i].z / points[i].w));
            weights.push_back(points[i].w);
        }
        if (!isRational())
            weights.clear();
        return set(mDegree, KnotVector(newKnots, tol), controls, weights, false);
    }
    Point evalPoint(double t) const override {
        if (!isValid())
            return Point();
        detail::GeHomog value, deriv;
        evaluate(t, value, deriv);
        return {value.x / value.w, value.y / value.w, value.z / value.w};
    }
    Vector firstDeriv(double t) const override {
        if (!isValid())
            return Vector();
        detail::GeHomog a, d;
        evaluate(t, a, d);
        // C = A / w, so C' = (A' - w' C) / w.
        const Vector c(a.x / a.w, a.y / a.w, a.z / a.w);
        return (Vector(d.x, d.y, d.z) - c * d.w) / a.w;
    }
    // Numeric: a few samples per knot span, then Gauss-Newton steps.
    double paramOf(const Point& p, const Tol& = GeContextT<Tag>::gTol) const override {
        const int spans = isValid() ? numControlPoints() - mDegree : 0;
        return Base::paramOfSampled(p, std::max(128, 4 * spans));
    }
    // Numeric, span by span (the derivative may kink at knots).
    double length(double from, double to, double tol = 1e-10) const override {
        if (!isValid())
            return 0.0;
        double a = std::fmax(domainStart(), std::fmin(from, to));
        const double b = std::fmin(domainEnd(), std::fmax(from, to));
        double total = 0.0;
        for (int i = mDegree + 1; i <= numControlPoints() && a < b; ++i) {
            const double knot = std::fmin(mKnots[i], b);
            if (knot > a) {
                total += Base::length(a, knot, tol);
                a = knot;
            }
        }
        return total;
    }

private:
    // Inserts the knot until it occurs `mDegree` times (Boehm's insertion on homogeneous points).
    void insertUpToDegree(std::vector<double>& knots, std::vector<detail::GeHomog>& points, double u,
                          double tol) const {
        const int p = mDegree;
        int multiplicity = 0;
        for (double k : knots)
            if (std::fabs(k - u) <= tol)
                ++multiplicity;
        for (; multiplicity < p; ++multiplicity) {
            const int n = static_cast<int>(points.size());
            int k = p;
            while (k < n - 1 && knots[k + 1] <= u)
                ++k;
            std::vector<detail::GeHomog> next(n + 1);
            for (int i = 0; i <= n; ++i) {
                if (i <= k - p) {
                    next[i] = points[i];
                } else if (i > k) {
                    next[i] = points[i - 1];
                } else {
                    const double span = knots[i + p] - knots[i];
                    const double alpha = span > 0 ? (u - knots[i]) / span : 0.0;
                    const detail::GeHomog &P = points[i], &Q = points[i - 1];
                    next[i] = {alpha * P.x + (1 - alpha) * Q.x, alpha * P.y + (1 - alpha) * Q.y,
                               alpha * P.z + (1 - alpha) * Q.z, alpha * P.w + (1 - alpha) * Q.w};
                }
            }
            knots.insert(knots.begin() + k + 1, u);
            points.swap(next);
        }
    }
    bool inRange(int i) const { return i >= 0 && i < mControlPoints.size(); }
    double domainStart() const { return mKnots[mDegree]; }
    double domainEnd() const { return mKnots[numControlPoints()]; }

    void evaluate(double t, detail::GeHomog& value, detail::GeHomog& deriv) const {
        const int n = numControlPoints(), p = mDegree;
        const int k = detail::findSpan(mKnots.data(), n, p, t);
        detail::GeHomog local[detail::kMaxDegree + 1];
        for (int j = 0; j <= p; ++j) {
            const int i = k - p + j;
            const double w = weightAt(i);
            const Point& c = mControlPoints[i];
            local[j] = {c.x * w, c.y * w, c.z * w, w};
        }
        detail::evalHomog(local, mKnots.data(), k, p, t, value, deriv);
    }

    void setFromEllipse(const GeEllipArc3dT<Tag>& arc) {
        const double sweep = arc.endAng() - arc.startAng();
        const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / (0.5 * kGePi) - 1e-9)));
        const double step = sweep / pieces;
        const double mid = std::cos(0.5 * step);
        const Vector u = arc.majorAxis() * arc.majorRadius(), v = arc.minorAxis() * arc.minorRadius();
        PointArray points;
        GeDoubleArray weights, knots{0.0, 0.0, 0.0};
        points.push_back(arc.evalPoint(arc.startAng()));
        weights.push_back(1.0);
        for (int i = 0; i < pieces; ++i) {
            const double t0 = arc.startAng() + step * i;
            const double tm = t0 + 0.5 * step;
            points.push_back(arc.center() + (u * std::cos(tm) + v * std::sin(tm)) / mid);
            weights.push_back(mid);
            points.push_back(arc.evalPoint(t0 + step));
            weights.push_back(1.0);
            const double k = arc.startAng() + step * (i + 1);
            knots.push_back(k);
            knots.push_back(k);
        }
        knots.back() = arc.endAng();
        knots.push_back(arc.endAng());
        // Knots follow the angle, so parameters match the arc's only at the piece ends.
        knots.front() = knots[1] = knots[2] = arc.startAng();
        set(2, KnotVector(knots), points, weights);
    }

    bool buildFromFit(int degree, const PointArray& fitPoints, const Tol& fitTolerance, bool withTangents,
                      const Vector& startTangent, const Vector& endTangent) {
        if (degree < 1)
            return false;
        std::vector<interp::Vec3> distinct;
        const Point* previous = nullptr;
        for (const Point& p : fitPoints) {
            if (previous && p.isEqualTo(*previous, fitTolerance))
                continue;
            distinct.push_back({{p.x, p.y, p.z}});
            previous = &p;
        }
        const interp::Vec3 start{{startTangent.x, startTangent.y, startTangent.z}};
        const interp::Vec3 end{{endTangent.x, endTangent.y, endTangent.z}};
        // Tangents need a curve that can bend at its ends.
        const bool useStart = withTangents && degree >= 2 && !startTangent.isZeroLength();
        const bool useEnd = withTangents && degree >= 2 && !endTangent.isZeroLength();
        GeDoubleArray knots;
        std::vector<interp::Vec3> control;
        if (distinct.size() < 2 || !interp::interpolate(distinct, degree, useStart ? &start : nullptr,
                                                        useEnd ? &end : nullptr, knots, control))
            return false;
        PointArray points;
        for (const interp::Vec3& c : control)
            points.push_back({c.v[0], c.v[1], c.v[2]});
        const int usedDegree = static_cast<int>(knots.size() - points.size()) - 1;
        if (!set(usedDegree, KnotVector(knots, mKnotTol), points, GeDoubleArray()))
            return false;
        mFitPoints.assign(fitPoints.data(), static_cast<int>(fitPoints.size()));
        mFitTol = fitTolerance;
        mHasFitTangents = withTangents;
        mStartTangent = withTangents ? startTangent : Vector();
        mEndTangent = withTangents ? endTangent : Vector();
        return true;
    }

    std::int32_t mDegree = 0;
    bool mPeriodic = false;
    bool mHasFitTangents = false;
    double mKnotTol = 1e-9;
    GeBuffer<double> mKnots;
    GeBuffer<Point> mControlPoints;
    GeBuffer<double> mWeights;
    GeBuffer<Point> mFitPoints;
    Tol mFitTol;
    Vector mStartTangent;
    Vector mEndTangent;
};

template <class Tag> class GeNurbSurfaceT : public GeSurfaceT<Tag> {
    using Base = GeSurfaceT<Tag>;

public:
    using typename Base::EntityId;
    using typename Base::Interval;
    using typename Base::Matrix;
    using typename Base::Point;
    using typename Base::Tol;
    using typename Base::Vector;
    using PointArray = GePoint3dArrayT<Tag>;
    using KnotVector = GeKnotVectorT<Tag>;

    GeNurbSurfaceT() = default; // empty
    // Control points row by row: all points of the first u index (v varying fastest), then the next.
    GeNurbSurfaceT(int degreeU, int degreeV, int countU, int countV, const PointArray& controlPoints,
                   const GeDoubleArray& weights, const KnotVector& knotsU, const KnotVector& knotsV) {
        set(degreeU, degreeV, countU, countV, controlPoints, weights, knotsU, knotsV);
    }

    // false (and the surface unchanged) for inconsistent data, as for the curve.
    bool set(int degreeU, int degreeV, int countU, int countV, const PointArray& controlPoints,
             const GeDoubleArray& weights, const KnotVector& knotsU, const KnotVector& knotsV) {
        if (countU < 1 || countV < 1 ||
            static_cast<long long>(countU) * countV != static_cast<long long>(controlPoints.size()) ||
            !detail::validKnots(knotsU.data(), knotsU.length(), degreeU, countU) ||
            !detail::validKnots(knotsV.data(), knotsV.length(), degreeV, countV) ||
            !detail::validWeights(weights.data(), static_cast<int>(weights.size()), countU * countV))
            return false;
        mDegreeU = degreeU;
        mDegreeV = degreeV;
        mCountU = countU;
        mCountV = countV;
        mKnotsU.assign(knotsU.data(), knotsU.length());
        mKnotsV.assign(knotsV.data(), knotsV.length());
        mControlPoints.assign(controlPoints.data(), countU * countV);
        mWeights.assign(weights.data(), static_cast<int>(weights.size()));
        return true;
    }

    bool isValid() const { return mControlPoints.size() > 0; }
    int degreeInU() const { return mDegreeU; }
    int degreeInV() const { return mDegreeV; }
    int numControlPointsInU() const { return mCountU; }
    int numControlPointsInV() const { return mCountV; }
    bool isRational() const { return !mWeights.empty(); }
    Point controlPointAt(int iu, int iv) const {
        return inRange(iu, iv) ? mControlPoints[iu * mCountV + iv] : Point();
    }
    double weightAt(int iu, int iv) const {
        return inRange(iu, iv) && isRational() ? mWeights[iu * mCountV + iv] : 1.0;
    }
    KnotVector knotsInU() const { return KnotVector(mKnotsU.size(), mKnotsU.data()); }
    KnotVector knotsInV() const { return KnotVector(mKnotsV.size(), mKnotsV.data()); }

    EntityId type() const override { return GeKinds::kNurbSurface; }
    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kNurbSurface || Base::isKindOf(kind);
    }
    GeNurbSurfaceT* copy() const override { return new GeNurbSurfaceT(*this); }
    bool isEqualTo(const GeEntity3dT<Tag>& other, const Tol& tol = GeContextT<Tag>::gTol) const override {
        if (other.type() != type())
            return false;
        const auto& s = static_cast<const GeNurbSurfaceT&>(other);
        if (s.mDegreeU != mDegreeU || s.mDegreeV != mDegreeV || s.mCountU != mCountU ||
            s.mCountV != mCountV || s.isRational() != isRational() || !sameKnots(s.mKnotsU, mKnotsU) ||
            !sameKnots(s.mKnotsV, mKnotsV))
            return false;
        for (int i = 0; i < mControlPoints.size(); ++i)
            if (!s.mControlPoints[i].isEqualTo(mControlPoints[i], tol) ||
                (isRational() && std::fabs(s.mWeights[i] - mWeights[i]) > tol.equalVector()))
                return false;
        return true;
    }
    GeNurbSurfaceT& transformBy(const Matrix& m) override {
        for (int i = 0; i < mControlPoints.size(); ++i)
            mControlPoints[i].transformBy(m);
        return *this;
    }
    // Numeric: the nearest of a grid of samples refined by Gauss-Newton steps on the surface.
    bool isOn(const Point& p, const Tol& tol = GeContextT<Tag>::gTol) const override {
        return isValid() && closestPointTo(p).distanceTo(p) <= tol.equalPoint();
    }
    Point closestPointTo(const Point& p) const;

    Point evalPoint(double u, double v) const override {
        if (!isValid())
            return Point();
        const detail::GeHomog h = evaluate(u, v);
        return {h.x / h.w, h.y / h.w, h.z / h.w};
    }
    void getEnvelope(Interval& u, Interval& v) const override {
        if (!isValid()) {
            u.set(0.0, 0.0);
            v.set(0.0, 0.0);
            return;
        }
        u.set(mKnotsU[mDegreeU], mKnotsU[mCountU]);
        v.set(mKnotsV[mDegreeV], mKnotsV[mCountV]);
    }

private:
    bool inRange(int iu, int iv) const { return iu >= 0 && iu < mCountU && iv >= 0 && iv < mCountV; }
    bool sameKnots(const GeBuffer<double>& a, const GeBuffer<double>& b) const {
        for (int i = 0; i < a.size(); ++i)
            if (std::fabs(a[i] - b[i]) > 1e-9)
                return false;
        return a.size() == b.size();
    }
    detail::GeHomog evaluate(double u, double v) const {
        const int ku = detail::findSpan(mKnotsU.data(), mCountU, mDegreeU, u);
        const int kv = detail::findSpan(mKnotsV.data(), mCountV, mDegreeV, v);
        detail::GeHomog rows[detail::kMaxDegree + 1];
        for (int a = 0; a <= mDegreeU; ++a) {
            const int iu = ku - mDegreeU + a;
            detail::GeHomog local[detail::kMaxDegree + 1];
            for (int b = 0; b <= mDegreeV; ++b) {
                const int iv = kv - mDegreeV + b;
                const double w = weightAt(iu, iv);
                const Point& c = mControlPoints[iu * mCountV + iv];
                local[b] = {c.x * w, c.y * w, c.z * w, w};
            }
            rows[a] = detail::deBoor(local, mKnotsV.data(), kv, mDegreeV, v);
        }
        return detail::deBoor(rows, mKnotsU.data(), ku, mDegreeU, u);
    }

    std::int32_t mDegreeU = 0;
    std::int32_t mDegreeV = 0;
    std::int32_t mCountU = 0;
    std::int32_t mCountV = 0;
    GeBuffer<double> mKnotsU;
    GeBuffer<double> mKnotsV;
    GeBuffer<Point> mControlPoints;
    GeBuffer<double> mWeights;
};

template <class Tag>
typename GeNurbSurfaceT<Tag>::Point GeNurbSurfaceT<Tag>::closestPointTo(const Point& p) const {
    if (!isValid())
        return Point();
    Interval iu, iv;
    getEnvelope(iu, iv);
    const int grid = 32;
    double bu = iu.lowerBound(), bv = iv.lowerBound(), best = evalPoint(bu, bv).distanceSqrd(p);
    for (int a = 0; a <= grid; ++a)
        for (int b = 0; b <= grid; ++b) {
            const double u = iu.lowerBound() + iu.length() * a / grid,
                         v = iv.lowerBound() + iv.length() * b / grid;
            const double d = evalPoint(u, v).distanceSqrd(p);
            if (d < best)
                best = d, bu = u, bv = v;
        }
    // Gauss-Newton with central-difference partials, kept inside the envelope.
    for (int iteration = 0; iteration < 30; ++iteration) {
        const double hu = 1e-7 * (1.0 + iu.length()), hv = 1e-7 * (1.0 + iv.length());
        const Point s = evalPoint(bu, bv);
        const Vector su = (evalPoint(bu + hu, bv) - evalPoint(bu - hu, bv)) / (2 * hu);
        const Vector sv = (evalPoint(bu, bv + hv) - evalPoint(bu, bv - hv)) / (2 * hv);
        const Vector r = s - p;
        const double a = su.dotProduct(su), b = su.dotProduct(sv), c = sv.dotProduct(sv);
        const double det = a * c - b * b;
        if (!(std::fabs(det) > 0.0))
            break;
        const double du = (c * r.dotProduct(su) - b * r.dotProduct(sv)) / det;
        const double dv = (a * r.dotProduct(sv) - b * r.dotProduct(su)) / det;
        const double nu = std::fmin(iu.upperBound(), std::fmax(iu.lowerBound(), bu - du));
        const double nv = std::fmin(iv.upperBound(), std::fmax(iv.lowerBound(), bv - dv));
        if (evalPoint(nu, nv).distanceSqrd(p) > s.distanceSqrd(p))
            break;
        bu = nu;
        bv = nv;
    }
    return evalPoint(bu, bv);
}

} // namespace krsge
