// Splines: NURBS data and fit data, as given.
#include "filers/field_list.h"

using namespace cadhost::db;

// Stores a spline as it is given: degree, flags, control points, knots and weights on one side,
// fit points with their tolerance and end tangents on the other. No curve is evaluated here, and
// neither side is computed from the other. The end points are answered from the fit points when
// there are any, otherwise from the control points. The field list at the end files both sides,
// with its own code for the arrays.
CADHOST_RX_DEFINE_MEMBERS(AcDbSpline)

namespace {
// Bits of flags_, which is filed whole as DXF group 70, so these values are part of the file
// format.
constexpr int kClosed = 1, kPeriodic = 2, kRational = 4;
// A curve of degree p needs at least p + 1 control points and exactly points + p + 1 knots: a
// cubic with 4 points takes 4 + 3 + 1 = 8 knots, and 4 weights if rational. The degree is tested
// first, so a negative one never reaches the size_t conversions. Weights given for a non-rational
// spline are not counted, as the callers drop them.
bool consistent(int degree, bool rational, const AcGePoint3dArray& points, const AcGeDoubleArray& knots,
                const AcGeDoubleArray& weights) {
    return degree >= 1 && degree <= 25 && points.size() > size_t(degree) &&
           knots.size() == points.size() + size_t(degree) + 1 &&
           (!rational || weights.size() == points.size());
}
} // namespace

// The order is the degree plus one, so order 4 gives degree 3; an order of 1 or less also falls
// back to 3.
AcDbSpline::AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                       const AcGeVector3d& endTangent, int order, double fitTolerance)
    : degree_(order > 1 ? order - 1 : 3), fitPoints_(fitPoints), fitTol_(fitTolerance),
      startTangent_(startTangent), endTangent_(endTangent) {}

AcDbSpline::AcDbSpline(int degree, bool rational, bool closed, bool periodic,
                       const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                       const AcGeDoubleArray& weights, double controlPtTol, double knotTol) {
    // A constructor has no status to return, so inconsistent data is left out and the members keep
    // their defaults.
    if (consistent(degree, rational, controlPoints, knots, weights)) {
        degree_ = degree;
        flags_ = 8 | (closed ? kClosed : 0) | (periodic ? kPeriodic : 0) | (rational ? kRational : 0);
        controlPoints_ = controlPoints, knots_ = knots, weights_ = rational ? weights : AcGeDoubleArray();
        controlTol_ = controlPtTol, knotTol_ = knotTol;
    }
}

Acad::ErrorStatus AcDbSpline::getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                           AcGePoint3dArray& controlPoints, AcGeDoubleArray& knots,
                                           AcGeDoubleArray& weights, double& controlPtTol,
                                           double& knotTol) const {
    degree = degree_, rational = isRational(), closed = isClosed(), periodic = isPeriodic();
    controlPoints = controlPoints_, knots = knots_, weights = weights_;
    controlPtTol = controlTol_, knotTol = knotTol_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                           const AcGePoint3dArray& controlPoints,
                                           const AcGeDoubleArray& knots, const AcGeDoubleArray& weights,
                                           double controlPtTol, double knotTol) {
    // Checked before write access is asked for, so bad data is refused with the spline unchanged.
    if (!consistent(degree, rational, controlPoints, knots, weights))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    degree_ = degree;
    // Only the three bits named above are replaced and the others survive: flags 9 set to open,
    // not periodic and rational become 8 | 4 = 12.
    flags_ = (flags_ & ~(kClosed | kPeriodic | kRational)) | (closed ? kClosed : 0) |
             (periodic ? kPeriodic : 0) | (rational ? kRational : 0);
    controlPoints_ = controlPoints, knots_ = knots, weights_ = rational ? weights : AcGeDoubleArray();
    controlTol_ = controlPtTol, knotTol_ = knotTol;
    // Fit points left from the earlier curve would take precedence in getStartPoint and
    // getEndPoint, which would then answer for a curve that is gone.
    fitPoints_.clear();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSpline::getFitData(AcGePoint3dArray& fitPoints, int& degree, double& fitTolerance,
                                         bool& tangentsExist, AcGeVector3d& startTangent,
                                         AcGeVector3d& endTangent) const {
    if (fitPoints_.empty())
        return Acad::eNotApplicable;
    fitPoints = fitPoints_, degree = degree_, fitTolerance = fitTol_;
    startTangent = startTangent_, endTangent = endTangent_;
    // One tangent is enough for true, so a caller may still receive a zero vector for the other
    // end; zero length means not given.
    tangentsExist = !startTangent_.isZeroLength() || !endTangent_.isZeroLength();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSpline::setFitData(const AcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                                         const AcGeVector3d& startTangent, const AcGeVector3d& endTangent) {
    // Same degree range as for control data. A tolerance of zero is accepted, a negative one is
    // not.
    if (fitPoints.size() < 2 || degree < 1 || degree > 25 || fitTolerance < 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    fitPoints_ = fitPoints, degree_ = degree, fitTol_ = fitTolerance;
    startTangent_ = startTangent, endTangent_ = endTangent;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSpline::getStartPoint(AcGePoint3d& point) const {
    // Fit points win over control points; a spline with neither has no start and gives
    // eOutOfRange.
    const AcGePoint3dArray& points = fitPoints_.empty() ? controlPoints_ : fitPoints_;
    if (points.empty())
        return Acad::eOutOfRange;
    point = points.front();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSpline::getEndPoint(AcGePoint3d& point) const {
    const AcGePoint3dArray& points = fitPoints_.empty() ? controlPoints_ : fitPoints_;
    if (points.empty())
        return Acad::eOutOfRange;
    // A closed spline ends where it starts, so the first point is the answer even if the last
    // stored point differs.
    point = isClosed() ? points.front() : points.back();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSpline::subGetGeomExtents(AcDbExtents& extents) const {
    extents = AcDbExtents();
    // The box is built from the stored points, not from an evaluated curve, so it can be larger
    // than the curve, since control points usually lie off it. With no points at all it stays
    // empty and the result is eInvalidExtents.
    for (const AcGePoint3d& p : controlPoints_)
        extents.addPoint(p);
    for (const AcGePoint3d& p : fitPoints_)
        extents.addPoint(p);
    return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}
Acad::ErrorStatus AcDbSpline::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // Moving the control points moves the whole NURBS curve, so knots and weights stay as they
    // are.
    for (AcGePoint3d& p : controlPoints_)
        p.transformBy(m);
    for (AcGePoint3d& p : fitPoints_)
        p.transformBy(m);
    // As vectors, these are turned and scaled but not shifted by the matrix. The tangents keep
    // their new length; the normal is brought back to unit length, as a scale of 2 would otherwise
    // leave it at 2.
    startTangent_.transformBy(m);
    endTangent_.transformBy(m);
    normal_.transformBy(m);
    normal_.normalize();
    return Acad::eOk;
}

namespace {
// The count goes first because readPoints sizes its array from it before reading any point.
void filePoints(AcDbDwgFiler* f, const AcGePoint3dArray& points) {
    f->writeInt32(static_cast<int32_t>(points.size()));
    for (const AcGePoint3d& p : points)
        f->writePoint3d(p);
}
void readPoints(AcDbDwgFiler* f, AcGePoint3dArray& points) {
    int32_t n = 0;
    // The count is put to countFits before it sizes an allocation; when it is refused, the array
    // keeps what it held.
    if (f->readInt32(&n) != Acad::eOk || !countFits(f, n))
        return;
    points.assign(size_t(n), AcGePoint3d());
    for (AcGePoint3d& p : points)
        f->readPoint3d(&p);
}
} // namespace

// DXF: the counts (72, 73, 74) before the knots (40), weights (41), control points (10) and fit
// points (11); end tangents (12, 13) when there are any. A degree out of 1..25 reads as 3.
template <> const FieldList& FieldsOf<AcDbSpline>::list() {
    using S = AcDbSpline;
    // Makes a field whose value is the size of an array member. These counts are for DXF only, and
    // dxfIn below does not size its arrays by them: it appends the groups it meets.
    const auto count = [](auto member) {
        return computed<S>([member](const S& s) { return int((s.*member).size()); });
    };
    static const FieldList fields({
        marker(L"AcDbSpline"),
        vector(210, 0, &S::normal_),
        int16(70, 1, &S::flags_),
        int16(71, 2,
              via<S>([](const S& s) { return s.degree_; },
                     [](S& s, int d) { s.degree_ = d >= 1 && d <= 25 ? d : 3; })),
        field(72, Dxf::Int16, kNotInDwg, Dwg::None, count(&S::knots_)),
        field(73, Dxf::Int16, kNotInDwg, Dwg::None, count(&S::controlPoints_)),
        field(74, Dxf::Int16, kNotInDwg, Dwg::None, count(&S::fitPoints_)),
        real(42, 3, &S::knotTol_),
        real(43, 4, &S::controlTol_),
        real(44, 5, &S::fitTol_),
        writtenWhen<S>([](const S& s) { return !s.startTangent_.isZeroLength(); },
                       vector(12, 6, &S::startTangent_)),
        writtenWhen<S>([](const S& s) { return !s.endTangent_.isZeroLength(); },
                       vector(13, 7, &S::endTangent_)),
        part<S>(8, {.dwgOut =
                        [](const S& s, AcDbDwgFiler* f) {
                            // dwgIn must read the arrays in exactly this order, since nothing
                            // written here names them. A change on one side needs the same change
                            // on the other.
                            fileReals(f, s.knots_);
                            fileReals(f, s.weights_);
                            filePoints(f, s.controlPoints_);
                            filePoints(f, s.fitPoints_);
                        },
                    .dwgIn =
                        [](S& s, AcDbDwgFiler* f) {
                            readReals(f, s.knots_);
                            readReals(f, s.weights_);
                            readPoints(f, s.controlPoints_);
                            readPoints(f, s.fitPoints_);
                        },
                    .dxfOut =
                        [](const S& s, AcDbDxfFiler* f) {
                            for (double k : s.knots_)
                                f->writeDouble(40, k);
                            for (double w : s.weights_)
                                f->writeDouble(41, w);
                            for (const AcGePoint3d& p : s.controlPoints_)
                                f->writePoint3d(10, p);
                            for (const AcGePoint3d& p : s.fitPoints_)
                                f->writePoint3d(11, p);
                        },
                    .dxfIn =
                        [](S& s, DxfGroups& groups, AcDbDxfFiler*) {
                            // The groups are appended below, so anything the spline already held
                            // must go first, or old and new points would mix.
                            s.knots_.clear(), s.weights_.clear(), s.controlPoints_.clear(),
                                s.fitPoints_.clear();
                            takeGroups(groups, [&](const DxfItem& g) {
                                // Built for every group, but meaningful only for the point codes
                                // 10 and 11; knots and weights take reals[0] alone.
                                const AcGePoint3d p(g.reals[0], g.reals[1], g.reals[2]);
                                switch (g.code) {
                                case 40:
                                    s.knots_.push_back(g.reals[0]);
                                    return true;
                                case 41:
                                    // A weight belongs to the control point with the same index,
                                    // so the two lists must keep their own order.
                                    s.weights_.push_back(g.reals[0]);
                                    return true;
                                case 10:
                                    s.controlPoints_.push_back(p);
                                    return true;
                                case 11:
                                    s.fitPoints_.push_back(p);
                                    return true;
                                default:
                                    // Codes not stored here are answered with false, which tells
                                    // takeGroups that they were not used.
                                    return false;
                                }
                            });
                        }}),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbSpline, AcDbCurve)
