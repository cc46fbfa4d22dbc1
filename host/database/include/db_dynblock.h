// Dynamic blocks: a block definition with named properties (parameters) whose values each reference
// may change. This host keeps the properties of a definition as data of the definition (an Xrecord
// "CADHOST_DYNAMIC_BLOCK" in its extension dictionary: per property its name, description, read-only
// flag, kind, default value and allowed values) and a reference's own values with the reference (an
// Xrecord "CADHOST_DYNAMIC_VALUES": the dynamic definition and the values that differ). A reference
// whose values were changed uses an anonymous copy of the definition ("*U" and a number), as the host
// makes for each changed reference. The properties change no geometry here. Dynamic-block data of
// other kinds (the evaluation graphs other programs write) is not read, and kept as it was read. Not
// part of db_all.h: include it where dynamic blocks are used.
#pragma once

#include "db_ids.h"

#include <string>
#include <vector>

class AcDbBlockReference;

namespace AcDb {
// The kinds of value of a dynamic block property (DXF group codes of the value).
enum DwgDataType : short { kDwgNull = 0, kDwgText = 1, kDwgReal = 40, kDwgInt16 = 70, kDwgInt32 = 90 };
} // namespace AcDb

// One value of a dynamic block property.
class AcDbEvalVariant {
public:
    AcDbEvalVariant() = default;
    explicit AcDbEvalVariant(const ACHAR* text) : type_(AcDb::kDwgText), text_(text ? text : L"") {}
    explicit AcDbEvalVariant(double real) : type_(AcDb::kDwgReal), real_(real) {}
    explicit AcDbEvalVariant(short integer) : type_(AcDb::kDwgInt16), integer_(integer) {}
    explicit AcDbEvalVariant(int32_t integer) : type_(AcDb::kDwgInt32), integer_(integer) {}
    AcDb::DwgDataType getType() const { return type_; }
    bool isNull() const { return type_ == AcDb::kDwgNull; }
    const ACHAR* text() const { return text_.c_str(); }
    double real() const { return real_; }
    int32_t integer() const { return integer_; }
    // The value as text (reals in the shortest form that reads back).
    std::wstring toString() const;
    bool operator==(const AcDbEvalVariant& other) const;

private:
    AcDb::DwgDataType type_ = AcDb::kDwgNull;
    std::wstring text_;
    double real_ = 0;
    int32_t integer_ = 0;
};
using AcDbEvalVariantArray = std::vector<AcDbEvalVariant>;

// What a dynamic block defines for one property.
struct AcDbDynBlockPropertyDefinition {
    std::wstring name, description;
    AcDbEvalVariant defaultValue; // its kind is the property's kind
    AcDbEvalVariantArray allowed; // empty: any value of the kind
    bool readOnly = false;
};

// The dynamic side of a block definition.
class AcDbDynBlockTableRecord {
public:
    explicit AcDbDynBlockTableRecord(AcDbObjectId block) : block_(block) {}
    // The block has dynamic properties.
    bool isDynamicBlock() const;
    static bool isDynamicBlock(AcDbObjectId block);
    AcDbObjectId blockTableRecordId() const { return block_; }
    // The properties defined, in order (empty for a block that is not dynamic).
    std::vector<AcDbDynBlockPropertyDefinition> properties() const;
    // Adds or replaces (by name, case-insensitive) a property: eInvalidInput for an empty or blank
    // name, a null default, or allowed values of another kind or without the default among them;
    // eNotApplicable for a layout or an anonymous block; eWasOpenForWrite when the block is open.
    Acad::ErrorStatus setProperty(const AcDbDynBlockPropertyDefinition& property);
    // The anonymous blocks made for the references of this block whose values changed.
    Acad::ErrorStatus getAnonymousBlockIds(AcDbObjectIdArray& ids) const;

private:
    AcDbObjectId block_;
};

// One property of one dynamic block reference.
class AcDbDynBlockReferenceProperty {
public:
    AcDbDynBlockReferenceProperty() = default;
    const ACHAR* propertyName() const { return definition_.name.c_str(); }
    const ACHAR* description() const { return definition_.description.c_str(); }
    bool readOnly() const { return definition_.readOnly; }
    AcDb::DwgDataType propertyType() const { return definition_.defaultValue.getType(); }
    AcDbEvalVariant value() const { return value_; }
    // An integer of either width fits an integer property. eNotApplicable for a read-only property,
    // eInvalidInput for a value of another kind or not among the allowed values; the reference
    // (closed) changes to an anonymous copy of its block when it used the definition itself.
    Acad::ErrorStatus setValue(const AcDbEvalVariant& value);
    Acad::ErrorStatus getAllowedValues(AcDbEvalVariantArray& values) const;
    AcDbObjectId blockId() const { return reference_; }

private:
    friend class AcDbDynBlockReference;
    AcDbObjectId reference_;
    AcDbDynBlockPropertyDefinition definition_;
    AcDbEvalVariant value_;
};
using AcDbDynBlockReferencePropertyArray = std::vector<AcDbDynBlockReferenceProperty>;

// A block reference seen as a reference to a dynamic block (the reference need not be open; its
// functions open it for the call).
class AcDbDynBlockReference {
public:
    explicit AcDbDynBlockReference(AcDbObjectId reference) : reference_(reference) {}
    explicit AcDbDynBlockReference(const AcDbBlockReference* reference);
    bool isDynamicBlock() const;
    AcDbObjectId blockId() const { return reference_; }
    // The dynamic block definition: the block the reference uses or, for an anonymous copy, the
    // block it was made from; null for a reference to a block that is not dynamic.
    AcDbObjectId dynamicBlockTableRecord() const;
    // The anonymous copy the reference uses, or null.
    AcDbObjectId anonymousBlockTableRecord() const;
    // The properties with the reference's values (the defaults where it has none).
    void getBlockProperties(AcDbDynBlockReferencePropertyArray& properties) const;
    // Back to the definition and its defaults.
    Acad::ErrorStatus resetBlock();

private:
    AcDbObjectId reference_;
};
