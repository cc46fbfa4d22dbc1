// Block table records: the entities they own, layouts and draw order.
#include "db_xref_overlay.h"
#include "db_internal.h"

using namespace cadhost::db;

// Keeps a block's entities as an ordered list of ids, while the database holds the objects
// themselves. New entities come in through appendAcDbEntity, which fills missing properties and
// adds them to the database; adoptEntity only lists an id that already exists. Erased ids stay in
// the list, so code that walks it must allow for them. The draw order table is found, or made on
// request, in the record's extension dictionary.
CADHOST_RX_DEFINE_MEMBERS(AcDbBlockTableRecord)

AcDbBlockTableRecord::AcDbBlockTableRecord() = default;
AcDbBlockTableRecord::~AcDbBlockTableRecord() {
    cadhost::db::forgetOverlaidXref(this);
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
    AcDbObjectId id;
    return appendAcDbEntity(id, entity);
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
    // Cleared first, so the caller gets a null id from each of the checks that follow.
    id.setNull();
    if (!entity)
        return Acad::eNullObjectPointer;
    if (!isDatabaseResident())
        return Acad::eNotInDatabase;
    if (entity->isDatabaseResident())
        return Acad::eAlreadyInDb;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    // An entity never given properties takes the drawing's current ones.
    if (entity->layerId().isNull() && entity->linetypeId().isNull())
        entity->setDatabaseDefaults(database());
    // Reached with a null layer when only the linetype was set before. Filling the gaps singly
    // keeps what the entity already has.
    if (entity->layerId().isNull())
        entity->setLayer(database()->clayer());
    if (entity->linetypeId().isNull())
        entity->setLinetype(database()->celtype());
    // Added to the database first, with this record as owner; a failure returns before the list
    // changes, so no dead id is listed.
    if (Acad::ErrorStatus status = database()->addAcDbObject(id, entity, objectId()); status != Acad::eOk)
        return status;
    entities_.append(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning,
                                                    bool skipDeleted) const {
    // The caller owns the iterator and must delete it.
    iterator = new AcDbIdIterator(entities_, skipDeleted);
    iterator->start(atBeginning, skipDeleted);
    return Acad::eOk;
}

AcDbObjectIdArray AcDbBlockTableRecord::entityIds() const {
    return entities_;
}
bool AcDbBlockTableRecord::hasEntities() const {
    // A list that is not empty proves nothing, as its ids may all be erased; one live id is
    // enough.
    for (const AcDbObjectId& id : entities_)
        if (!id.isErased())
            return true;
    return false;
}
bool AcDbBlockTableRecord::isLayout() const {
    return !layout_.isNull();
}
Acad::ErrorStatus AcDbBlockTableRecord::setPathName(const ACHAR* path) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    pathName_ = path ? path : L"";
    return Acad::eOk;
}
AcDbDatabase* AcDbBlockTableRecord::xrefDatabase(bool) const {
    return isFromExternalReference() ? xrefDatabase_ : nullptr;
}
bool AcDbBlockTableRecord::isAnonymous() const {
    return getName()[0] == L'*';
}
Acad::ErrorStatus AcDbBlockTableRecord::setLayoutId(AcDbObjectId layout) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    layout_ = layout;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& origin) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    origin_ = origin;
    return Acad::eOk;
}
// The reader adopts each entity once (a handle is read once), so the list is not searched: adopting
// stays constant time in blocks of any size.
void AcDbBlockTableRecord::adoptEntity(AcDbObjectId id) {
    entities_.append(id);
}

Acad::ErrorStatus AcDbBlockTableRecord::getSortentsTable(AcDbSortentsTable*& table, AcDb::OpenMode mode,
                                                         bool createIfNotFound) {
    table = nullptr;
    AcDbObjectId dictionaryId = extensionDictionary();
    if (dictionaryId.isNull() || dictionaryId.isErased()) {
        if (!createIfNotFound)
            return Acad::eKeyNotFound;
        if (Acad::ErrorStatus s = createExtensionDictionary(); s != Acad::eOk)
            return s;
        dictionaryId = extensionDictionary();
    }
    AcDbDictionary* dictionary = nullptr;
    // Opened for writing whenever creation is allowed, since setAt may follow.
    if (Acad::ErrorStatus s =
            acdbOpenObject(dictionary, dictionaryId, createIfNotFound ? AcDb::kForWrite : AcDb::kForRead);
        s != Acad::eOk)
        return s;
    AcDbObjectId id;
    Acad::ErrorStatus status = dictionary->getAt(L"ACAD_SORTENTS", id);
    if (status != Acad::eOk && createIfNotFound) {
        auto* made = new AcDbSortentsTable;
        // The table learns its block before it is added, so it never sits in the dictionary
        // without one.
        made->setBlockId(objectId());
        status = dictionary->setAt(L"ACAD_SORTENTS", made, id);
        if (status == Acad::eOk)
            made->close();
        else
            delete made;
    }
    // Closed before the table is opened. The table is returned open in the caller's mode, and the
    // caller must close it.
    dictionary->close();
    return status == Acad::eOk ? acdbOpenObject(table, id, mode) : status;
}
