// The host-entity wrapper's fields (the host's AcDbField objects in the entity's field dictionary, or
// pending while the entity has no document) and its property source: field values and codes by
// name, the host class name and the thickness; the other kinds go to the platform base.
#include "documents/CKrDbEntity.h"

#include "documents/CKrBlockRef.h"

#include "documents/CIdsManager.h"
#include "documents/KrsEntityFields.h"
#include "geometry/KrsEntityClasses.h"
#include "kernel/KrsHostObjectOpen.h"
#include "KRSTypes/KrsFailure.h"
#include "db_dictionary.h"
#include "db_field.h"
#include "host_dialogs.h"

#include <cwctype>
#include <string>

namespace {

// Compares without regard to case. A null argument gives false, even when both are null, so a
// missing property name matches nothing.
bool sameNoCase(const wchar_t* a, const wchar_t* b) {
    if (!a || !b)
        return false;
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b))
            return false;
    // Both strings must have ended here: for "Name" against "Names" the loop stops with a
    // terminator on one side and 's' on the other, so a mere prefix gives false.
    return *a == *b;
}

// The name is the text of a fresh GUID, so a newly inserted field does not collide with a key
// already in the field dictionary or the pending map. The text takes 38 characters and a
// terminator, which fits the buffer of 40.
KrsStringW newFieldName() {
    GUID guid{};
    CoCreateGuid(&guid);
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return KrsStringW(text);
}

// The caller passes its own file and line so that the log points at the failed opening and not at
// this helper. The result is always E_FAIL, which the caller can return directly.
HRESULT reportOpenFailure(const char* file, int line) {
    krsLogError(E_FAIL, L"RETERRIF marco, expr: Acad::eOk != acdbOpenObject(pEnt, m_acadId, AcDb::kForRead) ",
                file, line);
    return E_FAIL;
}

// Decides whether getProperty reads "Thickness" from the host. The list is wider than the casts in
// KrGetEntityThickness: a point or polyline passes here and then reads as 0.0.
bool isStandardGeometryType(REFIID type) {
    for (const IID* id :
         {&IID_IKrLine, &IID_IKrArc, &IID_IKrCircle, &IID_IKrPoint, &IID_IKrPolyline, &IID_IKrText})
        if (IsEqualGUID(type, *id))
            return true;
    return false;
}

} // namespace

// Used by setProperty for found and new fields alike. It only stores the code and its format; the
// value is not computed until the caller runs evaluate. A null argument leaves the field
// untouched.
HRESULT krsSetFieldCode(AcDbField* field, const wchar_t* code) {
    if (!field || !code) {
        krsLogError(E_INVALIDARG, L"RETERRIF marco, expr: !pField || !stFieldCode ", __FILE__, __LINE__);
        return E_INVALIDARG;
    }
    field->setFieldCode(code, AcDbField::kFieldCode);
    const std::wstring text(code);
    // The format is the quoted text after the first \f. In \AcVar Date \f "yyyy" the closing quote
    // lies five places after the opening one, so the four characters yyyy go to setFormat. With \f
    // "" the quotes are adjacent and no format is set.
    const size_t option = text.find(L"\\f");
    if (option != std::wstring::npos) {
        const size_t open = text.find(L'"', option + 2);
        // A missing opening quote is handed on as npos, so the single test of `close` below covers
        // both quotes.
        const size_t close = open == std::wstring::npos ? open : text.find(L'"', open + 1);
        if (close != std::wstring::npos && close > open + 1)
            field->setFormat(text.substr(open + 1, close - open - 1).c_str());
    }
    return S_OK;
}

double KrGetEntityThickness(const AcDbEntity* entity) {
    if (const AcDbLine* line = AcDbLine::cast(entity))
        return line->thickness();
    if (const AcDbArc* arc = AcDbArc::cast(entity))
        return arc->thickness();
    if (const AcDbCircle* circle = AcDbCircle::cast(entity))
        return circle->thickness();
    if (const AcDbText* text = AcDbText::cast(entity))
        return text->thickness();
    return 0.0; // points and lightweight polylines carry no thickness in this host
}

// The host's field wins over a pending one of the same name. A pending field stays the property of
// the map, so the caller must neither close nor delete it; callers tell the two apart with
// isDatabaseResident. `mode` applies to the field alone, as the entity itself is opened for read
// here.
HRESULT CKrDbEntity::findField(const wchar_t* name, AcDb::OpenMode mode, AcDbField*& field,
                               AcDbObject* object) {
    field = nullptr;
    if (!name)
        return E_FAIL;
    KrsOpenedObject<AcDbObject> opened;
    if (!object && opened.open(m_acadId, AcDb::kForRead) == S_OK)
        object = opened.get();
    if (object && object->getField(name, field, mode) == Acad::eOk && field)
        return S_OK;
    field = nullptr;
    AcDbField* pending = nullptr;
    if (m_PendingFields.Lookup(name, pending) && pending) {
        field = pending;
        return S_OK;
    }
    return E_FAIL;
}

// Sets `field` on the host object (open for write) under `name`; the object becomes a persistent
// reactor of the field. The field is closed (it is resident then) or deleted when it could not be set.
static HRESULT attachField(AcDbObject* object, const wchar_t* name, AcDbField* field) {
    AcDbObjectId fieldId;
    if (object->setField(name, field, fieldId) != Acad::eOk) {
        // A field that is not resident has no other owner after the failure and would leak; a
        // resident one belongs to the database and must not be deleted.
        if (!field->isDatabaseResident())
            delete field;
        return E_FAIL;
    }
    // The reactor has to be added while the field is still open for write, hence before close.
    field->addPersistentReactor(object->objectId());
    field->close();
    return S_OK;
}

// Without a document the new field waits in m_PendingFields until attachPendingFields moves it;
// otherwise it is attached at once. If the dialog is not confirmed, the result is E_FAIL and
// `name` is not written.
HRESULT CKrDbEntity::insertField(HWND /*parent*/, KrsStringW* name, void* /*option*/) {
    // The dialog belongs to the host's main window (the parent is used by the host only for placing).
    AcDbField* field = nullptr;
    if (AcFdUiInvokeFieldDialog(field, FALSE, acdbHostApplicationServices()->workingDatabase(), nullptr) !=
            IDOK ||
        !field)
        return E_FAIL;
    const KrsStringW fieldName = newFieldName();
    if (!inDocument()) {
        m_PendingFields.SetAt(fieldName, field);
        if (name)
            *name = fieldName;
        return S_OK;
    }
    AcDbObjectId self;
    KrsOpenedObject<AcDbObject> object;
    if (!gpIdsManager || !gpIdsManager->LookupByKrsId(m_WorkID, self) ||
        object.open(self, AcDb::kForWrite) != S_OK) {
        // At this point neither the map nor the database holds the field, so it is freed here.
        delete field;
        return E_FAIL;
    }
    const HRESULT hr = attachField(object.get(), fieldName, field);
    if (name)
        *name = fieldName;
    return hr;
}

// Edits the field in place, wherever findField found it. A cancelled dialog gives S_FALSE, which
// passes SUCCEEDED, so a caller that must know whether the edit was confirmed has to compare with
// S_OK.
HRESULT CKrDbEntity::editField(const wchar_t* name, HWND /*parent*/) {
    AcDbField* field = nullptr;
    if (findField(name, AcDb::kForWrite, field) != S_OK)
        return E_FAIL;
    const INT_PTR answer =
        AcFdUiInvokeFieldDialog(field, TRUE, acdbHostApplicationServices()->workingDatabase(), nullptr);
    if (field->isDatabaseResident())
        field->close();
    return answer == IDOK ? S_OK : answer == IDCANCEL ? S_FALSE : E_FAIL;
}

// Removes one field per call: when the host entity has a field of this name, a pending one with
// the same name stays in the map.
HRESULT CKrDbEntity::removeField(const wchar_t* name) {
    AcDbObjectId self;
    KrsOpenedObject<AcDbObject> object;
    if (!name || !gpIdsManager || !gpIdsManager->LookupByKrsId(m_WorkID, self) ||
        object.open(self, AcDb::kForWrite) != S_OK) {
        // Without a host object a pending field can still go.
        AcDbField* pending = nullptr;
        if (name && m_PendingFields.Lookup(name, pending)) {
            delete pending;
            m_PendingFields.RemoveKey(name);
            return S_OK;
        }
        return E_FAIL;
    }
    if (object->removeField(name) == Acad::eOk)
        return S_OK;
    AcDbField* pending = nullptr;
    if (!m_PendingFields.Lookup(name, pending))
        return E_FAIL;
    // Both steps are needed: the destructor deletes what is still in the map, so an entry left
    // behind would be deleted a second time.
    delete pending;
    m_PendingFields.RemoveKey(name);
    return S_OK;
}

// If the entity cannot be opened, the map is left as it is and the call can be repeated. One field
// that fails does not stop the others, but turns the result into E_FAIL.
HRESULT CKrDbEntity::attachPendingFields() {
    if (m_PendingFields.GetCount() == 0)
        return S_OK;
    KrsOpenedObject<AcDbObject> object;
    if (object.open(m_acadId, AcDb::kForWrite) != S_OK)
        return E_FAIL;
    HRESULT hr = S_OK;
    for (KrsMapIndex i = m_PendingFields.GetHeadIndex(); i < m_PendingFields.GetCount(); ++i)
        if (FAILED(attachField(object.get(), *m_PendingFields.GetKeyAt(i), *m_PendingFields.GetValueAt(i))))
            hr = E_FAIL;
    // attachField has taken over the fields, so their pointers must leave the map even after a
    // failure; otherwise the destructor would delete fields the host now owns.
    m_PendingFields.RemoveAll();
    return hr;
}

// A field kind takes precedence over other kinds in the same mask. The names come from the host's
// field dictionary, so pending fields are not listed, and an entity without that dictionary gives
// E_FAIL with `names` emptied.
HRESULT CKrDbEntity::getProperties(KrsArray<KrsStringW>& names, krsPropertyType kind) {
    if (kind & (kKrsPropFieldValues | kKrsPropFieldCodes)) {
        names.RemoveAll();
        AcDbObjectId self;
        KrsOpenedObject<AcDbObject> object;
        if (!gpIdsManager || !gpIdsManager->LookupByKrsId(m_WorkID, self) ||
            object.open(self, AcDb::kForRead) != S_OK)
            return E_FAIL;
        KrsOpenedObject<AcDbDictionary> fields;
        if (object->getFieldDictionary().isNull() ||
            fields.open(object->getFieldDictionary(), AcDb::kForRead) != S_OK)
            return E_FAIL;
        AcDbDictionaryIterator* entries = fields->newIterator();
        for (; entries && !entries->done(); entries->next())
            names.Add(KrsStringW(entries->name()));
        // The iterator is the caller's to delete. A null one yields an empty list and S_OK.
        delete entries;
        return S_OK;
    }
    // Standard geometry and native properties need the properties palette's registries, which
    // install their own answers; until then the platform base answers.
    return CDbEntityPrototype::getProperties(names,
                                             static_cast<krsPropertyType>(kind & ~kKrsPropStdGeometry));
}

// The first source that applies answers: field, class name, block-reference view, thickness, then
// the platform base. Reordering the tests changes which source wins.
HRESULT CKrDbEntity::getProperty(const wchar_t* name, krsPropertyType kind, KRSVariant& value) {
    if (kind & (kKrsPropFieldValues | kKrsPropFieldCodes)) {
        AcDbField* field = nullptr;
        if (findField(name, AcDb::kForRead, field) != S_OK || !field)
            return E_FAIL;
        // With both field bits set the code is returned, not the value. The host allocates the
        // text for the caller, so it is freed once `value` has been set.
        ACHAR* text =
            (kind & kKrsPropFieldCodes) ? field->getFieldCode(AcDbField::kFieldCode) : field->getValue();
        value.setString(text ? text : L"");
        acutDelString(text);
        if (field->isDatabaseResident())
            field->close();
        return S_OK;
    }
    if ((kind & kKrsPropNative) && sameNoCase(name, L"Name")) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, m_acadId, AcDb::kForRead) != Acad::eOk)
            return reportOpenFailure(__FILE__, __LINE__);
        // What is needed later is read into locals first, because the entity pointer must not be
        // used after close. The base and the view are then called with the entity closed. A plain
        // host line ends up with the name AcDbLine.
        const bool platform = krsIsPlatformEntity(entity);
        const bool reference = AcDbBlockReference::cast(entity) != nullptr;
        const AcRxClass* cls = entity->isA();
        const std::wstring className = cls && cls->name() ? cls->name() : L"";
        entity->close();
        if (platform)
            return CDbEntityPrototype::getProperty(name, kind, value);
        // A block reference is named by its block-reference view.
        if (CKrBlockRef* view = blockReferenceView(); reference && view)
            return view->getProperty(name, value);
        value.setString(className.c_str());
        return S_OK;
    }
    // The other native properties of a block reference are its view's (attributes, dynamic properties).
    if (CKrBlockRef* view = blockReferenceView();
        (kind & kKrsPropNative) && view && view->getProperty(name, value) == S_OK)
        return S_OK;
    if ((kind & kKrsPropStdGeometry) && sameNoCase(name, L"Thickness") && m_pStdGeometry &&
        isStandardGeometryType(m_pStdGeometry->getIID())) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, m_acadId, AcDb::kForRead) != Acad::eOk)
            return reportOpenFailure(__FILE__, __LINE__);
        // The view only decides whether thickness applies; the number itself is read from the host
        // entity.
        value.setDouble(KrGetEntityThickness(entity));
        entity->close();
        return S_OK;
    }
    return CDbEntityPrototype::getProperty(name, kind, value);
}

// A field's value follows from its code, so it cannot be set: a mask with the value bit fails even
// if the code bit is set too.
HRESULT CKrDbEntity::setProperty(const wchar_t* name, krsPropertyType kind, const KRSVariant& value) {
    if (kind & kKrsPropFieldValues)
        return E_FAIL;
    if (!(kind & kKrsPropFieldCodes))
        return CDbEntityPrototype::setProperty(name, kind, value);
    AcDbObjectId self;
    KrsOpenedObject<AcDbObject> object;
    if (!gpIdsManager || !gpIdsManager->LookupByKrsId(m_WorkID, self) ||
        object.open(self, AcDb::kForRead) != S_OK)
        return E_FAIL;
    // Taken while the object is open, because evaluate needs the database after the object has
    // been closed.
    AcDbDatabase* database = object->database();
    AcDbField* field = nullptr;
    const bool found = findField(name, AcDb::kForWrite, field, object.get()) == S_OK && field;
    // The read opening ends here so that the opening for write further down does not meet it.
    object.close();
    if (found) {
        krsSetFieldCode(field, value.getString());
        field->evaluate(AcDbField::kDemand, database);
        if (field->isDatabaseResident())
            field->close();
        return S_OK;
    }
    field = new AcDbField;
    krsSetFieldCode(field, value.getString());
    field->evaluate(AcDbField::kDemand, database);
    if (!inDocument()) {
        // findField found no pending field of this name, so no earlier field is replaced and lost.
        m_PendingFields.SetAt(name, field);
        return S_OK;
    }
    if (object.open(self, AcDb::kForWrite) != S_OK) {
        delete field;
        return E_FAIL;
    }
    // From here attachField owns the field, closing or deleting it, so it must not be used after
    // this call.
    return attachField(object.get(), name, field);
}
