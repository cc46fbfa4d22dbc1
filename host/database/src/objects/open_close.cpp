// Opening and closing objects: many readers or one writer, notifications on close, erase and
// hand-over.
#include "db_internal.h"

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbObject)

AcDbObject::AcDbObject() : impl_(new Impl) {}

// The stub is cleared only while it still points here. After handOverTo it points to the
// replacement, which must stay reachable when the old object is deleted.
AcDbObject::~AcDbObject() {
    if (impl_->stub && impl_->stub->object == this)
        impl_->stub->object = nullptr;
    delete impl_;
}

AcDbObjectId AcDbObject::objectId() const {
    return AcDbObjectId::fromStub(impl_->stub);
}
AcDbObjectId AcDbObject::ownerId() const {
    return impl_->owner;
}
Acad::ErrorStatus AcDbObject::setOwnerId(AcDbObjectId owner) {
    impl_->owner = owner;
    return Acad::eOk;
}
AcDbDatabase* AcDbObject::database() const {
    return impl_->stub ? impl_->stub->database : nullptr;
}

// An object without a stub is in no database and counts as open, so a new object can be filled
// before it is added. A txMode below zero means no transaction holds it.
bool AcDbObject::isReadEnabled() const {
    return impl_->readers > 0 || impl_->writer || impl_->txMode >= 0 || !impl_->stub;
}
bool AcDbObject::isWriteEnabled() const {
    return impl_->writer || impl_->txMode == AcDb::kForWrite || !impl_->stub;
}
// Readers do not count here: an object open just for reading is not open for notification, while a
// writer is.
bool AcDbObject::isNotifyEnabled() const {
    return impl_->notifiers > 0 || isWriteEnabled();
}
bool AcDbObject::isNotifying() const {
    return impl_->notifying;
}
bool AcDbObject::isUndoing() const {
    return impl_->undoing;
}
bool AcDbObject::isNewObject() const {
    return impl_->newObject;
}
bool AcDbObject::isModified() const {
    return impl_->modified;
}
// The flag lives on the stub, not on the object, so it stays with the id when handOverTo puts
// another object behind it.
bool AcDbObject::isErased() const {
    return impl_->stub && impl_->stub->erased;
}
bool AcDbObject::isTransactionResident() const {
    return impl_->txMode >= 0;
}

Acad::ErrorStatus AcDbObject::assertReadEnabled() const {
    return isReadEnabled() ? Acad::eOk : Acad::eNotOpenForRead;
}
Acad::ErrorStatus AcDbObject::assertNotifyEnabled() const {
    return isNotifyEnabled() ? Acad::eOk : Acad::eNotOpenForNotify;
}
// To be called before a change is made: the undo copy must hold the state before it. An object
// outside a database passes at once, with nothing to record and nobody to tell.
Acad::ErrorStatus AcDbObject::assertWriteEnabled(bool autoUndo, bool recordModified) {
    if (!isWriteEnabled())
        return Acad::eNotOpenForWrite;
    if (!impl_->stub)
        return Acad::eOk;
    if (autoUndo && impl_->txMode == AcDb::kForWrite)
        fileUndoCopy(this);
    // dirty lasts for one opening, so reactors hear of the first change and not of the later ones
    // until close clears it. Both flags are set before the reactors run, so a nested call from one
    // of them does not announce the object again.
    if (recordModified && !impl_->dirty && database()->impl()->reading == 0) {
        impl_->dirty = true;
        impl_->modified = true;
        forEachReactor(database(),
                       [&](AcDbDatabaseReactor* r) { r->objectOpenedForModify(database(), this); });
    }
    return Acad::eOk;
}

// Tests everything before it changes any count, so a refused opening leaves nothing to undo, and
// object is null on each failure. A successful opening must be matched by one close.
Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased) {
    object = nullptr;
    if (id.isNull())
        return Acad::eNullObjectId;
    AcDbStub* stub = id.stub();
    if (!isLiveStub(stub) || !stub->object)
        return Acad::ePermanentlyErased;
    // Comes after the null and dead id tests, so those keep their own status. While a GraphicsOpen
    // is alive takeFault is not asked, and such openings go on to the normal checks.
    if (auto fault = graphicsOpens() == 0 ? cadhost::takeFault("acdbOpenObject") : std::nullopt)
        return static_cast<Acad::ErrorStatus>(*fault);
    if (stub->erased && !openErased)
        return Acad::eWasErased;
    AcDbObject* target = stub->object;
    AcDbObject::Impl& state = *target->impl();
    // While the object is telling its persistent reactors, they may open it for notification but
    // neither read nor write it through here.
    if (mode != AcDb::kForNotify && state.notifying)
        return Acad::eWasNotifying;
    if (mode == AcDb::kForWrite) {
        if (Acad::ErrorStatus lock = checkWriteLock(stub->database); lock != Acad::eOk)
            return lock;
        if (state.writer || state.txMode == AcDb::kForWrite)
            return Acad::eWasOpenForWrite;
        // A writer needs the object to itself, so one reader is enough to refuse it. That reader
        // can use upgradeOpen instead.
        if (state.readers > 0 || state.txMode == AcDb::kForRead)
            return Acad::eWasOpenForRead;
    } else if (mode == AcDb::kForRead) {
        if (state.writer || state.txMode == AcDb::kForWrite)
            return Acad::eWasOpenForWrite;
        // The count may reach 256, and the 257th reader is refused.
        if (state.readers >= 256)
            return Acad::eAtMaxReaders;
    }
    // The class has its say before the opening is counted. If it refuses, no close is due.
    if (Acad::ErrorStatus status = target->subOpen(mode); status != Acad::eOk)
        return status;
    if (mode == AcDb::kForWrite)
        state.writer = true;
    else if (mode == AcDb::kForRead)
        ++state.readers;
    else
        ++state.notifiers;
    object = target;
    return Acad::eOk;
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased) {
    const Acad::ErrorStatus status = acdbOpenObject(entity, id, mode, openErased);
    return status == Acad::eNotThatKindOfClass ? Acad::eIllegalEntityType : status;
}

// Undoes one opening per call and looks for the writer first, then a reader, then a notifier. With
// two readers, the first close leaves one.
Acad::ErrorStatus AcDbObject::close() {
    if (!impl_->stub)
        return Acad::eOk; // not in a database: nothing to close
    if (impl_->txMode >= 0)
        return Acad::eOk; // its transaction closes it
    if (impl_->writer) {
        // If the class refuses, the object stays open for write with its flags untouched, and
        // close can be called again.
        if (Acad::ErrorStatus status = subClose(); status != Acad::eOk)
            return status;
        impl_->writer = false;
        // The flags are copied and cleared before anyone is told, because database reactors can
        // already open the object again. Clearing them afterwards would wipe what such a new
        // opening had set.
        const bool changed = impl_->dirty, redraw = impl_->newObject || impl_->graphicsModified;
        impl_->dirty = false;
        impl_->newObject = false;
        impl_->graphicsModified = false;
        // notifyModified also refreshes an entity's graphics, so the other branch is for an entity
        // that is new or redrawn without having been marked dirty.
        if (changed)
            notifyModified(this);
        else if (auto* entity = AcDbEntity::cast(this); entity && redraw && !database()->impl()->reading)
            cadhost::detail::entityGraphicsChanged(entity); // new, or its graphics changed: it shows again
        return Acad::eOk;
    }
    if (impl_->readers > 0) {
        --impl_->readers;
        return subClose();
    }
    if (impl_->notifiers > 0) {
        --impl_->notifiers;
        return Acad::eOk;
    }
    return Acad::eInvalidOpenState;
}

Acad::ErrorStatus AcDbObject::upgradeOpen() {
    if (impl_->writer || impl_->txMode == AcDb::kForWrite)
        return Acad::eWasOpenForWrite;
    // Just a sole reader outside a transaction can become the writer. With two readers the answer
    // is eWasOpenForRead, and with none it is eNotOpenForRead.
    if (impl_->readers != 1 || impl_->txMode >= 0)
        return impl_->readers == 0 ? Acad::eNotOpenForRead : Acad::eWasOpenForRead;
    // The lock is tested before the counts change, so on a refusal the caller still holds its read
    // opening.
    if (Acad::ErrorStatus lock = checkWriteLock(database()); lock != Acad::eOk)
        return lock;
    impl_->readers = 0;
    impl_->writer = true;
    return Acad::eOk;
}

// The object is already a reader's when the change is announced, and dirty is cleared first, so
// the close that follows does not announce it again.
Acad::ErrorStatus AcDbObject::downgradeOpen() {
    if (!impl_->writer)
        return Acad::eNotOpenForWrite;
    impl_->writer = false;
    impl_->readers = 1;
    if (impl_->dirty) {
        impl_->dirty = false;
        notifyModified(this);
    }
    return Acad::eOk;
}

// wasWritable tells the caller whether a writer was there before. It must be handed to
// downgradeToNotify, which takes the write state away only if this call gave it. The notifier
// count is untouched, so the notify opening still needs its own close.
Acad::ErrorStatus AcDbObject::upgradeFromNotify(bool& wasWritable) {
    wasWritable = impl_->writer;
    if (impl_->notifiers == 0 && !impl_->writer)
        return Acad::eNotOpenForNotify;
    if (!impl_->writer) {
        impl_->writer = true;
        impl_->notifying = false;
    }
    return Acad::eOk;
}
Acad::ErrorStatus AcDbObject::downgradeToNotify(bool wasWritable) {
    if (!wasWritable)
        impl_->writer = false;
    return Acad::eOk;
}

// Also brings an object back, with erasing false. The stub is tested first because an object
// outside a database passes the write check, and the lines below use the stub.
Acad::ErrorStatus AcDbObject::erase(bool erasing) {
    if (!impl_->stub)
        return Acad::eNotInDatabase;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    if (erasing == impl_->stub->erased)
        return erasing ? Acad::eWasErased : Acad::eWasNotErased;
    // The class can refuse while nothing has changed yet. The flag is set before the notification,
    // so reactors asking isErased get the new state.
    if (Acad::ErrorStatus status = subErase(erasing); status != Acad::eOk)
        return status;
    impl_->stub->erased = erasing;
    notifyErased(this, erasing);
    return Acad::eOk;
}

// Puts newObject behind this object's id. Success is reported as eObjectToBeDeleted, not eOk: this
// object is left outside the database and is not deleted here, so the caller must dispose of it.
Acad::ErrorStatus AcDbObject::handOverTo(AcDbObject* newObject, bool keepXData, bool keepExtDict) {
    if (!newObject || newObject == this)
        return Acad::eInvalidInput;
    if (!impl_->stub)
        return Acad::eNotInDatabase;
    if (!isWriteEnabled())
        return Acad::eNotOpenForWrite;
    if (newObject->impl_->stub)
        return Acad::eAlreadyInDb;
    if (Acad::ErrorStatus status = subHandOverTo(newObject); status != Acad::eOk)
        return status;
    Impl& from = *impl_;
    Impl& to = *newObject->impl_;
    // The stub carries the identity, so ids that refer to the old object now reach the new one.
    // The open state moves with it, and whoever had the old object open must close the new one.
    to.stub = from.stub;
    to.owner = from.owner;
    to.readers = from.readers;
    to.writer = from.writer;
    to.notifiers = from.notifiers;
    to.txMode = from.txMode;
    to.newObject = from.newObject;
    // Marked changed whatever the old object's state was, so closing the new object's write
    // opening announces the replacement.
    to.modified = true;
    to.dirty = true;
    to.reactors = from.reactors;
    if (keepXData)
        to.xdata = from.xdata;
    if (keepExtDict)
        to.extDict = from.extDict;
    from.stub->object = newObject;
    // Without a stub the old object counts as outside the database, and its close does nothing.
    from.stub = nullptr;
    from.writer = false;
    from.readers = from.notifiers = 0;
    from.txMode = -1;
    return Acad::eObjectToBeDeleted;
}

// The defaults of the four hooks agree to everything. An override that returns another status from
// subOpen, subErase or subHandOverTo stops the operation before any state has changed.
Acad::ErrorStatus AcDbObject::subOpen(AcDb::OpenMode) {
    return Acad::eOk;
}
Acad::ErrorStatus AcDbObject::subClose() {
    return Acad::eOk;
}
Acad::ErrorStatus AcDbObject::subErase(bool) {
    return Acad::eOk;
}
Acad::ErrorStatus AcDbObject::subHandOverTo(AcDbObject*) {
    return Acad::eOk;
}

// ---- notifications ---------------------------------------------------------------------------------
namespace cadhost::db {

namespace {
// Works on a copy of the list, because a reactor may add or remove reactors while it is being
// told. The notifying flag is up for the whole round and makes acdbOpenAcDbObject refuse reading
// and writing of the object.
template <class Tell> void tellPersistent(AcDbObject* object, Tell tell) {
    const AcDbObjectIdArray reactors = object->impl()->reactors;
    object->impl()->notifying = true;
    for (const AcDbObjectId& id : reactors) {
        // A reactor open for write is told as it is: closing a notify opening of it would close the
        // write opening its opener still holds.
        if (AcDbObject* open = objectOf<AcDbObject>(id); open && !id.isErased() && open->impl()->writer) {
            tell(open);
            continue;
        }
        AcDbObject* reactor = nullptr;
        // A reactor that cannot be opened is passed over, so one dead id does not keep the others
        // from being told.
        if (acdbOpenAcDbObject(reactor, id, AcDb::kForNotify) != Acad::eOk)
            continue;
        tell(reactor);
        reactor->close();
    }
    object->impl()->notifying = false;
}
} // namespace

// Persistent reactors hear first, then the database's reactors, and the graphics follow last.
// While the database is being read nothing is announced, since loading is not a change.
void notifyModified(AcDbObject* object) {
    AcDbDatabase* database = object->database();
    if (!database || database->impl()->reading)
        return;
    noteChange(database);
    tellPersistent(object, [&](AcDbObject* reactor) { reactor->modified(object); });
    forEachReactor(database, [&](AcDbDatabaseReactor* r) { r->objectModified(database, object); });
    if (auto* entity = AcDbEntity::cast(object))
        cadhost::detail::entityGraphicsChanged(entity);
}

// Serves erasing and bringing back alike, with erasing telling them apart. Unlike notifyModified
// it makes no graphics call of its own.
void notifyErased(AcDbObject* object, bool erasing) {
    AcDbDatabase* database = object->database();
    if (!database || database->impl()->reading)
        return;
    noteChange(database);
    tellPersistent(object, [&](AcDbObject* reactor) { reactor->erased(object, erasing); });
    forEachReactor(database, [&](AcDbDatabaseReactor* r) { r->objectErased(database, object, erasing); });
}

namespace {
// Counters rather than flags, so that scopes can nest: two HostWork objects make 2, and when the
// inner one ends the 1 left still lifts the lock check.
int gHostWork = 0;
int gGraphicsOpens = 0;
} // namespace
// Write openings skip the document lock check for as long as one of these lives, so keep its scope
// to the host's own work.
HostWork::HostWork() {
    ++gHostWork;
}
HostWork::~HostWork() {
    --gHostWork;
}
GraphicsOpen::GraphicsOpen() {
    ++gGraphicsOpens;
}
GraphicsOpen::~GraphicsOpen() {
    --gGraphicsOpens;
}
int graphicsOpens() {
    return gGraphicsOpens;
}

// A database that belongs to no document needs no lock. Otherwise the document's own mode must be
// kWrite or kXWrite; other modes give eLockViolation.
Acad::ErrorStatus checkWriteLock(const AcDbDatabase* database) {
    if (gHostWork > 0)
        return Acad::eOk;
    AcApDocument* document = acDocManager->document(database);
    if (!document)
        return Acad::eOk;
    const AcAp::DocLockMode mode = document->myLockMode();
    return mode == AcAp::kWrite || mode == AcAp::kXWrite ? Acad::eOk : Acad::eLockViolation;
}

} // namespace cadhost::db

// ---- persistent reactors ------------------------------------------------------------------------------
Acad::ErrorStatus AcDbObject::addPersistentReactor(AcDbObjectId reactor) {
    if (reactor.isNull())
        return Acad::eNullObjectId;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    // A reactor already listed is not added twice, which would have it told twice per change. The
    // call still answers eOk.
    if (!impl_->reactors.contains(reactor))
        impl_->reactors.append(reactor);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbObject::removePersistentReactor(AcDbObjectId reactor) {
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    return impl_->reactors.remove(reactor) ? Acad::eOk : Acad::eKeyNotFound;
}
bool AcDbObject::hasPersistentReactor(AcDbObjectId reactor) const {
    return impl_->reactors.contains(reactor);
}
AcDbObjectIdArray AcDbObject::getPersistentReactors() const {
    return impl_->reactors;
}
// Empty defaults for objects used as persistent reactors. tellPersistent calls these on the
// reactor, passing the object that changed.
void AcDbObject::modified(const AcDbObject*) {}
void AcDbObject::erased(const AcDbObject*, bool) {}
