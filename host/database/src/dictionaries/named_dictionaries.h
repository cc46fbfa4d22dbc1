// The named-objects dictionary's own dictionaries (of multiline styles, table styles, ...).
#pragma once

#include "db_internal.h"

namespace cadhost::db {

// The named-objects dictionary's entry `key`, made (an empty dictionary) when it is not there.
Acad::ErrorStatus namedDictionary(AcDbDatabase* database, const ACHAR* key, AcDbObjectId& dictionary);

} // namespace cadhost::db
