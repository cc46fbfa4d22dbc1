// Anonymous blocks the host makes for its own entities (a dimension's picture "*D", a table's "*T", a
// changed dynamic block reference's copy "*U").
#pragma once

#include "db_database.h"

#include <memory>
#include <string>
#include <vector>

namespace cadhost::db {

// A new block record named `prefix` and the first free number, added without opening the block table
// (a command may hold it open); null when it cannot be added.
AcDbObjectId newAnonymousBlock(AcDbDatabase* db, const std::wstring& prefix);
// A picture's block made anew: its entities are erased, and `entities` (not in a database) become its
// own (those that cannot be added are left to the caller).
void replaceBlockEntities(AcDbDatabase* db, AcDbObjectId block,
                          std::vector<std::unique_ptr<AcDbEntity>>& entities);

} // namespace cadhost::db
