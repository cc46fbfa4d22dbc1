// Cloning one object into an owner, and the map of what each original became. The host's deep clone
// of whole selections (id translation, its reactors) comes later.
#include "db_internal.h"

namespace {

// Adds a clone to its owner: a block record takes an entity, any other owner (or a database) owns the
// object in its drawing.
Acad::ErrorStatus addToOwner(AcDbObject* clone, AcRxObject* owner) {
    // Tested before the general object case, because a block record is an AcDbObject too and would
    // be caught there, leaving the entity out of the block's contents.
    if (auto* block = AcDbBlockTableRecord::cast(owner)) {
        auto* entity = AcDbEntity::cast(clone);
        if (!entity)
            return Acad::eIllegalEntityType;
        // The call needs somewhere to put the id; cloneInto reads it from the clone itself.
        AcDbObjectId id;
        return block->appendAcDbEntity(id, entity);
    }
    if (auto* object = AcDbObject::cast(owner)) {
        // An owner outside any drawing has no database to add the clone to.
        if (!object->database())
            return Acad::eNotInDatabase;
        return object->database()->addAcDbObject(clone, object->objectId());
    }
    if (auto* database = AcDbDatabase::cast(owner))
        return database->addAcDbObject(clone);
    return Acad::eInvalidInput;
}

Acad::ErrorStatus cloneInto(const AcDbObject* original, AcRxObject* owner, AcDbObject*& clonedObject,
                            AcDbIdMapping& idMap, bool isPrimary) {
    // Cleared first, so every failure below leaves the caller with null.
    clonedObject = nullptr;
    if (Acad::ErrorStatus status = original->assertReadEnabled(); status != Acad::eOk)
        return status;
    auto* clone = AcDbObject::cast(original->clone());
    if (!clone)
        return Acad::eNotApplicable;
    if (owner) {
        // Until an owner accepts the clone it belongs to this function, which has to delete it on
        // failure.
        if (Acad::ErrorStatus status = addToOwner(clone, owner); status != Acad::eOk) {
            delete clone;
            return status;
        }
    }
    // Recorded after the clone has joined its owner, since that is when it has an id to map to.
    // Without an owner the clone stays outside the drawing, the last flag is false, and the caller
    // is left holding the object.
    idMap.assign(AcDbIdPair(original->objectId(), clone->objectId(), true, isPrimary, owner != nullptr));
    clonedObject = clone;
    return Acad::eOk;
}

} // namespace

void AcDbIdMapping::assign(const AcDbIdPair& pair) {
    // Replaces the pair of a known key, so a key occurs at most once and compute and del can stop
    // at the first match.
    for (AcDbIdPair& known : pairs_)
        if (known.key() == pair.key()) {
            known = pair;
            return;
        }
    pairs_.push_back(pair);
}

// The pair's key is the input; on a match the whole pair is overwritten with the stored one,
// otherwise it is left alone.
bool AcDbIdMapping::compute(AcDbIdPair& pair) const {
    for (const AcDbIdPair& known : pairs_)
        if (known.key() == pair.key()) {
            pair = known;
            return true;
        }
    return false;
}

bool AcDbIdMapping::del(AcDbObjectId key) {
    for (auto it = pairs_.begin(); it != pairs_.end(); ++it)
        if (it->key() == key) {
            // Erasing invalidates the iterator, so the loop has to end here.
            pairs_.erase(it);
            return true;
        }
    return false;
}

Acad::ErrorStatus AcDbObject::deepClone(AcDbObject* owner, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                        bool isPrimary) const {
    return subDeepClone(owner, clonedObject, idMap, isPrimary);
}

Acad::ErrorStatus AcDbObject::wblockClone(AcRxObject* owner, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                          bool isPrimary) const {
    return subWblockClone(owner, clonedObject, idMap, isPrimary);
}

Acad::ErrorStatus AcDbObject::subDeepClone(AcDbObject* owner, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                           bool isPrimary) const {
    // Deep cloning stays within one drawing. A null owner passes and gives a clone that is in no
    // drawing.
    if (owner && owner->database() != database())
        return Acad::eWrongDatabase;
    return cloneInto(this, owner, clonedObject, idMap, isPrimary);
}

Acad::ErrorStatus AcDbObject::subWblockClone(AcRxObject* owner, AcDbObject*& clonedObject,
                                             AcDbIdMapping& idMap, bool isPrimary) const {
    // The owner may be an object or a database, and each is compared with the map's destination.
    // If the map has none, neither check applies and the owner alone decides where the clone goes.
    AcDbDatabase* target = idMap.destDb();
    if (auto* object = AcDbObject::cast(owner); object && target && object->database() != target)
        return Acad::eWrongDatabase;
    if (auto* database = AcDbDatabase::cast(owner); database && target && database != target)
        return Acad::eWrongDatabase;
    return cloneInto(this, owner, clonedObject, idMap, isPrimary);
}
