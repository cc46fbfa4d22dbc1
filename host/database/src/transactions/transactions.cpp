// Transactions: a stack per database. Objects got in a transaction stay open until the outermost
// transaction ends; the first write access in a transaction files an undo copy of the object, which
// an abort files back in.
#include "db_internal.h"

#include <algorithm>

using namespace cadhost::db;

namespace {
// State of one object before its first change in a transaction. The erased mark is kept beside the
// tape because it belongs to the stub, not to the filed fields.
struct UndoCopy {
    AcDbDwgFiler tape{AcDb::kUndoFiler};
    bool erased = false;
};
} // namespace

struct AcTransaction::Impl {
    AcDbTransactionManager* manager = nullptr;
    std::vector<AcDbStub*> opened;  // objects first got in this transaction
    std::vector<AcDbStub*> created; // objects appended while it was the innermost
    // Holds at most one copy per stub: fileUndoCopy and endTransaction both ask undoOf before
    // adding.
    std::vector<std::pair<AcDbStub*, std::unique_ptr<UndoCopy>>> undo;
    UndoCopy* undoOf(AcDbStub* stub) {
        for (auto& [s, copy] : undo)
            if (s == stub)
                return copy.get();
        return nullptr;
    }
};

// The stack owns its transactions, and its back is the innermost one.
struct AcDbTransactionManager::Impl {
    AcDbDatabase* database = nullptr;
    std::vector<std::unique_ptr<AcTransaction>> stack;
};

CADHOST_RX_DEFINE_MEMBERS(AcTransaction)
CADHOST_RX_DEFINE_MEMBERS(AcDbTransactionManager)

AcTransaction::AcTransaction(Impl* impl) : impl_(impl) {}
AcTransaction::~AcTransaction() {
    delete impl_;
}
// Goes through the manager, so the object is booked in the innermost transaction even when this
// one is an outer one.
Acad::ErrorStatus AcTransaction::getObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                           bool openErased) {
    return impl_->manager->getObject(object, id, mode, openErased);
}

AcDbTransactionManager::AcDbTransactionManager(AcDbDatabase* database) : impl_(new Impl) {
    impl_->database = database;
}
AcDbTransactionManager::~AcDbTransactionManager() {
    delete impl_;
}

int AcDbTransactionManager::numActiveTransactions() const {
    return static_cast<int>(impl_->stack.size());
}
AcTransaction* AcDbTransactionManager::topTransaction() const {
    return impl_->stack.empty() ? nullptr : impl_->stack.back().get();
}

// The stack keeps ownership of the returned transaction, so the pointer is good only until that
// transaction is ended or aborted.
AcTransaction* AcDbTransactionManager::startTransaction() {
    // A planted fault returns null before anything is pushed, so there is no transaction to end.
    if (cadhost::takeFault("startTransaction")) {
        cadhost::record("startTransaction() = null");
        return nullptr;
    }
    auto* impl = new AcTransaction::Impl;
    impl->manager = this;
    impl_->stack.push_back(std::make_unique<AcTransaction>(impl));
    cadhost::record("startTransaction(" + std::to_string(impl_->stack.size()) + ")");
    return impl_->stack.back().get();
}

namespace {
// Ends the transaction hold of objects: changed ones tell their reactors unless `quiet`.
void release(const std::vector<AcDbStub*>& stubs, bool quiet) {
    for (AcDbStub* stub : stubs) {
        // Skips stubs whose object is gone and those already released, so a stub listed twice is
        // closed once.
        AcDbObject* object = stub->object;
        if (!object || object->impl()->txMode < 0)
            continue;
        AcDbObject::Impl& state = *object->impl();
        // The hold and the marks are cleared before subClose and the notification, so both run on
        // an object the transaction no longer holds. `changed` has to be worked out before dirty
        // is reset.
        state.txMode = -1;
        const bool changed = state.dirty && !quiet;
        state.dirty = false;
        state.newObject = false;
        object->subClose();
        if (changed)
            notifyModified(object);
    }
}
} // namespace

Acad::ErrorStatus AcDbTransactionManager::endTransaction() {
    if (impl_->stack.empty())
        return Acad::eNoActiveTransactions;
    // Popped first, so that the back of the stack is now the parent. The local pointer keeps the
    // ended transaction alive until the return.
    std::unique_ptr<AcTransaction> top = std::move(impl_->stack.back());
    impl_->stack.pop_back();
    // The 1 makes up for the pop, so the number matches the one startTransaction recorded.
    cadhost::record("endTransaction(" + std::to_string(impl_->stack.size() + 1) + ")");
    AcTransaction::Impl& t = *top->impl();
    if (!impl_->stack.empty()) {
        // The outer transaction takes over the objects, the undo copies it lacks and the new objects.
        AcTransaction::Impl& parent = *impl_->stack.back()->impl();
        parent.opened.insert(parent.opened.end(), t.opened.begin(), t.opened.end());
        parent.created.insert(parent.created.end(), t.created.begin(), t.created.end());
        // A copy the parent already has is older and must win. If the outer copy holds a value of
        // 1 and the inner one holds 2, aborting the outer transaction has to bring back 1.
        for (auto& [stub, copy] : t.undo)
            if (!parent.undoOf(stub))
                parent.undo.emplace_back(stub, std::move(copy));
        return Acad::eOk;
    }
    // Only the outermost end closes objects and tells their reactors.
    release(t.opened, false);
    return Acad::eOk;
}

// Undoes the innermost transaction alone: fields and erased marks are restored, new objects are
// erased, and then the objects first got here are released without notification.
Acad::ErrorStatus AcDbTransactionManager::abortTransaction() {
    if (impl_->stack.empty())
        return Acad::eNoActiveTransactions;
    std::unique_ptr<AcTransaction> top = std::move(impl_->stack.back());
    impl_->stack.pop_back();
    cadhost::record("abortTransaction(" + std::to_string(impl_->stack.size() + 1) + ")");
    AcTransaction::Impl& t = *top->impl();
    AcDbDatabase* db = impl_->database;
    db->impl()->reading++; // restoring is no change to tell about
    for (auto it = t.undo.rbegin(); it != t.undo.rend(); ++it) {
        AcDbStub* stub = it->first;
        if (!stub->object)
            continue;
        UndoCopy& copy = *it->second;
        // Filing the copy left the tape at its end, so it has to be wound back before reading.
        copy.tape.rewind();
        copy.tape.setDatabase(db);
        // While this is set fileUndoCopy returns at once, so restoring an object doesn't file a
        // new copy of it.
        stub->object->impl()->undoing = true;
        stub->object->dwgInFields(&copy.tape);
        stub->object->impl()->undoing = false;
        stub->erased = copy.erased;
    }
    // Runs after the restoring, so an object created here ends up erased even if a copy taken over
    // from an inner transaction said otherwise. The object itself is not deleted.
    for (AcDbStub* stub : t.created)
        stub->erased = true;
    db->impl()->reading--;
    release(t.opened, true);
    return Acad::eOk;
}

// Commits rather than aborts. Each pass pops one level and merges it into its parent, until the
// last one releases the objects.
Acad::ErrorStatus AcDbTransactionManager::endAllTransactions() {
    while (!impl_->stack.empty())
        endTransaction();
    return Acad::eOk;
}

// Gets an object under the innermost transaction. The result is nulled first, so it stays null on
// every failure.
Acad::ErrorStatus AcDbTransactionManager::getObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                                    bool openErased) {
    object = nullptr;
    if (impl_->stack.empty())
        return Acad::eNoActiveTransactions;
    if (id.isNull())
        return Acad::eNullObjectId;
    AcDbStub* stub = id.stub();
    if (!isLiveStub(stub) || !stub->object)
        return Acad::ePermanentlyErased;
    if (auto fault = cadhost::takeFault("getObject"))
        return static_cast<Acad::ErrorStatus>(*fault);
    if (stub->erased && !openErased)
        return Acad::eWasErased;
    AcDbObject* target = stub->object;
    AcDbObject::Impl& state = *target->impl();
    // An object that is busy notifying can be got only with kForNotify, which from there on counts
    // as a read.
    if (state.notifying && mode != AcDb::kForNotify)
        return Acad::eWasNotifying;
    if (mode == AcDb::kForNotify)
        mode = AcDb::kForRead;
    // writer and readers count opens made outside transactions. A writer blocks every request,
    // readers block only writing.
    if (state.writer)
        return Acad::eWasOpenForWrite;
    if (mode == AcDb::kForWrite) {
        if (state.readers > 0)
            return Acad::eWasOpenForRead;
        if (Acad::ErrorStatus lock = checkWriteLock(stub->database); lock != Acad::eOk)
            return lock;
    }
    // First get in the open transactions. The stub is booked only once subOpen has agreed, so a
    // refusal leaves nothing to release.
    if (state.txMode < 0) {
        if (Acad::ErrorStatus status = target->subOpen(mode); status != Acad::eOk)
            return status;
        state.txMode = mode;
        impl_->stack.back()->impl()->opened.push_back(stub);
    } else if (mode == AcDb::kForWrite) {
        // Raises an existing hold from read to write without a second entry in `opened`. A later
        // read request doesn't lower it again.
        state.txMode = AcDb::kForWrite;
    }
    object = target;
    return Acad::eOk;
}

// Hands an object already appended to a database over to the innermost transaction. With `add`
// false it only makes the checks.
Acad::ErrorStatus AcDbTransactionManager::addNewlyCreatedDBRObject(AcDbObject* object, bool add) {
    if (!object || !object->impl()->stub)
        return Acad::eNotInDatabase;
    if (impl_->stack.empty())
        return Acad::eNoActiveTransactions;
    if (!add)
        return Acad::eOk;
    AcDbObject::Impl& state = *object->impl();
    if (state.txMode < 0) {
        state.txMode = AcDb::kForWrite;
        // The write hold passes from the plain open to the transaction. If writer stayed set,
        // getObject would answer eWasOpenForWrite.
        state.writer = false;
        impl_->stack.back()->impl()->opened.push_back(state.stub);
    }
    return Acad::eOk;
}

// Follows the current working database, so the result changes with it and is null when there is
// none.
AcDbTransactionManager* actrTransactionManagerPtr() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    return db ? db->transactionManager() : nullptr;
}

namespace cadhost::db {

bool inTransaction(const AcDbDatabase* database) {
    return database->transactionManager() && database->transactionManager()->numActiveTransactions() > 0;
}

// Books the stub with the innermost transaction so that an abort can erase it. The object must
// have its stub by now.
void noteAppended(AcDbDatabase* database, AcDbObject* object) {
    AcTransaction* top =
        database->transactionManager() ? database->transactionManager()->topTransaction() : nullptr;
    if (top)
        top->impl()->created.push_back(object->impl()->stub);
}

// Must run before the object changes, since it files the current state. A nested transaction files
// its own copy even when the outer one has one, because its abort returns to a later point.
void fileUndoCopy(AcDbObject* object) {
    AcDbDatabase* db = object->database();
    AcTransaction* top =
        db && db->transactionManager() ? db->transactionManager()->topTransaction() : nullptr;
    AcDbStub* stub = object->impl()->stub;
    if (!top || top->impl()->undoOf(stub) || object->impl()->undoing)
        return;
    // An object appended in this transaction needs no copy: the abort erases it.
    auto& created = top->impl()->created;
    if (std::find(created.begin(), created.end(), stub) != created.end())
        return;
    auto copy = std::make_unique<UndoCopy>();
    copy->tape.setDatabase(db);
    copy->erased = stub->erased;
    object->dwgOutFields(&copy->tape);
    top->impl()->undo.emplace_back(stub, std::move(copy));
}

void dropFromTransactions(AcDbObject*) {}

} // namespace cadhost::db
