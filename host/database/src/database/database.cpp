// The database: objects by handle, appending, ids of handles, reactors and the undo switch.
#include "db_internal.h"

#include <algorithm>

using namespace cadhost::db;

// Keeps a drawing's objects in a map from handle value to stub, where the stub is the fixed entry
// that ids point to and the object may come later. Appending runs from addAcDbObject through
// attach, which picks the handle, to makeStub, which finds or creates the entry. Notifications go
// out through forEachReactor, and noteChange sets the unsaved flag. The contents own both stubs
// and appended objects, so teardown has to follow the order in the destructor.
CADHOST_RX_DEFINE_MEMBERS(AcDbDatabase)
CADHOST_RX_DEFINE_MEMBERS(AcDbDatabaseReactor)

AcDbDatabaseReactor::~AcDbDatabaseReactor() = default;
// The reactor defaults are empty, so a subclass overrides just the events it wants.
void AcDbDatabaseReactor::objectAppended(const AcDbDatabase*, const AcDbObject*) {}
void AcDbDatabaseReactor::objectUnAppended(const AcDbDatabase*, const AcDbObject*) {}
void AcDbDatabaseReactor::objectReAppended(const AcDbDatabase*, const AcDbObject*) {}
void AcDbDatabaseReactor::objectOpenedForModify(const AcDbDatabase*, const AcDbObject*) {}
void AcDbDatabaseReactor::objectModified(const AcDbDatabase*, const AcDbObject*) {}
void AcDbDatabaseReactor::objectErased(const AcDbDatabase*, const AcDbObject*, bool) {}
void AcDbDatabaseReactor::headerSysVarWillChange(const AcDbDatabase*, const ACHAR*) {}
void AcDbDatabaseReactor::headerSysVarChanged(const AcDbDatabase*, const ACHAR*, bool) {}
// Sent from the database destructor while the objects and the transaction manager still exist.
void AcDbDatabaseReactor::goodbye(const AcDbDatabase*) {}

namespace cadhost::db {

// Finds or creates the entry for a handle. An existing one comes back with whatever object it
// holds, so callers that want a free slot must check. With the seed at 40, handle 50 moves it to
// 51 and handle 30 leaves it at 40.
AcDbStub* makeStub(Contents& contents, AcDbDatabase* database, AcDbHandle handle) {
    auto& slot = contents.stubs[handle.value()];
    if (!slot) {
        slot = std::make_unique<AcDbStub>();
        slot->database = database;
        slot->handle = handle;
        // Paired with unregisterStub in destroyContents, which must run before the stub is freed.
        registerStub(slot.get());
    }
    // A forward reference to the last handle leaves the seed where it is: it never wraps to 0.
    if (handle.value() >= contents.handseed && handle.value() != kNoHandleAfter)
        contents.handseed = handle.value() + 1;
    return slot.get();
}

// Links object and stub both ways. A stub made earlier for a forward reference is reused, so ids
// handed out before the object existed now lead to it. Open state and notifications are left to
// the caller.
Acad::ErrorStatus attach(AcDbDatabase* database, AcDbObject* object, AcDbObjectId owner, AcDbHandle handle) {
    Contents& contents = database->impl()->contents;
    // With the seed at 40 and entries at 40 and 41, the object gets 42, and makeStub then moves
    // the seed to 43.
    if (handle.isNull()) {
        // A new object takes the seed, past handles that forward references hold.
        while (contents.stubs.count(contents.handseed) && contents.handseed != kNoHandleAfter)
            ++contents.handseed;
        if (contents.handseed == kNoHandleAfter)
            return Acad::eHandleInUse;
        handle = AcDbHandle(contents.handseed);
    }
    AcDbStub* stub = makeStub(contents, database, handle);
    // Tested before the object is touched, so a refused object still has no stub and stays with
    // the caller.
    if (stub->object)
        return Acad::eHandleInUse;
    stub->object = object;
    stub->erased = false;
    object->impl()->stub = stub;
    object->impl()->owner = owner;
    return Acad::eOk;
}

void destroyContents(Contents& contents) {
    // Objects first (their destructors may look at ids), then the entries.
    for (auto& [handle, stub] : contents.stubs) {
        AcDbObject* object = stub->object;
        // Both links are cut before the delete, so a destructor that follows an id finds no object
        // instead of one half destroyed.
        stub->object = nullptr;
        if (object) {
            object->impl()->stub = nullptr;
            delete object;
        }
    }
    // A second pass, because destructors in the first may still reach other stubs. Unregistering
    // comes before clear(), which frees them.
    for (auto& [handle, stub] : contents.stubs)
        unregisterStub(stub.get());
    contents.stubs.clear();
}

// The reading member is a counter, so nested loads work: changes count only once it is back at 0.
void noteChange(AcDbDatabase* database) {
    if (!database->impl()->reading)
        database->impl()->changed = true;
}

bool hasUnsavedChanges(const AcDbDatabase* database) {
    return database && database->impl()->changed;
}

// Walks a copy of the list but checks the live list before each call. If A removes B while A, B
// and C are being told, B is skipped and C still hears the event. A reactor added during the walk
// waits for the next event.
void forEachReactor(const AcDbDatabase* database, const std::function<void(AcDbDatabaseReactor*)>& call) {
    const auto reactors = database->impl()->reactors; // a reactor may remove itself
    for (AcDbDatabaseReactor* reactor : reactors)
        if (std::find(database->impl()->reactors.begin(), database->impl()->reactors.end(), reactor) !=
            database->impl()->reactors.end())
            cadhost::detail::callReactor("database event", reactor, [&] { call(reactor); });
}

} // namespace cadhost::db

AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing, bool noDocument) : impl_(new Impl) {
    // Shared by all databases and only counted up, so the first gets 1 and a number does not
    // return when its database is deleted.
    static int serials = 0;
    serial_ = ++serials;
    impl_->noDocument = noDocument;
    // Created before the default drawing, so transactionManager() is not null while the defaults
    // are added.
    impl_->transactions = std::make_unique<AcDbTransactionManager>(this);
    if (buildDefaultDrawing)
        cadhost::db::buildDefaultDrawing(this);
    impl_->changed = false; // a new drawing has nothing to save yet
}

// Goodbye comes first, while reactors can still look at the contents, and impl_ goes last because
// the earlier steps use it.
AcDbDatabase::~AcDbDatabase() {
    if (acdbHostApplicationServices()->workingDatabase() == this)
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    forEachReactor(this, [&](AcDbDatabaseReactor* r) { r->goodbye(this); });
    // From here transactionManager() returns null, also for the object destructors that run next.
    impl_->transactions.reset();
    destroyContents(impl_->contents);
    delete impl_;
}

const ACHAR* AcDbDatabase::filename() const {
    return impl_->fileName.c_str();
}
void AcDbDatabase::setFilename(const ACHAR* fileName) {
    impl_->fileName = fileName ? fileName : L"";
}
int AcDbDatabase::serialNumber() const {
    return serial_;
}

// On success the database owns the object and leaves it open for write, so the caller must close
// it. On failure the id is null and the caller still owns the object.
Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* object, AcDbObjectId owner) {
    id.setNull();
    if (!object)
        return Acad::eNullObjectPointer;
    if (object->impl()->stub)
        return Acad::eAlreadyInDb;
    if (Acad::ErrorStatus status = attach(this, object, owner, AcDbHandle()); status != Acad::eOk)
        return status;
    AcDbObject::Impl& state = *object->impl();
    state.writer = true;
    state.newObject = true;
    state.modified = true;
    state.dirty = false;
    id = object->objectId();
    noteChange(this);
    noteAppended(this, object);
    // Reactors are told last, when the object already has its id, owner and open state.
    forEachReactor(this, [&](AcDbDatabaseReactor* r) { r->objectAppended(this, object); });
    return Acad::eOk;
}

// An id returned here does not prove that an object exists: the entry may be a placeholder
// awaiting one. Creating a placeholder does not mark the drawing as changed.
Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound,
                                                const AcDbHandle& handle) {
    id.setNull();
    if (handle.isNull())
        return Acad::eInvalidInput;
    auto it = impl_->contents.stubs.find(handle.value());
    if (it != impl_->contents.stubs.end()) {
        id = AcDbObjectId::fromStub(it->second.get());
        return Acad::eOk;
    }
    if (!createIfNotFound)
        return Acad::eKeyNotFound;
    id = AcDbObjectId::fromStub(makeStub(impl_->contents, this, handle));
    return Acad::eOk;
}

AcDbHandle AcDbDatabase::handseed() const {
    return AcDbHandle(impl_->contents.handseed);
}

// Placeholders without an object are left out; the erased flag is not looked at.
int AcDbDatabase::numberOfObjects() const {
    int count = 0;
    for (const auto& [handle, stub] : impl_->contents.stubs)
        count += stub->object ? 1 : 0;
    return count;
}

AcDbObjectIdArray AcDbDatabase::allObjectIds() const {
    AcDbObjectIdArray ids;
    for (const auto& [handle, stub] : impl_->contents.stubs)
        if (stub->object)
            ids.append(AcDbObjectId::fromStub(stub.get()));
    return ids;
}

void AcDbDatabase::disableUndoRecording(bool disable) {
    impl_->undoRecording = !disable;
}
bool AcDbDatabase::undoRecording() const {
    return impl_->undoRecording;
}
// Null and repeated reactors are ignored, so one reactor is told once per event. The database does
// not delete its reactors.
void AcDbDatabase::addReactor(AcDbDatabaseReactor* reactor) {
    if (reactor &&
        std::find(impl_->reactors.begin(), impl_->reactors.end(), reactor) == impl_->reactors.end())
        impl_->reactors.push_back(reactor);
}
void AcDbDatabase::removeReactor(AcDbDatabaseReactor* reactor) {
    impl_->reactors.erase(std::remove(impl_->reactors.begin(), impl_->reactors.end(), reactor),
                          impl_->reactors.end());
}
AcDbTransactionManager* AcDbDatabase::transactionManager() const {
    return impl_->transactions.get();
}

// ---- root ids ------------------------------------------------------------------------------------------
#define CADHOST_ROOT(FUNCTION, FIELD)                                                                        \
    AcDbObjectId AcDbDatabase::FUNCTION() const {                                                            \
        return impl_->contents.roots.FIELD;                                                                  \
    }
// These return the stored root ids as they are; buildDefaultDrawing fills them for a new drawing.
CADHOST_ROOT(blockTableId, blockTable)
CADHOST_ROOT(layerTableId, layerTable)
CADHOST_ROOT(textStyleTableId, textStyleTable)
CADHOST_ROOT(linetypeTableId, linetypeTable)
CADHOST_ROOT(dimStyleTableId, dimStyleTable)
CADHOST_ROOT(regAppTableId, regAppTable)
CADHOST_ROOT(UCSTableId, ucsTable)
CADHOST_ROOT(viewTableId, viewTable)
CADHOST_ROOT(viewportTableId, viewportTable)
CADHOST_ROOT(namedObjectsDictionaryId, namedObjects)
CADHOST_ROOT(modelSpaceId, modelSpace)
CADHOST_ROOT(paperSpaceId, paperSpace)
CADHOST_ROOT(byLayerLinetype, byLayer)
CADHOST_ROOT(byBlockLinetype, byBlock)
CADHOST_ROOT(continuousLinetype, continuous)
CADHOST_ROOT(layerZero, layerZero)
#undef CADHOST_ROOT

Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& dictionary, AcDb::OpenMode mode) {
    return acdbOpenObject(dictionary, namedObjectsDictionaryId(), mode);
}

namespace {
// An entry of the named-objects dictionary (null when there is none).
AcDbObjectId namedEntry(const AcDbDatabase* db, const ACHAR* key) {
    auto* named = objectOf<AcDbDictionary>(db->impl()->contents.roots.namedObjects);
    AcDbObjectId id;
    if (named)
        named->getAt(key, id);
    return id;
}
} // namespace

AcDbObjectId AcDbDatabase::groupDictionaryId() const {
    return namedEntry(this, L"ACAD_GROUP");
}

// A drawing read without the group dictionary gets one when it is asked for to write in.
Acad::ErrorStatus AcDbDatabase::getGroupDictionary(AcDbDictionary*& dictionary, AcDb::OpenMode mode) {
    dictionary = nullptr;
    // A request to read leaves the drawing as it is and ends in eKeyNotFound below.
    if (groupDictionaryId().isNull() && mode == AcDb::kForWrite) {
        HostWork work;
        AcDbDictionary* named = nullptr;
        if (Acad::ErrorStatus status = getNamedObjectsDictionary(named, AcDb::kForWrite); status != Acad::eOk)
            return status;
        auto* groups = new AcDbDictionary;
        AcDbObjectId id;
        const Acad::ErrorStatus status = named->setAt(L"ACAD_GROUP", groups, id);
        // Closed before the status is tested, so both outcomes release the named-objects
        // dictionary.
        named->close();
        if (status != Acad::eOk) {
            // A failed setAt has not taken the new dictionary over, so it is deleted here.
            delete groups;
            return status;
        }
        // Must be closed before acdbOpenObject below opens it in the caller's mode.
        groups->close();
    }
    if (groupDictionaryId().isNull())
        return Acad::eKeyNotFound;
    return acdbOpenObject(dictionary, groupDictionaryId(), mode);
}

AcDbObjectId AcDbDatabase::layoutDictionaryId() const {
    return namedEntry(this, L"ACAD_LAYOUT");
}
