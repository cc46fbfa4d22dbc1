// The id map's bindings: two hash maps onto one record per binding, and the queue of deferred removals.
#include "documents/CIdsManager.h"

#include "KRSTypes/KrsFailure.h"
#include "kernel/KrsContainerIdMaps.h"

namespace {
constexpr intptr_t kRequestedTableSize = 10909;

// A raw key does not name its database, so it is turned back into an object id, which can be asked
// for it.
bool belongsTo(__int64 rawId, AcDbDatabase* database) {
    AcDbObjectId id;
    return id.setFromOldId(rawId).database() == database;
}

// Removes from a map keyed by raw host ids every key of the database's objects.
template <class VALUE>
void removeKeysOfDatabase(KrsMap<__int64, __int64, VALUE, VALUE>& map, AcDbDatabase* database) {
    // Keys are collected first and removed after the walk, because removing an entry while
    // GetNextAssoc steps through the map could invalidate the position.
    KrsArray<__int64> keys;
    KRS_POSITION pos = map.GetStartPosition();
    while (pos) {
        __int64 key = 0;
        VALUE value{};
        map.GetNextAssoc(pos, key, value);
        if (belongsTo(key, database))
            keys.Add(key);
    }
    for (int i = 0; i < keys.GetSize(); ++i)
        map.RemoveKey(keys[i]);
}
} // namespace

CIdsManager::CIdsManager() : m_KrsIdMap(10, true), m_AcadIdMap(10, true) {
    m_KrsIdMap.InitHashTable(kRequestedTableSize, true);
    m_AcadIdMap.InitHashTable(kRequestedTableSize, true);
}

CIdsManager::~CIdsManager() {
    // Both maps point at the same records, so records are deleted through this map alone; deleting
    // through m_AcadIdMap as well would free them twice. GetNextAssoc is called here with pointers
    // to the stored key and value, hence the extra dereference.
    KRS_POSITION pos = m_KrsIdMap.GetStartPosition();
    while (pos) {
        krsWorkID* workId = nullptr;
        KrsIdRecord** record = nullptr;
        m_KrsIdMap.GetNextAssoc(pos, workId, record);
        delete *record;
    }
    m_KrsIdMap.RemoveAll();
    m_AcadIdMap.RemoveAll();
    // Queued records are separate copies made by unbind, not those in the maps, so they are freed
    // on their own.
    for (int i = 0; i < m_PendingUnbinds.GetSize(); ++i)
        delete m_PendingUnbinds[i];
    m_PendingUnbinds.RemoveAll();
}

KrsIdRecord* CIdsManager::newRecord() {
    KrsIdRecord* record = new KrsIdRecord;
    if (!record)
        throw E_OUTOFMEMORY;
    return record;
}

// The keys are read from the record, so it must still hold the ids it is stored under, and it can
// be deleted only after both removals.
void CIdsManager::dropBinding(KrsIdRecord* record) {
    m_KrsIdMap.RemoveKey(record->workId);
    m_AcadIdMap.RemoveKey(keyOf(record->id));
    delete record;
}

// Each binding has one key in each map, so unequal counts mean a binding was left half made or
// half removed.
void CIdsManager::checkCounts() const {
    KRSASSERT(m_KrsIdMap.GetCount() == m_AcadIdMap.GetCount());
}

// ---- lookups -------------------------------------------------------------------------------------------
bool CIdsManager::LookupByKrsId(const krsWorkID& workId, AcDbObjectId& id) const {
    KrsIdRecord* record = nullptr;
    if (!m_KrsIdMap.Lookup(workId, record))
        return false;
    id = record->id;
    return true;
}

AcDbObjectId CIdsManager::getIdByKrsId(const krsWorkID& workId) const {
    AcDbObjectId id;
    LookupByKrsId(workId, id);
    return id;
}

bool CIdsManager::getIdsByKrsIds(AcDbObjectIdArray& ids, const krsWorkIDArray& workIds) const {
    for (int i = 0; i < workIds.GetSize(); ++i)
        ids.append(getIdByKrsId(workIds[i]));
    return true;
}

bool CIdsManager::LookupByAcadId(const AcDbObjectId& id, krsWorkID& workId, bool bCreate) {
    KrsIdRecord* record = nullptr;
    if (m_AcadIdMap.Lookup(keyOf(id), record)) {
        workId = record->workId;
        return true;
    }
    // A null host id is turned away even with bCreate: bind would refuse it and the caller would
    // receive a work id bound to nothing.
    if (!bCreate || id.isNull())
        return false;
    krsWorkID fresh;
    if (FAILED(CoCreateGuid(&fresh.guid)))
        return false;
    bind(fresh, id, AcDbObjectId(), false);
    workId = fresh;
    return true;
}

krsWorkID CIdsManager::getKrsIdByAcadId(const AcDbObjectId& id, bool bCreate) {
    krsWorkID workId;
    LookupByAcadId(id, workId, bCreate);
    return workId;
}

bool CIdsManager::getKrsIdsByAcadIds(krsWorkIDArray& workIds, const AcDbObjectIdArray& ids, bool bCreate) {
    // Ids without a work id are skipped, so positions need not match: for A, B, C with B unbound
    // and no bCreate, two work ids are added.
    for (const AcDbObjectId& id : ids) {
        krsWorkID workId;
        if (LookupByAcadId(id, workId, bCreate))
            workIds.Add(workId);
    }
    return true;
}

// ---- binding -------------------------------------------------------------------------------------------
bool CIdsManager::bind(const krsWorkID& workId, const AcDbObjectId& id, const AcDbObjectId& ownerId,
                       bool bReplace) {
    if (id.isNull() || workId.isNull())
        return false;
    KrsIdRecord* record = nullptr;
    // Without bReplace, true means only that the work id is bound, perhaps to another host object.
    if (m_KrsIdMap.Lookup(workId, record)) {
        // The work id is bound: it moves only when asked to (the owner stays as it was).
        if (record->id == id || !bReplace)
            return true;
        // The old host key goes before record->id is overwritten, since it is computed from that
        // field. With W1-H1 and W2-H2 bound, replacing W1's partner by H2 removes key H1, drops
        // the W2-H2 record and leaves W1-H2 alone.
        m_AcadIdMap.RemoveKey(keyOf(record->id));
        KrsIdRecord* other = nullptr;
        if (m_AcadIdMap.Lookup(keyOf(id), other))
            dropBinding(other);
        record->id = id;
        m_AcadIdMap.SetAt(keyOf(id), record);
        return true;
    }
    // The work id is free here. A record found under the host id is reused, and its old work id
    // key must be removed before workId is overwritten, or that key would stay in the map.
    // bReplace plays no part: with W1-H1 bound, binding W2 to H1 leaves W2-H1.
    if (m_AcadIdMap.Lookup(keyOf(id), record))
        m_KrsIdMap.RemoveKey(record->workId); // the host object gives up its previous work id
    else
        record = newRecord();
    record->id = id;
    record->workId = workId;
    record->ownerId = ownerId;
    m_KrsIdMap.SetAt(workId, record);
    m_AcadIdMap.SetAt(keyOf(id), record);
    checkCounts();
    return true;
}

bool CIdsManager::ensureBinding(krsWorkID& workId, const AcDbObjectId& id, const AcDbObjectId& ownerId,
                                int flags) {
    if (id.isNull()) {
        if (flags & 1)
            workId.clear();
        return false;
    }
    KrsIdRecord* record = nullptr;
    if (m_KrsIdMap.Lookup(workId, record)) {
        if (record->id == id)
            return true;
        // The work id names another object: the host object keeps (or gets) its own.
        return LookupByAcadId(id, workId, true);
    }
    // The work id is unbound. If the host object already has one, it overwrites the caller's;
    // otherwise both sides are free and bind makes a new record.
    if (LookupByAcadId(id, workId, false))
        return true;
    // A null work id cannot be bound: that is a failure, not a binding.
    return bind(workId, id, ownerId, false);
}

bool CIdsManager::unbind(const krsWorkID& workId, const AcDbObjectId& id, bool bNow) {
    if (!bNow) {
        // The queue takes a copy of the pair, not the live record, so that the flush can tell
        // whether the binding has changed since. An unbound host id queues nothing.
        if (m_AcadIdMap.HasKey(keyOf(id))) {
            KrsIdRecord* pending = newRecord();
            pending->id = id;
            pending->workId = workId;
            m_PendingUnbinds.Add(pending);
        }
        return true;
    }
    if (id.isNull())
        return false;
    // The exact pair is tried first, then the host id alone, so a stale work id does not keep the
    // object bound. Finding neither still gives true.
    KrsIdRecord* record = nullptr;
    if (m_KrsIdMap.Lookup(workId, record) && record->id == id)
        dropBinding(record);
    else if (m_AcadIdMap.Lookup(keyOf(id), record))
        dropBinding(record);
    return true;
}

void CIdsManager::flushPendingUnbinds() {
    for (int i = 0; i < m_PendingUnbinds.GetSize(); ++i) {
        KrsIdRecord* pending = m_PendingUnbinds[i];
        KrsIdRecord* record = nullptr;
        // The pair must still match. If W1-H1 was queued and W1 has since moved to H2, the record
        // holds H2 and is left alone; a pair queued twice finds nothing the second time.
        if (m_KrsIdMap.Lookup(pending->workId, record) && record->id == pending->id)
            dropBinding(record);
        delete pending;
    }
    m_PendingUnbinds.RemoveAll();
}

void CIdsManager::purgeDatabase(AcDbDatabase* database) {
    // Records are gathered before any is dropped, because dropBinding changes the map being
    // walked.
    KrsArray<KrsIdRecord*> dropped;
    KRS_POSITION pos = m_AcadIdMap.GetStartPosition();
    while (pos) {
        __int64 key = 0;
        KrsIdRecord* record = nullptr;
        m_AcadIdMap.GetNextAssoc(pos, key, record);
        if (record->id.database() == database)
            dropped.Add(record);
    }
    for (int i = 0; i < dropped.GetSize(); ++i)
        dropBinding(dropped[i]);

    // The queue is emptied and refilled from a copy of its pointers, which keeps the remaining
    // removals in their order.
    KrsArray<KrsIdRecord*> queue(m_PendingUnbinds);
    m_PendingUnbinds.RemoveAll();
    for (int i = 0; i < queue.GetSize(); ++i) {
        if (queue[i]->id.database() == database)
            delete queue[i];
        else
            m_PendingUnbinds.Add(queue[i]);
    }
    checkCounts();

    removeKeysOfDatabase(gIdObjectToIdContainer, database);
    removeKeysOfDatabase(gIdContainerToIdObject, database);
    KRSASSERT(gIdContainerToIdObject.GetCount() == gIdObjectToIdContainer.GetCount());
}

namespace {
CIdsManager gIdsManager;
}
CIdsManager* gpIdsManager = &gIdsManager;
