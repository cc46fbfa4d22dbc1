// Anonymous blocks the host makes for its own entities (a dimension's picture "*D", a changed dynamic
// block reference's copy "*U").
#pragma once

#include "db_database.h"

#include <string>

namespace cadhost::db {

// A new block record named `prefix` and the first free number, added without opening the block table
// (a command may hold it open); null when it cannot be added.
AcDbObjectId newAnonymousBlock(AcDbDatabase* db, const std::wstring& prefix);

} // namespace cadhost::db
