// The gate's transactions: one record per database, one host transaction per record, the lock and
// retry on an unlocked document, the redraw list and the platform's transaction interface.
#include "kernel/CKrsTransactionManager.h"

#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsTrace.h"
#include "KrTypGlobals.h"
#include "kernel/KrsGateModule.h"
#include "kernel/KrsGateSwitches.h"
#include "kernel/KrsGateOperation.h"
#include "kernel/KrsCurrentSpace.h"
#include "kernel/KrsEventServices.h"

bool gbKrsUpdateDisplay = true;
CKrsTransactionManager* gpKrsTransactionManager = nullptr;

namespace {

bool undoRunning() {
    return gpKrObjManager && (gpKrObjManager->GetState() & KRS_OBJMAN_UNDO_RUNNING) != 0;
}

// The result of a refused open: 1 for an object that is being written or notifies (it may be opened
// later), E_FAIL for the rest.
HRESULT refusal(Acad::ErrorStatus status) {
    return status == Acad::eWasOpenForWrite || status == Acad::eWasNotifying ? S_FALSE : E_FAIL;
}

// An id the gate may open: not null, of a living database, not erased.
AcDbDatabase* openableDatabase(AcDbObjectId id) {
    // Reading an id can throw, and the catch turns that into the same null as an unusable id, so
    // callers have one case to test.
    try {
        if (id.isNull() || !id.isValid() || id.isErased())
            return nullptr;
        return id.database();
    } catch (...) {
        return nullptr;
    }
}

// The module's manager, built when the module is loaded.
CKrsTransactionManager gTransactionManager;

} // namespace

// The initialiser saves the platform's manager before the body replaces it; the destructor needs
// that value to put it back.
CKrsTransactionManager::CKrsTransactionManager() : m_pPrevious(gpKrTransManager) {
    gpKrsTransactionManager = this;
    gpKrTransManager = this;
}

CKrsTransactionManager::~CKrsTransactionManager() {
    gpKrTransManager = m_pPrevious;
    if (gpKrsTransactionManager == this)
        gpKrsTransactionManager = nullptr;
    m_pLastRecord = nullptr;
    m_transactions.RemoveAll();
}

// One call of the manager from outside: idle records are dropped when the outermost one returns.
class CKrsTransactionManager::Call {
public:
    explicit Call(CKrsTransactionManager& manager) : m_manager(manager) { ++m_manager.m_nCallDepth; }
    ~Call() {
        // The depth counts calls that nest, for example when a host notification opens an object
        // during another call. Dropping records at an inner return would leave the outer call with
        // a reference to a removed record.
        if (--m_manager.m_nCallDepth == 0 && m_manager.m_bIdleRecords)
            m_manager.dropIdleRecords();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

private:
    CKrsTransactionManager& m_manager;
};

// Finds or makes the record, trying the last one used first. The reference holds until
// dropIdleRecords runs, so callers keep a Call alive while they use it.
KrsDbTransaction& CKrsTransactionManager::record(AcDbDatabase* database) {
    if (m_pLastRecord && m_pLastDb == database)
        return *m_pLastRecord;
    KrsDbTransaction* found = m_transactions.PLookup(database);
    if (!found) {
        // A new record counts as idle until a transaction starts on it. Setting the flag now gets
        // it removed again when the open or start that asked for it fails.
        m_bIdleRecords = true;
        found = &m_transactions[database];
    }
    m_pLastDb = database;
    m_pLastRecord = found;
    return *found;
}

const KrsDbTransaction* CKrsTransactionManager::findRecord(AcDbDatabase* database) const {
    return m_transactions.PLookup(database);
}

// The lock is tested apart from the count, since an open during undo can hold a document lock with
// no transaction counted.
bool CKrsTransactionManager::isIdle(const KrsDbTransaction& record) {
    return !record.m_pDb && record.m_nCount == 0 && !record.m_pLockedDoc && !record.m_bEnding &&
           record.m_objects.IsEmpty();
}

void CKrsTransactionManager::dropIdleRecords() {
    m_bIdleRecords = false;
    // The cached pointer may lead to a record removed below, so it is cleared first.
    m_pLastDb = nullptr;
    m_pLastRecord = nullptr;
    // Keys are gathered first and removed afterwards, so that the map does not change under the
    // position that walks it.
    KrsArray<AcDbDatabase*, AcDbDatabase*> idle;
    for (KRS_POSITION position = m_transactions.GetStartPosition(); position;) {
        AcDbDatabase** database = nullptr;
        KrsDbTransaction* rec = nullptr;
        m_transactions.GetNextAssoc(position, database, rec);
        if (isIdle(*rec))
            idle.Add(*database);
    }
    for (int i = 0; i < idle.GetSize(); ++i)
        m_transactions.RemoveKey(idle[i]);
}

// Only the first start on a database asks the host for a transaction; later ones just raise the
// count, so three opens give count 3 and one host transaction. The count rises only once a host
// transaction exists, so a start that returns S_FALSE needs no end.
HRESULT CKrsTransactionManager::start(KrsDbTransaction& record, AcDbDatabase* database) {
    if (record.m_bEnding)
        return S_FALSE;
    if (!record.m_pDb)
        record.m_nCount = 0;
    if (record.m_nCount == 0) {
        record.m_pHostTransaction = nullptr;
        record.m_pHostManager = database->transactionManager();
        if (record.m_pHostManager)
            record.m_pHostTransaction = record.m_pHostManager->startTransaction();
    }
    if (!record.m_pHostTransaction)
        return S_FALSE;
    ++record.m_nCount;
    record.m_pDb = database;
    return S_OK;
}

// Takes back one start. From count 3 it only goes to 2; from 1 it ends the host transaction, draws
// the redraw list and lets go of the document lock. The count is then already 0, so the last test
// does not lower it again.
HRESULT CKrsTransactionManager::end(KrsDbTransaction& record) {
    if (!record.m_pDb)
        return KRS_E_NO_TRANSACTION;
    if (record.m_nCount == 1) {
        record.m_pHostTransaction = nullptr;
        // Opens and starts that host notifications try while the host transaction ends get 1.
        record.m_bEnding = true;
        if (record.m_pHostManager)
            record.m_pHostManager->endTransaction();
        record.m_bEnding = false;
        // The count falls to 0 before the drawing, so a redrawEntity call made while an entity
        // draws itself is drawn at once and not added to the list being walked. The lock is
        // released only after the drawing.
        --record.m_nCount;
        drawRedrawList(record);
        unlockDocument(record);
        record.m_pDb = nullptr;
        m_bIdleRecords = true;
    }
    if (record.m_nCount > 0)
        --record.m_nCount;
    return S_OK;
}

// Each entity of the list is drawn once, and only while a platform command is dispatched; the list
// is emptied either way, so no entity waits for a later command.
void CKrsTransactionManager::drawRedrawList(KrsDbTransaction& record) {
    if (gGateModule.commandDispatching) {
        for (KRS_POSITION position = record.m_objects.GetStartPosition(); position;) {
            int64_t* key = nullptr;
            int64_t* value = nullptr;
            record.m_objects.GetNextAssoc(position, key, value);
            AcDbObjectId id;
            id.setFromOldId(*key);
            AcDbEntity* entity = nullptr;
            // The last argument lets erased entities be opened too, as one may have been erased
            // after its redraw was asked for.
            if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead, true) == Acad::eOk) {
                entity->draw();
                entity->close();
            }
        }
    }
    record.m_objects.RemoveAll();
}

void CKrsTransactionManager::unlockDocument(KrsDbTransaction& record) {
    if (record.m_pLockedDoc)
        acDocManager->unlockDocument(record.m_pLockedDoc);
    record.m_pLockedDoc = nullptr;
}

// Locks the document of the database for the record (eNoDocument for a database without one). A
// document the record holds locked already keeps its one lock.
Acad::ErrorStatus CKrsTransactionManager::lockDocumentOf(KrsDbTransaction& record, AcDbDatabase* database) {
    AcApDocument* document = acDocManager->document(database);
    if (!document)
        return Acad::eNoDocument;
    Acad::ErrorStatus status = acDocManager->lockDocument(document, AcAp::kWrite, nullptr, nullptr, true);
    if (status != Acad::eOk)
        return status;
    // Each successful lockDocument needs its own unlock, but the record remembers one document and
    // unlocks it once. The extra lock on the same document is therefore returned straight away;
    // for another document the old lock is released and the new one takes its place.
    if (record.m_pLockedDoc == document) {
        acDocManager->unlockDocument(document);
    } else {
        unlockDocument(record);
        record.m_pLockedDoc = document;
    }
    return Acad::eOk;
}

// Chooses the way to open: directly while the platform undoes, else within the database's
// transaction. closeObject makes the same choice by asking for the undo state again.
HRESULT CKrsTransactionManager::openObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode) {
    Call call(*this);
    object = nullptr;
    AcDbDatabase* database = openableDatabase(id);
    if (!database)
        return E_FAIL;
    if (undoRunning())
        return openDuringUndo(object, id, mode, database);
    return openInTransaction(object, id, mode, database);
}

HRESULT CKrsTransactionManager::openInTransaction(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                                  AcDbDatabase* database) {
    KrsDbTransaction& rec = record(database);
    if (rec.m_bEnding)
        return S_FALSE;
    // Success leaves this start uncounted back, to be matched by closeObject. Every failure after
    // it passes through end below, which restores the count and, if it was the outermost, releases
    // a lock taken here.
    if (start(rec, database) != S_OK)
        return S_FALSE;
    HRESULT result = E_FAIL;
    try {
        Acad::ErrorStatus status = rec.m_pHostTransaction->getObject(object, id, mode, false);
        result = refusal(status);
        if (status == Acad::eLockViolation) {
            // The document is not locked: lock it for the transaction and ask again.
            result = S_FALSE;
            status = lockDocumentOf(rec, database);
            if (status == Acad::eOk)
                status = rec.m_pHostTransaction->getObject(object, id, mode, false);
        }
        // The erased and notifying states are checked even after a successful open. The object is
        // not closed by hand when rejected, since it belongs to the host transaction.
        if (status == Acad::eOk && object && !object->isErased() &&
            !(mode == AcDb::kForWrite && object->isNotifying()))
            return S_OK;
    } catch (...) {
    }
    object = nullptr;
    end(rec);
    return result;
}

// While the platform undoes, objects are opened for read only and directly, outside transactions.
HRESULT CKrsTransactionManager::openDuringUndo(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                               AcDbDatabase* database) {
    if (mode == AcDb::kForWrite) {
        krsTraceW(KRS_TRACE_WRITE_DURING_UNDO, __FILE__, __LINE__);
        return S_FALSE;
    }
    // The record serves only to hold the document lock here; its count is not raised, as no
    // transaction is started.
    KrsDbTransaction& rec = record(database);
    Acad::ErrorStatus status = acdbOpenAcDbObject(object, id, AcDb::kForRead);
    HRESULT result = refusal(status);
    bool lockedHere = false;
    if (status == Acad::eLockViolation) {
        result = S_FALSE;
        // Remembers whether the record was without a lock before this call. Only then may a
        // failure release it below; a lock taken for an earlier open must outlast this one.
        lockedHere = !rec.m_pLockedDoc;
        status = lockDocumentOf(rec, database);
        if (status == Acad::eOk)
            status = acdbOpenAcDbObject(object, id, AcDb::kForRead);
        else
            lockedHere = false;
    }
    // A directly opened object has no transaction to close it, so a rejected one must be closed
    // here.
    if (status == Acad::eOk && object && object->isErased()) {
        object->close();
        status = Acad::eWasErased;
    }
    if (status == Acad::eOk && object)
        return S_OK;
    object = nullptr;
    if (lockedHere)
        unlockDocument(rec);
    return result;
}

bool CKrsTransactionManager::closeObject(AcDbObject* object) {
    if (!object) {
        krsTraceW(L"NULL in closeObject CKrsTransactionManager", __FILE__, __LINE__);
        return false;
    }
    Call call(*this);
    // The database is read before the object is closed, because the pointer must not be used after
    // that.
    KrsDbTransaction& rec = record(object->database());
    // While the platform undoes, objects are opened directly and closed so; otherwise the host
    // transaction keeps the object until the outermost end.
    if (undoRunning()) {
        object->close();
        // With transactions still counted, the lock belongs to them and goes at their outermost
        // end.
        if (rec.m_nCount == 0)
            unlockDocument(rec);
        return true;
    }
    return end(rec) == S_OK;
}

// Lowers each count by one, not to zero: a record at 3 is left at 2. Records without a transaction
// answer KRS_E_NO_TRANSACTION, which is ignored. The Call object puts off the removal of idle
// records, so those ended here stay in the map during the walk.
HRESULT CKrsTransactionManager::endAllTransactions() {
    Call call(*this);
    for (KRS_POSITION position = m_transactions.GetStartPosition(); position;) {
        AcDbDatabase** database = nullptr;
        KrsDbTransaction* rec = nullptr;
        m_transactions.GetNextAssoc(position, database, rec);
        end(*rec);
    }
    return S_OK;
}

HRESULT CKrsTransactionManager::startTransaction(intptr_t) {
    Call call(*this);
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return E_FAIL;
    return start(record(database), database);
}

HRESULT CKrsTransactionManager::endTransaction() {
    Call call(*this);
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return E_FAIL;
    KrsDbTransaction& rec = record(database);
    HRESULT hr = end(rec);
    // Checked after end, so the display is updated once the redraw list is drawn and the document
    // lock released. The flag is cleared first, so the update is not repeated. Any number of
    // flushGraphics calls made meanwhile lead to this one update.
    if (m_nFlushPending == 1 && rec.m_nCount == 0) {
        m_nFlushPending = 0;
        updateDisplayNow();
    }
    return hr;
}

HRESULT CKrsTransactionManager::updateGraphics() {
    flushGraphics();
    return S_OK;
}

int CKrsTransactionManager::numActiveTransactions() {
    // Looks the record up without making one, so asking for the count leaves the map unchanged.
    const KrsDbTransaction* rec = findRecord(acdbHostApplicationServices()->workingDatabase());
    return rec ? rec->m_nCount : 0;
}

void CKrsTransactionManager::flushGraphics() {
    if (numActiveTransactions() == 0)
        updateDisplayNow();
    else
        m_nFlushPending = 1;
}

// Refreshes the transient graphics first, then the display. The request is dropped, not kept,
// while updates are switched off. A missing document or a refused lock does not stop the update;
// `locked` only makes sure that a lock that was obtained is given back.
void CKrsTransactionManager::updateDisplayNow() {
    if (!gbKrsUpdateDisplay || gGateOperation == KRS_GATE_OPERATION_NO_DISPLAY_REFRESH)
        return;
    AcApDocument* document = acDocManager->mdiActiveDocument();
    const bool locked = document && acDocManager->lockDocument(document) == Acad::eOk;
    if (KrsEventServices* events = krsEventServices())
        events->refreshTransientGraphics();
    acedUpdateDisplay();
    if (locked)
        acDocManager->unlockDocument(document);
}

HRESULT CKrsTransactionManager::redrawEntity(AcDbObjectId id) {
    Call call(*this);
    if (!gGateModule.commandDispatching || !gbForceDraw)
        return S_FALSE;
    AcDbDatabase* database = nullptr;
    try {
        if (!id.isNull() && id.isValid())
            database = id.database();
    } catch (...) {
    }
    if (!database)
        return E_FAIL;
    // A plain lookup is enough: without a record there is no transaction to wait for, and the
    // entity is drawn at once.
    KrsDbTransaction* rec = m_transactions.PLookup(database);
    if (rec && rec->m_nCount > 0) {
        // The id is both key and value, which makes the map a set: five requests for one entity
        // leave one entry and one drawing.
        rec->m_objects.SetAt(id.asOldId(), id.asOldId());
        return S_OK;
    }
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead, true) == Acad::eOk) {
        entity->draw();
        entity->close();
    }
    return S_OK;
}

HRESULT openObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode) {
    object = nullptr;
    if (!gpKrsTransactionManager)
        return E_FAIL;
    HRESULT hr = gpKrsTransactionManager->openObject(object, id, mode);
    // The proxy is already open and counted, so it goes back through closeObject; setting the
    // pointer to null alone would leave the transaction open for good.
    if (hr == S_OK && object->isAProxy()) {
        gpKrsTransactionManager->closeObject(object);
        object = nullptr;
        return E_FAIL;
    }
    return hr;
}

HRESULT openEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode) {
    entity = nullptr;
    AcDbObject* object = nullptr;
    HRESULT hr = openObject(object, id, mode);
    if (hr != S_OK)
        return hr;
    // The cast gives null for an object of another class. That object was opened successfully, so
    // its close is still owed before E_FAIL is returned.
    entity = AcDbEntity::cast(object);
    if (!entity) {
        gpKrsTransactionManager->closeObject(object);
        return E_FAIL;
    }
    return S_OK;
}

bool closeObject(AcDbObject* object) {
    // Without a manager the answer is false, as for a close that matched no open transaction.
    return gpKrsTransactionManager && gpKrsTransactionManager->closeObject(object);
}

bool closeEntity(AcDbEntity* entity) {
    return closeObject(entity);
}

HRESULT krsEndAllTransactions() {
    return gpKrsTransactionManager ? gpKrsTransactionManager->endAllTransactions() : S_OK;
}

// The append is tried even when there is no active document or its lock is refused, and its own
// result decides. The unlock comes after the append and only if the lock was obtained, so lock and
// unlock stay paired.
HRESULT krsAddEntityToCurrentSpace(AcDbEntity* entity, AcDbObjectId& id) {
    AcApDocument* document = acDocManager->mdiActiveDocument();
    const bool locked = document && acDocManager->lockDocument(document) == Acad::eOk;
    HRESULT hr = krsAppendEntityToSpace(entity, id, krsGetCurrentSpaceName());
    if (locked)
        acDocManager->unlockDocument(document);
    return hr;
}
