// Dictionaries: named entries that own their objects; the named-objects dictionary's own dictionaries,
// made when first asked for.
#include "dictionaries/named_dictionaries.h"
#include "db_internal.h"

using namespace cadhost::db;

// Keeps a dictionary as a list of key and id pairs, searched from the front with keys compared by
// sameNameCi. An erased object's entry stays in the list: getAt, has and entries pass over it,
// while nameAt and remove by id still find it. setAt makes the dictionary the owner of the object
// and remove takes that ownership away. namedDictionary builds on getAt and setAt to find or make
// a dictionary under the root one.
CADHOST_RX_DEFINE_MEMBERS(AcDbDictionary)

AcDbDictionary::AcDbDictionary() = default;
AcDbDictionary::~AcDbDictionary() = default;

bool AcDbDictionary::has(const ACHAR* key) const {
    AcDbObjectId id;
    return getAt(key, id) == Acad::eOk;
}
bool AcDbDictionary::has(AcDbObjectId id) const {
    for (const auto& entry : entries_)
        if (entry.second == id && !id.isErased())
            return true;
    return false;
}

// The id is nulled before anything else, so a caller may test it instead of the status, as setAt
// does.
Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObjectId& id) const {
    id.setNull();
    if (!key)
        return Acad::eInvalidInput;
    for (const auto& [name, entry] : entries_)
        if (sameNameCi(name, key) && !entry.isErased()) {
            id = entry;
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

// The first entry with the id gives the key; when there is none, key is left untouched.
Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId id, std::wstring& key) const {
    for (const auto& [name, entry] : entries_)
        if (entry == id) {
            key = name;
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

// The key is looked up before the object is added, and the entries change only after adding has
// succeeded. If the key already leads to this same object, the entry stays as it is.
Acad::ErrorStatus AcDbDictionary::setAt(const ACHAR* key, AcDbObject* object, AcDbObjectId& id) {
    id.setNull();
    if (!key || !*key || !object)
        return Acad::eInvalidInput;
    if (!isDatabaseResident())
        return Acad::eNotInDatabase;
    if (object->isDatabaseResident() && object->database() != database())
        return Acad::eWrongDatabase;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    AcDbObjectId old;
    getAt(key, old);
    // A new object enters the database with this dictionary as owner; a resident one keeps its id
    // and only changes owner.
    if (!object->isDatabaseResident()) {
        if (Acad::ErrorStatus status = database()->addAcDbObject(id, object, objectId()); status != Acad::eOk)
            return status;
    } else {
        id = object->objectId();
        object->setOwnerId(objectId());
    }
    if (!old.isNull() && old != id) {
        HostWork work;
        AcDbObject* previous = nullptr;
        if (acdbOpenAcDbObject(previous, old, AcDb::kForWrite) == Acad::eOk) {
            previous->erase();
            previous->close();
        }
        // The entry is overwritten where it stands, so the new object takes the old one's place in
        // the order.
        for (auto& entry : entries_)
            if (entry.second == old)
                entry = {key, id};
        return Acad::eOk;
    }
    if (old.isNull())
        entries_.emplace_back(key, id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key) {
    AcDbObjectId id;
    return remove(key, id);
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key, AcDbObjectId& id) {
    if (Acad::ErrorStatus status = getAt(key, id); status != Acad::eOk)
        return status;
    return remove(id);
}

// The object is not erased, only left without an owner. A reference whose object was never read
// has no owner to clear.
Acad::ErrorStatus AcDbDictionary::remove(AcDbObjectId id) {
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second == id) {
            // Erasing invalidates the iterator, so the loop must be left here.
            entries_.erase(it);
            if (auto* object = objectOf<AcDbObject>(id))
                object->setOwnerId({});
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbDictionary::setName(const ACHAR* oldKey, const ACHAR* newKey) {
    if (!newKey || !*newKey)
        return Acad::eInvalidInput;
    AcDbObjectId id, clash;
    if (Acad::ErrorStatus status = getAt(oldKey, id); status != Acad::eOk)
        return status;
    // A clash with the entry itself is allowed, so that a key can be respelled in a form
    // sameNameCi holds equal.
    if (getAt(newKey, clash) == Acad::eOk && clash != id)
        return Acad::eDuplicateKey;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    for (auto& entry : entries_)
        if (entry.second == id)
            entry.first = newKey;
    return Acad::eOk;
}

std::vector<std::pair<std::wstring, AcDbObjectId>> AcDbDictionary::entries() const {
    std::vector<std::pair<std::wstring, AcDbObjectId>> live;
    for (const auto& entry : entries_)
        if (!entry.second.isErased())
            live.push_back(entry);
    return live;
}

// The iterator gets a list made at this moment, so later changes of the dictionary do not reach
// it.
AcDbDictionaryIterator* AcDbDictionary::newIterator() const {
    return new AcDbDictionaryIterator(entries());
}

namespace cadhost::db {

Acad::ErrorStatus namedDictionary(AcDbDatabase* database, const ACHAR* key, AcDbObjectId& dictionary) {
    if (!database)
        return Acad::eNoDatabase;
    // Looking without opening means that the root dictionary is opened for write only when an
    // entry has to be made.
    auto* named = objectOf<AcDbDictionary>(database->namedObjectsDictionaryId());
    if (named && named->getAt(key, dictionary) == Acad::eOk)
        return Acad::eOk;
    AcDbDictionary* root = nullptr;
    if (Acad::ErrorStatus s = database->getNamedObjectsDictionary(root, AcDb::kForWrite); s != Acad::eOk)
        return s;
    auto* made = new AcDbDictionary;
    const Acad::ErrorStatus s = root->setAt(key, made, dictionary);
    root->close();
    if (s != Acad::eOk) {
        // The dictionary was not taken in, so it is still ours to delete.
        delete made;
        return s;
    }
    made->close();
    return Acad::eOk;
}

} // namespace cadhost::db
