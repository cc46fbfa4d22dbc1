// Transactions of a database: nested, with objects got through getObject kept open until the
// outermost transaction ends; an abort restores every object changed in the aborted transaction
// from the undo copy filed when it was first opened for write in it.
#pragma once

#include "db_object.h"

class AcTransaction : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcTransaction)
    ~AcTransaction() override;
    Acad::ErrorStatus getObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                bool openErased = false);
    struct Impl;
    explicit AcTransaction(Impl* impl);
    Impl* impl() const { return impl_; }

private:
    Impl* impl_;
};

class AcDbTransactionManager : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbTransactionManager)
    explicit AcDbTransactionManager(AcDbDatabase* database);
    ~AcDbTransactionManager() override;

    AcTransaction* startTransaction();
    // eNoActiveTransactions without a transaction.
    Acad::ErrorStatus endTransaction();
    Acad::ErrorStatus abortTransaction();
    int numActiveTransactions() const;
    AcTransaction* topTransaction() const;
    // Opens through the innermost transaction (eNoActiveTransactions without one). Opening again
    // for write an object got for read upgrades it.
    Acad::ErrorStatus getObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                bool openErased = false);
    // Makes a new object resident in the innermost transaction (closed with it).
    Acad::ErrorStatus addNewlyCreatedDBRObject(AcDbObject* object, bool add = true);
    // Ends every transaction (the outermost end closes the objects).
    Acad::ErrorStatus endAllTransactions();

    struct Impl;
    Impl* impl() const { return impl_; }

private:
    Impl* impl_;
};
using AcTransactionManager = AcDbTransactionManager;

// The transaction manager of the working database (null without one).
AcDbTransactionManager* actrTransactionManagerPtr();
#define actrTransactionManager actrTransactionManagerPtr()
