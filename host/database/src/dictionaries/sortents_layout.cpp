// The draw order table of a block, and layouts.
#include "db_internal.h"

#include <algorithm>

using namespace cadhost::db;

// Works out the draw order of a block's entities, and keeps a layout's name, block and tab order.
// The kept list order_ may differ from what the block holds now, so getFullDrawOrder merges the
// two, bottom first. getRelativeDrawOrder and both moves start from that merge, and a move writes
// its result back to order_. The table needs its block set before any of them can succeed.
CADHOST_RX_DEFINE_MEMBERS(AcDbSortentsTable)
CADHOST_RX_DEFINE_MEMBERS(AcDbPlotSettings)
CADHOST_RX_DEFINE_MEMBERS(AcDbLayout)

Acad::ErrorStatus AcDbSortentsTable::setBlockId(AcDbObjectId block) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    block_ = block;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSortentsTable::getFullDrawOrder(AcDbObjectIdArray& ids) const {
    // The result is cleared first, so a caller gets an empty array when the block can't be opened.
    ids.clear();
    auto* block = objectOf<AcDbBlockTableRecord>(block_);
    if (!block)
        return Acad::eNotInDatabase;
    // With a kept list of C, A, X and a block of A, B, C the result is C, A, B: X is no longer in
    // the block and drops out, and B, unknown to the list, goes on top.
    const AcDbObjectIdArray entities = block->entityIds();
    // Listed entities in their order, then the ones the list does not know in block order.
    for (const AcDbObjectId& id : order_)
        if (entities.contains(id) && !id.isErased())
            ids.append(id);
    for (const AcDbObjectId& id : entities)
        if (!order_.contains(id) && !id.isErased())
            ids.append(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSortentsTable::getRelativeDrawOrder(AcDbObjectIdArray& ids) const {
    AcDbObjectIdArray full;
    if (Acad::ErrorStatus s = getFullDrawOrder(full); s != Acad::eOk)
        return s;
    // One id outside the block refuses the call, with ids still as the caller passed it.
    for (const AcDbObjectId& id : ids)
        if (!full.contains(id))
            return Acad::eInvalidInput;
    AcDbObjectIdArray sorted;
    // Walking the full order gives the sorting, and also reduces an id passed twice to one.
    for (const AcDbObjectId& id : full)
        if (ids.contains(id))
            sorted.append(id);
    ids = sorted;
    return Acad::eOk;
}

namespace {
Acad::ErrorStatus move(AcDbSortentsTable* table, AcDbObjectIdArray& order, const AcDbObjectIdArray& ids,
                       bool top) {
    AcDbObjectIdArray full;
    if (Acad::ErrorStatus s = table->getFullDrawOrder(full); s != Acad::eOk)
        return s;
    // The ids are checked before write access is asked for, and order is untouched until the end.
    for (const AcDbObjectId& id : ids)
        if (!full.contains(id))
            return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = table->assertWriteEnabled(); s != Acad::eOk)
        return s;
    AcDbObjectIdArray rest;
    for (const AcDbObjectId& id : full)
        if (!ids.contains(id))
            rest.append(id);
    AcDbObjectIdArray moved;
    for (const AcDbObjectId& id : full) // keep their relative order
        if (ids.contains(id))
            moved.append(id);
    // With A, B, C, D and ids D, B the top gives A, C, B, D and the bottom gives B, D, A, C.
    order = top ? rest.append(moved) : moved.append(rest);
    return Acad::eOk;
}
} // namespace

Acad::ErrorStatus AcDbSortentsTable::moveToTop(const AcDbObjectIdArray& ids) {
    return move(this, order_, ids, true);
}
Acad::ErrorStatus AcDbSortentsTable::moveToBottom(const AcDbObjectIdArray& ids) {
    return move(this, order_, ids, false);
}

// ---- layouts ----------------------------------------------------------------------------------------------
Acad::ErrorStatus AcDbLayout::getLayoutName(std::wstring& name) const {
    name = name_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLayout::setLayoutName(const ACHAR* name) {
    // Null is tested first, so validSymbolName gets a real string.
    if (!name || !validSymbolName(name))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    name_ = name;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLayout::setBlockTableRecordId(AcDbObjectId block) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    block_ = block;
    return Acad::eOk;
}
// There is no status to return: without write access the old order stays.
void AcDbLayout::setTabOrder(int order) {
    if (assertWriteEnabled() == Acad::eOk)
        tabOrder_ = order;
}
