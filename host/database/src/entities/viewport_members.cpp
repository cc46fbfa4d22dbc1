// A viewport's layers frozen in it alone, its render mode and its display status bits.
#include "db_internal.h"

#include <algorithm>

namespace {
// The status bits (DXF 90) that have members of their own besides the status member.
enum ViewportMemberBits : int {
    // These flags sit in bool members, so statusFlags() builds them into the status on request.
    kViewportPerspective = 0x1,
    kViewportLocked = 0x4000,
    kViewportClip = 0x10000,
    // Inverted against its member: the bit is set when on_ is false.
    kViewportOff = 0x20000,
};
} // namespace

// Joins the stored bits with those derived from the four bool members. With status_ 0x20, locked_
// and on_ true and the other two false, the result is 0x4020. Since the parts are ORed, a false
// member does not clear a bit that status_ already holds.
int AcDbViewport::statusFlags() const {
    return status_ | (perspective_ ? kViewportPerspective : 0) | (locked_ ? kViewportLocked : 0) |
           (clipOn_ ? kViewportClip : 0) | (on_ ? 0 : kViewportOff);
}

Acad::ErrorStatus AcDbViewport::freezeLayersInViewport(const AcDbObjectIdArray& layers) {
    // The whole list is checked before anything is appended, so one null or invalid id refuses the
    // call and leaves frozenLayers_ as it was.
    for (const AcDbObjectId& layer : layers)
        if (layer.isNull() || !layer.isValid())
            return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // The test looks at the list as it grows, so a layer already frozen, or given twice in the
    // same call, is stored once.
    for (const AcDbObjectId& layer : layers)
        if (!isLayerFrozenInViewport(layer))
            frozenLayers_.append(layer);
    return Acad::eOk;
}

// Ids that are not frozen here have no effect, and unlike freezing, null or invalid ids are not
// refused.
Acad::ErrorStatus AcDbViewport::thawLayersInViewport(const AcDbObjectIdArray& layers) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // The survivors go into a new list in their old order, which avoids erasing from frozenLayers_
    // while iterating over it.
    AcDbObjectIdArray kept;
    for (const AcDbObjectId& layer : frozenLayers_)
        if (std::find(layers.begin(), layers.end(), layer) == layers.end())
            kept.append(layer);
    frozenLayers_ = std::move(kept);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::thawAllLayersInViewport() {
    return cadhost::db::setField(this, frozenLayers_, AcDbObjectIdArray());
}

bool AcDbViewport::isLayerFrozenInViewport(AcDbObjectId layer) const {
    return std::find(frozenLayers_.begin(), frozenLayers_.end(), layer) != frozenLayers_.end();
}

// Replaces whatever the caller's array held; it does not append to it.
Acad::ErrorStatus AcDbViewport::getFrozenLayerList(AcDbObjectIdArray& layers) const {
    layers = frozenLayers_;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setRenderMode(RenderMode mode) {
    // The range test relies on k2DOptimized and kGouraudShadedWithWireframe staying the lowest and
    // highest modes of the enum.
    if (mode < k2DOptimized || mode > kGouraudShadedWithWireframe)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, renderMode_, mode);
}

namespace {
// Works out the complete new status and hands it to setField, so the other bits keep their state:
// clearing 0x200 in 0x220 leaves 0x20. Bits listed in ViewportMemberBits do not belong here,
// because statusFlags() takes them from their own members.
Acad::ErrorStatus setViewportStatusBit(AcDbViewport* viewport, int& status, int bit, bool on) {
    return cadhost::db::setField(viewport, status, on ? status | bit : status & ~bit);
}
} // namespace

Acad::ErrorStatus AcDbViewport::setUcsIconVisible() {
    return setViewportStatusBit(this, status_, 0x20, true);
}
Acad::ErrorStatus AcDbViewport::setUcsIconInvisible() {
    return setViewportStatusBit(this, status_, 0x20, false);
}
Acad::ErrorStatus AcDbViewport::setGridOn() {
    return setViewportStatusBit(this, status_, 0x200, true);
}
Acad::ErrorStatus AcDbViewport::setGridOff() {
    return setViewportStatusBit(this, status_, 0x200, false);
}
Acad::ErrorStatus AcDbViewport::setSnapOn() {
    return setViewportStatusBit(this, status_, 0x100, true);
}
Acad::ErrorStatus AcDbViewport::setSnapOff() {
    return setViewportStatusBit(this, status_, 0x100, false);
}
