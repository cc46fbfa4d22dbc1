// Symbol tables: records by name (without regard to case), adding records, iterators.
#include "db_internal.h"
#include "krs_win.h"

#include <cwchar>

using namespace cadhost::db;

// Keeps each symbol table as an array of record ids and does all naming through the records
// themselves. A lookup walks the array and compares names, so renaming a record needs no update
// here. Adding checks the record and its name, files the record in the database and only then
// lists its id. Erased records stay listed, and lookups and iterators decide whether to pass over
// them. The kinds of table differ only in their record class and their root in the database, which
// a macro supplies.
CADHOST_RX_DEFINE_MEMBERS(AcDbSymbolTable)

AcDbSymbolTable::AcDbSymbolTable() = default;
AcDbSymbolTable::~AcDbSymbolTable() = default;

namespace cadhost::db {

// Accepts 1 to 255 characters, none of them a control character or one of the reserved signs. The
// test c < 32 also comes before wcschr because wcschr would find a zero character at the end of
// its list.
bool validSymbolName(const std::wstring& name) {
    if (name.empty() || name.size() > 255)
        return false;
    for (wchar_t c : name)
        if (c < 32 || std::wcschr(L"<>/\\\":;?,=`|", c))
            return false;
    return true;
}

// A dependent record may be called "plan|WALLS": both halves, "plan" and "WALLS", must be valid on
// their own. A second bar fails, since the half after the first one would contain it.
bool validRecordName(const std::wstring& name, bool dependent) {
    if (validSymbolName(name))
        return true;
    const size_t bar = name.find(L'|');
    return dependent && bar != std::wstring::npos && validSymbolName(name.substr(0, bar)) &&
           validSymbolName(name.substr(bar + 1));
}

// An id that leads to no symbol table record gives an empty name.
std::wstring recordName(AcDbObjectId record) {
    auto* r = objectOf<AcDbSymbolTableRecord>(record);
    return r ? r->getName() : L"";
}

// A null id means there is no live record of that name, or that tableId is no symbol table.
AcDbObjectId findRecord(AcDbObjectId tableId, const std::wstring& name) {
    auto* table = objectOf<AcDbSymbolTable>(tableId);
    AcDbObjectId id;
    if (table)
        table->getAt(name.c_str(), id);
    return id;
}

} // namespace cadhost::db

// Erased records do not count, so their names are free for new records.
bool AcDbSymbolTable::has(const ACHAR* name) const {
    AcDbObjectId id;
    return getAt(name, id) == Acad::eOk;
}
bool AcDbSymbolTable::has(AcDbObjectId id) const {
    return records_.contains(id) && !id.isErased();
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& id, bool getErasedRecord) const {
    // Cleared first, so a failed lookup never leaves the caller's old id in place.
    id.setNull();
    if (!name)
        return Acad::eInvalidInput;
    AcDbObjectId erasedMatch;
    for (const AcDbObjectId& record : records_) {
        // Compared in place: a lookup per entity read (its layer) copies no names.
        auto* r = objectOf<AcDbSymbolTableRecord>(record);
        if (!r || KrsWinCompareNoCase(r->getName(), name) != 0)
            continue;
        if (!record.isErased()) {
            id = record;
            return Acad::eOk;
        }
        // Only remembered, because a live record of the same name may follow. With several erased
        // matches the last one is kept.
        erasedMatch = record;
    }
    if (getErasedRecord && !erasedMatch.isNull()) {
        id = erasedMatch;
        return Acad::eOk;
    }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* record) {
    AcDbObjectId id;
    return add(id, record);
}

// The refusals up to write access come before anything is changed, so a refused record is still
// the caller's to delete, as loadLineTypeFile does.
Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* record) {
    id.setNull();
    if (!record)
        return Acad::eNullObjectPointer;
    if (!isDatabaseResident())
        return Acad::eNotInDatabase;
    if (record->isDatabaseResident())
        return Acad::eAlreadyInDb;
    // Keeps a layer out of a linetype table, for example.
    if (!record->isKindOf(recordClass()))
        return Acad::eNotThatKindOfClass;
    if (!validRecordName(record->getName(), record->isDependent()))
        return Acad::eInvalidSymbolTableName;
    if (has(record->getName()))
        return Acad::eDuplicateKey;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    // A layer without a linetype draws continuous lines.
    if (auto* layer = AcDbLayerTableRecord::cast(record); layer && layer->linetypeObjectId().isNull())
        layer->setLinetypeObjectId(database()->continuousLinetype());
    if (Acad::ErrorStatus status = database()->addAcDbObject(id, record, objectId()); status != Acad::eOk)
        return status;
    // Listed only once the database has accepted the record, so records_ gets no id for a failed
    // add.
    records_.append(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const {
    // The caller owns the iterator. It walks its own copy of the ids, so records added later do
    // not appear in it.
    iterator = new AcDbIdIterator(records_, skipDeleted);
    // The constructor has started at the beginning; this moves to the end when the caller asked
    // for that.
    iterator->start(atBeginning, skipDeleted);
    return Acad::eOk;
}

AcDbObjectIdArray AcDbSymbolTable::recordIds() const {
    return records_;
}

// Lists an id without the checks of add and without asking for write access; a repeated call
// changes nothing.
void AcDbSymbolTable::adoptRecord(AcDbObjectId id) {
    if (!records_.contains(id))
        records_.append(id);
}

// ---- iterators ------------------------------------------------------------------------------------
AcDbIdIterator::AcDbIdIterator(AcDbObjectIdArray ids, bool skipErased) : ids_(std::move(ids)) {
    start(true, skipErased);
}
void AcDbIdIterator::skip(bool forward, bool skipErased) {
    // Moves on in the walking direction until a record is live or the list ends.
    while (!done() && skipErased && ids_[static_cast<size_t>(index_)].isErased())
        index_ += forward ? 1 : -1;
}
void AcDbIdIterator::start(bool atBeginning, bool skipErased) {
    // An empty list gives 0 or -1, and done() holds for both.
    index_ = atBeginning ? 0 : static_cast<long>(ids_.size()) - 1;
    skip(atBeginning, skipErased);
}
bool AcDbIdIterator::done() const {
    return index_ < 0 || index_ >= static_cast<long>(ids_.size());
}
void AcDbIdIterator::step(bool forward, bool skipErased) {
    // Once past either end the iterator stays there; only start or seek brings it back.
    if (done())
        return;
    index_ += forward ? 1 : -1;
    skip(forward, skipErased);
}
AcDbObjectId AcDbIdIterator::objectId() const {
    return done() ? AcDbObjectId() : ids_[static_cast<size_t>(index_)];
}
// Goes to the id even if its record is erased, and keeps the old position if the id is not in the
// list.
Acad::ErrorStatus AcDbIdIterator::seek(AcDbObjectId id) {
    int index;
    if (!ids_.find(id, index))
        return Acad::eKeyNotFound;
    index_ = index;
    return Acad::eOk;
}

// ---- the nine tables -------------------------------------------------------------------------------
#define CADHOST_DEFINE_TABLE(TABLE, RECORD, ROOT)                                                            \
    CADHOST_RX_DEFINE_MEMBERS(TABLE)                                                                         \
    AcRxClass* TABLE::recordClass() const {                                                                  \
        return RECORD::desc();                                                                               \
    }                                                                                                        \
    AcDbObjectId TABLE::tableIdOf(const AcDbDatabase* database) {                                            \
        return database ? database->impl()->contents.roots.ROOT : AcDbObjectId();                            \
    }
// recordClass() is what add tests a record against. tableIdOf reads the table's id from the
// database's roots and gives a null id for a null database.
CADHOST_DEFINE_TABLE(AcDbBlockTable, AcDbBlockTableRecord, blockTable)
CADHOST_DEFINE_TABLE(AcDbLayerTable, AcDbLayerTableRecord, layerTable)
CADHOST_DEFINE_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord, textStyleTable)
CADHOST_DEFINE_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord, linetypeTable)
CADHOST_DEFINE_TABLE(AcDbDimStyleTable, AcDbDimStyleTableRecord, dimStyleTable)
CADHOST_DEFINE_TABLE(AcDbRegAppTable, AcDbRegAppTableRecord, regAppTable)
CADHOST_DEFINE_TABLE(AcDbUCSTable, AcDbUCSTableRecord, ucsTable)
CADHOST_DEFINE_TABLE(AcDbViewTable, AcDbViewTableRecord, viewTable)
CADHOST_DEFINE_TABLE(AcDbViewportTable, AcDbViewportTableRecord, viewportTable)
#undef CADHOST_DEFINE_TABLE
