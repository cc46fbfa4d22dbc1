// The association containers' global id maps: host object id to the id of its association container
// and back, both as the ids' raw 64-bit values. The container code owns and fills them; the id map
// drops a database's keys from both when the database is purged.
#pragma once

#include "krstempl/KrsMap.h"

#include "windows.h"

using KrsContainerIdMap = KrsMap<__int64, __int64, __int64, __int64>;

extern KrsContainerIdMap gIdObjectToIdContainer;
extern KrsContainerIdMap gIdContainerToIdObject;
