// Rays and construction lines: the parameter is the distance from the base point (a ray runs from 0
// without end, a construction line without end both ways). Grips at the base point (moves the whole
// line) and one unit along the direction (turns it about the base point; a construction line also has
// one unit back); the stretch point is the base point. A construction line's midpoint is its base.
#include "protocol/native.h"

#include <cmath>

namespace cadhost::db::protocol {

namespace {

template <class T> class ConstructionLineProtocol : public SinglePieceCurve {
public:
    static constexpr bool kIsRay = std::is_same_v<T, AcDbRay>;

    static const T& lineOf(const AcDbEntity& entity) { return static_cast<const T&>(entity); }

    geo::Pieces edges(const AcDbEntity& entity) const override {
        const T& line = lineOf(entity);
        return {kIsRay ? geo::Piece::ray(line.basePoint(), line.unitDir())
                       : geo::Piece::xline(line.basePoint(), line.unitDir())};
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const T& line = lineOf(entity);
        points.push_back(line.basePoint());
        points.push_back(line.basePoint() + line.unitDir());
        if (!kIsRay)
            points.push_back(line.basePoint() - line.unitDir());
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        T& line = static_cast<T&>(entity);
        for (int index : indices)
            if (index == 0)
                return line.setBasePoint(line.basePoint() + offset);
        const int index = indices.front();
        const AcGePoint3d moved = line.basePoint() + line.unitDir() * (index == 1 ? 1.0 : -1.0) + offset;
        const AcGeVector3d direction = (moved - line.basePoint()) * (index == 1 ? 1.0 : -1.0);
        return direction.isZeroLength() ? Acad::eInvalidInput : line.setUnitDir(direction.normal());
    }
    void stretchPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        points.push_back(lineOf(entity).basePoint());
    }
    void snapPoints(const AcDbEntity& entity, AcDb::OsnapMode mode, const SnapQuery&,
                    AcGePoint3dArray& points) const override {
        if (!kIsRay && mode == AcDb::kOsModeMid)
            points.push_back(lineOf(entity).basePoint());
    }
    void list(const AcDbEntity& entity) const override {
        listLine(L"    base " + pointText(lineOf(entity).basePoint()) + L", direction " +
                 pointText(AcGePoint3d::kOrigin + lineOf(entity).unitDir()));
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        const T& line = lineOf(entity);
        plane.set(line.basePoint(), straightCurveNormal(line.unitDir(), AcGeVector3d::kZAxis));
        planarity = AcDb::kLinear;
        return true;
    }
    Acad::ErrorStatus extend(AcDbCurve& curve, const geo::Path& path, bool atStart,
                             double param) const override {
        if (!kIsRay || !atStart)
            return Acad::eNotApplicable;
        return static_cast<T&>(curve).setBasePoint(path.pieces.front().point(param));
    }
};

const ConstructionLineProtocol<AcDbRay> kRay;
const ConstructionLineProtocol<AcDbXline> kXline;
const bool kConstructionLinesRegistered =
    registerNative(L"AcDbRay", &kRay) && registerNative(L"AcDbXline", &kXline);

} // namespace

} // namespace cadhost::db::protocol
