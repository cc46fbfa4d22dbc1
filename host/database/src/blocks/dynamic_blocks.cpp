// Dynamic blocks: the properties of a definition and the values of its references, kept as Xrecords
// in the extension dictionaries of the block and of the reference (db_dynblock.h).
#include "db_dynblock.h"

#include "blocks/anonymous_blocks.h"
#include "db_internal.h"

#include <cmath>
#include <cwchar>
#include <map>
#include <memory>
#include <sstream>

using namespace cadhost::db;

namespace {

// Stored data is found again by these two keys: the property list on a block, the chosen values on
// a reference. Under a changed key, blocks already in drawings would read as not dynamic and their
// references as holding no values.
constexpr const ACHAR* kDynamicDefinitionKey = L"CADHOST_DYNAMIC_BLOCK";
constexpr const ACHAR* kDynamicValuesKey = L"CADHOST_DYNAMIC_VALUES";
// Groups of the records besides the values (whose code is their kind).
constexpr int kNameCode = 300, kDescriptionCode = 301, kReadOnlyCode = 290, kAllowedCountCode = 91,
              kDefinitionCode = 340;

// Builds a result-buffer chain in order and owns it until the end of its scope, so whoever
// receives `head` must be done with it by then. It must not be copied: a second owner would
// release the same buffers again, and the copied `tail` would still point into the first object or
// its chain.
struct RbChain {
    resbuf* head = nullptr;
    // The link the next buffer goes into: `head` while the chain is empty, later the `rbnext` of
    // the last buffer. Appending therefore needs no case for the first one.
    resbuf** tail = &head;
    ~RbChain() { acutRelRb(head); }
    // The new buffer is already linked when it is returned; the caller only fills in its value and
    // does not release it.
    resbuf* add(int code) {
        resbuf* rb = acutNewRb(code);
        *tail = rb;
        tail = &rb->rbnext;
        return rb;
    }
    void text(int code, const std::wstring& value) {
        // The text is duplicated because acutRelRb frees the strings of a chain along with its
        // buffers.
        add(code)->resval.rstring = acutNewString(value.c_str());
    }
    // The kind of the value is used as its group code, so no separate type is stored. A further
    // kind would have to be added here, in isValueCode and in valueOf to survive a save and a
    // read.
    void value(const AcDbEvalVariant& v) {
        switch (v.getType()) {
        case AcDb::kDwgText:
            text(AcDb::kDwgText, v.text());
            break;
        case AcDb::kDwgReal:
            add(AcDb::kDwgReal)->resval.rreal = v.real();
            break;
        case AcDb::kDwgInt16:
            add(AcDb::kDwgInt16)->resval.rint = static_cast<short>(v.integer());
            break;
        case AcDb::kDwgInt32:
            add(AcDb::kDwgInt32)->resval.rlong = v.integer();
            break;
        // A null value leaves no group. When read back, a name with nothing after it is dropped by
        // definitionsOf and gives no entry in valuesOf.
        case AcDb::kDwgNull:
            break;
        }
    }
};

bool isValueCode(int code) {
    return code == AcDb::kDwgText || code == AcDb::kDwgReal || code == AcDb::kDwgInt16 ||
           code == AcDb::kDwgInt32;
}
AcDbEvalVariant valueOf(const resbuf* rb) {
    switch (rb->restype) {
    case AcDb::kDwgText:
        return AcDbEvalVariant(rb->resval.rstring);
    case AcDb::kDwgReal:
        return AcDbEvalVariant(rb->resval.rreal);
    case AcDb::kDwgInt16:
        return AcDbEvalVariant(rb->resval.rint);
    case AcDb::kDwgInt32:
        return AcDbEvalVariant(static_cast<int32_t>(rb->resval.rlong));
    default:
        // Not reached by the readers below, which ask isValueCode first.
        return {};
    }
}

// The data of the record `key` in the extension dictionary of `owner` (null when there is none).
resbuf* recordOf(AcDbObjectId owner, const ACHAR* key) {
    // Any link may be absent: the object, its extension dictionary, the entry, or a record that is
    // erased or not readable. Each gives null, which the readers take as an empty list rather than
    // as an error.
    auto* object = objectOf<AcDbObject>(owner);
    auto* dictionary = object ? objectOf<AcDbDictionary>(object->extensionDictionary()) : nullptr;
    AcDbObjectId id;
    if (!dictionary || dictionary->getAt(key, id) != Acad::eOk)
        return nullptr;
    auto* record = objectOf<AcDbXrecord>(id);
    resbuf* chain = nullptr;
    if (!record || id.isErased() || record->rbChain(&chain) != Acad::eOk)
        return nullptr;
    return chain;
}
using ChainPtr = std::unique_ptr<resbuf, int (*)(resbuf*)>;
// Takes over the chain recordOf returns and releases it when the reader is done.
ChainPtr chainOf(AcDbObjectId owner, const ACHAR* key) {
    return ChainPtr(recordOf(owner, key), acutRelRb);
}

// Replaces the record `key` of an object open for write (null data removes it).
Acad::ErrorStatus setRecord(AcDbObject* object, const ACHAR* key, const resbuf* data) {
    // Without a dictionary there is nothing to remove, so a removal succeeds at once and does not
    // leave an empty dictionary behind.
    if (object->extensionDictionary().isNull()) {
        if (!data)
            return Acad::eOk;
        if (Acad::ErrorStatus s = object->createExtensionDictionary(); s != Acad::eOk)
            return s;
    }
    AcDbDictionary* dictionary = nullptr;
    if (Acad::ErrorStatus s = acdbOpenObject(dictionary, object->extensionDictionary(), AcDb::kForWrite);
        s != Acad::eOk)
        return s;
    AcDbObjectId id;
    Acad::ErrorStatus s = Acad::eOk;
    // A key that is absent leaves the status at eOk, so removing a record twice is no error.
    if (!data) {
        if (dictionary->getAt(key, id) == Acad::eOk)
            s = dictionary->remove(key);
        if (s == Acad::eOk && !id.isNull()) {
            AcDbObject* old = nullptr;
            if (acdbOpenObject(old, id, AcDb::kForWrite) == Acad::eOk) {
                old->erase();
                old->close();
            }
        }
    } else if (dictionary->getAt(key, id) == Acad::eOk) {
        // An existing record is refilled in place and so keeps its id and handle.
        AcDbXrecord* record = nullptr;
        s = acdbOpenObject(record, id, AcDb::kForWrite);
        if (s == Acad::eOk) {
            s = record->setFromRbChain(*data);
            record->close();
        }
    } else {
        // The record joins the dictionary before it is filled. Once setAt succeeds the drawing
        // owns it and it may only be closed; if setAt fails it is still ours and has to be
        // deleted.
        auto* record = new AcDbXrecord;
        s = dictionary->setAt(key, record, id);
        if (s == Acad::eOk) {
            s = record->setFromRbChain(*data);
            record->close();
        } else {
            delete record;
        }
    }
    dictionary->close();
    return s;
}

// Reads the flat chain setProperty writes: a name group starts a property, and the groups up to
// the next name belong to it.
std::vector<AcDbDynBlockPropertyDefinition> definitionsOf(AcDbObjectId block) {
    std::vector<AcDbDynBlockPropertyDefinition> properties;
    ChainPtr chain = chainOf(block, kDynamicDefinitionKey);
    // How many of the coming values are allowed values; with none left, a value is the default.
    // For name, 10.0, count 2, 10.0, 20.0 the first 10.0 becomes the default, the count sets this
    // to 2, and the last two values go to `allowed`.
    int allowedLeft = 0;
    for (const resbuf* rb = chain.get(); rb; rb = rb->rbnext) {
        if (rb->restype == kNameCode) {
            properties.push_back({});
            properties.back().name = rb->resval.rstring ? rb->resval.rstring : L"";
            // A count larger than the values that followed it must not take the next property's
            // default as an allowed value.
            allowedLeft = 0;
            continue;
        }
        // Groups before the first name have no property to go to.
        if (properties.empty())
            continue;
        AcDbDynBlockPropertyDefinition& p = properties.back();
        if (rb->restype == kDescriptionCode && rb->resval.rstring)
            p.description = rb->resval.rstring;
        else if (rb->restype == kReadOnlyCode)
            p.readOnly = rb->resval.rint != 0;
        else if (rb->restype == kAllowedCountCode)
            allowedLeft = rb->resval.rlong > 0 ? rb->resval.rlong : 0;
        else if (isValueCode(rb->restype) && allowedLeft > 0) {
            p.allowed.push_back(valueOf(rb));
            --allowedLeft;
        } else if (isValueCode(rb->restype))
            p.defaultValue = valueOf(rb);
    }
    // A property whose value could not be read is not offered.
    std::erase_if(properties, [](const AcDbDynBlockPropertyDefinition& p) {
        return p.name.empty() || p.defaultValue.isNull();
    });
    // An empty list is what makes a block count as not dynamic, so a record with no usable
    // property has the same effect as no record.
    return properties;
}

// A reference's own values: its dynamic definition and the values by property name.
struct ReferenceValues {
    // Kept with the values because a reference with values of its own shows an anonymous copy, and
    // nothing else read here leads from that copy back to the definition.
    AcDbObjectId definition;
    std::map<std::wstring, AcDbEvalVariant> values;
};
// Names are kept in the case they were stored in. The map tells case apart, so callers compare its
// keys with sameName instead of looking a name up.
ReferenceValues valuesOf(AcDbObjectId reference) {
    ReferenceValues out;
    ChainPtr chain = chainOf(reference, kDynamicValuesKey);
    std::wstring name;
    for (const resbuf* rb = chain.get(); rb; rb = rb->rbnext) {
        if (rb->restype == kDefinitionCode)
            acdbGetObjectId(out.definition, rb->resval.rlname);
        else if (rb->restype == kNameCode)
            name = rb->resval.rstring ? rb->resval.rstring : L"";
        else if (isValueCode(rb->restype) && !name.empty())
            out.values[name] = valueOf(rb);
    }
    return out;
}

bool sameName(const std::wstring& a, const std::wstring& b) {
    return cadhost::detail::upper(a) == cadhost::detail::upper(b);
}
// Whether a value can be given to a property of this kind without loss. The integer 40000 fits a
// 32-bit property but not a 16-bit one; a real 5.0 fits neither, and an integer 5 does not fit a
// real property.
bool fits(AcDb::DwgDataType kind, const AcDbEvalVariant& value) {
    const bool integer = value.getType() == AcDb::kDwgInt16 || value.getType() == AcDb::kDwgInt32;
    if (kind == AcDb::kDwgInt16)
        return integer && value.integer() >= -32768 && value.integer() <= 32767;
    if (kind == AcDb::kDwgInt32)
        return integer;
    return value.getType() == kind;
}
// The value in the property's own kind (integers of either width).
AcDbEvalVariant asKind(AcDb::DwgDataType kind, const AcDbEvalVariant& value) {
    // Call this only after fits has agreed: the cast would turn 40000 into -25536.
    if (kind == AcDb::kDwgInt16)
        return AcDbEvalVariant(static_cast<short>(value.integer()));
    if (kind == AcDb::kDwgInt32)
        return AcDbEvalVariant(value.integer());
    return value;
}

// A new anonymous block "*U" and the first free number, with a copy of the entities of `definition`.
AcDbObjectId anonymousCopyOf(AcDbDatabase* db, AcDbObjectId definition) {
    // A null id stands for every failure here; setValue turns it into an error status.
    auto* source = objectOf<AcDbBlockTableRecord>(definition);
    const AcDbObjectId id = source ? newAnonymousBlock(db, L"*U") : AcDbObjectId();
    AcDbBlockTableRecord* record = nullptr;
    if (id.isNull() || acdbOpenObject(record, id, AcDb::kForWrite) != Acad::eOk)
        return {};
    // The entities are cloned with their coordinates as they are, so the copy needs the same base
    // point or the reference would appear shifted.
    record->setOrigin(source->origin());
    // Closed before the cloning, which opens the same block for write as the owner of the clones.
    record->close();
    AcDbObjectIdArray entities;
    // Erased entities are left out because one source that cannot be opened makes the whole clone
    // fail, and its clones are then taken back.
    for (const AcDbObjectId& entity : source->entityIds())
        if (!entity.isErased())
            entities.push_back(entity);
    AcDbIdMapping map;
    // An empty definition needs no cloning and gives an empty block, which is a valid result.
    if (!entities.empty() && db->deepCloneObjects(entities, id, map) != Acad::eOk)
        return {};
    return id;
}

// A reference opened for write for one change: through its drawing's transaction when a transaction
// holds it (callers read references through their transactions), else opened here and closed again.
class ReferenceForWrite {
public:
    explicit ReferenceForWrite(AcDbObjectId id) {
        // The direct open is tried first. Its result stands unless it failed and a transaction
        // holds the reference (`txMode` not negative); only then is the transaction asked.
        status_ = acdbOpenObject(reference_, id, AcDb::kForWrite);
        auto* held = objectOf<AcDbBlockReference>(id);
        AcDbTransactionManager* transactions = id.database() ? id.database()->transactionManager() : nullptr;
        if (status_ == Acad::eOk || !held || held->impl()->txMode < 0 || !transactions)
            return;
        AcDbObject* object = nullptr;
        status_ = transactions->getObject(object, id, AcDb::kForWrite);
        reference_ = status_ == Acad::eOk ? AcDbBlockReference::cast(object) : nullptr;
        // What the transaction hands out is closed by the transaction, so the destructor must
        // leave it open.
        inTransaction_ = true;
    }
    ~ReferenceForWrite() {
        if (reference_ && !inTransaction_)
            reference_->close();
    }
    // Two copies would both close the same reference.
    ReferenceForWrite(const ReferenceForWrite&) = delete;
    ReferenceForWrite& operator=(const ReferenceForWrite&) = delete;
    Acad::ErrorStatus status() const { return reference_ ? Acad::eOk : status_; }
    AcDbBlockReference* operator->() const { return reference_; }
    AcDbBlockReference* get() const { return reference_; }

private:
    AcDbBlockReference* reference_ = nullptr;
    Acad::ErrorStatus status_ = Acad::eOk;
    bool inTransaction_ = false;
};

// With no values left the whole record goes, the definition's id included. The reference must by
// then show the definition itself, since its own block is all that identifies it afterwards.
Acad::ErrorStatus writeValues(AcDbBlockReference* reference, const ReferenceValues& values) {
    if (values.values.empty())
        return setRecord(reference, kDynamicValuesKey, nullptr);
    RbChain chain;
    acdbGetAdsName(chain.add(kDefinitionCode)->resval.rlname, values.definition);
    for (const auto& [name, value] : values.values) {
        chain.text(kNameCode, name);
        chain.value(value);
    }
    return setRecord(reference, kDynamicValuesKey, chain.head);
}

} // namespace

// ---- values ------------------------------------------------------------------------------------------

std::wstring AcDbEvalVariant::toString() const {
    switch (type_) {
    case AcDb::kDwgText:
        return text_;
    case AcDb::kDwgReal: {
        std::wostringstream out;
        // The classic locale keeps the decimal point and adds no digit grouping, whatever the
        // program's global locale is.
        out.imbue(std::locale::classic());
        // Fifteen significant digits show 0.1 as "0.1" where seventeen would show
        // 0.10000000000000001. The text is not exact for every value: 1/3 becomes
        // 0.333333333333333.
        out.precision(15);
        out << real_;
        return out.str();
    }
    case AcDb::kDwgInt16:
    case AcDb::kDwgInt32:
        return std::to_wstring(integer_);
    default:
        return L"";
    }
}

// Kinds must agree before values are compared, so a 16-bit 5 is not equal to a 32-bit 5; convert
// with asKind first. Reals are compared exactly: 0.1 + 0.2 does not equal 0.3.
bool AcDbEvalVariant::operator==(const AcDbEvalVariant& other) const {
    if (type_ != other.type_)
        return false;
    switch (type_) {
    case AcDb::kDwgText:
        return text_ == other.text_;
    case AcDb::kDwgReal:
        return real_ == other.real_;
    case AcDb::kDwgInt16:
    case AcDb::kDwgInt32:
        return integer_ == other.integer_;
    default:
        // Two null values are equal.
        return true;
    }
}

// ---- definitions -------------------------------------------------------------------------------------

bool AcDbDynBlockTableRecord::isDynamicBlock(AcDbObjectId block) {
    // Worked out from the stored record at each call, with nothing cached, so a property set a
    // moment ago counts at once.
    return !block.isNull() && !block.isErased() && !definitionsOf(block).empty();
}
bool AcDbDynBlockTableRecord::isDynamicBlock() const {
    return isDynamicBlock(block_);
}
// The list is a copy; a change to it reaches the block only through setProperty.
std::vector<AcDbDynBlockPropertyDefinition> AcDbDynBlockTableRecord::properties() const {
    return definitionsOf(block_);
}

// Adds a property, or replaces the one whose name differs at most in case. All properties share
// one record, so the whole list is read, changed and written back.
Acad::ErrorStatus AcDbDynBlockTableRecord::setProperty(const AcDbDynBlockPropertyDefinition& property) {
    if (property.name.empty() || property.name.find_first_of(L" \t") != std::wstring::npos ||
        property.defaultValue.isNull())
        return Acad::eInvalidInput;
    // An empty allowed list means any value of the kind will do. Otherwise the default must be in
    // the list: default 10 with allowed 20 and 30 is refused. All must share the default's kind,
    // because setValue converts to that kind before it searches the list.
    bool defaultAllowed = property.allowed.empty();
    for (const AcDbEvalVariant& value : property.allowed) {
        if (value.getType() != property.defaultValue.getType())
            return Acad::eInvalidInput;
        defaultAllowed = defaultAllowed || value == property.defaultValue;
    }
    if (!defaultAllowed)
        return Acad::eInvalidInput;
    AcDbBlockTableRecord* block = nullptr;
    if (Acad::ErrorStatus s = acdbOpenObject(block, block_, AcDb::kForWrite); s != Acad::eOk)
        return s;
    // Anonymous blocks are refused; setValue makes such blocks as copies for single references.
    // The block is already open here, so this exit has to close it.
    if (block->isLayout() || block->isAnonymous()) {
        block->close();
        return Acad::eNotApplicable;
    }
    std::vector<AcDbDynBlockPropertyDefinition> properties = definitionsOf(block_);
    auto same =
        std::find_if(properties.begin(), properties.end(), [&](const AcDbDynBlockPropertyDefinition& p) {
            return sameName(p.name, property.name);
        });
    // Replacing in place keeps the property's position, and with it the order getBlockProperties
    // lists.
    if (same != properties.end())
        *same = property;
    else
        properties.push_back(property);
    RbChain chain;
    for (const AcDbDynBlockPropertyDefinition& p : properties) {
        chain.text(kNameCode, p.name);
        if (!p.description.empty())
            chain.text(kDescriptionCode, p.description);
        chain.add(kReadOnlyCode)->resval.rint = p.readOnly ? 1 : 0;
        // The default has to come before the count. Written right after it, the default would be
        // read as the first allowed value.
        chain.value(p.defaultValue);
        if (!p.allowed.empty()) {
            chain.add(kAllowedCountCode)->resval.rlong = static_cast<int32_t>(p.allowed.size());
            for (const AcDbEvalVariant& value : p.allowed)
                chain.value(value);
        }
    }
    // The block stays open for write up to here because setRecord may have to create its extension
    // dictionary.
    const Acad::ErrorStatus s = setRecord(block, kDynamicDefinitionKey, chain.head);
    block->close();
    return s;
}

// ---- references --------------------------------------------------------------------------------------

AcDbDynBlockReference::AcDbDynBlockReference(const AcDbBlockReference* reference)
    : reference_(reference ? reference->objectId() : AcDbObjectId()) {}

// The recorded definition is asked first, as a changed reference shows only an anonymous copy. If
// that definition is erased or has no properties any more, the reference's own block is tried,
// which also serves a reference that was never changed.
AcDbObjectId AcDbDynBlockReference::dynamicBlockTableRecord() const {
    auto* reference = objectOf<AcDbBlockReference>(reference_);
    if (!reference)
        return {};
    const ReferenceValues values = valuesOf(reference_);
    if (!values.definition.isNull() && AcDbDynBlockTableRecord::isDynamicBlock(values.definition))
        return values.definition;
    const AcDbObjectId block = reference->blockTableRecord();
    return AcDbDynBlockTableRecord::isDynamicBlock(block) ? block : AcDbObjectId();
}

bool AcDbDynBlockReference::isDynamicBlock() const {
    return !dynamicBlockTableRecord().isNull();
}

// Null as long as the reference still shows the definition itself, and for references that are not
// dynamic.
AcDbObjectId AcDbDynBlockReference::anonymousBlockTableRecord() const {
    auto* reference = objectOf<AcDbBlockReference>(reference_);
    const AcDbObjectId definition = dynamicBlockTableRecord();
    if (!reference || definition.isNull() || reference->blockTableRecord() == definition)
        return {};
    return reference->blockTableRecord();
}

// The definition decides which properties are listed and in what order; a reference's stored
// values only override defaults. A value whose property is gone, or whose kind no longer fits, is
// passed over and the default shows.
void AcDbDynBlockReference::getBlockProperties(AcDbDynBlockReferencePropertyArray& properties) const {
    properties.clear();
    const AcDbObjectId definition = dynamicBlockTableRecord();
    if (definition.isNull())
        return;
    const ReferenceValues values = valuesOf(reference_);
    for (const AcDbDynBlockPropertyDefinition& p : definitionsOf(definition)) {
        AcDbDynBlockReferenceProperty property;
        property.reference_ = reference_;
        // A copy of the definition as it is now; setValue later checks the kind, the read-only
        // flag and the allowed list against this copy.
        property.definition_ = p;
        property.value_ = p.defaultValue;
        for (const auto& [name, value] : values.values)
            if (sameName(name, p.name) && fits(p.defaultValue.getType(), value))
                property.value_ = asKind(p.defaultValue.getType(), value);
        properties.push_back(std::move(property));
    }
}

Acad::ErrorStatus AcDbDynBlockReference::resetBlock() {
    // Looked up before anything changes, since the stored record that names the definition is
    // removed below.
    const AcDbObjectId definition = dynamicBlockTableRecord();
    if (definition.isNull())
        return Acad::eNotApplicable;
    ReferenceForWrite reference(reference_);
    if (reference.status() != Acad::eOk)
        return reference.status();
    // The block is switched first. If that fails, the values stay with the copy they belong to.
    Acad::ErrorStatus s = reference->setBlockTableRecord(definition);
    if (s == Acad::eOk)
        s = writeValues(reference.get(), {});
    return s;
}

Acad::ErrorStatus AcDbDynBlockReferenceProperty::getAllowedValues(AcDbEvalVariantArray& values) const {
    // An empty list means that any value of the property's kind is accepted.
    values = definition_.allowed;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDynBlockReferenceProperty::setValue(const AcDbEvalVariant& value) {
    // A property that getBlockProperties did not fill has no name and no reference to write to.
    if (definition_.name.empty())
        return Acad::eNullObjectId;
    if (definition_.readOnly)
        return Acad::eNotApplicable;
    const AcDb::DwgDataType kind = definition_.defaultValue.getType();
    if (!fits(kind, value))
        return Acad::eInvalidInput;
    // Converted before the search below because equality includes the kind: a 32-bit 5 would not
    // be found in a list holding a 16-bit 5.
    const AcDbEvalVariant stored = asKind(kind, value);
    if (!definition_.allowed.empty() && std::find(definition_.allowed.begin(), definition_.allowed.end(),
                                                  stored) == definition_.allowed.end())
        return Acad::eInvalidInput;
    // Resolved while the reference's block and stored record are still unchanged; both are written
    // below.
    const AcDbObjectId definition = AcDbDynBlockReference(reference_).dynamicBlockTableRecord();
    if (definition.isNull())
        return Acad::eNotApplicable;
    ReferenceForWrite reference(reference_);
    if (reference.status() != Acad::eOk)
        return reference.status();
    // The record is written as a whole, so the values of the other properties are read first and
    // carried along.
    ReferenceValues values = valuesOf(reference_);
    values.definition = definition;
    // The old entry goes even if its name was stored in another case. Otherwise "WIDTH" and
    // "Width" would both stay in the map and getBlockProperties would show whichever sorts last.
    std::erase_if(values.values, [&](const auto& entry) { return sameName(entry.first, definition_.name); });
    values.values[definition_.name] = stored;
    Acad::ErrorStatus s = Acad::eOk;
    // Only the first change makes a copy, so that other references to the definition are not
    // touched. Later changes find the reference on its copy already and just rewrite the values.
    if (reference->blockTableRecord() == definition) {
        const AcDbObjectId copy = anonymousCopyOf(reference->database(), definition);
        s = copy.isNull() ? Acad::eNoDatabase : reference->setBlockTableRecord(copy);
    }
    // Stored only once the reference shows its copy; a failure before this point leaves the
    // earlier values in place.
    if (s == Acad::eOk)
        s = writeValues(reference.get(), values);
    // This object's value follows only when the drawing has taken it, so after an error it still
    // shows the earlier one.
    if (s == Acad::eOk)
        value_ = stored;
    return s;
}

namespace cadhost::db {

AcDbObjectId newAnonymousBlock(AcDbDatabase* db, const std::wstring& prefix) {
    auto* table = db ? objectOf<AcDbBlockTable>(db->blockTableId()) : nullptr;
    if (!table)
        return {};
    std::wstring name;
    // Numbers start at 1 and gaps are filled: with "*U1" and "*U3" present, the new block is
    // "*U2".
    for (int n = 1;; ++n) {
        name = prefix + std::to_wstring(n);
        if (findRecord(table->objectId(), name).isNull())
            break;
    }
    auto* record = new AcDbBlockTableRecord;
    record->setName(name.c_str());
    AcDbObjectId id;
    // Until the drawing accepts the record it is ours to delete; afterwards it may only be closed.
    if (db->addAcDbObject(id, record, table->objectId()) != Acad::eOk) {
        delete record;
        return {};
    }
    // The record was added to the drawing directly and not through the table's own add, so the
    // table has to be told of it.
    table->adoptRecord(id);
    record->close();
    return id;
}

// Erases what the block holds, then adds the new entities in the order given. If the block does
// not exist, nothing is done and `entities` keeps them all.
void replaceBlockEntities(AcDbDatabase* db, AcDbObjectId blockId,
                          std::vector<std::unique_ptr<AcDbEntity>>& entities) {
    auto* block = objectOf<AcDbBlockTableRecord>(blockId);
    if (!block)
        return;
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbEntity* old = nullptr;
        if (!id.isErased() && acdbOpenObject(old, id, AcDb::kForWrite) == Acad::eOk) {
            old->erase();
            old->close();
        }
    }
    for (std::unique_ptr<AcDbEntity>& entity : entities) {
        AcDbObjectId id;
        // An entity the drawing refuses stays in the vector, which still owns it and will destroy
        // it; the rest are added all the same.
        if (db->addAcDbObject(id, entity.get(), blockId) != Acad::eOk)
            continue;
        block->adoptEntity(id);
        // The drawing owns the entity now, so the pointer gives it up before closing it. Its place
        // in the caller's vector is null afterwards.
        entity.release()->close();
    }
}

} // namespace cadhost::db
