// The grip cache and the hot grip.
#include "entities/KrsGripCache.h"

KrsGripCache* gpGripCache = nullptr;
KrGripData* gpHotGrip = nullptr;

void krsCreateGripCache() {
    if (!gpGripCache)
        gpGripCache = new KrsGripCache(10, true);
}

void krsDestroyGripCache() {
    delete gpGripCache;
    gpGripCache = nullptr;
    gpHotGrip = nullptr;
}
