// Wipeouts: images of the background colour clipped to a polygon.
#include "images/image_rows.h"

#include <algorithm>

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbWipeout)

void AcDbWipeout::fitPointsToImage(AcGePoint2dArray& points, AcGePoint2d& minimum, double& scale,
                                   bool flipY) {
    if (points.empty()) {
        // With no points there is no extent, so the caller gets the origin and a scale of 1, and
        // front() is not called on an empty array.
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
    // The larger side serves both axes, which keeps the proportions. Points (2,3) and (6,5) give
    // scale 4 and become (0,0) and (1,0.5); with flipY their y values become 1 and 0.5.
    scale = std::max(high.x - low.x, high.y - low.y);
    // When all points coincide the extent is 0, and dividing by 1 instead avoids NaN coordinates.
    const double divisor = scale > 0 ? scale : 1;
    for (AcGePoint2d& p : points) {
        const double y = (p.y - low.y) / divisor;
        p = AcGePoint2d((p.x - low.x) / divisor, flipY ? 1 - y : y);
    }
}

AcDbWipeout::AcDbWipeout() {
    display_ = kShow | kShowUnAligned | kClip;
    clipped_ = true;
}

Acad::ErrorStatus AcDbWipeout::setClipBoundary(const AcGePoint2dArray& points) {
    // Fewer than three points enclose no area.
    if (points.size() < 3)
        return Acad::eInvalidInput;
    // The unit image's top left corner is the pixel (-0.5, 0.5).
    AcGePoint2dArray pixels;
    // Shifts by half a unit and reverses y, so (0,0) becomes (-0.5,0.5) and (1,1) becomes
    // (0.5,-0.5).
    for (const AcGePoint2d& p : points)
        pixels.emplace_back(p.x - 0.5, 0.5 - p.y);
    return AcDbRasterImage::setClipBoundary(kPoly, pixels);
}

template <> const FieldList& FieldsOf<AcDbWipeout>::list() {
    // Built once, on the first call, from the raster image's rows, so the two classes share one
    // description of their fields.
    static const FieldList fields(FieldsOf<AcDbRasterImage>::rows(L"AcDbWipeout", true));
    return fields;
}
CADHOST_DEFINE_FILING(AcDbWipeout, AcDbEntity)
