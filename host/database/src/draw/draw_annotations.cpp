// The world drawing of dimensions and raster images: a dimension draws the entities of its block at
// the block's position; an image draws its frame, or its clip boundary when it is clipped (the host
// draws no pixels).
#include "draw/draw_support.h"

using namespace cadhost::db;

bool AcDbDimension::subWorldDraw(AcGiWorldDraw* wd) {
    auto* block = objectOf<AcDbBlockTableRecord>(block_);
    if (!block || block_.isErased())
        return true;
    wd->geometry().pushModelTransform(AcGeMatrix3d::translation(blockPosition_.asVector()));
    for (const AcDbObjectId& id : block->entityIds()) {
        if (wd->regenAbort())
            break;
        drawNestedEntity(wd, id);
    }
    wd->geometry().popModelTransform();
    return true;
}

bool AcDbRasterImage::subWorldDraw(AcGiWorldDraw* wd) {
    AcGePoint3dArray outline;
    if (isClipped() && isSetDisplayOpt(kClip)) {
        getVertices(outline);
    } else {
        AcGePoint3d origin;
        AcGeVector3d u, v;
        getOrientation(origin, u, v);
        outline = {origin, origin + u, origin + u + v, origin + v, origin};
    }
    if (outline.size() > 1)
        wd->geometry().polyline(uint32_t(outline.size()), outline.data());
    return true;
}
