// The world drawing of polylines: a lightweight polyline with its bulges and widths as one primitive;
// an old-style 2D polyline the same way (its vertices in the polyline's plane; a vertex without widths
// takes the polyline's default widths); a 3D polyline through its vertices.
#include "draw/draw_support.h"

using namespace cadhost::db;

bool AcDbPolyline::subWorldDraw(AcGiWorldDraw* wd) {
    if (!vertices_.empty())
        wd->geometry().pline(*this);
    return true;
}

bool AcDb2dPolyline::subWorldDraw(AcGiWorldDraw* wd) {
    AcDbPolyline flat;
    unsigned int index = 0;
    for (const AcDbObjectId& id : vertices_.items) {
        auto* vertex = objectOf<AcDb2dVertex>(id);
        if (!vertex || id.isErased())
            continue;
        const bool ownWidths = vertex->startWidth() != 0 || vertex->endWidth() != 0;
        const AcGePoint3d& p = vertex->position();
        flat.addVertexAt(index++, AcGePoint2d(p.x, p.y), vertex->bulge(),
                         ownWidths ? vertex->startWidth() : startWidth_,
                         ownWidths ? vertex->endWidth() : endWidth_);
    }
    if (index == 0)
        return true;
    flat.setClosed(closed_);
    flat.setElevation(elevation_);
    flat.setNormal(normal_);
    wd->geometry().pline(flat);
    return true;
}

bool AcDb3dPolyline::subWorldDraw(AcGiWorldDraw* wd) {
    AcGePoint3dArray points;
    for (const AcDbObjectId& id : vertices_.items)
        if (auto* vertex = objectOf<AcDb3dPolylineVertex>(id); vertex && !id.isErased())
            points.push_back(vertex->position());
    if (closed_ && points.size() > 2)
        points.push_back(points.front());
    if (!points.empty())
        wd->geometry().polyline(static_cast<uint32_t>(points.size()), points.data());
    return true;
}
