// The world drawing of planar fills and faces: a solid as a filled shell of its three or four corners
// (with its thickness, the same again along its normal); a 3D face as an unfilled shell whose edges
// keep their visibility; a wipeout as a shell filled in the background colour of the view, framed in
// its own colour.
#include "draw/draw_support.h"

using namespace cadhost::db;

namespace {

void oneFace(AcGiWorldDraw* wd, const AcGePoint3d* corners, int count, const AcGiEdgeData* edges = nullptr) {
    std::vector<int32_t> face{count};
    for (int i = 0; i < count; ++i)
        face.push_back(i);
    wd->geometry().shell(uint32_t(count), corners, uint32_t(face.size()), face.data(), edges);
}

} // namespace

bool AcDbSolid::subWorldDraw(AcGiWorldDraw* wd) {
    // The corners around the solid: 0, 1, 3, 2 (a triangle when the last two are equal).
    AcGePoint3d corners[4] = {points_[0], points_[1], points_[3], points_[2]};
    const int count = points_[2].isEqualTo(points_[3]) ? 3 : 4;
    if (count == 3)
        corners[2] = points_[2];
    FillScope fill(wd, kAcGiFillAlways);
    oneFace(wd, corners, count);
    if (thickness_ != 0) {
        const AcGeVector3d along = normal_.normal() * thickness_;
        for (AcGePoint3d& corner : corners)
            corner += along;
        oneFace(wd, corners, count);
    }
    return true;
}

bool AcDbFace::subWorldDraw(AcGiWorldDraw* wd) {
    const int count = vertices_[2].isEqualTo(vertices_[3]) ? 3 : 4;
    uint8_t visible[4];
    for (int i = 0; i < 4; ++i)
        visible[i] = (invisible_ & (1 << i)) ? kAcGiInvisible : kAcGiVisible;
    AcGiEdgeData edges;
    edges.setVisibility(visible);
    FillScope fill(wd, kAcGiFillNever);
    oneFace(wd, vertices_, count, &edges);
    return true;
}

bool AcDbWipeout::subWorldDraw(AcGiWorldDraw* wd) {
    AcGePoint3dArray outline;
    getVertices(outline);
    if (outline.size() > 1 && outline.front().isEqualTo(outline.back()))
        outline.pop_back();
    if (outline.size() < 3)
        return true;
    AcGiSubEntityTraits& traits = wd->subEntityTraits();
    const AcCmEntityColor own = traits.trueColor();
    const uint32_t background = cadhost::detail::displayBackground();
    traits.setTrueColor(
        AcCmEntityColor(uint8_t(background >> 16), uint8_t(background >> 8), uint8_t(background)));
    {
        FillScope fill(wd, kAcGiFillAlways);
        oneFace(wd, outline.data(), int(outline.size()));
    }
    traits.setTrueColor(own);
    outline.push_back(outline.front());
    wd->geometry().polyline(uint32_t(outline.size()), outline.data());
    return true;
}
