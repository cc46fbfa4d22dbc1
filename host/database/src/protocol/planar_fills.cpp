// Solids, faces and wipeouts: closed outlines of straight edges. A solid's edges go round its corners
// in the order 0, 1, 3, 2, a face's in order (three when the last two corners are one), a wipeout's
// along its clip boundary. The corners (of a wipeout the boundary's vertices) are the grips and the
// stretch points. None of them explodes.
#include "protocol/native.h"

#include <cmath>

namespace cadhost::db::protocol {

namespace {

// The closed outline through the points (a point repeating the one before adds no edge).
geo::Pieces outline(const std::vector<AcGePoint3d>& points) {
    // Points are compared with the last corner kept, not with the last point read, so a run of
    // nearly equal points shrinks to its first one.
    std::vector<AcGePoint3d> corners;
    for (const AcGePoint3d& p : points)
        if (corners.empty() || corners.back().distanceTo(p) > geo::kPointTol)
            corners.push_back(p);
    // The closing edge is made by the modulo below, so a last point equal to the first would add
    // an edge of no length. The size test keeps a lone corner, whose front and back are the same
    // point.
    if (corners.size() > 1 && corners.front().distanceTo(corners.back()) <= geo::kPointTol)
        corners.pop_back();
    geo::Pieces pieces;
    // One corner gives no pieces; two give two, there and back. With n corners the last piece runs
    // from corner n - 1 to corner 0.
    for (size_t i = 0; corners.size() > 1 && i < corners.size(); ++i) {
        geo::Piece piece = geo::Piece::segment(corners[i], corners[(i + 1) % corners.size()]);
        // Markers count the edges left after merging, from 1. Four points whose last two coincide
        // give markers 1 to 3.
        piece.marker = static_cast<Adesk::GsMarker>(i + 1);
        pieces.push_back(piece);
    }
    return pieces;
}

void listCorners(const std::vector<AcGePoint3d>& points) {
    std::wstring line = L"    corners";
    for (const AcGePoint3d& p : points)
        line += L" " + pointText(p);
    listLine(line);
}

// Grips keep the stored order, so a grip index is also the index for setPointAt; only the edges
// swap the last two corners. With stored corners (0,0), (1,0), (0,1), (1,1) the order 0, 1, 3, 2
// goes round the square, while the stored order would cross it twice.
class SolidProtocol : public Native {
public:
    static std::vector<AcGePoint3d> corners(const AcDbEntity& entity) {
        std::vector<AcGePoint3d> points(4);
        for (uint16_t i = 0; i < 4; ++i)
            static_cast<const AcDbSolid&>(entity).getPointAt(i, points[i]);
        return points;
    }
    geo::Pieces edges(const AcDbEntity& entity) const override {
        const auto c = corners(entity);
        return outline({c[0], c[1], c[3], c[2]});
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const auto c = corners(entity);
        points.insert(points.end(), c.begin(), c.end());
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        auto& solid = static_cast<AcDbSolid&>(entity);
        // The corners are read before the first write, and each new position is computed from this
        // copy, so an index given twice still moves its corner by one offset.
        auto c = corners(entity);
        std::vector<bool> moved(4, false);
        for (int index : indices)
            if (!moved[index])
                moved[index] = true, solid.setPointAt(static_cast<uint16_t>(index), c[index] + offset);
        return Acad::eOk;
    }
    void list(const AcDbEntity& entity) const override { listCorners(corners(entity)); }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        const auto c = corners(entity);
        plane.set(c[0], static_cast<const AcDbSolid&>(entity).normal());
        planarity = AcDb::kPlanar;
        return true;
    }
};

// The four vertices may lie out of one plane, so unlike a solid this class has no normal to hand
// out and derives the plane from the points.
class FaceProtocol : public Native {
public:
    static std::vector<AcGePoint3d> corners(const AcDbEntity& entity) {
        std::vector<AcGePoint3d> points(4);
        for (uint16_t i = 0; i < 4; ++i)
            static_cast<const AcDbFace&>(entity).getVertexAt(i, points[i]);
        return points;
    }
    geo::Pieces edges(const AcDbEntity& entity) const override { return outline(corners(entity)); }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const auto c = corners(entity);
        points.insert(points.end(), c.begin(), c.end());
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        auto& face = static_cast<AcDbFace&>(entity);
        auto c = corners(entity);
        std::vector<bool> moved(4, false);
        for (int index : indices)
            if (!moved[index])
                moved[index] = true, face.setVertexAt(static_cast<uint16_t>(index), c[index] + offset);
        return Acad::eOk;
    }
    void list(const AcDbEntity& entity) const override { listCorners(corners(entity)); }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        // The result is passed on as it comes: planeOfPoints decides whether the vertices have a
        // plane and sets the planarity.
        return planeOfPoints(corners(entity), AcGeVector3d::kZAxis, plane, planarity);
    }
};

// Grips are the clip boundary's vertices in world coordinates, without a repeated closing point.
// The entity stores them in the image's own coordinates, so a grip move has to convert the whole
// outline back.
class WipeoutProtocol : public Native {
public:
    static std::vector<AcGePoint3d> vertices(const AcDbEntity& entity) {
        AcGePoint3dArray points;
        static_cast<const AcDbWipeout&>(entity).getVertices(points);
        // Dropping the closing point gives the first vertex one grip instead of two on the same
        // spot.
        if (points.size() > 1 && points.front().distanceTo(points.back()) <= geo::kPointTol)
            points.pop_back();
        return points;
    }
    geo::Pieces edges(const AcDbEntity& entity) const override { return outline(vertices(entity)); }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const auto v = vertices(entity);
        points.insert(points.end(), v.begin(), v.end());
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        auto& wipeout = static_cast<AcDbWipeout&>(entity);
        AcGePoint3d origin;
        AcGeVector3d u, v;
        wipeout.getOrientation(origin, u, v);
        // Back into the image's pixels: p = origin + x u + (1 - y) v (the image's y runs down).
        const double uu = u.dotProduct(u), uv = u.dotProduct(v), vv = v.dotProduct(v),
                     det = uu * vv - uv * uv;
        // The determinant is zero when u and v are parallel or one has no length, and then no
        // image coordinates exist. Written as a negated comparison, the test also catches NaN.
        if (!(std::fabs(det) > 0))
            return Acad::eInvalidInput;
        auto points = vertices(entity);
        std::vector<bool> moved(points.size(), false);
        // Here the offset is added in place, so without the flags an index given twice would move
        // its vertex twice.
        for (int index : indices)
            if (!moved[index])
                moved[index] = true, points[index] += offset;
        AcGePoint2dArray boundary;
        for (const AcGePoint3d& p : points) {
            // Dotting w = x u + (1 - y) v with u and v gives two linear equations, solved by
            // Cramer's rule; this holds for skewed axes too. With u = (2,0,0), v = (0,4,0) and w =
            // (1,1,0): a = 2, b = 4, det = 64, so x = 32 / 64 = 0.5 and y = 1 - 16 / 64 = 0.75.
            const AcGeVector3d w = p - origin;
            const double a = w.dotProduct(u), b = w.dotProduct(v);
            boundary.emplace_back((a * vv - b * uv) / det, 1 - (b * uu - a * uv) / det);
        }
        return wipeout.setClipBoundary(boundary);
    }
    void list(const AcDbEntity& entity) const override { listCorners(vertices(entity)); }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        AcGePoint3d origin;
        AcGeVector3d u, v;
        static_cast<const AcDbWipeout&>(entity).getOrientation(origin, u, v);
        // Parallel or zero axes span no plane, and their cross product could not serve as a
        // normal.
        if (u.crossProduct(v).isZeroLength())
            return false;
        plane.set(origin, u.crossProduct(v));
        planarity = AcDb::kPlanar;
        return true;
    }
};

const SolidProtocol kSolid;
const FaceProtocol kFace;
const WipeoutProtocol kWipeout;
// Registration runs as this constant is initialised, after the three objects above it, whose
// addresses it passes on. The && stops at the first name that fails to register.
const bool kPlanarFillsRegistered = registerNative(L"AcDbSolid", &kSolid) &&
                                    registerNative(L"AcDbFace", &kFace) &&
                                    registerNative(L"AcDbWipeout", &kWipeout);

} // namespace

} // namespace cadhost::db::protocol
