// The id map: the one place in the gate that ties the platform's work ids to the host's object ids,
// both ways. Bindings are made on demand (a host object asked for its work id gets a fresh one) or
// explicitly when a platform object is placed in a drawing, and removed at once or, deferred, at the
// next command boundary. Bindings live only while the gate is loaded; nothing is stored in drawings.
//
// Inside the map a work id is its GUID: two work ids that differ only in the sub-index are one key,
// and a work id is hashed by its GUID's first 32 bits. Host ids are keyed by their raw 64-bit value.
// All calls come on the host's main thread.
#pragma once

#include "KRSTypes/KrsMem.h"
#include "db_object.h"
#include "krsWorkID.h"
#include "krsWorkIDArray.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsMap.h"
#include "krstempl/KrsWorkIdElements.h"

namespace krs::alloc_tags {
inline constexpr KrsAllocTag KrsIdRecord{"CIdsManager", 24};
}

// One binding, owned by the id map (or a copy queued for a deferred removal).
struct KrsIdRecord {
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::alloc_tags::KrsIdRecord)

    AcDbObjectId id;
    krsWorkID workId;
    AcDbObjectId ownerId; // the block the object was appended to, null when none was given
    AcDbExtents extents;  // kept for the record's users; the id map leaves it empty
};

class CIdsManager {
public:
    // Both tables are made at once with a requested size of 10909 buckets.
    CIdsManager();
    ~CIdsManager();
    CIdsManager(const CIdsManager&) = delete;
    CIdsManager& operator=(const CIdsManager&) = delete;

    // Work id to host id: false (or the null id) when the work id is not bound.
    bool LookupByKrsId(const krsWorkID& workId, AcDbObjectId& id) const;
    AcDbObjectId getIdByKrsId(const krsWorkID& workId) const;
    // Appends the host id of every work id, in order (null ids included); always true.
    bool getIdsByKrsIds(AcDbObjectIdArray& ids, const krsWorkIDArray& workIds) const;

    // Host id to work id. An unbound host id gives false and leaves `workId` as it was, unless
    // `bCreate` asks for a fresh work id (sub-index -1) to be bound to it.
    bool LookupByAcadId(const AcDbObjectId& id, krsWorkID& workId, bool bCreate);
    krsWorkID getKrsIdByAcadId(const AcDbObjectId& id, bool bCreate);
    // Appends the work id of every host id that has one (or gets one with `bCreate`); always true.
    bool getKrsIdsByAcadIds(krsWorkIDArray& workIds, const AcDbObjectIdArray& ids, bool bCreate);

    // Binds the pair, moving either id away from a previous partner; false for a null id. A work id
    // bound elsewhere moves only with `bReplace` (without it the call changes nothing).
    bool bind(const krsWorkID& workId, const AcDbObjectId& id, const AcDbObjectId& ownerId, bool bReplace);
    // Makes `workId` and `id` refer to each other, replacing `workId` by the host object's own work id
    // where the two disagree. A null host id gives false (and, with bit 0 of `flags`, a null work id).
    bool ensureBinding(krsWorkID& workId, const AcDbObjectId& id, const AcDbObjectId& ownerId, int flags);
    // Removes the binding of `id` at once (`bNow`), or queues its removal for the next command boundary.
    bool unbind(const krsWorkID& workId, const AcDbObjectId& id, bool bNow);
    // Applies the queued removals in order; a binding re-made for another object meanwhile stays.
    void flushPendingUnbinds();
    // Drops every binding and queued removal of the database's objects, and the database's keys of the
    // association containers' id maps. Called before the database is deleted.
    void purgeDatabase(AcDbDatabase* database);

    // Sizes, for callers that report them and for tests.
    int bindingCount() const { return m_KrsIdMap.GetCount(); }
    int hostBindingCount() const { return m_AcadIdMap.GetCount(); }
    int pendingUnbindCount() const { return m_PendingUnbinds.GetSize(); }

private:
    using WorkIdMap = KrsMap<krsWorkID, krsWorkID, KrsIdRecord*, KrsIdRecord*>;
    using HostIdMap = KrsMap<__int64, __int64, KrsIdRecord*, KrsIdRecord*>;

    static __int64 keyOf(const AcDbObjectId& id) { return id.asOldId(); }
    static KrsIdRecord* newRecord();
    // Removes both keys of a live record and deletes it.
    void dropBinding(KrsIdRecord* record);
    void checkCounts() const;

    WorkIdMap m_KrsIdMap;
    HostIdMap m_AcadIdMap;
    KrsArray<KrsIdRecord*> m_PendingUnbinds;
};

// The gate's one id map, built when the module loads and destroyed when it unloads.
extern CIdsManager* gpIdsManager;
