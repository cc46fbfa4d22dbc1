// A lightweight polyline made from an old-style 2D polyline.
#include "db_internal.h"

#include <memory>

// Rebuilds this polyline from a simple 2D polyline and refuses other kinds. The vertices are
// gathered in a local list first, and the members change only once that list is complete and write
// access is granted, so a refused conversion leaves this object as it was.
Acad::ErrorStatus AcDbPolyline::convertFrom(AcDbEntity*& entity, bool transferId) {
    if (!entity)
        return Acad::eInvalidInput;
    if (transferId)
        return Acad::eNotImplementedYet;
    const AcDb2dPolyline* old = AcDb2dPolyline::cast(entity);
    if (!old || old->polyType() != AcDb::k2dSimplePoly)
        return Acad::eNotApplicable;
    std::vector<Vertex> vertices;
    std::unique_ptr<AcDbObjectIterator> it(old->vertexIterator());
    for (it->start(); !it->done(); it->step()) {
        AcDb2dVertex* vertex = nullptr;
        if (acdbOpenObject(vertex, it->objectId(), AcDb::kForRead) != Acad::eOk)
            return Acad::eNotApplicable;
        // Only x and y are kept per vertex; the height comes from the old polyline's elevation
        // below.
        const AcGePoint3d p = vertex->position();
        vertices.push_back(
            {AcGePoint2d(p.x, p.y), vertex->bulge(), vertex->startWidth(), vertex->endWidth()});
        vertex->close();
    }
    if (vertices.empty())
        return Acad::eNotApplicable;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    vertices_ = std::move(vertices);
    closed_ = old->isClosed();
    elevation_ = old->elevation();
    normal_ = old->normal();
    constantWidth_ = 0;
    return Acad::eOk;
}
