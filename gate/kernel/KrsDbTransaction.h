// KrsDbTransaction: what the gate's transaction manager (CKrsTransactionManager, gate/) keeps per host
// database: the host transaction its gate transactions share, their nesting count, the document it
// locked for them, and the entities whose redraw waits for the outermost end (object ids as 8-byte
// integers, keys and values alike).
#pragma once

#include "krstempl/KrsMap.h"

#include <cstdint>

class AcDbDatabase;
class AcApDocument;
class AcDbTransactionManager;
class AcTransaction;

struct KrsDbTransaction {
    KrsDbTransaction() = default;
    KrsDbTransaction(const KrsDbTransaction& other) : m_objects(other.m_objects) { copyState(other); }
    KrsDbTransaction& operator=(const KrsDbTransaction& other) {
        m_objects = other.m_objects;
        copyState(other);
        return *this;
    }

    // The database while a transaction is open; null when none is.
    AcDbDatabase* m_pDb = nullptr;
    // The document the gate locked for this transaction (unlocked at the outermost end), or null.
    AcApDocument* m_pLockedDoc = nullptr;
    // The database's host transaction manager, kept from the start of the outermost transaction.
    AcDbTransactionManager* m_pHostManager = nullptr;
    // Open gate transactions on the database; never below 0.
    int32_t m_nCount = 0;
    // The host transaction of the outermost gate transaction.
    AcTransaction* m_pHostTransaction = nullptr;
    // The redraw list: entities to draw once when the outermost transaction ends.
    KrsMap<int64_t, int64_t, int64_t, int64_t> m_objects;
    // True while the outermost host transaction is being ended.
    bool m_bEnding = false;

private:
    void copyState(const KrsDbTransaction& other) {
        m_pDb = other.m_pDb;
        m_pLockedDoc = other.m_pLockedDoc;
        m_pHostManager = other.m_pHostManager;
        m_nCount = other.m_nCount;
        m_pHostTransaction = other.m_pHostTransaction;
        m_bEnding = other.m_bEnding;
    }
};
