// The entity protocol of shapes: the frame's sides as edges, the position as grip and insertion snap,
// LIST with the name, position, size and rotation.
#include "protocol/native.h"

namespace cadhost::db::protocol {
namespace {

// Answers edge, grip, snap, listing and plane queries for one shape entity, reading everything
// from the entity passed in and keeping no state of its own. Frame corners become the edges, while
// the position serves at once as grip, insertion snap and origin of the plane. The methods
// downcast without a check, so the object must be handed AcDbShape entities; registration under
// that class name ties the two together.
class ShapeProtocol : public Native {
public:
    static const AcDbShape& shapeOf(const AcDbEntity& entity) {
        return static_cast<const AcDbShape&>(entity);
    }
    geo::Pieces edges(const AcDbEntity& entity) const override {
        AcGePoint3d frame[4];
        shapeOf(entity).getFrame(frame);
        geo::Pieces pieces;
        // The modulo closes the outline: for i = 3 the segment runs from frame[3] back to
        // frame[0].
        for (int i = 0; i < 4; ++i)
            pieces.push_back(geo::Piece::segment(frame[i], frame[(i + 1) % 4]));
        return pieces;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        points.push_back(shapeOf(entity).position());
    }
    // The index list is ignored because gripPoints offers a single point, so whichever grip is
    // named, the whole shape moves by the offset.
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray&,
                                     const AcGeVector3d& offset) const override {
        auto& shape = static_cast<AcDbShape&>(entity);
        return shape.setPosition(shape.position() + offset);
    }
    void snapPoints(const AcDbEntity& entity, AcDb::OsnapMode mode, const SnapQuery&,
                    AcGePoint3dArray& points) const override {
        if (mode == AcDb::kOsModeIns)
            points.push_back(shapeOf(entity).position());
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbShape& shape = shapeOf(entity);
        listLine(L"  shape " + std::wstring(shape.name()) + L"  at " + pointText(shape.position()) +
                 L"  size " + number(shape.size()) + L"  rotation " + degrees(shape.rotation()));
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        plane.set(shapeOf(entity).position(), shapeOf(entity).normal());
        planarity = AcDb::kPlanar;
        return true;
    }
};

const ShapeProtocol kShape;
const bool kShapeRegistered = registerNative(L"AcDbShape", &kShape);

} // namespace
} // namespace cadhost::db::protocol
