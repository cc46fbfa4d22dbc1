// The filer collections: while a platform object writes or reads its stream inside a host record (the
// link block of an entity, the association containers' streams), the work ids it files are carried
// as host ids in the record. The collections hold the state of the one filing that runs:
//  - gFilerIds: the host ids in stream order (entry 0 the entity's own id);
//  - gFilerKeptIds: the ids whose work id is kept in copies (tag bit 0x04 or 0x40);
//  - gFilerHardIds: the ids filed as hard pointers (tag bits 0x04 and 0x10).
// gbFilingLinkBlock is set while such a filing runs; the native gate's OnWriteID and OnReadID answer
// only then. KrsFilingScope sets it and clears the flag and the collections on every way out.
#pragma once

#include "db_ids.h"
#include "krsWorkID.h"
#include "krstempl/KrsMap.h"

#include "windows.h"

#include <cstdint>

// A set of host ids (keys only).
using KrsFilerIdSet = KrsMap<__int64, __int64, bool, bool>;

extern AcDbObjectIdArray gFilerIds;
extern KrsFilerIdSet gFilerKeptIds;
extern AcDbObjectIdArray gFilerHardIds;
extern bool gbFilingLinkBlock;

// Empties the three collections.
void krsClearFilerIds();
bool krsIsFilerKeptId(const AcDbObjectId& id);
bool krsIsFilerHardId(const AcDbObjectId& id);

// A work id the filing object writes: its host id (null when unbound) is appended to gFilerIds and
// sorted into the kept and hard sets by its tag word. E_FAIL outside a filing.
HRESULT krsFilerWriteID(const krsWorkID& id);
// A work id the filing object reads: takes the next host id of gFilerIds and, unless the tag word is
// 8, binds the work id to it (S_OK; S_FALSE for tag 8). E_FAIL outside a filing or when no id is left.
HRESULT krsFilerReadID(krsWorkID* id);

// Sets gbFilingLinkBlock (and empties the collections when asked); the destructor clears the flag and
// empties the collections, an exception included.
class KrsFilingScope {
public:
    explicit KrsFilingScope(bool clearFirst = true);
    ~KrsFilingScope();
    KrsFilingScope(const KrsFilingScope&) = delete;
    KrsFilingScope& operator=(const KrsFilingScope&) = delete;
};
