// The grips the gate handed the host: for each platform entity, a copy of the list of host grips last
// handed over (the host owns the grips, the platform grips are reached through their application
// data), and the platform grip whose right-click menu is open. Built when the gate module is loaded,
// destroyed when it is unloaded; the host's main thread only.
#pragma once

#include "db_grip.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsMap.h"

class krsDbObject;
struct KrGripData;

using KrsGripList = KrsArray<AcDbGripData*>;
using KrsGripCache = KrsMap<const krsDbObject*, const krsDbObject*, KrsGripList, const KrsGripList&>;

// Null outside the module's lifetime.
extern KrsGripCache* gpGripCache;
// The platform grip whose menu is open; null once the grips are deleted.
extern KrGripData* gpHotGrip;

// Made empty (block size 10, raw access on); a second call keeps the one there is.
void krsCreateGripCache();
void krsDestroyGripCache();

// The host hands back what it cannot read as null: the callbacks' test of a pointer given to them.
template <class T> bool IsInvalidPtr(const T* pointer) {
    return pointer == nullptr;
}
