// Two-dimensional curves (the edges of hatch boundaries): line segment, circular and elliptical arcs and
// NURBS curve in the XY plane. Each holds the three-dimensional curve of the same shape at z = 0 and
// answers through it, so evaluation is the same code as in 3D.
#pragma once

#include "ge_arcs.h"
#include "ge_basic2d.h"
#include "ge_linear.h"
#include "ge_nurbs.h"

namespace krsge {

// Four concrete planar curve classes share one set of queries: the curve base asks the derived
// class for its three-dimensional member through curve3d(), passes the query on, and drops z from
// any point or vector that comes back. Data goes in through the constructors and set functions,
// which lift points and vectors to z = 0 before storing them in that member. The member is the
// only state of each class, so no planar copy has to be kept in step with it. Type tests climb
// from the concrete class through the curve base to the entity base.
template <class Tag> class GeEntity2dT {
public:
    using Tol = GeTolT<Tag>;
    using EntityId = GeKinds::EntityId;

    virtual ~GeEntity2dT() = default;
    virtual EntityId type() const = 0;
    // End of the chain of kind tests: each derived class checks its own id and then asks its base.
    // A line segment therefore answers true for kLineSeg2d, kCurve2d and kEntity2d.
    virtual bool isKindOf(EntityId kind) const { return kind == GeKinds::kEntity2d; }
    // A new heap copy of the same class; the caller deletes it.
    virtual GeEntity2dT* copy() const = 0;
    virtual bool isEqualTo(const GeEntity2dT& other, const Tol& tol = GeContextT<Tag>::gTol) const = 0;

protected:
    // Construction and copying are protected so that an entity cannot be sliced through a base
    // reference; code holding only a base pointer duplicates it with copy().
    GeEntity2dT() = default;
    GeEntity2dT(const GeEntity2dT&) = default;
    GeEntity2dT& operator=(const GeEntity2dT&) = default;
};

template <class Tag> class GeCurve2dT : public GeEntity2dT<Tag> {
public:
    using typename GeEntity2dT<Tag>::Tol;
    using typename GeEntity2dT<Tag>::EntityId;
    using Point = GePoint2dT<Tag>;
    using Vector = GeVector2dT<Tag>;
    using Interval = GeIntervalT<Tag>;
    using Point3 = GePoint3dT<Tag>;
    using Vector3 = GeVector3dT<Tag>;

    // to3d and to2d are exact inverses for anything at z = 0. to2d discards z without checking it,
    // so it suits only results that lie in the XY plane.
    static Point3 to3d(const Point& p) { return {p.x, p.y, 0.0}; }
    static Vector3 to3d(const Vector& v) { return {v.x, v.y, 0.0}; }
    static Point to2d(const Point3& p) { return {p.x, p.y}; }
    static Vector to2d(const Vector3& v) { return {v.x, v.y}; }

    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kCurve2d || GeEntity2dT<Tag>::isKindOf(kind);
    }
    // The type comparison must come first, since equal ids are what make the static_cast valid. It
    // also means that curves of different classes are unequal even when they trace the same shape,
    // such as a circular arc and an ellipse with equal radii.
    bool isEqualTo(const GeEntity2dT<Tag>& other, const Tol& tol = GeContextT<Tag>::gTol) const override {
        return other.type() == this->type() &&
               curve3d().isEqualTo(static_cast<const GeCurve2dT&>(other).curve3d(), tol);
    }
    void getInterval(Interval& interval) const { curve3d().getInterval(interval); }
    Interval interval() const { return curve3d().interval(); }
    Point evalPoint(double t) const { return to2d(curve3d().evalPoint(t)); }
    Vector firstDeriv(double t) const { return to2d(curve3d().firstDeriv(t)); }
    // The lifted point and the curve both lie at z = 0, so distances in 3D equal those in the
    // plane and the nearest parameter is the same.
    double paramOf(const Point& p, const Tol& tol = GeContextT<Tag>::gTol) const {
        return curve3d().paramOf(to3d(p), tol);
    }
    Point closestPointTo(const Point& p, const Tol& tol = GeContextT<Tag>::gTol) const {
        return to2d(curve3d().closestPointTo(to3d(p), tol));
    }
    bool isOn(const Point& p, const Tol& tol = GeContextT<Tag>::gTol) const {
        return curve3d().isOn(to3d(p), tol);
    }
    // Here `tol` is a plain number handed to the 3D length calculation, unlike the geometric Tol
    // object the other queries take.
    double length(double from, double to, double tol = 1e-10) const {
        return curve3d().length(from, to, tol);
    }
    double length() const { return curve3d().length(); }
    // `p` is written only on success; for a curve without a lower bound it keeps the caller's
    // value. The comma expression assigns the point and then yields true.
    bool hasStartPoint(Point& p) const {
        Point3 q;
        return curve3d().hasStartPoint(q) ? (p = to2d(q), true) : false;
    }
    bool hasEndPoint(Point& p) const {
        Point3 q;
        return curve3d().hasEndPoint(q) ? (p = to2d(q), true) : false;
    }
    bool isClosed(const Tol& tol = GeContextT<Tag>::gTol) const { return curve3d().isClosed(tol); }

    // The same curve at z = 0 in three dimensions.
    virtual const GeCurve3dT<Tag>& curve3d() const = 0;

protected:
    GeCurve2dT() = default;
    GeCurve2dT(const GeCurve2dT&) = default;
    GeCurve2dT& operator=(const GeCurve2dT&) = default;
};

template <class Tag> class GeLineSeg2dT : public GeCurve2dT<Tag> {
    using Base = GeCurve2dT<Tag>;

public:
    using typename Base::EntityId;
    using typename Base::Point;
    using typename Base::Vector;

    GeLineSeg2dT() = default; // from the origin to (1, 0)
    GeLineSeg2dT(const Point& start, const Point& end) { set(start, end); }
    // Replaces both ends at once and returns the segment itself, so calls can be chained.
    GeLineSeg2dT& set(const Point& start, const Point& end) {
        mSeg.set(Base::to3d(start), Base::to3d(end));
        return *this;
    }
    Point startPoint() const { return Base::to2d(mSeg.startPoint()); }
    Point endPoint() const { return Base::to2d(mSeg.endPoint()); }

    EntityId type() const override { return GeKinds::kLineSeg2d; }
    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kLineSeg2d || Base::isKindOf(kind);
    }
    GeLineSeg2dT* copy() const override { return new GeLineSeg2dT(*this); }
    // The reference is to the member itself: it lives only as long as this object and shows the
    // effect of later set calls.
    const GeCurve3dT<Tag>& curve3d() const override { return mSeg; }

private:
    GeLineSeg3dT<Tag> mSeg;
};

// A clockwise arc turns from its reference vector the other way: its angles are measured clockwise.
template <class Tag> class GeCircArc2dT : public GeCurve2dT<Tag> {
    using Base = GeCurve2dT<Tag>;
    using Vector3 = GeVector3dT<Tag>;

public:
    using typename Base::EntityId;
    using typename Base::Point;
    using typename Base::Vector;

    GeCircArc2dT() = default; // unit circle about the origin
    GeCircArc2dT(const Point& center, double radius, double startAng, double endAng,
                 const Vector& refVec = Vector::kXAxis, bool isClockWise = false) {
        set(center, radius, startAng, endAng, refVec, isClockWise);
    }
    // The arc from `start` to `end` whose bulge is the tangent of a quarter of its included angle
    // (positive: counterclockwise). Without a bulge the arc is left as the default.
    GeCircArc2dT(const Point& start, const Point& end, double bulge) { set(start, end, bulge); }

    GeCircArc2dT& set(const Point& center, double radius, double startAng, double endAng,
                      const Vector& refVec = Vector::kXAxis, bool isClockWise = false) {
        // The direction is kept solely as the sign of the normal, which isClockWise() reads back.
        // With reference (1, 0), a unit arc about the origin from 0 to pi/2 ends at (0, 1)
        // counterclockwise, but at (0, -1) clockwise.
        mArc.set(Base::to3d(center), isClockWise ? -Vector3::kZAxis : Vector3::kZAxis, Base::to3d(refVec),
                 radius, startAng, endAng);
        return *this;
    }
    // False (and the arc unchanged) for a bulge of 0 or equal end points.
    bool set(const Point& start, const Point& end, double bulge) {
        const Vector chord = end - start;
        const double c = chord.length();
        // Tested before anything is stored, which keeps the arc unchanged on failure. A zero chord
        // would divide by zero below, and the negated comparison also catches a NaN length.
        if (bulge == 0.0 || !std::isfinite(bulge) || !(c > 0.0))
            return false;
        // The bulge is tan(included / 4), so a bulge of 1 gives 4 * atan(1) = pi, a half circle.
        // The absolute value keeps the angle positive; the sign only chooses the direction.
        const double included = 4.0 * std::atan(std::fabs(bulge));
        // From chord = 2 * radius * sin(included / 2). Half the included angle lies between 0 and
        // pi, so the sine is positive.
        const double radius = c / (2.0 * std::sin(0.5 * included));
        // Unit vector a quarter turn counterclockwise from the chord, pointing to the left when
        // going from start to end.
        const Vector left = Vector(-chord.y, chord.x) / c;
        // Signed distance from the chord's midpoint to the center. It turns negative once the arc
        // exceeds a half circle, which moves the center across the chord without a separate case.
        const double offset = c / (2.0 * std::tan(0.5 * included));
        const Point mid(0.5 * (start.x + end.x), 0.5 * (start.y + end.y));
        const bool clockwise = bulge < 0.0;
        // For (0, 0) to (2, 0) with a bulge of about 0.4142, the included angle is pi/2, the
        // radius about 1.414 and the offset 1, so the center is (1, 1). The opposite bulge mirrors
        // it to (1, -1).
        const Point center = mid + left * (clockwise ? -offset : offset);
        const Vector3 normal = clockwise ? -Vector3::kZAxis : Vector3::kZAxis;
        // Measured about the same normal and from the same X axis that are passed to mArc.set;
        // with a different normal the start angle of a clockwise arc would be mirrored.
        const double startAng = Vector3::kXAxis.angleTo(Base::to3d(start - center), normal);
        // The end angle is the start plus a positive sweep in either direction, because the normal
        // already carries the turn. It is not wrapped here, so the sum may pass 2 * pi.
        mArc.set(Base::to3d(center), normal, Vector3::kXAxis, radius, startAng, startAng + included);
        return true;
    }

    Point center() const { return Base::to2d(mArc.center()); }
    double radius() const { return mArc.radius(); }
    // Both angles count from refVec() in the arc's own direction, so for a clockwise arc they grow
    // clockwise.
    double startAng() const { return mArc.startAng(); }
    double endAng() const { return mArc.endAng(); }
    Vector refVec() const { return Base::to2d(mArc.refVec()); }
    bool isClockWise() const { return mArc.normal().z < 0.0; }
    Point startPoint() const { return Base::to2d(mArc.startPoint()); }
    Point endPoint() const { return Base::to2d(mArc.endPoint()); }

    EntityId type() const override { return GeKinds::kCircArc2d; }
    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kCircArc2d || Base::isKindOf(kind);
    }
    GeCircArc2dT* copy() const override { return new GeCircArc2dT(*this); }
    const GeCurve3dT<Tag>& curve3d() const override { return mArc; }

private:
    GeCircArc3dT<Tag> mArc;
};

template <class Tag> class GeEllipArc2dT : public GeCurve2dT<Tag> {
    using Base = GeCurve2dT<Tag>;

public:
    using typename Base::EntityId;
    using typename Base::Point;
    using typename Base::Vector;

    GeEllipArc2dT() = default; // unit circle about the origin
    GeEllipArc2dT(const Point& center, const Vector& majorAxis, const Vector& minorAxis, double majorRadius,
                  double minorRadius, double startAng = 0.0, double endAng = 2.0 * kGePi) {
        set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAng, endAng);
    }
    // There is no direction flag: the side on which the minor axis lies decides it. Major (1, 0)
    // with minor (0, 1) runs counterclockwise, with minor (0, -1) clockwise. The default angles
    // cover the full ellipse.
    GeEllipArc2dT& set(const Point& center, const Vector& majorAxis, const Vector& minorAxis,
                       double majorRadius, double minorRadius, double startAng = 0.0,
                       double endAng = 2.0 * kGePi) {
        mArc.set(Base::to3d(center), Base::to3d(majorAxis), Base::to3d(minorAxis), majorRadius, minorRadius,
                 startAng, endAng);
        return *this;
    }
    Point center() const { return Base::to2d(mArc.center()); }
    Vector majorAxis() const { return Base::to2d(mArc.majorAxis()); }
    Vector minorAxis() const { return Base::to2d(mArc.minorAxis()); }
    double majorRadius() const { return mArc.majorRadius(); }
    double minorRadius() const { return mArc.minorRadius(); }
    double startAng() const { return mArc.startAng(); }
    double endAng() const { return mArc.endAng(); }
    // The minor axis lies clockwise of the major axis.
    bool isClockWise() const { return mArc.normal().z < 0.0; }

    EntityId type() const override { return GeKinds::kEllipArc2d; }
    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kEllipArc2d || Base::isKindOf(kind);
    }
    GeEllipArc2dT* copy() const override { return new GeEllipArc2dT(*this); }
    const GeCurve3dT<Tag>& curve3d() const override { return mArc; }

private:
    GeEllipArc3dT<Tag> mArc;
};

template <class Tag> class GeNurbCurve2dT : public GeCurve2dT<Tag> {
    using Base = GeCurve2dT<Tag>;
    using Curve3 = GeNurbCurve3dT<Tag>;

public:
    using typename Base::EntityId;
    using typename Base::Point;
    using typename Base::Tol;
    using typename Base::Vector;
    using PointArray = std::vector<Point>;
    using KnotVector = GeKnotVectorT<Tag>;

    GeNurbCurve2dT() = default; // empty
    // The result of set is dropped here, so inconsistent data leaves the curve empty, as after
    // default construction; call set directly to learn whether the data was accepted.
    GeNurbCurve2dT(int degree, const KnotVector& knots, const PointArray& controlPoints,
                   const GeDoubleArray& weights = GeDoubleArray(), bool periodic = false) {
        set(degree, knots, controlPoints, weights, periodic);
    }

    // As the 3D curve: false (and the curve unchanged) for inconsistent data.
    bool set(int degree, const KnotVector& knots, const PointArray& controlPoints,
             const GeDoubleArray& weights, bool periodic = false) {
        return mCurve.set(degree, knots, lift(controlPoints), weights, periodic);
    }
    bool setFitData(int degree, const PointArray& fitPoints,
                    const Tol& fitTolerance = GeContextT<Tag>::gTol) {
        return mCurve.setFitData(degree, lift(fitPoints), fitTolerance);
    }
    // Unlike the overload above, this one takes end tangents and no degree. The tangents are
    // lifted as vectors, so their length is passed on unchanged.
    bool setFitData(const PointArray& fitPoints, const Vector& startTangent, const Vector& endTangent,
                    const Tol& fitTolerance = GeContextT<Tag>::gTol) {
        return mCurve.setFitData(lift(fitPoints), Base::to3d(startTangent), Base::to3d(endTangent),
                                 fitTolerance);
    }
    bool setFitTangents(const Vector& startTangent, const Vector& endTangent) {
        return mCurve.setFitTangents(Base::to3d(startTangent), Base::to3d(endTangent));
    }
    bool makeClosed(const Tol& tol = GeContextT<Tag>::gTol) { return mCurve.makeClosed(tol); }
    bool hasFitData() const { return mCurve.hasFitData(); }
    // The points and tangents go through local 3D variables and reach the caller only when the
    // status is kOk. `fitTolerance` and `tangentsExist` are handed straight to the 3D curve. On
    // success the tangents are copied whatever `tangentsExist` says, so look at that flag before
    // using them.
    typename GeStatusT<Tag>::Type getFitData(PointArray& fitPoints, Tol& fitTolerance, bool& tangentsExist,
                                             Vector& startTangent, Vector& endTangent) const {
        GePoint3dArrayT<Tag> points;
        GeVector3dT<Tag> start, end;
        const auto status = mCurve.getFitData(points, fitTolerance, tangentsExist, start, end);
        if (status == GeStatusT<Tag>::kOk) {
            fitPoints = flatten(points);
            startTangent = Base::to2d(start);
            endTangent = Base::to2d(end);
        }
        return status;
    }

    int degree() const { return mCurve.degree(); }
    bool isRational() const { return mCurve.isRational(); }
    bool isPeriodic() const { return mCurve.isPeriodic(); }
    int numControlPoints() const { return mCurve.numControlPoints(); }
    Point controlPointAt(int i) const { return Base::to2d(mCurve.controlPointAt(i)); }
    double weightAt(int i) const { return mCurve.weightAt(i); }
    KnotVector knots() const { return mCurve.knots(); }
    // Only the control points need converting, so they alone pass through a temporary; the old
    // content of `points` is replaced.
    void getDefinitionData(int& degree, bool& rational, bool& periodic, KnotVector& knots, PointArray& points,
                           GeDoubleArray& weights) const {
        GePoint3dArrayT<Tag> points3;
        mCurve.getDefinitionData(degree, rational, periodic, knots, points3, weights);
        points = flatten(points3);
    }

    EntityId type() const override { return GeKinds::kNurbCurve2d; }
    bool isKindOf(EntityId kind) const override {
        return kind == GeKinds::kNurbCurve2d || Base::isKindOf(kind);
    }
    GeNurbCurve2dT* copy() const override { return new GeNurbCurve2dT(*this); }
    const GeCurve3dT<Tag>& curve3d() const override { return mCurve; }
    // The same member as curve3d() but with its NURBS type, which spares callers a cast when they
    // need knots or control points in 3D.
    const Curve3& nurbCurve3d() const { return mCurve; }

private:
    // Keeps order and count, so point i still belongs to weight i; an empty list stays empty.
    static GePoint3dArrayT<Tag> lift(const PointArray& points) {
        GePoint3dArrayT<Tag> lifted;
        lifted.reserve(points.size());
        for (const Point& p : points)
            lifted.push_back(Base::to3d(p));
        return lifted;
    }
    static PointArray flatten(const GePoint3dArrayT<Tag>& points) {
        PointArray flat;
        flat.reserve(points.size());
        for (const auto& p : points)
            flat.push_back(Base::to2d(p));
        return flat;
    }

    Curve3 mCurve;
};

} // namespace krsge
