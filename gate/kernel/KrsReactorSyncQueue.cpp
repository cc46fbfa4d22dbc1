#include "kernel/KrsReactorSyncQueue.h"

krsWorkIDMap* gpPendingReactorSync = nullptr;

void krsQueueReactorSync(const krsWorkID& id) {
    // A null id is dropped; the id serves as both key and value.
    if (gpPendingReactorSync && !id.isNull())
        gpPendingReactorSync->SetAt(id, id);
}
