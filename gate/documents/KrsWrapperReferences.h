// What the host-object wrappers' references share: the reference list's search and the association
// containers, which stand for the object that owns them when they are persistent reactors.
#pragma once

#include "db_ids.h"
#include "krsWorkIDArray.h"

// The index of `id` in `ids`, -1 when it is not listed.
int krsFindWorkId(const krsWorkIDArray& ids, const krsWorkID& id);
// The association container of the object (the association maps), else the object itself.
AcDbObjectId krsContainerOfOrSelf(AcDbObjectId id);
// The object that owns an association container (the association maps), else the id itself.
AcDbObjectId krsOwnerOfContainerOrSelf(AcDbObjectId id);
// The entry "KR_XOBJECT1" of the object's extension dictionary when the object opens and has one,
// else the id itself.
AcDbObjectId krsContainerEntryOrSelf(AcDbObjectId id);
