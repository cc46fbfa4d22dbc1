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
