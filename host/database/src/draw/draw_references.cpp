// The world drawing of block references and viewports: a reference draws the entities of its block
// through its transform, then its attributes; a viewport draws its frame on the paper (the model it
// shows is drawn by the view through it).
#include "draw/draw_support.h"
#include "entities/proxies.h"

using namespace cadhost::db;

namespace {
// References nested deeper than this (a block that holds a reference to itself, in a damaged drawing)
// draw nothing more.
constexpr int kMostNesting = 64;
int gNesting = 0;
} // namespace

bool AcDbBlockReference::subWorldDraw(AcGiWorldDraw* wd) {
    auto* block = objectOf<AcDbBlockTableRecord>(block_);
    if (block && !block_.isErased() && gNesting < kMostNesting) {
        ++gNesting;
        wd->geometry().pushModelTransform(blockTransform());
        for (const AcDbObjectId& id : block->entityIds()) {
            if (wd->regenAbort())
                break;
            drawNestedEntity(wd, id);
        }
        wd->geometry().popModelTransform();
        --gNesting;
    }
    for (const AcDbObjectId& id : attributes_.items)
        drawNestedEntity(wd, id);
    return true;
}

bool AcDbViewport::subWorldDraw(AcGiWorldDraw* wd) {
    if (clipOn_ && !clipEntity_.isNull() && !clipEntity_.isErased())
        return true; // the clip entity shows the outline
    const AcGeVector3d w(width_ / 2, 0, 0), h(0, height_ / 2, 0);
    const AcGePoint3d frame[5] = {center_ - w - h, center_ + w - h, center_ + w + h, center_ - w + h,
                                  center_ - w - h};
    wd->geometry().polyline(5, frame);
    return true;
}

// A proxy draws what its object's application left in the drawing file for it, when it left anything
// (DXF groups 92 and 310 of the object's AcDbEntity part) in the host's own form.
bool AcDbProxyEntity::subWorldDraw(AcGiWorldDraw* wd) {
    std::string bytes;
    if (keptProxyGraphics(kept(), bytes) && !bytes.empty())
        cadhost::detail::drawProxyGraphics(bytes, wd, database());
    return true;
}
