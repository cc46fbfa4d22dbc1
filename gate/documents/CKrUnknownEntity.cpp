/*
 * Represents a host object that has no platform class of its own. refresh collects the object's
 * class name, type id and properties and, where a protocol extension reports them, the ids of
 * related objects; those also decide whether the entity answers as IKrCdEntity. The property calls
 * read from the collected list, while setProperty goes to the host object and then collects again.
 * updateCovering hands the related objects back to the extension, and the stream methods save the
 * class name, exploded geometry and type id.
 */
#include "documents/CKrUnknownEntity.h"

#include "documents/CKrDbEntity.h"
#include "documents/KrsOwnerWrapper.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrRxObjectExtension.h"
#include "kernel/KrsObjectTypeServices.h"
#include "documents/CIdsManager.h"
#include "IKrObjects/IKrsStream.h"
#include "KRSTypes/KrsFailure.h"
#include "documents/KrPropertyInfo.h"

#include <memory>

namespace {

// The automation object of a host object: through its document's automation document.
HRESULT automationObject(AcDbObject* object, IUnknown** unknown) {
    if (!object || !unknown)
        return E_INVALIDARG;
    *unknown = nullptr;
    // An object whose database is not open as a document in the editor has no automation object
    // and ends here.
    AcApDocument* document = acDocManager->document(object->database());
    if (!document)
        return E_FAIL;
    // Passing true asks for a counted reference, which is released as soon as the interface has
    // been queried.
    IDispatch* dispatch = document->GetIDispatch(true);
    if (!dispatch)
        return E_FAIL;
    IAcadDocument* automation = nullptr;
    HRESULT hr = dispatch->QueryInterface(IID_IAcadDocument, reinterpret_cast<void**>(&automation));
    dispatch->Release();
    if (FAILED(hr) || !automation)
        return E_FAIL;
    IDispatch* found = nullptr;
    // The reference in `found` passes to the caller, and collectProperties releases it at its end.
    hr = automation->ObjectIdToObject(object->objectId().asOldId(), &found);
    automation->Release();
    if (FAILED(hr))
        return hr;
    *unknown = found;
    return found ? S_OK : E_FAIL;
}

template <class Protocol> Protocol* databaseProtocol() {
    // The protocol is attached to the database class, not to one drawing. The result is null when
    // no module has registered it.
    return Protocol::cast(AcDbDatabase::desc()->queryX(Protocol::desc()));
}

IPropertyManager* propertyManagerOf(const AcDbObject* object) {
    // queryX also searches the parent classes, so an extension registered for a base class serves
    // the derived ones.
    auto* extension = OPMPropertyExtension::cast(object->isA()->queryX(OPMPropertyExtension::desc()));
    return extension ? extension->GetPropertyManager() : nullptr;
}

// The platform value of a host value; false for a type the platform does not take.
bool fromVariant(const VARIANT& in, KRSVariant& out) {
    out.clear();
    switch (in.vt) {
    case VT_I2:
    case VT_UI2:
        out.setInt(in.iVal);
        return true;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
        out.setInt(in.lVal);
        return true;
    case VT_R4:
        out.setDouble(in.fltVal);
        return true;
    case VT_R8:
        out.setDouble(in.dblVal);
        return true;
    case VT_BSTR:
        // A null string counts as unreadable; readDynamicProperty then fails and the property is
        // not listed.
        if (!in.bstrVal)
            return false;
        out.setString(in.bstrVal);
        return true;
    case VT_BOOL:
        out.setBool(in.boolVal != 0);
        return true;
    case VT_I1:
    case VT_UI1:
        out.setInt(in.bVal);
        return true;
    default:
        return false;
    }
}

// The host value of a platform value in the host property's type: E_INVALIDARG when the platform
// value's type does not fit that type or the type is not one the gate writes.
HRESULT toVariant(const KRSVariant& in, VARTYPE type, VARIANT& out) {
    // out is initialised first and gets its type last. After any failure it is still empty, so
    // setProperty can clear it whatever the result.
    VariantInit(&out);
    const bool integer = in.type() == kKrsVtInt;
    switch (type) {
    case VT_I2:
    case VT_UI2:
        if (!integer)
            return E_INVALIDARG;
        out.iVal = static_cast<SHORT>(in.getInt());
        break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
        if (!integer)
            return E_INVALIDARG;
        out.lVal = in.getInt();
        break;
    case VT_R4:
        if (in.type() != kKrsVtDouble)
            return E_INVALIDARG;
        out.fltVal = static_cast<FLOAT>(in.getDouble());
        break;
    case VT_R8:
        // Types are not converted: the integer 5 is refused for a real property, which needs 5.0.
        if (in.type() != kKrsVtDouble)
            return E_INVALIDARG;
        out.dblVal = in.getDouble();
        break;
    case VT_BSTR:
        if (in.type() != kKrsVtString)
            return E_INVALIDARG;
        out.bstrVal = SysAllocString(in.getString());
        break;
    case VT_BOOL:
        if (in.type() != kKrsVtBool)
            return E_INVALIDARG;
        // VARIANT_TRUE is -1, not 1, so the bool cannot simply be assigned.
        out.boolVal = in.getBool() ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_I1:
    case VT_UI1:
        if (!integer)
            return E_INVALIDARG;
        out.bVal = static_cast<uint8_t>(in.getInt());
        break;
    default:
        return E_INVALIDARG;
    }
    out.vt = type;
    return S_OK;
}

} // namespace

CKrUnknownEntity::CKrUnknownEntity() {
    KRS_REGISTER_CLASS_ID(CKrUnknownEntity, CLSID_CKrUnknownEntity);
}

const IID& CKrUnknownEntity::getIID() {
    // Until a refresh or a stream read has set m_typeId, the entity reports the general alien id,
    // so the answer can change during its life.
    return m_typeId == GUID{} ? IID_IKrAlienEntity : m_typeId;
}

bool CKrUnknownEntity::isKindOf(REFIID id) const {
    // This test and the one in QueryInterface have to agree, or an entity would claim a kind it
    // does not hand out. The flags set by refresh are 68, and 68 & 7 = 4, so the answer is yes;
    // after a refresh without related objects they are 0.
    if (IsEqualGUID(id, IID_IKrCdEntity))
        return (m_nFlags & 7) != 0;
    if (m_typeId != GUID{} && IsEqualGUID(id, m_typeId))
        return true;
    return IKrEntity::isKindOf(id);
}

HRESULT CKrUnknownEntity::QueryInterface(REFIID id, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The test for an unset m_typeId keeps an empty id from matching an entity that has no type
    // yet.
    if (IsEqualGUID(id, CLSID_CKrUnknownEntity) || (m_typeId != GUID{} && IsEqualGUID(id, m_typeId)) ||
        IsEqualGUID(id, IID_IKrAlienEntity)) {
        *out = static_cast<IKrAlienEntity*>(this);
        AddRef();
        return S_OK;
    }
    if (IsEqualGUID(id, IID_IKrCdEntity)) {
        // The interface is refused while there are no related objects, although the class
        // implements it.
        if ((m_nFlags & 7) == 0)
            return E_FAIL;
        *out = static_cast<IKrCdEntity*>(this);
        AddRef();
        return S_OK;
    }
    return IKrEntity::QueryInterface(id, out);
}

AcDbObjectId CKrUnknownEntity::ownerHostId() const {
    return krsOwnerHostId(*this);
}

HRESULT CKrUnknownEntity::addToDocument(AcDbObjectId) {
    return E_NOTIMPL;
}

HRESULT CKrUnknownEntity::refresh(AcDbObject* object) {
    // The result is not used: an object without a property manager can still have related objects,
    // so the rest runs either way.
    collectProperties(object);
    // Related objects come from the protocol extension other modules attach to the class.
    auto* entity = AcDbEntity::cast(object);
    KrRxObjectExtension* extension = KrRxObjectExtension::of(object);
    if (!entity || !extension || !extension->hasRelatedObjects(entity)) {
        m_nFlags = 0;
        return S_OK;
    }
    // 68 is 64 + 4; the 4 falls within the mask 7 and switches on the IKrCdEntity side of the
    // object.
    m_nFlags = 68;
    m_RelatedIds.RemoveAll();
    AcDbObjectIdArray ids;
    // Without an ids manager the list stays empty while the flags remain set.
    if (extension->getRelatedObjects(entity, ids) && gpIdsManager) {
        krsWorkIDArray workIds;
        gpIdsManager->getKrsIdsByAcadIds(workIds, ids, true);
        for (int i = 0; i < workIds.GetSize(); ++i)
            m_RelatedIds.Add(workIds[i]);
    }
    return S_OK;
}

HRESULT CKrUnknownEntity::updateCovering() {
    IKrDbObject* owner = m_DbObject;
    // A missing owner or ids manager gives a null id and the return below. That is why
    // gpIdsManager can be used further down without another test.
    const AcDbObjectId id =
        owner && gpIdsManager ? gpIdsManager->getIdByKrsId(owner->m_WorkID) : AcDbObjectId();
    KrsOpenedObject<AcDbEntity> entity;
    if (id.isNull() || entity.open(id, AcDb::kForRead) != S_OK)
        return E_FAIL;
    KrRxObjectExtension* extension = KrRxObjectExtension::of(entity.get());
    // E_NOTIMPL tells the caller that the class has no extension at all, while E_FAIL means that
    // the object did not open or the extension refused.
    if (!extension)
        return E_NOTIMPL;
    AcDbObjectIdArray ids;
    gpIdsManager->getIdsByKrsIds(ids, m_RelatedIds);
    return extension->applyCovering(entity.get(), ids) ? S_OK : E_FAIL;
}

HRESULT CKrUnknownEntity::regenerate() {
    if (!m_DbObject) {
        krsLogError(E_FAIL, L"RETERRIF marco, expr: !pDbEnt.p ", __FILE__, __LINE__);
        return E_FAIL;
    }
    m_GeometryA.RemoveAll();
    return krsExplodeOwner(*this, m_GeometryA);
}

// The class name, the owner's exploded geometry and the type id (version 1.0.1).
HRESULT CKrUnknownEntity::writeToStream(IKrsStream* stream) {
    if (!stream)
        return E_POINTER;
    // The last version number tells the reader that a type id follows the geometry. A change of
    // the fields below needs a matching change in readFromStream, since the order is fixed.
    stream->beginWrite(1, 0, 1);
    if (stream->getFormat() == KRS_STREAM_FORMAT_FULL) {
        stream->writeString(m_className);
        // The reader decides by its own m_DbObject whether to expect geometry, so the writing and
        // the reading entity must agree on having an owner. The local array keeps m_GeometryA
        // unchanged.
        if (m_DbObject) {
            krsGeomEntArray geometry;
            krsExplodeOwner(*this, geometry);
            stream->writeGeometryArray(geometry);
        }
        stream->writeGuid(m_typeId);
    }
    return stream->writeEndOfObject();
}

HRESULT CKrUnknownEntity::readFromStream(IKrsStream* stream) {
    if (!stream)
        return E_POINTER;
    int32_t major = 0, minor = 0, patch = 0;
    HRESULT hr = stream->readHeader(&major, &minor, &patch);
    if (FAILED(hr))
        return hr;
    // Major version 0 or a format other than the full one carries no fields; only the end mark is
    // read.
    if (major != 0 && stream->getFormat() == KRS_STREAM_FORMAT_FULL) {
        KrsStringW name;
        hr = stream->readString(&name);
        if (FAILED(hr))
            return hr;
        m_className = name;
        if (m_DbObject) {
            m_Geometry.RemoveAll();
            hr = stream->readGeometryArray(&m_Geometry);
            if (FAILED(hr))
                return hr;
        }
        // Version 1.0.0 ends after the geometry and leaves m_typeId as it was, while 1.0.1 goes on
        // with the id. It is read into a local first, so a failed read does not damage the member.
        if (patch != 0) {
            GUID type{};
            hr = stream->readGuid(&type);
            if (FAILED(hr))
                return hr;
            m_typeId = type;
        }
    }
    return stream->readEndOfObject();
}

HRESULT CKrUnknownEntity::collectProperties(AcDbObject* object) {
    // The list is emptied before anything can fail, so old values never survive a failed call; a
    // failure further on can leave a partly filled list.
    m_Properties.RemoveAll();
    if (!object)
        return E_INVALIDARG;
    // The class name and type id are set before the properties are looked for, so getIID and the
    // "Name" property work even when none are found.
    m_className = object->isA() ? object->isA()->name() : L"";
    m_typeId = krsObjectTypeId(object);
    // Architectural objects first, when that module is already loaded; 1 means "not handled".
    if (HMODULE module = GetModuleHandleA("krsADT2010Gate.dll")) {
        using Collect = int32_t (*)(void*, void*);
        if (auto collect = reinterpret_cast<Collect>(GetProcAddress(module, "KrGetObjectPropertiesEx"))) {
            // If the module handles the object, its result is final and the host's property
            // manager is not asked.
            const int32_t result = collect(object, &m_Properties);
            if (result != 1)
                return result;
        }
    }
    IPropertyManager* manager = propertyManagerOf(object);
    // 1 is a success code to FAILED, so a caller that cares about a missing property manager has
    // to compare the value.
    if (!manager)
        return 1;
    LONG count = 0;
    HRESULT hr = manager->GetDynamicPropertyCount(&count);
    if (FAILED(hr))
        return hr;
    const LONG_PTR objectId = object->objectId().asOldId();
    for (LONG i = 0; i < count; ++i) {
        IDynamicProperty* property = nullptr;
        if (FAILED(manager->GetDynamicProperty(i, &property)) || !property)
            continue;
        BOOL enabled = TRUE;
        // A property is skipped only when the host clearly says it is disabled; if the question
        // itself fails, it is read.
        if (FAILED(property->IsPropertyEnabled(objectId, &enabled)) || enabled) {
            KrNativeProperty read;
            if (readDynamicProperty(object, property, read) == S_OK)
                m_Properties.Add(read);
        }
        property->Release();
    }
    IUnknown* automation = nullptr;
    // Only the per-instance sources need the automation object. If it cannot be had, the dynamic
    // properties collected above stay in the list although an error is returned.
    hr = automationObject(object, &automation);
    if (FAILED(hr))
        return hr;
    auto* extensions = databaseProtocol<OPMPerInstancePropertyExtensionFactory>();
    auto* registry = databaseProtocol<OPMPerInstancePropertySources>();
    OPMPerInstancePropertyExtension* perObject =
        extensions ? extensions->CreateOPMPerInstancePropertyExtender(object->isA()) : nullptr;
    VARIANT names;
    VariantInit(&names);
    if (perObject && registry && perObject->GetObjectPropertySourceNames(&names) &&
        names.vt == (VT_ARRAY | VT_BSTR)) {
        // The upper bound is inclusive: three names give 2 and the loop runs for 0, 1 and 2. The
        // start value of -1 makes the loop empty if the bound cannot be read.
        LONG last = -1;
        SafeArrayGetUBound(names.parray, 1, &last);
        for (LONG n = 0; n <= last; ++n) {
            BSTR name = nullptr;
            IPropertySource* source = nullptr;
            if (FAILED(SafeArrayGetElement(names.parray, &n, &name)) || !name)
                continue;
            const BOOL found = registry->GetPropertySourceAt(&name, &source);
            // SafeArrayGetElement returned a copy of the string, so it is freed here, before any
            // of the ways out of this pass.
            SysFreeString(name);
            if (!found || !source)
                continue;
            VARIANT properties;
            VariantInit(&properties);
            if (SUCCEEDED(source->GetProperties(automation, &properties)) && (properties.vt & VT_ARRAY) &&
                properties.parray) {
                LONG lastProperty = -1;
                SafeArrayGetUBound(properties.parray, 1, &lastProperty);
                for (LONG p = 0; p <= lastProperty; ++p) {
                    IUnknown* element = nullptr;
                    if (FAILED(SafeArrayGetElement(properties.parray, &p, &element)) || !element)
                        continue;
                    IDynamicProperty* property = nullptr;
                    if (SUCCEEDED(element->QueryInterface(IID_IDynamicProperty,
                                                          reinterpret_cast<void**>(&property))) &&
                        property) {
                        KrNativeProperty read;
                        if (readDynamicProperty(object, property, read) == S_OK)
                            m_Properties.Add(read);
                        property->Release();
                    }
                    // The array keeps its own reference to each element; this releases the one
                    // SafeArrayGetElement added. Clearing the variant later releases the array's.
                    element->Release();
                }
            }
            VariantClear(&properties);
            source->Release();
        }
    }
    VariantClear(&names);
    automation->Release();
    return S_OK;
}

HRESULT CKrUnknownEntity::readDynamicProperty(AcDbObject* object, IDynamicProperty* property,
                                              KrNativeProperty& out) {
    if (!object || !property)
        return E_INVALIDARG;
    out.m_nFlags = 0;
    BOOL readOnly = FALSE;
    // Bit 1 marks a read-only property; setProperty refuses it and getPropertyInfo passes it on.
    // If the host cannot answer, the property counts as writable.
    if (SUCCEEDED(property->IsPropertyReadOnly(&readOnly)) && readOnly)
        out.m_nFlags = 1;
    BSTR name = nullptr;
    HRESULT hr = property->GetDisplayName(&name);
    if (FAILED(hr))
        return hr;
    out.m_name = name ? name : L"";
    SysFreeString(name);
    VARIANT value;
    VariantInit(&value);
    hr = property->GetCurrentValueData(object->objectId().asOldId(), &value);
    // A success code other than S_OK also stops the read and is passed on, which is why the
    // callers compare with S_OK instead of using SUCCEEDED.
    if (hr != S_OK) {
        VariantClear(&value);
        return hr;
    }
    hr = fromVariant(value, out.m_value) ? S_OK : E_FAIL;
    VariantClear(&value);
    return hr;
}

HRESULT CKrUnknownEntity::getProperties(KrsArray<KrsStringW>& names) {
    names.RemoveAll();
    // The names come out in the reverse of the collecting order: A, B, C is returned as C, B, A.
    for (int i = m_Properties.GetSize() - 1; i >= 0; --i)
        names.Add(m_Properties[i].m_name);
    return S_OK;
}

HRESULT CKrUnknownEntity::getProperty(const wchar_t* name, KRSVariant& value) {
    value.clear();
    const int32_t index = KrFindNativeProperty(m_Properties, name);
    if (index >= 0) {
        value = m_Properties[index].m_value;
        return S_OK;
    }
    // The class name is only a fallback, so a host property called "Name" wins. The comparison
    // ignores case.
    if (name && lstrcmpiW(name, L"Name") == 0) {
        value.setString(m_className);
        return S_OK;
    }
    return E_FAIL;
}

HRESULT CKrUnknownEntity::setProperty(const wchar_t* name, const KRSVariant& value) {
    const int32_t index = KrFindNativeProperty(m_Properties, name);
    if (index < 0 || (m_Properties[index].m_nFlags & 1))
        return E_INVALIDARG;
    const KrsStringW target = m_Properties[index].m_name;
    // This stays E_FAIL if no dynamic property has the name, which is the case for one that came
    // from a per-instance source only.
    HRESULT result = E_FAIL;
    {
        // The inner block limits the write access: the object has to be closed before it is opened
        // for read further down.
        KrsOpenedObject<AcDbEntity> entity;
        if (entity.open(ownerHostId(), AcDb::kForWrite) != S_OK)
            return E_FAIL;
        IPropertyManager* manager = propertyManagerOf(entity.get());
        if (!manager)
            return E_FAIL;
        LONG count = 0;
        HRESULT hr = manager->GetDynamicPropertyCount(&count);
        if (FAILED(hr))
            return hr;
        const LONG_PTR objectId = entity->objectId().asOldId();
        // The index in m_Properties cannot be used with the manager, because disabled and
        // unreadable properties were left out of the list. The property is therefore searched
        // again by its display name, and the first match is taken.
        for (LONG i = 0; i < count; ++i) {
            IDynamicProperty* property = nullptr;
            if (FAILED(manager->GetDynamicProperty(i, &property)) || !property)
                continue;
            BSTR shown = nullptr;
            const bool named =
                SUCCEEDED(property->GetDisplayName(&shown)) && shown && lstrcmpiW(shown, target) == 0;
            SysFreeString(shown);
            VARIANT current;
            VariantInit(&current);
            if (!named || FAILED(property->GetCurrentValueData(objectId, &current))) {
                VariantClear(&current);
                property->Release();
                continue;
            }
            VARIANT written;
            // The type of the current value decides how the new one is packed, so the property
            // must be readable before it can be written.
            result = toVariant(value, current.vt, written);
            if (result == S_OK)
                result = property->SetCurrentValueData(objectId, written);
            VariantClear(&written);
            VariantClear(&current);
            property->Release();
            break;
        }
    }
    if (result == S_OK) {
        // The list is collected again because the host may have adjusted the value or changed
        // other properties along with it.
        KrsOpenedObject<AcDbEntity> entity;
        if (entity.open(ownerHostId(), AcDb::kForRead) == S_OK)
            collectProperties(entity.get());
    }
    return result;
}

HRESULT CKrUnknownEntity::getPropertyInfo(const wchar_t* name, KrPropertyInfo& info) {
    const int32_t index = KrFindNativeProperty(m_Properties, name);
    if (index < 0)
        return E_FAIL;
    info.m_nFlags = (m_Properties[index].m_nFlags & 1) ? 1 : 0;
    info.m_displayName = m_Properties[index].m_name;
    info.m_description = m_Properties[index].m_name;
    return S_OK;
}

HRESULT krsNewUnknownEntity(IKrObject** object) {
    if (!object)
        return E_POINTER;
    // The new object's first reference goes to the caller, who has to release it.
    auto* entity = new CKrUnknownEntity; // the platform allocator answers null without memory
    *object = entity ? static_cast<IKrCdEntity*>(entity) : nullptr;
    return entity ? S_OK : E_OUTOFMEMORY;
}
