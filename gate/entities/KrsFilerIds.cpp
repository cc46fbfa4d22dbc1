/*
 * Carries work ids through a host record as host ids. During the life of a KrsFilingScope, writing
 * appends to gFilerIds and reading takes from its front, so a reader must ask for ids in the order
 * they were written. The collections are globals, so two filings cannot overlap.
 */
#include "entities/KrsFilerIds.h"

#include "documents/CIdsManager.h"

AcDbObjectIdArray gFilerIds;
KrsFilerIdSet gFilerKeptIds;
AcDbObjectIdArray gFilerHardIds;
bool gbFilingLinkBlock = false;

namespace {

constexpr int32_t kNoTag = -1;
constexpr int32_t kTagKept = 0x04;
constexpr int32_t kTagCopyKept = 0x40;
constexpr int32_t kTagHard = 0x10;
constexpr int32_t kTagUnbound = 8;
constexpr int32_t kTagOwnerBinding = 1;

} // namespace

void krsClearFilerIds() {
    gFilerIds.clear();
    gFilerKeptIds.RemoveAll();
    gFilerHardIds.clear();
}

bool krsIsFilerKeptId(const AcDbObjectId& id) {
    bool value = false;
    return gFilerKeptIds.Lookup(id.asOldId(), value);
}

bool krsIsFilerHardId(const AcDbObjectId& id) {
    return gFilerHardIds.contains(id);
}

HRESULT krsFilerWriteID(const krsWorkID& id) {
    if (!gbFilingLinkBlock)
        return E_FAIL;
    AcDbObjectId hostId;
    if (gpIdsManager)
        gpIdsManager->LookupByKrsId(id, hostId);
    // An unbound id is appended as null, so that later ids keep their place in the order.
    gFilerIds.append(hostId);
    const int32_t tag = id.subIndex;
    // kNoTag is -1, which has every bit set and would otherwise pass the bit tests.
    if (tag != kNoTag && (tag & (kTagKept | kTagCopyKept)))
        gFilerKeptIds.SetAt(hostId.asOldId(), true);
    if (tag != kNoTag && (tag & kTagKept) && (tag & kTagHard))
        gFilerHardIds.append(hostId);
    return S_OK;
}

HRESULT krsFilerReadID(krsWorkID* id) {
    if (!gbFilingLinkBlock || gFilerIds.empty() || !id)
        return E_FAIL;
    const AcDbObjectId hostId = gFilerIds.front();
    // The entry is used up before the tag is looked at, so a kTagUnbound id still advances the
    // order.
    gFilerIds.erase(gFilerIds.begin());
    if (id->subIndex == kTagUnbound)
        return S_FALSE;
    if (gpIdsManager)
        gpIdsManager->ensureBinding(*id, hostId, AcDbObjectId(), id->subIndex == kTagOwnerBinding ? 2 : 1);
    return S_OK;
}

KrsFilingScope::KrsFilingScope(bool clearFirst) {
    if (clearFirst)
        krsClearFilerIds();
    gbFilingLinkBlock = true;
}

KrsFilingScope::~KrsFilingScope() {
    gbFilingLinkBlock = false;
    krsClearFilerIds();
}
