// The begin and end entities of blocks, for the drawing files.
#pragma once

#include "db_internal.h"

#include <map>

namespace cadhost::db {

struct BlockEnds {
    const AcDbObject* begin = nullptr;
    const AcDbObject* end = nullptr;
};
// The begin and end entities the drawing's blocks have, by block.
std::map<AcDbObjectId, BlockEnds> blockEndsOf(const AcDbDatabase* db);
// Whether a BLOCK or ENDBLK record read carries groups beyond those of its block (its own
// properties, extended data, a dictionary): then it is kept as its entity.
bool blockEndKeepsGroups(const std::vector<AcDbDxfFiler::Item>& groups);

} // namespace cadhost::db

namespace cadhost::db {

// Reserves the BLOCK and ENDBLK handles the drawing's blocks keep, so that no new object takes them;
// a kept handle that an object holds, or that is no object handle, is dropped (the block is given a
// new one when written).
void reserveBlockEndHandles(AcDbDatabase* db);
// The handles of a block's BLOCK and ENDBLK records for a save: those kept, else new ones, which the
// block then keeps (reserved). `begin` and `end` say which the save needs.
std::pair<AcDbHandle, AcDbHandle> blockEndHandlesFor(AcDbDatabase* db, AcDbObjectId block, bool begin,
                                                     bool end);

} // namespace cadhost::db
