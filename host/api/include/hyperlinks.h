// Hyperlinks of entities: each entity may carry a list of hyperlinks (a target, a description and a
// location inside the target), kept in the entity's extended data of the application "PE_URL", so
// they are saved and read with the drawing. Applications reach them through the protocol extension
// AcDbEntityHyperlinkPE of the entity's class (every entity class has it).
#pragma once

#include "db_all.h"

#include <memory>
#include <string>
#include <vector>

class AcDbHyperlink {
public:
    const ACHAR* name() const { return name_.c_str(); }
    void setName(const ACHAR* name) { name_ = name ? name : L""; }
    const ACHAR* description() const { return description_.c_str(); }
    void setDescription(const ACHAR* text) { description_ = text ? text : L""; }
    const ACHAR* subLocation() const { return subLocation_.c_str(); }
    void setSubLocation(const ACHAR* location) { subLocation_ = location ? location : L""; }

private:
    std::wstring name_, description_, subLocation_;
};

class AcDbHyperlinkCollection {
public:
    void addTail(const ACHAR* name, const ACHAR* description, const ACHAR* subLocation = nullptr);
    int count() const { return static_cast<int>(items_.size()); }
    // Null for an index out of range.
    AcDbHyperlink* item(int index) const;
    void removeAll() { items_.clear(); }

private:
    std::vector<std::unique_ptr<AcDbHyperlink>> items_;
};

class AcDbEntityHyperlinkPE : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbEntityHyperlinkPE)
    // A new collection (the caller's to delete) of the object's hyperlinks, the first only with
    // `oneOnly`. Block references do not add those of the block's entities here (the nested walk is
    // not modelled). eNullObjectPointer for a null object.
    virtual Acad::ErrorStatus getHyperlinkCollection(AcDbObject* object, AcDbHyperlinkCollection*& collection,
                                                     bool oneOnly = false, bool ignoreBlockDefinition = true);
    virtual Acad::ErrorStatus getHyperlinkCount(AcDbObject* object, unsigned int& count, bool oneOnly = false,
                                                bool ignoreBlockDefinition = true);
    // Replaces the object's hyperlinks (open for write); an empty or null collection removes them.
    virtual Acad::ErrorStatus setHyperlinkCollection(AcDbObject* object, AcDbHyperlinkCollection* collection);
};
