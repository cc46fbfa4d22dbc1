// Dictionaries (named entries owning their objects), Xrecords (a result-buffer chain), the draw
// order table of a block, and layouts.
#pragma once

#include "db_object.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class AcDbDictionaryIterator;

class AcDbDictionary : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbDictionary)
    AcDbDictionary();
    ~AcDbDictionary() override;

    // Keys compare without regard to case; entries keep their insertion order.
    bool has(const ACHAR* key) const;
    bool has(AcDbObjectId id) const;
    uint32_t numEntries() const { return static_cast<uint32_t>(entries_.size()); }
    Acad::ErrorStatus getAt(const ACHAR* key, AcDbObjectId& id) const;
    template <class T> Acad::ErrorStatus getAt(const ACHAR* key, T*& object, AcDb::OpenMode mode) const {
        AcDbObjectId id;
        object = nullptr;
        Acad::ErrorStatus status = getAt(key, id);
        return status == Acad::eOk ? acdbOpenObject(object, id, mode) : status;
    }
    Acad::ErrorStatus nameAt(AcDbObjectId id, std::wstring& key) const;
    // Needs write access. A new object becomes resident, owned by the dictionary (open for write:
    // close it); an entry of the same key is replaced and its old object erased.
    Acad::ErrorStatus setAt(const ACHAR* key, AcDbObject* object, AcDbObjectId& id);
    // Removes the entry; the object stays (its owner cleared) and its id comes back.
    Acad::ErrorStatus remove(const ACHAR* key);
    Acad::ErrorStatus remove(const ACHAR* key, AcDbObjectId& id);
    Acad::ErrorStatus remove(AcDbObjectId id);
    Acad::ErrorStatus setName(const ACHAR* oldKey, const ACHAR* newKey);
    // Entries in order (erased objects left out).
    std::vector<std::pair<std::wstring, AcDbObjectId>> entries() const;
    // An iterator over the entries as they are now (delete it after use).
    AcDbDictionaryIterator* newIterator() const;

    CADHOST_FILED_FROM_LIST(AcDbDictionary)

private:
    std::vector<std::pair<std::wstring, AcDbObjectId>> entries_;
};

class AcDbDictionaryIterator {
public:
    explicit AcDbDictionaryIterator(std::vector<std::pair<std::wstring, AcDbObjectId>> entries)
        : entries_(std::move(entries)) {}
    bool done() const { return index_ >= entries_.size(); }
    bool next() { return ++index_ < entries_.size(); }
    const ACHAR* name() const { return done() ? nullptr : entries_[index_].first.c_str(); }
    AcDbObjectId objectId() const { return done() ? AcDbObjectId() : entries_[index_].second; }
    template <class T> Acad::ErrorStatus getObject(T*& object, AcDb::OpenMode mode) const {
        object = nullptr;
        return done() ? Acad::eOutOfRange : acdbOpenObject(object, objectId(), mode);
    }

private:
    std::vector<std::pair<std::wstring, AcDbObjectId>> entries_;
    size_t index_ = 0;
};

class AcDbXrecord : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbXrecord)
    AcDbXrecord();
    ~AcDbXrecord() override;
    // A copy of the data (free with acutRelRb); null when empty.
    Acad::ErrorStatus rbChain(resbuf** chain, AcDbDatabase* database = nullptr) const;
    // Replaces the data; group codes must be valid DXF codes (eInvalidInput otherwise, data unchanged).
    Acad::ErrorStatus setFromRbChain(const resbuf& chain, AcDbDatabase* database = nullptr);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    struct Data;

private:
    Data* data_;
};

// The draw order of a block's entities: entities not listed draw in their block order.
class AcDbSortentsTable : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbSortentsTable)
    AcDbObjectId blockId() const { return block_; }
    Acad::ErrorStatus setBlockId(AcDbObjectId block);
    Acad::ErrorStatus moveToTop(const AcDbObjectIdArray& ids);
    Acad::ErrorStatus moveToBottom(const AcDbObjectIdArray& ids);
    // The block's entities in draw order.
    Acad::ErrorStatus getFullDrawOrder(AcDbObjectIdArray& ids) const;
    // `ids` sorted into draw order.
    Acad::ErrorStatus getRelativeDrawOrder(AcDbObjectIdArray& ids) const;

    CADHOST_FILED_FROM_LIST(AcDbSortentsTable)

private:
    AcDbObjectIdArray order_; // the whole draw order once it was changed
    AcDbObjectId block_;
};

class AcDbPlotSettings : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbPlotSettings)
};

class AcDbLayout : public AcDbPlotSettings {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbLayout)
    Acad::ErrorStatus getLayoutName(std::wstring& name) const;
    Acad::ErrorStatus setLayoutName(const ACHAR* name);
    AcDbObjectId getBlockTableRecordId() const { return block_; }
    Acad::ErrorStatus setBlockTableRecordId(AcDbObjectId block);
    int getTabOrder() const { return tabOrder_; }
    void setTabOrder(int order);

    CADHOST_FILED_FROM_LIST(AcDbLayout)

private:
    std::wstring name_;
    AcDbObjectId block_;
    int tabOrder_ = 0;
};
