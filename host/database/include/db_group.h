// Groups: named, ordered sets of entities of one drawing, kept in the drawing's group dictionary
// ("ACAD_GROUP" of the named-objects dictionary, AcDbDatabase::getGroupDictionary). A group is a
// persistent reactor of each of its entities; erased entities stay listed and are skipped.
#pragma once

#include "db_object.h"

#include <string>

class AcDbGroupIterator;

class AcDbGroup : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbGroup)
    AcDbGroup() = default;
    explicit AcDbGroup(const ACHAR* description, bool selectable = true);

    const ACHAR* description() const { return description_.c_str(); }
    Acad::ErrorStatus setDescription(const ACHAR* description);
    bool isSelectable() const { return selectable_; }
    Acad::ErrorStatus setSelectable(bool selectable);
    // The group's key in the group dictionary (empty when it is in none).
    std::wstring name() const;
    Acad::ErrorStatus getName(std::wstring& name) const;
    // Renames the group in its dictionary (a valid symbol name not used by another group).
    Acad::ErrorStatus setName(const ACHAR* name);
    // An anonymous group's name is "*A" with a number (the host names it when it is added).
    bool isAnonymous() const { return anonymous_; }
    Acad::ErrorStatus setAnonymous();
    bool isNotAccessible() const { return false; }

    // The entities: they must be entities of the group's drawing (the group in a database, open for
    // write), each once (eDuplicateKey otherwise); erased entities are not counted nor listed.
    unsigned int numEntities() const;
    unsigned int allEntityIds(AcDbObjectIdArray& ids) const;
    Acad::ErrorStatus getIndex(AcDbObjectId id, unsigned int& index) const;
    bool has(const AcDbEntity* entity) const;
    Acad::ErrorStatus append(AcDbObjectId id);
    Acad::ErrorStatus append(const AcDbObjectIdArray& ids);
    Acad::ErrorStatus prepend(AcDbObjectId id);
    Acad::ErrorStatus insertAt(unsigned int index, AcDbObjectId id);
    Acad::ErrorStatus remove(AcDbObjectId id);
    Acad::ErrorStatus removeAt(unsigned int index);
    Acad::ErrorStatus replace(AcDbObjectId oldId, AcDbObjectId newId);
    // Moves `count` entities from `fromIndex` to start at `toIndex` (of the list without them).
    Acad::ErrorStatus transfer(unsigned int fromIndex, unsigned int toIndex, unsigned int count);
    Acad::ErrorStatus clear();
    Acad::ErrorStatus reverse();
    // Properties of every entity of the group (each opened for write; ones that cannot be are skipped).
    Acad::ErrorStatus setColorIndex(int index);
    Acad::ErrorStatus setLayer(const ACHAR* layerName);
    Acad::ErrorStatus setLinetype(const ACHAR* linetypeName);
    Acad::ErrorStatus setVisibility(AcDb::Visibility visibility);
    Acad::ErrorStatus setHighlight(bool highlight);
    // The entities in order (delete the iterator).
    AcDbGroupIterator* newIterator() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    Acad::ErrorStatus canTake(AcDbObjectId id) const;
    Acad::ErrorStatus insertChecked(size_t index, AcDbObjectId id);
    Acad::ErrorStatus forEachEntity(Acad::ErrorStatus (*change)(AcDbEntity*, const void*), const void* value);

    std::wstring description_;
    bool selectable_ = true, anonymous_ = false;
    AcDbObjectIdArray entities_;
};

class AcDbGroupIterator {
public:
    explicit AcDbGroupIterator(AcDbObjectIdArray ids) : ids_(std::move(ids)) {}
    bool done() const { return index_ >= ids_.size(); }
    bool next() { return ++index_ < ids_.size(); }
    AcDbObjectId objectId() const { return done() ? AcDbObjectId() : ids_[index_]; }
    template <class T> Acad::ErrorStatus getObject(T*& object, AcDb::OpenMode mode) const {
        object = nullptr;
        return done() ? Acad::eOutOfRange : acdbOpenObject(object, objectId(), mode);
    }

private:
    AcDbObjectIdArray ids_;
    size_t index_ = 0;
};
