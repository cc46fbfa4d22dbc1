// The gate's transactions: every host object the gate opens is opened through one manager,
// CKrsTransactionManager, which keeps a record per host database (KrsDbTransaction): the gate's
// transactions on a database share one host transaction, counted by nesting and ended at the outermost
// close. An open the host refuses because the document is not locked locks the document and tries
// again; the lock is let go at the outermost end. Entities whose redraw a platform command asks for
// are drawn once, when the outermost transaction ends.
//
// The manager also serves the platform's transaction interface (IKrsTransactionManager): it installs
// itself in gpKrTransManager when the module is loaded and puts the previous value back when unloaded.
// The rest of the gate uses it through the free functions openObject, openEntity, closeObject and
// closeEntity, each open paired with its close.
#pragma once

#include "KRSTypes/KrsEventSinks.h"
#include "kernel/KrsDbTransaction.h"
#include "host_api.h"
#include "krstempl/KrsMap.h"

#include "windows.h"

#include <cstdint>

// No gate transaction is open on the database.
inline constexpr HRESULT KRS_E_NO_TRANSACTION = static_cast<HRESULT>(0x8004BA20);

// The trace of a write open while the platform undoes.
inline constexpr const wchar_t* KRS_TRACE_WRITE_DURING_UNDO =
    L"Error. Try to open object for Write while Undo is going.";

// The display-update switch: on by default; code that draws or fills property lists switches it off
// for its duration, so the end of a transaction does not update the display in the middle of it.
extern bool gbKrsUpdateDisplay;

class CKrsTransactionManager : public IKrsTransactionManager {
public:
    CKrsTransactionManager();
    virtual ~CKrsTransactionManager();
    CKrsTransactionManager(const CKrsTransactionManager&) = delete;
    CKrsTransactionManager& operator=(const CKrsTransactionManager&) = delete;

    // IKrsTransactionManager, on the host's working database.
    HRESULT startTransaction(intptr_t unused = 0) override;
    HRESULT endTransaction() override;
    HRESULT updateGraphics() override;
    int numActiveTransactions() override;

    // Slot 7: the entity's redraw at the end of the running gate transactions (at once when none is
    // open). 1 unless a platform command is dispatched with forced draw on; E_FAIL for a null or
    // invalid id or one without database; 0 otherwise.
    virtual HRESULT redrawEntity(AcDbObjectId id);

    // 0 with the object open until the matching close; 1 when the open was refused for now (the
    // object is being written or notifies, the database's transaction is ending, no host transaction
    // could start, the document could not be locked, a write open while the platform undoes); E_FAIL
    // for a null, invalid or erased id, an id without database, and every other refusal. Nothing stays
    // open on failure.
    HRESULT openObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode);
    // Ends the gate transaction that opened `object` (the host transaction keeps the object until the
    // outermost end). False for a null object, or when no gate transaction was open on its database.
    bool closeObject(AcDbObject* object);
    // Ends each database's gate transaction once (at the end of every host command). 0.
    HRESULT endAllTransactions();
    // Updates the display now when no gate transaction is open on the working database; otherwise
    // when the platform's endTransaction brings the count back to 0.
    void flushGraphics();

    // The record of a database while it is in use (null when the database has none).
    const KrsDbTransaction* findRecord(AcDbDatabase* database) const;

private:
    class Call;
    // The record of a database (made empty on first use).
    KrsDbTransaction& record(AcDbDatabase* database);
    static bool isIdle(const KrsDbTransaction& record);
    // Idle records are dropped once the outermost call of the manager returns, so the map holds only
    // the databases in use (and none that has gone).
    void dropIdleRecords();
    static HRESULT start(KrsDbTransaction& record, AcDbDatabase* database);
    HRESULT end(KrsDbTransaction& record);
    static void drawRedrawList(KrsDbTransaction& record);
    static void unlockDocument(KrsDbTransaction& record);
    static Acad::ErrorStatus lockDocumentOf(KrsDbTransaction& record, AcDbDatabase* database);
    HRESULT openInTransaction(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                              AcDbDatabase* database);
    HRESULT openDuringUndo(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, AcDbDatabase* database);
    void updateDisplayNow();

    KrsMap<AcDbDatabase*, AcDbDatabase*, KrsDbTransaction, const KrsDbTransaction&> m_transactions{10, true};
    int32_t m_nFlushPending = 0;
    int32_t m_nCallDepth = 0;
    bool m_bIdleRecords = false;
    // The record used last (nodes of the map stay where they are until removed).
    AcDbDatabase* m_pLastDb = nullptr;
    KrsDbTransaction* m_pLastRecord = nullptr;
    IKrsTransactionManager* m_pPrevious = nullptr;
};

// The module's transaction manager (null before it is built and after it is destroyed).
extern CKrsTransactionManager* gpKrsTransactionManager;

// openObject of the manager; a proxy is closed again and gives E_FAIL.
HRESULT openObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode);
// openObject, and an object that is not an entity is closed again and gives E_FAIL.
HRESULT openEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode);
bool closeObject(AcDbObject* object);
bool closeEntity(AcDbEntity* entity);
// Ends every open gate transaction once: the reactor hub calls it at the end of every host command.
HRESULT krsEndAllTransactions();

// Locks the active document for the call and appends `entity` to the current space of the working
// drawing; the append's result (S_OK with `id` set).
HRESULT krsAddEntityToCurrentSpace(AcDbEntity* entity, AcDbObjectId& id);
