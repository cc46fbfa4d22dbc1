// The host reactor's document, drawing, save, deep-clone, selection and quit events: each does its
// own work and tells the platform's dispatcher when there is one.
#include "events/CEventsCaller.h"

#include "events/CSuperMonitor.h"
#include "events/KrsCrossedCurves.h"
#include "events/KrsOpenPasses.h"
#include "kernel/KrsEventState.h"
#include "kernel/KrsGateSwitches.h"
#include "KRSTypes/KrsTrace.h"
#include "documents/CIdsManager.h"
#include "documents/CKrDocumentManager.h"
#include "documents/KrsFileNames.h"
#include "documents/KrsCurrentDocumentScope.h"
#include "documents/KrsLegacyClasses.h"
#include "IKrObjects/IKrDbObject.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"

#include <memory>

namespace {

// The system event a deep-cloned platform object hears: the argument is the address of the work id
// of the object it was cloned from (the null work id when that one has none).
constexpr uint32_t kClonedFromEvent = 0x800;

// The result can be null: drawingOpened stops on that, while the destroy and save events hand the
// pointer to the dispatcher as it is.
MComQIPtr<IKrDocument, IID_IKrDocument> platformDocument(AcDbDatabase* database) {
    return gKrDocumentManager.getDocumentByDatabase(database, true);
}

// The open host document whose file name is `fileName` (krsSameFileName), or null.
AcApDocument* openDocumentNamed(const ACHAR* fileName) {
    // A null or empty name matches no document, which is how newDrawingOpened leaves a document
    // without a file name alone.
    if (!fileName || !*fileName)
        return nullptr;
    std::unique_ptr<AcApDocumentIterator> documents(acDocManager->newAcApDocumentIterator());
    for (; documents && !documents->done(); documents->step()) {
        AcApDocument* document = documents->document();
        if (document && document->fileName() && krsSameFileName(document->fileName(), fileName))
            return document;
    }
    return nullptr;
}

krsWorkID existingWorkId(const AcDbObjectId& id) {
    return gpIdsManager ? gpIdsManager->getKrsIdByAcadId(id, false) : krsWorkID();
}

// With the gate's verbose switch on, each deep-clone event is traced with the clone's context.
void traceDeepCloneEvent(const wchar_t* format, AcDbIdMapping& idMap) {
    if (!gbVerbose)
        return;
    KrsStringW text;
    text.Format(format, static_cast<int>(idMap.deepCloneContext()));
    krsTraceString(text, "DIZEzovUded", __LINE__);
}

// Shared by the end and the abort of a deep clone, so the flag and the source ids set in
// beginDeepCloneXlation are dropped whichever way the clone finishes.
void endDeepCloneState() {
    gKrsEventState.deepCloneXlation = false;
    gKrsEventState.deepCloneIds.setLogicalLength(0);
}

// Each clone of a platform object hears which object it was cloned from.
void tellClonesTheirSources(AcDbIdMapping& idMap) {
    IKrObjManager* objects = gpKrObjManager;
    if (!objects || !gpIdsManager)
        return;
    AcDbIdMappingIter pairs(idMap);
    for (pairs.start(); !pairs.done(); pairs.next()) {
        AcDbIdPair pair;
        // The map can also hold pairs for objects that were met but not cloned; those have no new
        // object to tell.
        if (!pairs.getMap(pair) || !pair.isCloned())
            continue;
        const krsWorkID cloneId = existingWorkId(pair.value());
        if (cloneId.isNull())
            continue;
        // From here to EndNotifications no path may leave the iteration: a `continue` or return
        // added in between would leave the notifications begun and not ended.
        objects->BeginNotifications();
        IKrObject* object = nullptr;
        if (SUCCEEDED(objects->GetObject(&object, cloneId)) && object) {
            MComQIPtr<IKrDbEntity> entity(object);
            if (entity) {
                const krsWorkID sourceId = existingWorkId(pair.key());
                // The listener gets the address of a local, so the id has to be read or copied
                // during the call; it is gone when this block ends.
                entity->onSystemEvent(kClonedFromEvent, reinterpret_cast<intptr_t>(&sourceId));
            }
            object->Release();
        }
        objects->EndNotifications();
    }
}

} // namespace

void CEventsCaller::documentCreated(AcApDocument* document) {
    if (!document)
        return;
    gSuperMonitor.attachToDocument(document);
    attachDocument(document);
    krsConvertOpenedDrawing(document->database());
    // Comes last so that the dispatcher hears of the document after its reactors are attached and
    // its database has been through krsConvertOpenedDrawing.
    newDrawingOpened(document);
}

void CEventsCaller::documentToBeDestroyed(AcApDocument* document) {
    m_watchedDimensions.setLogicalLength(0);
    AcDbDatabase* database = document ? document->database() : nullptr;
    // The dispatcher has to be told while the document manager can still map this database to its
    // platform document; the entry is removed further down.
    if (m_pDispatcher && database)
        m_pDispatcher->onDocumentToBeDestroyed(platformDocument(database));
    if (document)
        gSuperMonitor.detachFromDocument(document);
    if (database)
        krsForgetRotnParams(database);
    gKrDocumentManager.removeDocumentOfApDocument(document);
    detachDocument(document);
}

void CEventsCaller::documentDestroyed(const ACHAR* fileName) {
    // The host may report a document without file name: only a name is forwarded.
    if (m_pDispatcher && fileName)
        m_pDispatcher->onDocumentDestroyed(fileName);
}

void CEventsCaller::documentActivated(AcApDocument* document) {
    if (!document)
        return;
    MComQIPtr<IKrDocument, IID_IKrDocument> platform = gKrDocumentManager.getDocumentByApDocument(document);
    if (m_pDispatcher && platform)
        m_pDispatcher->onDocumentActivated(platform);
    pickfirstModified();
    if (m_commandDepth == 0) {
        gSuperMonitor.attachToDocument(document);
        gSuperMonitor.setActive(true);
    }
    // drawingOpened leaves the id of a drawing just read in m_openedDocumentId. It is handed over
    // together with the activated document's id and then reset, so one opening counts for one
    // activation at most.
    if (platform)
        krsQueueRegenAfterOpen(platform->getWorkID(), m_openedDocumentId);
    m_openedDocumentId = krsWorkID();
}

void CEventsCaller::endDwgOpen(const ACHAR* fileName, AcDbDatabase* database) {
    drawingOpened(fileName, database);
}

// The drawing-open pass: the drawing read belongs to the platform from now on.
void CEventsCaller::drawingOpened(const ACHAR* fileName, AcDbDatabase* database) {
    MComQIPtr<IKrDocument, IID_IKrDocument> platform = platformDocument(database);
    if (!platform)
        return;
    if (m_pDispatcher)
        krsRelinkMissingReferences(m_pDispatcher, database);
    m_openedFileName.Empty();
    const AcApDocument* opened = openDocumentNamed(fileName);
    const bool found = opened != nullptr;
    // newDrawingOpened compares with lstrcmpW, which is case-sensitive, so the document's own
    // spelling is kept and not that of the argument, which only had to pass krsSameFileName.
    if (found)
        m_openedFileName = opened->fileName(); // as the new-drawing pass will compare it
    KrsCurrentDocumentScope current(database);
    // Undo recording is off while the event handlers and replaceQueuedNativeCurves work on the
    // drawing, so an undo does not take their changes back. It is switched on again only if it was
    // on before.
    const bool undoWasOn = database->undoRecording();
    if (undoWasOn)
        database->disableUndoRecording(true);
    if (m_pDispatcher)
        m_pDispatcher->onEvent(KRS_NATIVE_EVENT_DRAWING_OPENED, database, 0);
    replaceQueuedNativeCurves();
    if (undoWasOn)
        database->disableUndoRecording(false);
    // A database read without an open host document gets the event above but no onDocumentOpened.
    // The false flag tells this pass from newDrawingOpened, which passes true.
    if (found) {
        if (m_pDispatcher)
            m_pDispatcher->onDocumentOpened(platform, false);
        m_openedDocumentId = platform->getWorkID();
    }
}

// The new-drawing pass: a document whose drawing the drawing-open pass did not announce.
void CEventsCaller::newDrawingOpened(AcApDocument* document) {
    AcApDocument* named = openDocumentNamed(document->fileName());
    if (!named)
        return;
    // If drawingOpened has stored a name and announced that document, a documentCreated for the
    // same name ends here, so onDocumentOpened is not sent twice.
    if (!m_openedFileName.IsEmpty() && lstrcmpW(m_openedFileName, named->fileName()) == 0)
        return;
    KrsCurrentDocumentScope current(named->database());
    MComQIPtr<IKrDocument, IID_IKrDocument> platform = gKrDocumentManager.getDocumentByApDocument(named);
    krsPrepareNewDrawing(named);
    if (m_pDispatcher && platform)
        m_pDispatcher->onDocumentOpened(platform, true);
    m_openedFileName.Empty();
}

void CEventsCaller::databaseToBeDestroyed(AcDbDatabase* database) {
    gKrDocumentManager.removeDocument(database);
}

void CEventsCaller::beginSave(AcDbDatabase* database, const ACHAR* intendedName) {
    // The flag is up before the dispatcher hears of the save and comes down after onSaveComplete,
    // so handlers of both calls see it as true. abortSave lowers it without telling the
    // dispatcher.
    gSavingDrawing = true;
    if (m_pDispatcher)
        m_pDispatcher->onBeginSave(platformDocument(database), intendedName);
}

void CEventsCaller::saveComplete(AcDbDatabase* database, const ACHAR* actualName) {
    if (m_pDispatcher)
        m_pDispatcher->onSaveComplete(platformDocument(database), actualName);
    gSavingDrawing = false;
}

void CEventsCaller::abortSave(AcDbDatabase*) {
    gSavingDrawing = false;
}

void CEventsCaller::beginDeepClone(AcDbDatabase*, AcDbIdMapping& idMap) {
    traceDeepCloneEvent(L"beginDeepClone\"%d\"", idMap);
    if (m_pDispatcher)
        m_pDispatcher->onEvent(KRS_NATIVE_EVENT_DEEP_CLONE_BEGINS, nullptr, 0);
}

void CEventsCaller::beginDeepCloneXlation(AcDbIdMapping& idMap, Acad::ErrorStatus*) {
    traceDeepCloneEvent(L"beginDeepCloneXlation\"%d\"", idMap);
    gKrsEventState.deepCloneXlation = true;
    // Emptied first, so each translation starts from nothing. The list then takes the sources
    // (pair.key()), not the clones, and only those with a work id: three pairs of which one source
    // has such an id give a list of one.
    gKrsEventState.deepCloneIds.setLogicalLength(0);
    AcDbIdMappingIter pairs(idMap);
    for (pairs.start(); !pairs.done(); pairs.next()) {
        AcDbIdPair pair;
        if (pairs.getMap(pair) && !existingWorkId(pair.key()).isNull())
            gKrsEventState.deepCloneIds.append(pair.key());
    }
}

void CEventsCaller::abortDeepClone(AcDbIdMapping& idMap) {
    traceDeepCloneEvent(L"abortDeepClone\"%d\"", idMap);
    // An abort sends the same event as a finished clone, so listeners can pair it with
    // DEEP_CLONE_BEGINS either way. The state is cleared afterwards, so handlers can still read
    // deepCloneIds.
    if (m_pDispatcher)
        m_pDispatcher->onEvent(KRS_NATIVE_EVENT_DEEP_CLONE_ENDED, nullptr, 0);
    endDeepCloneState();
}

void CEventsCaller::endDeepClone(AcDbIdMapping& idMap) {
    traceDeepCloneEvent(L"endDeepClone\"%d\"", idMap);
    const AcDb::DeepCloneType context = idMap.deepCloneContext();
    // Other contexts, such as a wblock, go without the source message. The clones are told before
    // DEEP_CLONE_ENDED is sent, so handlers of that event come after it.
    if (context == AcDb::kDcCopy || context == AcDb::kDcExplode || context == AcDb::kDcInsertCopy)
        tellClonesTheirSources(idMap);
    if (m_pDispatcher)
        m_pDispatcher->onEvent(KRS_NATIVE_EVENT_DEEP_CLONE_ENDED, nullptr, 0);
    endDeepCloneState();
}

// A quit that has begun can still be called off: KRS_QUIT_BEGIN is followed by KRS_QUIT_ABORTED or
// KRS_QUIT_WILL_START, so work that cannot be undone belongs to the last.
void CEventsCaller::beginQuit() {
    if (m_pDispatcher)
        m_pDispatcher->onQuitEvent(KRS_QUIT_BEGIN);
}
void CEventsCaller::quitAborted() {
    if (m_pDispatcher)
        m_pDispatcher->onQuitEvent(KRS_QUIT_ABORTED);
}
void CEventsCaller::quitWillStart() {
    if (m_pDispatcher)
        m_pDispatcher->onQuitEvent(KRS_QUIT_WILL_START);
}
