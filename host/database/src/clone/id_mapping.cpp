// The id map of a deep clone and its iterator.
#include "clone/clone_internal.h"

// Keeps the pairs of a deep clone in a list, in the order their keys were first assigned, beside
// an index from each key's stub to the pair's position in that list. assign, change and del keep
// the two in step, so a lookup goes through the index and then straight to the pair. The iterator
// holds just a pointer to the map and a position in the list, so the map must outlive it.
CADHOST_RX_DEFINE_MEMBERS(AcDbIdMapping)
CADHOST_RX_DEFINE_MEMBERS(AcDbIdMappingIter)

AcDbIdMapping::AcDbIdMapping() : impl_(std::make_unique<Impl>()) {}
AcDbIdMapping::AcDbIdMapping(AcDb::DeepCloneType context) : AcDbIdMapping() {
    setDeepCloneContext(context);
}
AcDbIdMapping::~AcDbIdMapping() = default;

Acad::ErrorStatus AcDbIdMapping::assign(const AcDbIdPair& pair) {
    if (pair.key().isNull())
        return Acad::eNullObjectId;
    // The list's size is read before the push, so it is the slot the new pair will take. A key
    // already present keeps its old position and has its pair replaced there.
    auto [it, fresh] = impl_->index.try_emplace(pair.key().stub(), impl_->pairs.size());
    if (fresh)
        impl_->pairs.push_back(pair);
    else
        impl_->pairs[it->second] = pair;
    return Acad::eOk;
}

// The pair is both input and output: its key is looked up, and on a miss it is left untouched.
bool AcDbIdMapping::compute(AcDbIdPair& pair) const {
    auto it = impl_->index.find(pair.key().stub());
    if (it == impl_->index.end())
        return false;
    pair = impl_->pairs[it->second];
    return true;
}

bool AcDbIdMapping::change(const AcDbIdPair& pair) {
    auto it = impl_->index.find(pair.key().stub());
    if (it == impl_->index.end())
        return false;
    impl_->pairs[it->second] = pair;
    return true;
}

bool AcDbIdMapping::del(AcDbObjectId key) {
    auto it = impl_->index.find(key.stub());
    if (it == impl_->index.end())
        return false;
    const size_t at = it->second;
    impl_->pairs.erase(impl_->pairs.begin() + static_cast<std::ptrdiff_t>(at));
    impl_->index.erase(it);
    // Erasing from the list moves the later pairs down one, so their index entries must follow:
    // with four pairs and position 1 deleted, 2 and 3 become 1 and 2.
    for (auto& entry : impl_->index)
        if (entry.second > at)
            --entry.second;
    return true;
}

int AcDbIdMapping::numEntries() const {
    return static_cast<int>(impl_->pairs.size());
}

Acad::ErrorStatus AcDbIdMapping::destDb(AcDbDatabase*& database) const {
    database = impl_->dest;
    return database ? Acad::eOk : Acad::eNullObjectPointer;
}
Acad::ErrorStatus AcDbIdMapping::setDestDb(AcDbDatabase* database) {
    // A null destination is refused and the earlier one stays, while setOrigDb takes null.
    if (!database)
        return Acad::eNullObjectPointer;
    impl_->dest = database;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbIdMapping::origDb(AcDbDatabase*& database) const {
    database = impl_->orig;
    return database ? Acad::eOk : Acad::eNullObjectPointer;
}
void AcDbIdMapping::setOrigDb(AcDbDatabase* database) {
    impl_->orig = database;
}
AcDb::DeepCloneType AcDbIdMapping::deepCloneContext() const {
    return impl_->context;
}
void AcDbIdMapping::setDeepCloneContext(AcDb::DeepCloneType context) {
    impl_->context = context;
    impl_->contextSet = true;
}
AcDb::DuplicateRecordCloning AcDbIdMapping::duplicateRecordCloning() const {
    return impl_->drc;
}
void AcDbIdMapping::setDuplicateRecordCloning(AcDb::DuplicateRecordCloning drc) {
    impl_->drc = drc;
}

AcDbIdMappingIter::AcDbIdMappingIter(const AcDbIdMapping& map) : map_(&map) {}
Acad::ErrorStatus AcDbIdMappingIter::iterateOn(const AcDbIdMapping& map) {
    map_ = &map;
    index_ = 0;
    return Acad::eOk;
}
void AcDbIdMappingIter::start() {
    index_ = 0;
}
bool AcDbIdMappingIter::getMap(AcDbIdPair& pair) {
    if (done())
        return false;
    pair = map_->impl()->pairs[static_cast<size_t>(index_)];
    return true;
}
bool AcDbIdMappingIter::next() {
    if (done())
        return false;
    ++index_;
    // False once the step has passed the last pair, so the result tells whether getMap has a pair
    // to read.
    return !done();
}
bool AcDbIdMappingIter::done() {
    return index_ >= map_->numEntries();
}
