// Viewports: their edges are the frame on the paper (edges 1 to 4 from the lower left corner round
// counterclockwise), their grips its corners; moving a corner keeps the opposite one where it is.
#include "protocol/native.h"

#include <cmath>

namespace cadhost::db::protocol {

namespace {

// Serves viewports through one stateless object registered under their class name, answering
// edges, grips, a listing line and a plane. The corner helper turns centre, width and height into
// four points counterclockwise from the lower left, and the edges, the grips and the grip move all
// index that same order. Reordering the corners would change the edge markers and the opposite
// corner lookup together.
class ViewportProtocol : public Native {
public:
    static std::vector<AcGePoint3d> corners(const AcDbEntity& entity) {
        const auto& viewport = static_cast<const AcDbViewport&>(entity);
        const AcGePoint3d c = viewport.centerPoint();
        const double w = 0.5 * viewport.width(), h = 0.5 * viewport.height();
        return {c + AcGeVector3d(-w, -h, 0), c + AcGeVector3d(w, -h, 0), c + AcGeVector3d(w, h, 0),
                c + AcGeVector3d(-w, h, 0)};
    }
    geo::Pieces edges(const AcDbEntity& entity) const override {
        const auto c = corners(entity);
        geo::Pieces pieces;
        for (size_t i = 0; i < 4; ++i) {
            pieces.push_back(geo::Piece::segment(c[i], c[(i + 1) % 4]));
            pieces.back().marker = static_cast<Adesk::GsMarker>(i + 1);
        }
        return pieces;
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const auto c = corners(entity);
        points.insert(points.end(), c.begin(), c.end());
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        auto& viewport = static_cast<AcDbViewport&>(entity);
        const auto c = corners(entity);
        const int index = indices.front();
        // Two places on in the ring is the opposite corner. With centre (5, 5) and size 10 x 10,
        // moving corner 2 by (2, 0) gives moved (12, 10) and fixed (0, 0), so the centre becomes
        // (6, 5) and the size 12 x 10. Only the first index is read, so the list must not be
        // empty.
        const AcGePoint3d moved = c[index] + offset, fixed = c[(index + 2) % 4];
        viewport.setCenterPoint(fixed + (moved - fixed) * 0.5);
        // The absolute value keeps the size positive when the corner is dragged past the fixed
        // one.
        viewport.setWidth(std::fabs(moved.x - fixed.x));
        return viewport.setHeight(std::fabs(moved.y - fixed.y));
    }
    void list(const AcDbEntity& entity) const override {
        const auto& viewport = static_cast<const AcDbViewport&>(entity);
        std::wstring line = L"    center " + pointText(viewport.centerPoint()) + L", " +
                            number(viewport.width()) + L" x " + number(viewport.height()) + L", clipped: ";
        if (viewport.isNonRectClipOn() && !viewport.nonRectClipEntityId().isNull())
            line += L"by " + handleText(viewport.nonRectClipEntityId());
        else
            line += L"no";
        listLine(line);
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        plane.set(static_cast<const AcDbViewport&>(entity).centerPoint(), AcGeVector3d::kZAxis);
        planarity = AcDb::kPlanar;
        return true;
    }
};

const ViewportProtocol kViewport;
// The initializer registers the protocol when the module's statics are built; kViewport stands
// above it so that it is constructed first.
const bool kViewportRegistered = registerNative(L"AcDbViewport", &kViewport);

} // namespace

} // namespace cadhost::db::protocol
