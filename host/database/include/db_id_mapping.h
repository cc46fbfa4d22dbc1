// Deep clone: the id map of a clone (which object became which, whether it was cloned, whether it
// was asked for or followed, whether its owner is translated), its iterator, and the clone
// contexts and duplicate-record modes. Objects clone through AcDbObject::deepClone and wblockClone
// (db_object.h); databases through deepCloneObjects and wblockCloneObjects (db_database.h).
#pragma once

#include "db_ids.h"
#include "host_status.h"
#include "rx_object.h"

#include <memory>

class AcDbDatabase;

namespace AcDb {
// Why objects are cloned.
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
// What a clone into another drawing does with a symbol-table record or dictionary entry whose name
// the destination holds already.
enum DuplicateRecordCloning : int {
    kDrcNotApplicable = 0,
    kDrcIgnore = 1,         // the destination's record stays and the clone's references go to it
    kDrcReplace = 2,        // the clone takes the record's place
    kDrcXrefMangleName = 3, // the clone is named "source$0$name"
    kDrcMangleName = 4,     // the clone is named "$0$name" ("$1$name", ... when taken)
    kDrcUnmangleName = 5,   // the clone keeps the name left of "$0$" when free, else as kDrcMangleName
};
} // namespace AcDb

// One entry of the map: the source object (key), the object that stands for it in the destination
// (value), whether the value is a clone (else an existing object the key's references go to), whether
// the key was asked for (primary) or cloned because another object owns or refers to it, and whether
// the value's owner is translated.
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
    void setIsCloned(bool isCloned) { cloned_ = isCloned; }
    void setIsPrimary(bool isPrimary) { primary_ = isPrimary; }
    void setIsOwnerXlated(bool isOwnerXlated) { ownerXlated_ = isOwnerXlated; }

private:
    AcDbObjectId key_;
    AcDbObjectId value_;
    bool cloned_ = false;
    bool primary_ = false;
    bool ownerXlated_ = true;
};

class AcDbIdMapping : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbIdMapping)

    AcDbIdMapping();
    // A map for clones of the given kind (deepCloneObjects and wblockCloneObjects keep it).
    explicit AcDbIdMapping(AcDb::DeepCloneType context);
    ~AcDbIdMapping() override;
    AcDbIdMapping(const AcDbIdMapping&) = delete;
    AcDbIdMapping& operator=(const AcDbIdMapping&) = delete;

    // Adds or replaces the entry of the pair's key.
    Acad::ErrorStatus assign(const AcDbIdPair& pair);
    // Fills the pair of `pair.key()`; false when the map has none.
    bool compute(AcDbIdPair& pair) const;
    // Changes the entry of the pair's key; false when the map has none.
    bool change(const AcDbIdPair& pair);
    bool del(AcDbObjectId key);
    int numEntries() const;

    Acad::ErrorStatus destDb(AcDbDatabase*& database) const;
    Acad::ErrorStatus setDestDb(AcDbDatabase* database);
    Acad::ErrorStatus origDb(AcDbDatabase*& database) const;
    void setOrigDb(AcDbDatabase* database);
    AcDb::DeepCloneType deepCloneContext() const;
    void setDeepCloneContext(AcDb::DeepCloneType context);
    AcDb::DuplicateRecordCloning duplicateRecordCloning() const;
    void setDuplicateRecordCloning(AcDb::DuplicateRecordCloning drc);

    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

// Walks a map's entries in the order they were made.
class AcDbIdMappingIter : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbIdMappingIter)

    explicit AcDbIdMappingIter(const AcDbIdMapping& map);
    Acad::ErrorStatus iterateOn(const AcDbIdMapping& map);
    void start();
    bool getMap(AcDbIdPair& pair);
    bool next();
    bool done();

private:
    const AcDbIdMapping* map_;
    int index_ = 0;
};
