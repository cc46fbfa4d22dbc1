// The fields of an object: its extension dictionary holds the dictionary "ACAD_FIELD", which holds each
// field under the name of the property it fills.
#include "db_internal.h"

namespace {

// Finds, stores, opens and removes an object's fields by walking two levels: the object's
// extension dictionary, then the ACAD_FIELD dictionary inside it. Lookups create nothing, while
// setField makes whichever of the two dictionaries is missing before it files the field. Overloads
// that take a property name first turn it into a field id, so removal by name ends in the removal
// by id.
constexpr const ACHAR* kFieldDictionary = L"ACAD_FIELD";

// An erased extension dictionary counts as none, so its old entries are not found.
Acad::ErrorStatus fieldDictionaryOf(const AcDbObject* object, AcDbObjectId& id) {
    id.setNull();
    auto* extension = cadhost::db::objectOf<AcDbDictionary>(object->extensionDictionary());
    if (!extension || object->extensionDictionary().isErased())
        return Acad::eKeyNotFound;
    return extension->getAt(kFieldDictionary, id);
}

} // namespace

AcDbObjectId AcDbObject::getFieldDictionary() const {
    AcDbObjectId id;
    // The status is dropped: an object without an extension dictionary simply yields a null id.
    fieldDictionaryOf(this, id);
    return id;
}

bool AcDbObject::hasFields() const {
    auto* fields = cadhost::db::objectOf<AcDbDictionary>(getFieldDictionary());
    return fields && fields->numEntries() > 0 && !fields->entries().empty();
}

Acad::ErrorStatus AcDbObject::setField(const ACHAR* propertyName, AcDbField* field, AcDbObjectId& fieldId) {
    fieldId.setNull();
    if (!propertyName || !*propertyName || !field)
        return Acad::eInvalidInput;
    if (!isDatabaseResident())
        return Acad::eNotInDatabase;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    if (extensionDictionary().isNull() || extensionDictionary().isErased())
        if (Acad::ErrorStatus status = createExtensionDictionary(); status != Acad::eOk)
            return status;
    cadhost::db::HostWork work;
    // The dictionaries are opened and closed one after the other, so none stays open when a later
    // step returns early.
    AcDbDictionary* extension = nullptr;
    if (Acad::ErrorStatus status = acdbOpenObject(extension, extensionDictionary(), AcDb::kForWrite);
        status != Acad::eOk)
        return status;
    AcDbObjectId fieldsId;
    if (extension->getAt(kFieldDictionary, fieldsId) != Acad::eOk) {
        auto* fields = new AcDbDictionary;
        if (Acad::ErrorStatus status = extension->setAt(kFieldDictionary, fields, fieldsId);
            status != Acad::eOk) {
            // A dictionary that setAt refused has no owner in the database and must be deleted
            // here.
            delete fields;
            extension->close();
            return status;
        }
        // The new dictionary has to be closed because it is opened again for write below, the same
        // way as one that was already there.
        fields->close();
    }
    extension->close();
    AcDbDictionary* fields = nullptr;
    if (Acad::ErrorStatus status = acdbOpenObject(fields, fieldsId, AcDb::kForWrite); status != Acad::eOk)
        return status;
    // The field is neither closed nor deleted here, whatever the outcome, so the caller keeps that
    // duty.
    const Acad::ErrorStatus status = fields->setAt(propertyName, field, fieldId);
    fields->close();
    return status;
}

Acad::ErrorStatus AcDbObject::getField(const ACHAR* propertyName, AcDbObjectId& fieldId) const {
    fieldId.setNull();
    if (!propertyName)
        return Acad::eInvalidInput;
    auto* fields = cadhost::db::objectOf<AcDbDictionary>(getFieldDictionary());
    return fields ? fields->getAt(propertyName, fieldId) : Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbObject::getField(const ACHAR* propertyName, AcDbField*& field,
                                       AcDb::OpenMode mode) const {
    field = nullptr;
    AcDbObjectId id;
    if (Acad::ErrorStatus status = getField(propertyName, id); status != Acad::eOk)
        return status;
    // On success the field is open in the given mode and the caller has to close it.
    return acdbOpenObject(field, id, mode);
}

Acad::ErrorStatus AcDbObject::removeField(AcDbObjectId fieldId) {
    auto* fields = cadhost::db::objectOf<AcDbDictionary>(getFieldDictionary());
    // The membership check keeps an id that belongs to another object's fields from being erased
    // through this one.
    if (!fields || !fields->has(fieldId))
        return Acad::eKeyNotFound;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    cadhost::db::HostWork work;
    AcDbDictionary* opened = nullptr;
    if (Acad::ErrorStatus status = acdbOpenObject(opened, getFieldDictionary(), AcDb::kForWrite);
        status != Acad::eOk)
        return status;
    // The entry goes before the field itself, so the dictionary does not go on naming an erased
    // object.
    opened->remove(fieldId);
    opened->close();
    AcDbObject* field = nullptr;
    if (acdbOpenAcDbObject(field, fieldId, AcDb::kForWrite) == Acad::eOk) {
        field->erase();
        field->close();
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::removeField(const ACHAR* propertyName, AcDbObjectId& fieldId) {
    // The id is filled in before the removal, so the caller still learns which field was removed.
    if (Acad::ErrorStatus status = getField(propertyName, fieldId); status != Acad::eOk)
        return status;
    return removeField(fieldId);
}

Acad::ErrorStatus AcDbObject::removeField(const ACHAR* propertyName) {
    AcDbObjectId id;
    return removeField(propertyName, id);
}
