// The native gate's selection and draw order: the pickfirst set, direct deletes and the draw order
// through the owner block's sort-entities table.
#include "native/KrsSelection.h"
#include "native/CKrNativeGate.h"

#include "documents/CIdsManager.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "kernel/CKrsTransactionManager.h"
#include "events/KrsGraphicsHelpers.h"
#include "kernel/KrsCurrentSpace.h"
#include "kernel/KrsHostWrappers.h"
#include "db_database.h"
#include "db_dictionary.h"
#include "db_symtab.h"
#include "host_api.h"

// Ids stay here between DoDirectDelete, which adds them, and whichever path drains the list;
// duplicates are not filtered out.
KrsArray<krsWorkID> gKrsPendingDelete;
int gKrsDirectErase = 0;

namespace {

// 127 is 1+2+4+8+16+32+64, so all seven low bits of the SORTENTS bit sum are set.
constexpr int kAllSortents = 127;

// Reads the variable first and returns when it already holds 127 as a short, so the setting is
// written only when it has to change.
void ensureSortents() {
    resbuf value{};
    if (acedGetVar(L"SORTENTS", &value) == RTNORM && value.restype == RTSHORT &&
        value.resval.rint == kAllSortents)
        return;
    value.restype = RTSHORT;
    value.resval.rint = kAllSortents;
    acedSetVar(L"SORTENTS", &value);
}

} // namespace

void krsEraseObjCommand(void*) {
    IKrObjManager* objects = gpKrObjManager;
    // The manager is tested in the loop condition: without one no object is erased, yet the list
    // is still emptied below.
    for (int i = gKrsPendingDelete.GetSize() - 1; i >= 0 && objects; --i)
        objects->EraseObject(gKrsPendingDelete[i]);
    gKrsPendingDelete.RemoveAll();
}

HRESULT CKrNativeGate::AddToSelectionSet(const krsWorkIDArray& ids) {
    // An empty list clears the pickfirst set.
    if (ids.GetSize() == 0) {
        acedSSSetFirst(nullptr, nullptr);
        return S_OK;
    }
    ads_name set{};
    // "_I" fetches what is already picked, so the ids are added to the present selection and do
    // not replace it. When nothing is picked, acedSSAdd with two null names makes a new empty set
    // to fill.
    if (krs_acedSSGet(L"_I", nullptr, nullptr, nullptr, set) != RTNORM &&
        acedSSAdd(nullptr, nullptr, set) != RTNORM)
        return E_FAIL;
    // An id that has no host object, or whose host object gives no entity name, is skipped; the
    // call still answers S_OK with the rest selected.
    for (int i = ids.GetSize() - 1; i >= 0; --i) {
        AcDbObjectId hostId;
        ads_name entity{};
        if (gpIdsManager && gpIdsManager->LookupByKrsId(ids[i], hostId) &&
            acdbGetAdsName(entity, hostId) == Acad::eOk)
            acedSSAdd(entity, set, set);
    }
    // The set is handed to the host as both the gripped and the selected set before its name is
    // freed. The free is needed because the host allows only a limited number of open selection
    // sets.
    acedSSSetFirst(set, set);
    acedSSFree(set);
    return S_OK;
}

// Queues the ids first, whichever path follows. With gKrsDirectErase at 0 the "EraseObj" command
// takes them from the list through krsEraseObjCommand; otherwise they are erased here on the host
// entities, without going through the platform object manager.
HRESULT CKrNativeGate::DoDirectDelete(const krsWorkIDArray& ids) {
    for (int i = 0; i < ids.GetSize(); ++i)
        gKrsPendingDelete.Add(ids[i]);
    // The list must not be emptied on this path, since the command body reads it. The command's
    // own result is dropped, so S_OK says that the ids were queued and the command asked for, not
    // that the objects are gone.
    if (!gKrsDirectErase)
        return ExecuteCommand(L"EraseObj", true, nullptr, false), S_OK;
    // Runs over the whole pending list, so ids still waiting from an earlier call are erased too.
    // Those that cannot be opened for write are passed over.
    for (int i = 0; i < gKrsPendingDelete.GetSize(); ++i) {
        AcDbEntity* entity = nullptr;
        if (gpIdsManager &&
            openEntity(entity, gpIdsManager->getIdByKrsId(gKrsPendingDelete[i]), AcDb::kForWrite) == S_OK) {
            entity->erase();
            closeEntity(entity);
        }
    }
    gKrsPendingDelete.RemoveAll();
    return S_OK;
}

HRESULT CKrNativeGate::SetDrawOrder(const krsWorkIDArray& ids, bool top) {
    // An empty list changes nothing, SORTENTS included.
    AcDbObjectIdArray hostIds;
    // Without an id manager the array stays empty and the call ends in S_FALSE below, just as for
    // an empty list.
    if (gpIdsManager)
        gpIdsManager->getIdsByKrsIds(hostIds, ids);
    if (hostIds.length() == 0)
        return S_FALSE;
    ensureSortents();
    return krsSetDrawOrder(hostIds, top);
}

HRESULT CKrNativeGate::SortByDrawOrder(krsWorkIDArray* ids) {
    if (!ids)
        return E_POINTER;
    if (ids->GetSize() == 0)
        return S_FALSE;
    AcDbObjectIdArray hostIds;
    // Appends exactly one host id per work id, a null one where the lookup is impossible, so that
    // the count can be compared after sorting.
    for (int i = 0; i < ids->GetSize(); ++i)
        hostIds.append(gpIdsManager ? gpIdsManager->getIdByKrsId((*ids)[i]) : AcDbObjectId());
    // The first element exists because an empty list has already returned. Its database stands for
    // the whole list, so a null first id ends the call with E_FAIL.
    AcDbDatabase* database = hostIds[0].database();
    if (!database) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: !pDb ", __FILE__, __LINE__);
        return E_FAIL;
    }
    AcDbBlockTable* blocks = nullptr;
    if (database->getSymbolTable(blocks, AcDb::kForRead) == Acad::eOk) {
        AcDbBlockTableRecord* space = nullptr;
        if (blocks->getAt(krsGetCurrentSpaceName(), space, AcDb::kForRead) == Acad::eOk) {
            // A block without a sort-entities table draws in block order: nothing to sort by (the
            // table is not made here, which would need the drawing open for write).
            AcDbSortentsTable* table = nullptr;
            if (space->getSortentsTable(table, AcDb::kForRead, false) == Acad::eOk) {
                // Reorders hostIds in place into draw order. If any step up to here fails, the
                // array keeps the caller's order and the call still succeeds.
                table->getRelativeDrawOrder(hostIds);
                table->close();
            }
            space->close();
        }
        blocks->close();
    }
    // A changed count would lose or invent objects in the caller's list, so the call stops while
    // that list is still untouched.
    if (hostIds.length() != ids->GetSize()) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: ids.GetSize() != aids.length() ", __FILE__, __LINE__);
        return E_FAIL;
    }
    // Built apart and assigned at the end, so ids changes only on success. The id manager needs no
    // test here: a first id with a database can only have come from it.
    krsWorkIDArray sorted;
    for (int i = 0; i < hostIds.length(); ++i)
        sorted.Add(gpIdsManager->getKrsIdByAcadId(hostIds[i], true));
    *ids = sorted;
    return S_OK;
}
