// Deep clone. An object is cloned through its filed values: a new object of its class reads them
// with the ids the map knows so far, goes into its owner, and what it owns (ownership ids) is cloned
// with it as its sub-objects. Across drawings (wblock clone) the objects it refers to by hard pointer
// come too: symbol-table records by name, as the map's duplicate-record mode says, others into the
// counterpart of their owner. Once every object is cloned, each clone reads its source's values again
// with every id translated through the map (translateClones).
#include "clone/clone_internal.h"

#include "editor.h"

namespace {

using cadhost::db::objectOf;
using Kind = AcDbDwgFiler::Kind;

bool isIdKind(Kind kind) {
    return kind == Kind::HardOwnershipId || kind == Kind::SoftOwnershipId || kind == Kind::HardPointerId ||
           kind == Kind::SoftPointerId;
}

AcDbObjectId idOfHandle(AcDbDatabase* database, const AcDbHandle& handle) {
    AcDbObjectId id;
    if (!handle.isNull() && database)
        database->getAcDbObjectId(id, false, handle);
    return id;
}

// A filed id for the destination: the map's value; within one drawing the id itself; else null.
AcDbHandle mapped(const AcDbIdMapping& map, AcDbDatabase* source, const AcDbHandle& handle) {
    AcDbDatabase* dest = map.impl()->dest;
    AcDbIdPair pair(idOfHandle(source, handle), {}, false);
    if (!pair.key().isNull() && map.compute(pair) && !pair.value().isNull())
        return pair.value().handle();
    return source == dest ? handle : AcDbHandle();
}

// The source's values with their ids as the destination sees them, ready to be read.
void fileMapped(const AcDbObject& source, const AcDbIdMapping& map, AcDbDwgFiler& filer) {
    filer.setDatabase(source.database());
    source.dwgOutFields(&filer);
    for (AcDbDwgFiler::Item& item : filer.items())
        if (isIdKind(item.kind))
            item.handle = mapped(map, source.database(), item.handle);
    filer.setDatabase(map.impl()->dest);
    filer.rewind();
}

// The ids a source owns, and those it refers to by hard pointer (the owner's soft pointer is neither).
void referencesOf(const AcDbObject& source, AcDbObjectIdArray& owned, AcDbObjectIdArray& hard) {
    AcDbDwgFiler filer(AcDb::kDeepCloneFiler, source.database());
    source.dwgOutFields(&filer);
    for (const AcDbDwgFiler::Item& item : filer.items()) {
        const AcDbObjectId id = idOfHandle(source.database(), item.handle);
        if (id.isNull() || id.isErased())
            continue;
        if (item.kind == Kind::HardOwnershipId || item.kind == Kind::SoftOwnershipId)
            owned.append(id);
        else if (item.kind == Kind::HardPointerId)
            hard.append(id);
    }
}

bool isCloneValue(const AcDbIdMapping& map, AcDbObjectId id) {
    for (const AcDbIdPair& pair : map.impl()->pairs)
        if (pair.isCloned() && pair.value() == id)
            return true;
    return false;
}

// The key of an object in the dictionary that owns it, or an anonymous one.
std::wstring dictionaryKeyOf(const AcDbObject& source) {
    std::wstring key;
    if (auto* dictionary = objectOf<AcDbDictionary>(source.ownerId()))
        if (dictionary->nameAt(source.objectId(), key) == Acad::eOk)
            return key;
    return L"*A" + std::to_wstring(source.objectId().handle().value());
}

// Puts a new clone into its owner: a container that is no clone itself takes it as its own operation
// does (a table adds a record, a block appends an entity, a dictionary sets it under the source's key);
// under a clone it only joins the drawing (the owner's translated values list it).
Acad::ErrorStatus addToOwner(const AcDbObject& source, AcRxObject* owner, AcDbObject* clone,
                             const AcDbIdMapping& map) {
    AcDbDatabase* dest = map.impl()->dest;
    auto* ownerObject = AcDbObject::cast(owner);
    if (ownerObject && !isCloneValue(map, ownerObject->objectId())) {
        if (auto* table = AcDbSymbolTable::cast(owner)) {
            auto* record = AcDbSymbolTableRecord::cast(clone);
            return record ? table->add(record) : Acad::eIllegalEntityType;
        }
        auto* entity = AcDbEntity::cast(clone);
        if (auto* block = AcDbBlockTableRecord::cast(owner); block && entity)
            return block->appendAcDbEntity(entity);
        if (auto* dictionary = AcDbDictionary::cast(owner)) {
            AcDbObjectId id;
            return dictionary->setAt(dictionaryKeyOf(source).c_str(), clone, id);
        }
    }
    return dest->addAcDbObject(clone, ownerObject ? ownerObject->objectId() : AcDbObjectId());
}

void followHardReference(AcDbObjectId id, AcDbIdMapping& map);

// Clones `source` into `owner` with its sub-objects (and, across drawings, what it refers to).
// `name` renames a symbol-table record.
Acad::ErrorStatus cloneInto(const AcDbObject& source, AcRxObject* owner, AcDbObject*& clone,
                            AcDbIdMapping& map, bool isPrimary, bool wblock, const std::wstring& name = {}) {
    clone = nullptr;
    AcDbIdPair known(source.objectId(), {}, false);
    if (map.compute(known) && !known.value().isNull())
        return Acad::eOk; // cloned (or mapped) already
    AcDbDatabase* dest = map.impl()->dest;
    if (!dest)
        return Acad::eNoDatabase;
    AcRxObject* made = source.isA() ? source.isA()->create() : nullptr;
    auto* object = AcDbObject::cast(made);
    if (!object) {
        delete made;
        return Acad::eNotImplementedYet;
    }
    AcDbDwgFiler filer(wblock ? AcDb::kWblockCloneFiler : AcDb::kDeepCloneFiler);
    fileMapped(source, map, filer);
    if (Acad::ErrorStatus status = object->dwgInFields(&filer); status != Acad::eOk) {
        delete object;
        return status;
    }
    object->impl()->owner.setNull();
    if (auto* record = AcDbSymbolTableRecord::cast(object); record && !name.empty()) {
        if (map.impl()->xrefNames == cadhost::db::XrefNames::Dependent)
            record->setRecordFlags(record->recordFlags() | AcDbSymbolTableRecord::kDependentFlags);
        if (Acad::ErrorStatus status = record->setName(name.c_str()); status != Acad::eOk) {
            delete object;
            return status;
        }
    }
    if (Acad::ErrorStatus status = addToOwner(source, owner, object, map); status != Acad::eOk) {
        delete object;
        return status;
    }
    map.assign(AcDbIdPair(source.objectId(), object->objectId(), true, isPrimary, true));
    AcDbObjectIdArray owned, hard;
    referencesOf(source, owned, hard);
    for (const AcDbObjectId& id : owned) {
        AcDbObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObject* partClone = nullptr;
        if (wblock)
            part->wblockClone(object, partClone, map, false);
        else
            part->deepClone(object, partClone, map, false);
        if (partClone)
            partClone->close();
        part->close();
    }
    if (wblock)
        for (const AcDbObjectId& id : hard)
            followHardReference(id, map);
    clone = object;
    return Acad::eOk;
}

// The destination's table of the kind of a source table.
AcDbObjectId counterpartTable(AcDbDatabase* source, AcDbObjectId table, AcDbDatabase* dest) {
    using Getter = AcDbObjectId (AcDbDatabase::*)() const;
    for (Getter getter :
         {&AcDbDatabase::blockTableId, &AcDbDatabase::layerTableId, &AcDbDatabase::textStyleTableId,
          &AcDbDatabase::linetypeTableId, &AcDbDatabase::dimStyleTableId, &AcDbDatabase::regAppTableId,
          &AcDbDatabase::UCSTableId, &AcDbDatabase::viewTableId, &AcDbDatabase::viewportTableId})
        if ((source->*getter)() == table)
            return (dest->*getter)();
    return {};
}

// Where an object other than a record goes in the destination: into the clone of its owner, or the
// counterpart of its owner when that is a table or the named-objects dictionary.
AcDbObjectId counterpartOwner(AcDbObjectId owner, const AcDbIdMapping& map) {
    AcDbDatabase* source = owner.database();
    AcDbDatabase* dest = map.impl()->dest;
    AcDbIdPair pair(owner, {}, false);
    if (map.compute(pair) && !pair.value().isNull())
        return pair.value();
    if (!source)
        return {};
    if (owner == source->namedObjectsDictionaryId())
        return dest->namedObjectsDictionaryId();
    return counterpartTable(source, owner, dest);
}

// The names a clone into a drawing that has the record's name already takes.
std::wstring mangledName(const std::wstring& name, const AcDbIdMapping& map, AcDbObjectId table) {
    const AcDb::DuplicateRecordCloning drc = map.impl()->drc;
    std::wstring base = name;
    if (drc == AcDb::kDrcUnmangleName) {
        const size_t at = name.rfind(L"$0$");
        if (at != std::wstring::npos) {
            base = name.substr(at + 3);
            if (cadhost::db::findRecord(table, base).isNull())
                return base;
        }
    }
    std::wstring prefix;
    if (!map.impl()->xrefName.empty()) {
        prefix = map.impl()->xrefName;
    } else if (drc == AcDb::kDrcXrefMangleName && map.impl()->orig) {
        std::wstring file = map.impl()->orig->filename();
        file = file.substr(file.find_last_of(L"\\/") + 1);
        prefix = file.substr(0, file.find_last_of(L'.'));
    }
    for (int n = 0;; ++n) {
        std::wstring candidate = prefix + L"$" + std::to_wstring(n) + L"$" + base;
        if (cadhost::db::findRecord(table, candidate).isNull())
            return candidate;
    }
}

// Records every drawing has keep their place whatever the mode says.
bool isFixedRecord(const std::wstring& name) {
    for (const wchar_t* fixed :
         {L"*Model_Space", L"*Paper_Space", L"0", L"ByLayer", L"ByBlock", L"Continuous"})
        if (cadhost::db::sameNameCi(name, fixed))
            return true;
    return false;
}

void followRecord(const AcDbSymbolTableRecord& record, AcDbIdMapping& map) {
    AcDbDatabase* dest = map.impl()->dest;
    const AcDbObjectId table = counterpartTable(record.database(), record.ownerId(), dest);
    if (table.isNull())
        return;
    std::wstring name = record.getName();
    AcDbObject* clone = nullptr;
    if (map.impl()->xrefNames != cadhost::db::XrefNames::None && !isFixedRecord(name)) {
        const size_t bar = name.find(L'|');
        if (map.impl()->xrefNames == cadhost::db::XrefNames::Dependent) {
            // A record the drawing has from a reference of its own ("NESTED|name") keeps its name.
            if (bar == std::wstring::npos)
                name = map.impl()->xrefName + L"|" + name;
            // Loaded again: the record it brought before stands for it.
            if (const AcDbObjectId known = cadhost::db::findRecord(table, name); !known.isNull()) {
                map.assign(AcDbIdPair(record.objectId(), known, false, false, true));
                return;
            }
        } else if (bar != std::wstring::npos) {
            // Bound, a nested reference's record is named for that reference: "NESTED$0$name".
            for (int n = 0;; ++n) {
                std::wstring candidate =
                    name.substr(0, bar) + L"$" + std::to_wstring(n) + L"$" + name.substr(bar + 1);
                if (cadhost::db::findRecord(table, candidate).isNull()) {
                    name = candidate;
                    break;
                }
            }
        } else {
            name = mangledName(name, map, table);
        }
        AcDbSymbolTable* destTable = nullptr;
        if (acdbOpenObject(destTable, table, AcDb::kForWrite) != Acad::eOk)
            return;
        cloneInto(record, destTable, clone, map, false, true, name);
        destTable->close();
        if (clone)
            clone->close();
        return;
    }
    const AcDbObjectId existing = cadhost::db::findRecord(table, name);
    const AcDb::DuplicateRecordCloning drc = map.impl()->drc;
    if (!existing.isNull()) {
        if (isFixedRecord(name) || drc == AcDb::kDrcIgnore || drc == AcDb::kDrcNotApplicable) {
            map.assign(AcDbIdPair(record.objectId(), existing, false, false, true));
            return;
        }
        if (drc == AcDb::kDrcReplace) {
            // The record stays where it is and takes the source's values at translation; a block's
            // entities are the source's clones.
            if (auto* block = AcDbBlockTableRecord::cast(&record)) {
                (void)block;
                AcDbBlockTableRecord* old = nullptr;
                if (acdbOpenObject(old, existing, AcDb::kForWrite) == Acad::eOk) {
                    for (const AcDbObjectId& id : old->entityIds()) {
                        AcDbEntity* entity = nullptr;
                        if (acdbOpenObject(entity, id, AcDb::kForWrite) == Acad::eOk) {
                            entity->erase();
                            entity->close();
                        }
                    }
                    old->close();
                }
            }
            map.assign(AcDbIdPair(record.objectId(), existing, true, false, true));
            AcDbObject* target = nullptr;
            if (acdbOpenObject(target, existing, AcDb::kForWrite) != Acad::eOk)
                return;
            AcDbObjectIdArray owned, hard;
            referencesOf(record, owned, hard);
            for (const AcDbObjectId& id : owned)
                if (auto* part = objectOf<AcDbObject>(id)) {
                    AcDbObject* partClone = nullptr;
                    part->wblockClone(target, partClone, map, false);
                    if (partClone)
                        partClone->close();
                }
            target->close();
            for (const AcDbObjectId& id : hard)
                followHardReference(id, map);
            return;
        }
        AcDbSymbolTable* destTable = nullptr;
        if (acdbOpenObject(destTable, table, AcDb::kForWrite) != Acad::eOk)
            return;
        cloneInto(record, destTable, clone, map, false, true, mangledName(name, map, table));
        destTable->close();
    } else {
        AcDbSymbolTable* destTable = nullptr;
        if (acdbOpenObject(destTable, table, AcDb::kForWrite) != Acad::eOk)
            return;
        record.wblockClone(destTable, clone, map, false);
        destTable->close();
    }
    if (clone)
        clone->close();
}

void followHardReference(AcDbObjectId id, AcDbIdMapping& map) {
    AcDbIdPair known(id, {}, false);
    if (map.compute(known))
        return;
    auto* source = objectOf<AcDbObject>(id);
    if (!source || id.isErased())
        return;
    if (auto* record = AcDbSymbolTableRecord::cast(source)) {
        followRecord(*record, map);
        return;
    }
    const AcDbObjectId ownerId = counterpartOwner(source->ownerId(), map);
    AcDbObject* owner = nullptr;
    if (ownerId.isNull() || acdbOpenObject(owner, ownerId, AcDb::kForWrite) != Acad::eOk)
        return;
    AcDbObject* clone = nullptr;
    source->wblockClone(owner, clone, map, false);
    if (clone)
        clone->close();
    owner->close();
}

std::string idText(AcDbObjectId id) {
    char text[32];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(id.handle().value()));
    return text;
}

// The common steps of both drivers: the owner opened for write, each object cloned as primary.
Acad::ErrorStatus cloneAll(const AcDbObjectIdArray& ids, AcDbObjectId ownerId, AcDbIdMapping& map,
                           bool wblock) {
    AcDbObject* owner = nullptr;
    if (Acad::ErrorStatus status = acdbOpenObject(owner, ownerId, AcDb::kForWrite); status != Acad::eOk)
        return status;
    Acad::ErrorStatus result = Acad::eOk;
    for (const AcDbObjectId& id : ids) {
        AcDbObject* source = nullptr;
        if (Acad::ErrorStatus status = acdbOpenObject(source, id, AcDb::kForRead); status != Acad::eOk) {
            result = status;
            continue;
        }
        AcDbObject* clone = nullptr;
        const Acad::ErrorStatus status = wblock ? source->wblockClone(owner, clone, map, true)
                                                : source->deepClone(owner, clone, map, true);
        if (status != Acad::eOk)
            result = status;
        if (clone)
            clone->close();
        source->close();
    }
    owner->close();
    return result;
}

Acad::ErrorStatus startClone(AcDbDatabase* source, const AcDbObjectIdArray& ids, AcDbObjectId owner,
                             AcDbIdMapping& map, AcDb::DeepCloneType context) {
    if (owner.isNull())
        return Acad::eNullObjectId;
    for (const AcDbObjectId& id : ids)
        if (id.database() != source)
            return Acad::eWrongDatabase;
    AcDbIdMapping::Impl& state = *map.impl();
    state.orig = source;
    state.dest = owner.database();
    if (!state.contextSet)
        state.context = context;
    if (!state.began) {
        state.began = true;
        cadhost::detail::notifyEditor("beginDeepClone(" + cadhost::detail::databaseName(state.dest) + ")",
                                      [&](AcEditorReactor* r) { r->beginDeepClone(state.dest, map); });
    }
    return Acad::eOk;
}

// Translation, told to the editor reactors; a reactor's veto (or a failed translation) takes the
// clones back.
Acad::ErrorStatus finishClone(AcDbIdMapping& map, Acad::ErrorStatus cloned) {
    Acad::ErrorStatus status = cloned;
    if (status == Acad::eOk)
        cadhost::detail::notifyEditor("beginDeepCloneXlation(" + std::to_string(map.numEntries()) + ")",
                                      [&](AcEditorReactor* r) { r->beginDeepCloneXlation(map, &status); });
    if (status == Acad::eOk)
        status = cadhost::db::translateClones(map);
    map.impl()->began = false;
    if (status != Acad::eOk) {
        cadhost::db::eraseClones(map);
        cadhost::detail::notifyEditor("abortDeepClone", [&](AcEditorReactor* r) { r->abortDeepClone(map); });
        return status;
    }
    cadhost::detail::notifyEditor("endDeepClone(" + std::to_string(map.numEntries()) + ")",
                                  [&](AcEditorReactor* r) { r->endDeepClone(map); });
    return Acad::eOk;
}

} // namespace

Acad::ErrorStatus AcDbObject::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                        bool isPrimary) const {
    clone = nullptr;
    if (!owner)
        return Acad::eNullObjectPointer;
    if (owner->database() != database())
        return Acad::eWrongDatabase;
    return subDeepClone(owner, clone, idMap, isPrimary);
}

Acad::ErrorStatus AcDbObject::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                          bool isPrimary) const {
    clone = nullptr;
    if (!owner)
        return Acad::eNullObjectPointer;
    return subWblockClone(owner, clone, idMap, isPrimary);
}

Acad::ErrorStatus AcDbObject::subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                           bool isPrimary) const {
    if (!idMap.impl()->dest)
        idMap.setDestDb(owner->database());
    return cloneInto(*this, owner, clone, idMap, isPrimary, false);
}

Acad::ErrorStatus AcDbObject::subWblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                             bool isPrimary) const {
    AcDbDatabase* ownerDb = nullptr;
    if (auto* object = AcDbObject::cast(owner))
        ownerDb = object->database();
    else
        ownerDb = AcDbDatabase::cast(owner);
    if (!idMap.impl()->dest)
        idMap.setDestDb(ownerDb);
    else if (ownerDb != idMap.impl()->dest)
        return Acad::eWrongDatabase;
    return cloneInto(*this, owner, clone, idMap, isPrimary, true);
}

Acad::ErrorStatus AcDbDatabase::deepCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner,
                                                 AcDbIdMapping& idMap, bool deferXlation) {
    cadhost::record("deepCloneObjects(" + std::to_string(ids.size()) + ", " + idText(owner) + ")");
    if (!owner.isNull() && owner.database() != this)
        return Acad::eWrongDatabase;
    if (Acad::ErrorStatus status = startClone(this, ids, owner, idMap, AcDb::kDcCopy); status != Acad::eOk)
        return status;
    const Acad::ErrorStatus cloned = cloneAll(ids, owner, idMap, false);
    return deferXlation && cloned == Acad::eOk ? Acad::eOk : finishClone(idMap, cloned);
}

Acad::ErrorStatus AcDbDatabase::wblockCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner,
                                                   AcDbIdMapping& idMap, AcDb::DuplicateRecordCloning drc,
                                                   bool deferXlation) {
    cadhost::record("wblockCloneObjects(" + std::to_string(ids.size()) + ", " + idText(owner) + ", " +
                    std::to_string(drc) + ")");
    if (!owner.isNull() && owner.database() == this)
        return Acad::eWrongDatabase;
    idMap.setDuplicateRecordCloning(drc);
    if (Acad::ErrorStatus status = startClone(this, ids, owner, idMap, AcDb::kDcWblkObjects);
        status != Acad::eOk)
        return status;
    const Acad::ErrorStatus cloned = cloneAll(ids, owner, idMap, true);
    return deferXlation && cloned == Acad::eOk ? Acad::eOk : finishClone(idMap, cloned);
}

namespace cadhost::db {

void setXrefNames(AcDbIdMapping& map, XrefNames names, const std::wstring& xrefName) {
    map.impl()->xrefNames = names;
    map.impl()->xrefName = xrefName;
}

Acad::ErrorStatus translateClones(AcDbIdMapping& idMap) {
    HostWork work; // the clones were made under the caller's lock; translating them is the clone's own work
    AcDbIdMapping::Impl& state = *idMap.impl();
    const std::vector<AcDbIdPair> pairs = state.pairs;
    for (const AcDbIdPair& pair : pairs) {
        if (!pair.isCloned() || pair.value().isNull() || state.translated.contains(pair.value().stub()))
            continue;
        auto* source = objectOf<AcDbObject>(pair.key());
        AcDbObject* clone = nullptr;
        if (!source || acdbOpenObject(clone, pair.value(), AcDb::kForWrite, true) != Acad::eOk)
            continue;
        const AcDbObjectId owner = clone->ownerId();
        AcDbDwgFiler filer(AcDb::kIdXlateFiler);
        fileMapped(*source, idMap, filer);
        std::wstring name;
        int dependent = 0;
        auto* record = AcDbSymbolTableRecord::cast(clone);
        if (record) { // a record keeps the name it was cloned under, and whether it is dependent
            name = record->getName();
            dependent = record->recordFlags() & AcDbSymbolTableRecord::kDependentFlags;
        }
        const Acad::ErrorStatus status = clone->dwgInFields(&filer);
        clone->impl()->owner = owner;
        if (record) {
            record->setRecordFlags((record->recordFlags() & ~AcDbSymbolTableRecord::kDependentFlags) |
                                   dependent);
            if (name != record->getName())
                record->setName(name.c_str());
        }
        clone->close();
        if (status != Acad::eOk)
            return status;
        state.translated.insert(pair.value().stub());
    }
    settleHatchBoundaries(idMap);
    return Acad::eOk;
}

void eraseClones(AcDbIdMapping& idMap) {
    HostWork work;
    for (const AcDbIdPair& pair : idMap.impl()->pairs) {
        if (!pair.isCloned() || pair.value().isNull() || pair.value() == pair.key())
            continue;
        AcDbObject* clone = nullptr;
        if (acdbOpenObject(clone, pair.value(), AcDb::kForWrite) == Acad::eOk) {
            clone->erase();
            clone->close();
        }
    }
}

} // namespace cadhost::db
