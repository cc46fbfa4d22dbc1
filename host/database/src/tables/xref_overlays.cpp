// The overlay flag of reference blocks, beside the block records (db_xref_overlay.h).
#include "db_xref_overlay.h"

#include <set>

namespace {

// Allocated once and never freed, so the set can still be used while other statics are destroyed
// at exit.
std::set<const AcDbBlockTableRecord*>& overlaidXrefBlocks() {
    static auto& blocks = *new std::set<const AcDbBlockTableRecord*>;
    return blocks;
}

} // namespace

// A listed block that has stopped being an external reference reports false.
bool acdbIsOverlaidXref(const AcDbBlockTableRecord* block) {
    return block && block->isFromExternalReference() && overlaidXrefBlocks().contains(block);
}

Acad::ErrorStatus acdbSetOverlaidXref(AcDbBlockTableRecord* block, bool overlaid) {
    if (!block)
        return Acad::eNullObjectPointer;
    // Only setting the flag needs a reference block. Clearing works on any block.
    if (overlaid && !block->isFromExternalReference())
        return Acad::eNotAnXref;
    if (overlaid)
        overlaidXrefBlocks().insert(block);
    else
        overlaidXrefBlocks().erase(block);
    return Acad::eOk;
}

namespace cadhost::db {

// Entries are addresses, so a stale one could match a later record.
void forgetOverlaidXref(const AcDbBlockTableRecord* block) {
    overlaidXrefBlocks().erase(block);
}

} // namespace cadhost::db
