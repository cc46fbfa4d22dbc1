// Groups: ordered sets of entities kept in the group dictionary; each entity has its groups as
// persistent reactors. Filed in DWG as description, flags and the entities as hard pointers; in DXF
// as GROUP (300 description, 70 unnamed, 71 selectable, 340 each entity).
#include "filers/field_list.h"

#include <algorithm>

using namespace cadhost::db;

// Keeps an ordered list of entity ids and, on each entity, a persistent reactor that points back
// to the group. The editing methods come down to insertChecked and remove, which change both sides
// together, while transfer and reverse alter the order alone. Erased entities stay in the list but
// are left out of counts and indexes, so an index given by a caller is not always a position in
// entities_. The group's name is not stored here: it is the key in the owning dictionary. The DWG
// and DXF readers replace the list directly, without linking reactors.
CADHOST_RX_DEFINE_MEMBERS(AcDbGroup)

namespace {

// Adds (or removes) the group as a persistent reactor of an entity: opened for write, or as it is when
// the caller holds it open for write.
Acad::ErrorStatus linkReactor(AcDbObjectId entity, AcDbObjectId group, bool adding) {
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus opened = acdbOpenAcDbObject(object, entity, AcDb::kForWrite);
    // Opening fails when the caller already has the entity open. It is then used as it stands if
    // it is open for write; otherwise the error from the opening is returned.
    if (opened != Acad::eOk) {
        object = objectOf<AcDbObject>(entity);
        if (!object || !object->isWriteEnabled())
            return opened;
    }
    const Acad::ErrorStatus status =
        adding ? object->addPersistentReactor(group) : object->removePersistentReactor(group);
    // Closes only what was opened here; an entity the caller holds open stays open.
    if (opened == Acad::eOk)
        object->close();
    return status;
}

} // namespace

AcDbGroup::AcDbGroup(const ACHAR* description, bool selectable)
    : description_(description ? description : L""), selectable_(selectable) {}

// A null description is stored as an empty one, as in the constructor, because a wstring must not
// be built from null.
Acad::ErrorStatus AcDbGroup::setDescription(const ACHAR* description) {
    return cadhost::db::setField(this, description_, std::wstring(description ? description : L""));
}

Acad::ErrorStatus AcDbGroup::setSelectable(bool selectable) {
    return cadhost::db::setField(this, selectable_, selectable);
}

// Looks the group's id up in its owner on each call, so a rename in the dictionary shows at once.
// A group whose owner is not a dictionary has an empty name.
std::wstring AcDbGroup::name() const {
    std::wstring key;
    if (auto* dictionary = objectOf<AcDbDictionary>(ownerId()))
        dictionary->nameAt(objectId(), key);
    return key;
}

// The key is overwritten in either case and is empty when eNotInDatabase is returned.
Acad::ErrorStatus AcDbGroup::getName(std::wstring& key) const {
    key = name();
    return key.empty() ? Acad::eNotInDatabase : Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::setName(const ACHAR* newName) {
    if (!newName || !validSymbolName(newName))
        return Acad::eInvalidInput;
    AcDbDictionary* dictionary = nullptr;
    if (Acad::ErrorStatus status = acdbOpenObject(dictionary, ownerId(), AcDb::kForWrite);
        status != Acad::eOk)
        return status;
    // The rename happens in the dictionary, which is closed before the status is looked at, so a
    // refused name does not leave it open.
    const Acad::ErrorStatus status = dictionary->setName(name().c_str(), newName);
    dictionary->close();
    // A name that starts with '*' leaves the flag as it is; any other name makes the group a named
    // one.
    if (status == Acad::eOk && newName[0] != L'*')
        anonymous_ = false;
    return status;
}

// Sets the flag alone; the key in the dictionary stays the same.
Acad::ErrorStatus AcDbGroup::setAnonymous() {
    return cadhost::db::setField(this, anonymous_, true);
}

unsigned int AcDbGroup::numEntities() const {
    AcDbObjectIdArray ids;
    return allEntityIds(ids);
}

// Gives the ids in group order without the erased ones. The indexes that callers pass in or get
// back count along this list.
unsigned int AcDbGroup::allEntityIds(AcDbObjectIdArray& ids) const {
    ids.clear();
    for (const AcDbObjectId& id : entities_)
        if (!id.isErased())
            ids.push_back(id);
    return static_cast<unsigned int>(ids.size());
}

// With A, an erased B and C in the list, C has index 1, not 2. On eKeyNotFound the index is left
// untouched.
Acad::ErrorStatus AcDbGroup::getIndex(AcDbObjectId id, unsigned int& index) const {
    AcDbObjectIdArray ids;
    allEntityIds(ids);
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end())
        return Acad::eKeyNotFound;
    index = static_cast<unsigned int>(found - ids.begin());
    return Acad::eOk;
}

// Searches the full list, erased members included. The null test keeps out an entity that is not
// in a database and so has no id.
bool AcDbGroup::has(const AcDbEntity* entity) const {
    return entity && std::find(entities_.begin(), entities_.end(), entity->objectId()) != entities_.end() &&
           !entity->objectId().isNull();
}

// Tests an id without changing anything, so callers can use it before the first edit. The
// duplicate test covers the full list: an entity that is a member but erased is refused as well.
// Each entity may be in the list once, which lets remove stop at the first match.
Acad::ErrorStatus AcDbGroup::canTake(AcDbObjectId id) const {
    if (id.isNull())
        return Acad::eNullObjectId;
    if (!isDatabaseResident())
        return Acad::eNotInDatabase;
    if (id.database() != database())
        return Acad::eWrongDatabase;
    if (!id.isDerivedFrom(AcDbEntity::desc()))
        return Acad::eIllegalEntityType;
    if (std::find(entities_.begin(), entities_.end(), id) != entities_.end())
        return Acad::eDuplicateKey;
    return Acad::eOk;
}

// The one way an entity gets in. The index is a position in entities_, with erased members
// counted, and one past the end means the end.
Acad::ErrorStatus AcDbGroup::insertChecked(size_t index, AcDbObjectId id) {
    if (Acad::ErrorStatus status = canTake(id); status != Acad::eOk)
        return status;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    // The reactor is linked before the list changes, so an entity that cannot be opened for write
    // leaves the list as it was.
    if (Acad::ErrorStatus status = linkReactor(id, objectId(), true); status != Acad::eOk)
        return status;
    entities_.insert(entities_.begin() + static_cast<std::ptrdiff_t>(std::min(index, entities_.size())), id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::append(AcDbObjectId id) {
    return insertChecked(entities_.size(), id);
}

Acad::ErrorStatus AcDbGroup::append(const AcDbObjectIdArray& ids) {
    // All ids are tested before the first is added, so one that cannot be taken, such as an id
    // from another database, leaves the group unchanged.
    for (const AcDbObjectId& id : ids)
        if (Acad::ErrorStatus status = canTake(id); status != Acad::eOk)
            return status;
    for (const AcDbObjectId& id : ids)
        if (Acad::ErrorStatus status = append(id); status != Acad::eOk)
            return status;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::prepend(AcDbObjectId id) {
    return insertChecked(0, id);
}

Acad::ErrorStatus AcDbGroup::insertAt(unsigned int index, AcDbObjectId id) {
    // An index equal to the count is allowed and adds at the end.
    if (index > numEntities())
        return Acad::eOutOfRange;
    // The index counts the entities that are there; erased ones keep their places before it.
    size_t at = 0;
    // Turns the caller's index into a position in entities_. With A, an erased B and C, index 1
    // stops at position 1, right after A, and index 2 passes B and C and stops at 3, the end.
    for (unsigned int seen = 0; at < entities_.size() && seen < index; ++at)
        if (!entities_[at].isErased())
            ++seen;
    return insertChecked(at, id);
}

Acad::ErrorStatus AcDbGroup::remove(AcDbObjectId id) {
    const auto found = std::find(entities_.begin(), entities_.end(), id);
    if (found == entities_.end())
        return Acad::eKeyNotFound;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    entities_.erase(found);
    // The result is not used: the id is already out of the list, and an entity that cannot be
    // opened does not undo that.
    linkReactor(id, objectId(), false);
    return Acad::eOk;
}

// The index is resolved to an id first, and the removal goes by id, so erased members before it do
// not shift the result.
Acad::ErrorStatus AcDbGroup::removeAt(unsigned int index) {
    AcDbObjectIdArray ids;
    if (index >= allEntityIds(ids))
        return Acad::eOutOfRange;
    return remove(ids[index]);
}

Acad::ErrorStatus AcDbGroup::replace(AcDbObjectId oldId, AcDbObjectId newId) {
    const auto found = std::find(entities_.begin(), entities_.end(), oldId);
    if (found == entities_.end())
        return Acad::eKeyNotFound;
    // A position in the full list, so the new entity lands exactly where the old one was, erased
    // neighbours included.
    const size_t index = static_cast<size_t>(found - entities_.begin());
    // Tested before the removal, so a refused entity leaves the old one in the group. Replacing an
    // entity by itself is refused as a duplicate.
    if (Acad::ErrorStatus status = canTake(newId); status != Acad::eOk)
        return status;
    if (Acad::ErrorStatus status = remove(oldId); status != Acad::eOk)
        return status;
    return insertChecked(index, newId);
}

// Moves a block of count entities. toIndex is the place in the list after the block has been taken
// out, so its largest value is total - count. With A, B, C, D, moving 2 from index 0 to index 1
// leaves C, D first and then gives C, A, B, D. Reactors are not touched, as the entities remain
// members.
Acad::ErrorStatus AcDbGroup::transfer(unsigned int fromIndex, unsigned int toIndex, unsigned int count) {
    AcDbObjectIdArray ids;
    const unsigned int total = allEntityIds(ids);
    if (fromIndex >= total || count == 0 || fromIndex + count > total || toIndex > total - count)
        return Acad::eOutOfRange;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    AcDbObjectIdArray moved(ids.begin() + fromIndex, ids.begin() + fromIndex + count);
    ids.erase(ids.begin() + fromIndex, ids.begin() + fromIndex + count);
    ids.insert(ids.begin() + toIndex, moved.begin(), moved.end());
    entities_ = ids;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::clear() {
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    // The links are removed while the list still names the entities; after entities_.clear() there
    // would be nothing left to go by.
    for (const AcDbObjectId& id : entities_)
        linkReactor(id, objectId(), false);
    entities_.clear();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::reverse() {
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    // Turns the full list round, erased members included, so they keep their neighbours.
    std::reverse(entities_.begin(), entities_.end());
    return Acad::eOk;
}

// Opens the entities one after another for write, applies the change and closes them. One that
// cannot be opened is passed over, and the result is eOk regardless of the single outcomes. The
// group itself need not be open for write. The change is a plain function pointer, so its lambda
// cannot capture anything, and the value travels as an untyped pointer that the lambda must cast
// back to the type its caller passed.
Acad::ErrorStatus AcDbGroup::forEachEntity(Acad::ErrorStatus (*change)(AcDbEntity*, const void*),
                                           const void* value) {
    AcDbObjectIdArray ids;
    allEntityIds(ids);
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        change(entity, value);
        entity->close();
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::setColorIndex(int index) {
    if (index < 0 || index > 256)
        return Acad::eInvalidInput;
    // The address of the parameter is good for the whole run, since forEachEntity uses it before
    // it returns.
    return forEachEntity(
        [](AcDbEntity* e, const void* v) { return e->setColorIndex(*static_cast<const int*>(v)); }, &index);
}

Acad::ErrorStatus AcDbGroup::setLayer(const ACHAR* layerName) {
    if (!layerName)
        return Acad::eInvalidInput;
    // Here the value is the name pointer itself, not the address of a variable as in
    // setColorIndex, so the cast inside differs.
    return forEachEntity(
        [](AcDbEntity* e, const void* v) { return e->setLayer(static_cast<const ACHAR*>(v)); }, layerName);
}

Acad::ErrorStatus AcDbGroup::setLinetype(const ACHAR* linetypeName) {
    if (!linetypeName)
        return Acad::eInvalidInput;
    return forEachEntity(
        [](AcDbEntity* e, const void* v) { return e->setLinetype(static_cast<const ACHAR*>(v)); },
        linetypeName);
}

Acad::ErrorStatus AcDbGroup::setVisibility(AcDb::Visibility visibility) {
    return forEachEntity(
        [](AcDbEntity* e, const void* v) {
            return e->setVisibility(*static_cast<const AcDb::Visibility*>(v));
        },
        &visibility);
}

// Calls the entities without opening them for write, unlike the property setters above, and skips
// ids that give no entity.
Acad::ErrorStatus AcDbGroup::setHighlight(bool highlight) {
    AcDbObjectIdArray ids;
    allEntityIds(ids);
    for (const AcDbObjectId& id : ids)
        if (auto* entity = objectOf<AcDbEntity>(id))
            highlight ? entity->highlight() : entity->unhighlight();
    return Acad::eOk;
}

// The iterator gets the ids present at this moment, without erased ones. It is made with new, and
// the caller has to delete it.
AcDbGroupIterator* AcDbGroup::newIterator() const {
    AcDbObjectIdArray ids;
    allEntityIds(ids);
    return new AcDbGroupIterator(ids);
}

// ---- filing ---------------------------------------------------------------------------------------------
Acad::ErrorStatus AcDbGroup::dwgOutFields(AcDbDwgFiler* filer) const {
    // The order of base data, description, the two flags and ids is the format itself: dwgInFields
    // reads the same sequence, so a change on one side needs the same on the other. The list is
    // passed on in full, whereas dxfOutFields leaves erased members out.
    AcDbObject::dwgOutFields(filer);
    filer->writeString(description_);
    filer->writeInt16(anonymous_ ? 1 : 0);
    filer->writeInt16(selectable_ ? 1 : 0);
    fileIds(filer, Dwg::HardPointer, entities_);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbGroup::dwgInFields(AcDbDwgFiler* filer) {
    if (AcDbObject::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    std::wstring description;
    // Values are read into locals and taken over together once the filer reports success, so
    // broken data leaves the group as it was.
    int16_t anonymous = 0, selectable = 1;
    AcDbObjectIdArray ids;
    filer->readString(description);
    filer->readInt16(&anonymous);
    filer->readInt16(&selectable);
    readIds(filer, Dwg::HardPointer, ids);
    if (filer->filerStatus() == Acad::eOk) {
        description_ = description, anonymous_ = anonymous != 0, selectable_ = selectable != 0;
        entities_ = ids;
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbGroup::dxfOutFields(AcDbDxfFiler* filer) const {
    AcDbObject::dxfOutFields(filer);
    filer->writeSubclass(L"AcDbGroup");
    filer->writeString(300, description_);
    filer->writeInt16(70, anonymous_ ? 1 : 0);
    filer->writeInt16(71, selectable_ ? 1 : 0);
    // One 340 item for each entity, in group order; the reader rebuilds the order from the
    // sequence of these items.
    for (const AcDbObjectId& id : entities_)
        if (!id.isErased())
            filer->writeObjectId(340, id);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbGroup::dxfInFields(AcDbDxfFiler* filer) {
    if (Acad::ErrorStatus status = AcDbObject::dxfInFields(filer); status != Acad::eOk)
        return status;
    // The subclass marker must come before the group's own data. Without it the error is put on
    // the filer as well as returned, so that whoever checks the filer sees it too.
    if (!filer->atSubclassData(L"AcDbGroup"))
        return filer->setFilerStatus(Acad::eBadDxfSequence), Acad::eBadDxfSequence;
    AcDbDxfFiler::Item item;
    AcDbObjectIdArray ids;
    // Items may come in any order, and codes not named here are passed over. A missing 300, 70 or
    // 71 leaves that member at its present value, while the entity list is replaced even when
    // there is no 340.
    while (filer->readItem(item) == Acad::eOk) {
        if (item.code == 300)
            description_ = item.text;
        else if (item.code == 70)
            anonymous_ = item.integer != 0;
        else if (item.code == 71)
            selectable_ = item.integer != 0;
        else if (item.code == 340)
            ids.push_back(filer->idOf(item));
    }
    entities_ = ids;
    return Acad::eOk;
}
