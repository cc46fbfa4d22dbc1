// The map of a deep clone: which object each cloned object became. The host's deep clone of whole
// selections (with id translation and its reactors) comes later; objects clone themselves through
// their deepClone and wblockClone steps into a mapping already.
#pragma once

#include "db_ids.h"

#include <vector>

namespace AcDb {
// What a deep clone is for.
enum DeepCloneType : int {
    kDcCopy = 0,
    kDcExplode = 1,
    kDcBlock = 2,
    kDcXrefBind = 3,
    kDcSymTableMerge = 4,
    kDcInsert = 6,
    kDcWblock = 7,
    kDcObjects = 8,
    kDcXrefInsert = 9,
    kDcInsertCopy = 10,
    kDcWblkObjects = 11,
};
} // namespace AcDb

// An original's id and its clone's.
class AcDbIdPair {
public:
    AcDbIdPair() = default;
    AcDbIdPair(AcDbObjectId key, AcDbObjectId value, bool isCloned, bool isPrimary = false,
               bool isOwnerXlated = true)
        : key_(key), value_(value), cloned_(isCloned), primary_(isPrimary), ownerXlated_(isOwnerXlated) {}
    AcDbObjectId key() const { return key_; }
    AcDbObjectId value() const { return value_; }
    bool isCloned() const { return cloned_; }
    bool isPrimary() const { return primary_; }
    bool isOwnerXlated() const { return ownerXlated_; }
    void setKey(AcDbObjectId key) { key_ = key; }
    void setValue(AcDbObjectId value) { value_ = value; }
    void setIsCloned(bool cloned) { cloned_ = cloned; }
    void setIsPrimary(bool primary) { primary_ = primary; }
    void setIsOwnerXlated(bool xlated) { ownerXlated_ = xlated; }

private:
    AcDbObjectId key_, value_;
    bool cloned_ = false, primary_ = false, ownerXlated_ = true;
};

class AcDbIdMapping {
public:
    explicit AcDbIdMapping(AcDb::DeepCloneType context = AcDb::kDcCopy) : context_(context) {}
    AcDb::DeepCloneType deepCloneContext() const { return context_; }
    AcDbDatabase* origDb() const { return origDb_; }
    AcDbDatabase* destDb() const { return destDb_; }
    void setOrigDb(AcDbDatabase* database) { origDb_ = database; }
    void setDestDb(AcDbDatabase* database) { destDb_ = database; }
    // Adds the pair, or replaces the pair of the same key.
    void assign(const AcDbIdPair& pair);
    // Fills the pair of `pair.key()`; false when the key was not cloned.
    bool compute(AcDbIdPair& pair) const;
    bool del(AcDbObjectId key);
    const std::vector<AcDbIdPair>& pairs() const { return pairs_; }

private:
    AcDb::DeepCloneType context_;
    AcDbDatabase* origDb_ = nullptr;
    AcDbDatabase* destDb_ = nullptr;
    std::vector<AcDbIdPair> pairs_;
};
