// Points: no edges; the position is the grip, the stretch point and the node snap.
#include "protocol/native.h"

namespace cadhost::db::protocol {

namespace {

// Answers the entity protocol for a point entity from its position alone: grips, node snap,
// listing and plane all read it, and a grip move writes it back. Edges are not overridden, as a
// point has none.
class PointProtocol : public Native {
public:
    static const AcDbPoint& pointOf(const AcDbEntity& entity) {
        return static_cast<const AcDbPoint&>(entity);
    }

    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        points.push_back(pointOf(entity).position());
    }
    // The index list goes unnamed because gripPoints gives a single grip, so the offset can only
    // mean the position.
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray&,
                                     const AcGeVector3d& offset) const override {
        auto& point = static_cast<AcDbPoint&>(entity);
        return point.setPosition(point.position() + offset);
    }
    void snapPoints(const AcDbEntity& entity, AcDb::OsnapMode mode, const SnapQuery&,
                    AcGePoint3dArray& points) const override {
        if (mode == AcDb::kOsModeNode)
            points.push_back(pointOf(entity).position());
    }
    void list(const AcDbEntity& entity) const override {
        listLine(L"    at " + pointText(pointOf(entity).position()));
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        // The plane is the one parallel to world XY through the position.
        plane.set(pointOf(entity).position(), AcGeVector3d::kZAxis);
        planarity = AcDb::kPlanar;
        return true;
    }
};

const PointProtocol kPoint;
const bool kPointRegistered = registerNative(L"AcDbPoint", &kPoint);

} // namespace

} // namespace cadhost::db::protocol
