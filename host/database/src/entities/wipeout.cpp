// Wipeouts: images of the background colour clipped to a polygon.
#include "filers/field_list.h"

#include <algorithm>

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbWipeout)

void AcDbWipeout::fitPointsToImage(AcGePoint2dArray& points, AcGePoint2d& minimum, double& scale,
                                   bool flipY) {
    if (points.empty()) {
        minimum = AcGePoint2d();
        scale = 1;
        return;
    }
    AcGePoint2d low = points.front(), high = points.front();
    for (const AcGePoint2d& p : points) {
        low.x = std::min(low.x, p.x), low.y = std::min(low.y, p.y);
        high.x = std::max(high.x, p.x), high.y = std::max(high.y, p.y);
    }
    minimum = low;
    scale = std::max(high.x - low.x, high.y - low.y);
    const double divisor = scale > 0 ? scale : 1;
    for (AcGePoint2d& p : points) {
        const double y = (p.y - low.y) / divisor;
        p = AcGePoint2d((p.x - low.x) / divisor, flipY ? 1 - y : y);
    }
}

Acad::ErrorStatus AcDbWipeout::setOrientation(const AcGePoint3d& origin, const AcGeVector3d& u,
                                              const AcGeVector3d& v) {
    if (u.isZeroLength() || v.isZeroLength() || u.isParallelTo(v))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    origin_ = origin, u_ = u, v_ = v;
    return Acad::eOk;
}
void AcDbWipeout::getOrientation(AcGePoint3d& origin, AcGeVector3d& u, AcGeVector3d& v) const {
    origin = origin_, u = u_, v = v_;
}
Acad::ErrorStatus AcDbWipeout::setClipBoundary(const AcGePoint2dArray& points) {
    if (points.size() < 3)
        return Acad::eInvalidInput;
    AcGePoint2dArray closed = points;
    if (closed.front() != closed.back())
        closed.push_back(closed.front());
    return cadhost::db::setField(this, boundary_, closed);
}
void AcDbWipeout::getVertices(AcGePoint3dArray& vertices) const {
    vertices.clear();
    for (const AcGePoint2d& p : boundary_)
        vertices.push_back(origin_ + u_ * p.x + v_ * (1 - p.y));
}
Acad::ErrorStatus AcDbWipeout::subGetGeomExtents(AcDbExtents& e) const {
    e = AcDbExtents();
    AcGePoint3dArray vertices;
    getVertices(vertices);
    for (const AcGePoint3d& p : vertices)
        e.addPoint(p);
    return vertices.empty() ? Acad::eInvalidExtents : Acad::eOk;
}
Acad::ErrorStatus AcDbWipeout::subTransformBy(const AcGeMatrix3d& m) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    origin_.transformBy(m);
    u_.transformBy(m);
    v_.transformBy(m);
    return Acad::eOk;
}

// DXF keeps the boundary about the image's centre, y downwards, in a one-pixel image; the wipeout
// keeps it in the unit image from its top left corner.
template <> const FieldList& FieldsOf<AcDbWipeout>::list() {
    using W = AcDbWipeout;
    static const FieldList fields({
        marker(L"AcDbWipeout"),
        constant(90, Dxf::Int32, 0),
        point(10, 0, &W::origin_),
        vector(11, 1, &W::u_),
        vector(12, 2, &W::v_),
        constant(13, Dxf::Point2d, AcGePoint2d(1, 1)),
        constant(70, 7),
        constant(280, 1),
        constant(281, 50),
        constant(282, 50),
        constant(283, 0),
        constant(71, 2),
        part<W>(3, {.dwgOut =
                        [](const W& w, AcDbDwgFiler* f) {
                            f->writeInt32(static_cast<int32_t>(w.boundary_.size()));
                            for (const AcGePoint2d& p : w.boundary_)
                                f->writePoint2d(p);
                        },
                    .dwgIn =
                        [](W& w, AcDbDwgFiler* f) {
                            int32_t count = 0;
                            if (f->readInt32(&count) != Acad::eOk || !countFits(f, count))
                                return;
                            AcGePoint2dArray points(static_cast<size_t>(count));
                            for (AcGePoint2d& p : points)
                                f->readPoint2d(&p);
                            if (f->filerStatus() == Acad::eOk)
                                w.boundary_ = std::move(points);
                        },
                    .dxfOut =
                        [](const W& w, AcDbDxfFiler* f) {
                            f->writeInt32(91, static_cast<int32_t>(w.boundary_.size()));
                            for (const AcGePoint2d& p : w.boundary_)
                                f->writePoint2d(14, AcGePoint2d(p.x - 0.5, p.y - 0.5));
                        },
                    .dxfIn =
                        [](W& w, DxfGroups& groups, AcDbDxfFiler*) {
                            AcGePoint2dArray points;
                            takeGroups(groups, [&](const DxfItem& g) {
                                if (g.code == 14)
                                    points.emplace_back(g.reals[0] + 0.5, g.reals[1] + 0.5);
                                return g.code == 14 || g.code == 91;
                            });
                            w.boundary_ = std::move(points);
                        }}),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbWipeout, AcDbEntity)
