// The host reactor's database, input-context and layout events: the object manager hears about the
// user's entities appended, changed and erased, about selections, and about the entities of a layout
// that goes; the platform's dispatcher hears about the layout and the pick-first selection.
#include "events/CEventsCaller.h"

#include "events/KrsCommandEndPasses.h"

#include "kernel/KrsEventState.h"
#include "kernel/KrsPlatformContext.h"
#include "IKrObjects/IKrContext.h"
#include "RotnCtl.h"
#include "documents/CIdsManager.h"
#include "documents/CKrDocumentManager.h"
#include "documents/KrsUserEntity.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "db_dimension.h"
#include "db_entities.h"

#include <memory>

namespace {

// The object manager's kinds of a modification: a block reference, text or image; any other entity.
constexpr int32_t kModifiedBlockTextOrImage = 7;
constexpr int32_t kModifiedEntity = 1;
// The object manager's state bit: the platform wants to hear when a selection starts.
constexpr uint32_t kSelectionStateWanted = 0x200;

// The platform parameter "Scale dimensions".
constexpr int32_t kScaleDimensionsParam = 1035;

// A dimension appended to the working drawing while a dimension command runs is watched, so that
// the command's end can give it the standard's layer and scale.
bool watchesDimension(const AcDbDatabase* database, const AcDbObject* object) {
    // The flag for the running dimension command falls at the very start of onCommandEnd, before
    // the watched list is converted, so dimensions appended during that conversion are not queued
    // again.
    return !(krsContextFlags() & KRS_CONTEXT_NO_HOST_FEATURES) && KrGetBoolParam(kScaleDimensionsParam) &&
           krsWatchNewDimensions() != 0 && database == acdbHostApplicationServices()->workingDatabase() &&
           object->isKindOf(AcDbDimension::desc()) && gDimensionCommandActive;
}

// Without an id manager the result is a null id, which the modified, erased and layout handlers
// take as nothing to report.
krsWorkID workIdOf(const AcDbObjectId& id, bool create) {
    return gpIdsManager ? gpIdsManager->getKrsIdByAcadId(id, create) : krsWorkID();
}

} // namespace

void CEventsCaller::endEntsel(Acad::PromptStatus, const AcDbObjectId&, const AcGePoint3d& pickPoint,
                              const ACHAR*) {
    m_pickPoint = pickPoint;
}

void CEventsCaller::beginSSGet(const ACHAR*, int, const ACHAR*) {
    IKrObjManager* objects = gpKrObjManager;
    // The same event goes out again from onCommandEnd if the state bit is set when a command other
    // than undo or redo ends.
    if (m_pDispatcher && objects && (objects->GetState() & kSelectionStateWanted))
        m_pDispatcher->onEvent(KRS_NATIVE_EVENT_SELECTION_STATE, nullptr, 0);
}

// The status is ignored, so a cancelled selection is reported too, with whatever ids came along.
// The report goes out even when the list is empty: onCommandEnd relies on this, passing an empty
// array after DROPGEOM to clear the platform's selection.
void CEventsCaller::endSSGet(Acad::PromptStatus, const AcDbObjectIdArray& selected) {
    krsWorkIDArray ids;
    if (gpIdsManager)
        gpIdsManager->getKrsIdsByAcadIds(ids, selected, true);
    if (IKrObjManager* objects = gpKrObjManager)
        objects->OnSelectionEnded(ids);
}

// The entities of the current document's pick-first set.
static AcDbObjectIdArray pickfirstIds() {
    AcDbObjectIdArray ids;
    resbuf* gripSet = nullptr;
    resbuf* pickfirst = nullptr;
    if (acedSSGetFirst(&gripSet, &pickfirst) != RTNORM)
        return ids;
    if (pickfirst) {
        // Starting from 0 keeps the loop from running if the length cannot be read.
        int32_t length = 0;
        acedSSLength(pickfirst->resval.rlname, &length);
        for (int32_t i = 0; i < length; ++i) {
            ads_name entity;
            AcDbObjectId id;
            // A member that gives no object id is skipped, so the result can be shorter than the
            // set.
            if (acedSSName(pickfirst->resval.rlname, i, entity) == RTNORM &&
                acdbGetObjectId(id, entity) == Acad::eOk)
                ids.append(id);
        }
    }
    // Both sets belong to the caller, although only the pick-first one is read. Each set is freed
    // before its buffer because the buffer holds the set's name; sets left unfreed would use up
    // the host's limited supply.
    for (resbuf* set : {gripSet, pickfirst})
        if (set) {
            acedSSFree(set->resval.rlname);
            acutRelRb(set);
        }
    return ids;
}

void CEventsCaller::pickfirstModified() {
    // Emptied first, so that a missing id manager leaves an empty selection instead of the
    // previous one.
    m_selection.RemoveAll();
    if (gpIdsManager)
        gpIdsManager->getKrsIdsByAcadIds(m_selection, pickfirstIds(), true);
    if (m_pDispatcher)
        m_pDispatcher->onSelectionChanged(m_selection);
}

void CEventsCaller::objectAppended(const AcDbDatabase* database, const AcDbObject* object) {
    if (!object)
        return;
    // This test comes before the one for the gate's own writing, so dimensions the gate itself
    // appends are watched as well.
    if (watchesDimension(database, object))
        m_watchedDimensions.append(object->objectId());
    // Other user entities, a line for example, are not reported when appended; the object manager
    // first hears of them through objectModified.
    if (!gGateIsWriting && KrIsUserEntity(object) && krsIsBlockTextOrImage(object))
        if (IKrObjManager* objects = gpKrObjManager)
            objects->OnObjectAppended(workIdOf(object->objectId(), true), 0);
    if (gPasteCollector && object->isKindOf(AcDbEntity::desc()))
        gPasteCollector->append(object->objectId());
}

void CEventsCaller::objectModified(const AcDbDatabase*, const AcDbObject* object) {
    if (gGateIsWriting || gSavingDrawing || !object || !object->isKindOf(AcDbEntity::desc()))
        return;
    krsWorkID id;
    // A changed attribute is reported under the id of its owner, the block reference.
    if (object->isKindOf(AcDbAttribute::desc()))
        id = workIdOf(object->ownerId(), true);
    else if (KrIsUserEntity(object))
        id = workIdOf(object->objectId(), true);
    if (id.isNull())
        return;
    // The kind is judged from the changed object itself, so for an attribute the attribute is
    // tested and not its owner.
    if (IKrObjManager* objects = gpKrObjManager)
        objects->OnObjectModified(
            nullptr, id, krsIsBlockTextOrImage(object) ? kModifiedBlockTextOrImage : kModifiedEntity);
}

void CEventsCaller::objectErased(const AcDbDatabase*, const AcDbObject* object, bool erased) {
    // The host also calls this with false when an erased object comes back; that is not reported.
    if (!erased || !object)
        return;
    // Dropped before any filter applies, so the command's end does not try to convert an erased
    // dimension.
    m_watchedDimensions.remove(object->objectId());
    // No id is created here: an entity that never had one is unknown to the platform and needs no
    // report.
    const krsWorkID id = workIdOf(object->objectId(), false);
    if (id.isNull() || !(object->isKindOf(AcDbBlockReference::desc()) || KrIsUserEntity(object)))
        return;
    if (IKrObjManager* objects = gpKrObjManager)
        objects->OnObjectErased(id, 0);
}

void CEventsCaller::LayoutFace::layoutToBeRemoved(const ACHAR* layoutName, const AcDbObjectId& layoutId) {
    gEventsCaller.layoutToBeRemoved(layoutName, layoutId);
}

void CEventsCaller::layoutToBeRemoved(const ACHAR*, const AcDbObjectId& layoutId) {
    AcDbObjectId blockId;
    AcDbLayout* layout = nullptr;
    if (acdbOpenObject(layout, layoutId, AcDb::kForRead) == Acad::eOk) {
        blockId = layout->getBlockTableRecordId();
        layout->close();
    }
    MComQIPtr<IKrDocument, IID_IKrDocument> document;
    if (!blockId.isNull())
        document = gKrDocumentManager.getDocumentById(workIdOf(blockId, true));
    // The dispatcher is told before the loop below unbinds the entities, while their ids still
    // resolve.
    if (m_pDispatcher && document)
        m_pDispatcher->onLayoutToBeRemoved(document);
    AcDbBlockTableRecord* block = nullptr;
    AcDbBlockTableRecordIterator* pBTRI = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) == Acad::eOk) {
        // The iterator starts at the beginning and skips erased entities.
        block->newIterator(pBTRI, true, true);
        block->close();
    }
    RETERRIF3VOID(!pBTRI, E_FAIL);
    std::unique_ptr<AcDbBlockTableRecordIterator> walk(pBTRI);
    for (; !walk->done(); walk->step()) {
        const AcDbObjectId id = walk->objectId();
        const krsWorkID workId = workIdOf(id, false);
        if (workId.isNull())
            continue;
        // The id manager needs no test here, since workIdOf gives a non-null id only when there is
        // one.
        gpIdsManager->unbind(workId, id, false);
        if (IKrObjManager* objects = gpKrObjManager)
            objects->ObjectRemoved(workId);
    }
}
