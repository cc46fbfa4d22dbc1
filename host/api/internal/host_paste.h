// What the clipboard's paste asks of the drawing database: an insert into the current space.
#pragma once

#include "db_all.h"

namespace cadhost::db {

// Inserts the model space of `source` into the block `space` of `target`, as AcDbDatabase::insert does
// into model space (the deep clone that keeps every reference valid, with the insert's events): the
// primary clones are moved by `transform`.
Acad::ErrorStatus insertIntoSpace(AcDbDatabase* target, AcDbObjectId space, AcDbDatabase* source,
                                  const AcGeMatrix3d& transform);

} // namespace cadhost::db
