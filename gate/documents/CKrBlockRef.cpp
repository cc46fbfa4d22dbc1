/*
 * Represents a host block reference to the platform and can create a new one from its cached
 * values. Most state is read by init, which initFromOwnerOnce runs when the owner's host id
 * differs from the one last read; getPosition instead goes to the host on each call. The setters
 * for name, position, scale and rotation change only the cache, which addToDocument later turns
 * into a host reference, whereas setProperty writes to the host's attributes or dynamic
 * properties. Dynamic names and values are matched by index. Entities listed or created here are
 * bound to work ids through the id map, and the streams carry the cached values with exploded
 * geometry.
 */
#include "documents/CKrBlockRef.h"

#include "documents/CIdsManager.h"
#include "documents/CKrDbEntity.h"
#include "documents/KrsOwnerWrapper.h"
#include "documents/CKrDocumentManager.h"
#include "documents/KrsDocumentTexts.h"
#include "kernel/KrsAddToSpace.h"
#include "kernel/KrsGateWritingScope.h"
#include "kernel/KrsHostObjectOpen.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrsStream.h"
#include "KrTypGlobals.h"
#include "krsWorkID.h"

#include "db_dynblock.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <memory>

namespace {

constexpr HRESULT KRS_E_BLOCK_STREAM_VERSION = static_cast<HRESULT>(0x8004BA10);
// Property info types.
constexpr int32_t kInfoString = 0, kInfoInteger = 1, kInfoReal = 2, kInfoBool = 4, kInfoIntegers = 20,
                  kInfoReals = 21, kInfoStrings = 22;

KrGeMatrix3d blockMatrixOf(const AcGeMatrix3d& m) {
    KrGeMatrix3d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.entry[r][c] = m.entry[r][c];
    return out;
}

// A host dynamic value as a platform value; false for a kind the platform does not take.
bool platformValueOf(const AcDbEvalVariant& in, KRSVariant& out) {
    // On false, out is left untouched. Both integer widths become one platform integer type.
    switch (in.getType()) {
    case AcDb::kDwgText:
        out.setString(in.text());
        return true;
    case AcDb::kDwgReal:
        out.setDouble(in.real());
        return true;
    case AcDb::kDwgInt16:
    case AcDb::kDwgInt32:
        out.setInt(in.integer());
        return true;
    default:
        return false;
    }
}
// A platform value as a host dynamic value: integers, reals and texts; false for other types.
bool hostValueOf(const KRSVariant& in, AcDbEvalVariant& out) {
    // Unsigned and boolean values end in the default branch, so setProperty cannot give them to a
    // dynamic property, though textOf can write them to an attribute.
    switch (in.type()) {
    case kKrsVtInt:
        out = AcDbEvalVariant(static_cast<int32_t>(in.getInt()));
        return true;
    case kKrsVtDouble:
        out = AcDbEvalVariant(in.getDouble());
        return true;
    case kKrsVtString:
        out = AcDbEvalVariant(in.getString());
        return true;
    default:
        out = AcDbEvalVariant();
        return false;
    }
}

// The text an attribute takes for a platform value.
std::wstring textOf(const KRSVariant& value) {
    switch (value.type()) {
    case kKrsVtString:
        return value.getString();
    case kKrsVtInt:
        return std::to_wstring(value.getInt());
    case kKrsVtUInt:
        return std::to_wstring(value.getUInt());
    case kKrsVtDouble: {
        // Fifteen significant digits hide binary rounding noise: 0.1 is written as 0.1 and 2.0 as
        // 2. The longest such text fits easily in 64 characters.
        wchar_t text[64];
        std::swprintf(text, 64, L"%.15g", value.getDouble());
        return text;
    }
    case kKrsVtBool:
        return value.getBool() ? L"1" : L"0";
    default:
        return L"";
    }
}

// Lets the type markers in attribute tags be found in any letter case: Width#value becomes
// WIDTH#VALUE. A null text gives an empty one.
std::wstring upperOf(const wchar_t* text) {
    std::wstring out(text ? text : L"");
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towupper(c));
    return out;
}
// The whole text has to be a number: 12.5 passes, while 12.5mm stops at the m and fails. Empty
// text needs its own test, since parsing it also ends at the terminator. Use value only on true.
bool isDoubleText(const std::wstring& text, double& value) {
    wchar_t* end = nullptr;
    value = std::wcstod(text.c_str(), &end);
    return !text.empty() && end && *end == 0;
}
bool isIntegerText(const std::wstring& text, int32_t& value) {
    wchar_t* end = nullptr;
    // Reading into 64 bits first lets the range test see the real number: 3000000000 exceeds
    // INT32_MAX and is refused, instead of wrapping to a negative value. Numbers too long even for
    // 64 bits are clamped by wcstoll and fail the same test.
    const long long read = std::wcstoll(text.c_str(), &end, 10);
    value = static_cast<int32_t>(read);
    return !text.empty() && end && *end == 0 && read >= INT32_MIN && read <= INT32_MAX;
}

// The attributes of an open reference, opened for read one at a time.
template <class Visit> void forEachAttribute(const AcDbBlockReference* reference, Visit visit) {
    // The host hands over the iterator, so it is held by a unique_ptr; a null one ends the loop at
    // once. An attribute that does not open is skipped. The visitor returns false to stop, and
    // must not keep the pointer, which is meant for that visit only.
    std::unique_ptr<AcDbObjectIterator> attributes(reference->attributeIterator());
    for (; attributes && !attributes->done(); attributes->step()) {
        KrsOpenedObject<AcDbAttribute> attribute;
        if (attribute.open(attributes->objectId(), AcDb::kForRead) != S_OK)
            continue;
        if (!visit(attribute.get()))
            return;
    }
}

} // namespace

CKrBlockRef::CKrBlockRef() {
    m_nFlags = 4;
    m_dCdValue = -100000.0;
    KRS_REGISTER_CLASS_ID(CKrBlockRef, CLSID_CKrBlockRef);
}

HRESULT CKrBlockRef::QueryInterface(REFIID id, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // For its own class id the object returns its concrete pointer. The interface branches need
    // their casts, because with several base classes each interface may sit at a different
    // address.
    if (IsEqualGUID(id, CLSID_CKrBlockRef)) {
        *out = this;
        AddRef();
        return S_OK;
    }
    if (IsEqualGUID(id, IID_IKrBlockRef)) {
        *out = static_cast<IKrBlockRef*>(this);
        AddRef();
        return S_OK;
    }
    if (IsEqualGUID(id, IID_IKrCdEntity)) {
        *out = static_cast<IKrCdEntity*>(this);
        AddRef();
        return S_OK;
    }
    // The platform reaches addToDocument through the interface that declares it.
    if (IsEqualGUID(id, IID_IKrAlienEntity)) {
        *out = static_cast<IKrAlienEntity*>(this);
        AddRef();
        return S_OK;
    }
    return IKrEntity::QueryInterface(id, out);
}

AcDbObjectId CKrBlockRef::ownerHostId() const {
    return krsOwnerHostId(*this);
}

// Without a host object the cached values stand, which keeps what the setters stored. A reference
// that fails to open is not remembered and is tried again at the next call. Once read, later
// changes in the host are not seen until init runs again.
void CKrBlockRef::initFromOwnerOnce() {
    const AcDbObjectId id = ownerHostId();
    if (id.isNull() || id == m_InitialisedFrom)
        return;
    KrsOpenedObject<AcDbBlockReference> reference;
    if (reference.open(id, AcDb::kForRead) == S_OK)
        init(reference.get());
}

// The comparison is case-sensitive and the first match wins; a null name gives -1.
int CKrBlockRef::dynamicIndex(const wchar_t* name) const {
    for (int i = 0; name && i < m_DynNames.GetSize(); ++i)
        if (std::wcscmp(m_DynNames[i], name) == 0)
            return i;
    return -1;
}

// ---- the cache --------------------------------------------------------------------------------------

HRESULT CKrBlockRef::init(AcDbObject* object) {
    // Cleared before anything can fail, so that a failed init does not leave the dynamic
    // properties of an earlier reference.
    m_DynNames.RemoveAll();
    m_DynValues.RemoveAll();
    m_DynInfos.RemoveAll();
    auto* reference = AcDbBlockReference::cast(object);
    if (!reference)
        return E_FAIL;
    // Recorded before the block is opened, so a failure further down is not retried by
    // initFromOwnerOnce for the same id.
    m_InitialisedFrom = reference->objectId();
    const AcGePoint3d position = reference->position();
    m_Position = KrGePoint3d(position.x, position.y, position.z);
    m_Scale = reference->scaleFactors();
    m_Rotation = reference->rotation();
    m_BlockTransform = blockMatrixOf(reference->blockTransform());
    {
        KrsOpenedObject<AcDbBlockTableRecord> block;
        if (block.open(reference->blockTableRecord(), AcDb::kForRead) != S_OK)
            return E_FAIL;
        std::wstring name;
        if (block->getName(name) != Acad::eOk)
            return E_FAIL;
        m_BlockName = name.c_str();
        m_bDynamic = false;
        m_bExternal = block->isFromExternalReference();
    }
    // A plain block is finished here with its dynamic arrays empty.
    const AcDbDynBlockReference dynamic(reference);
    if (!dynamic.isDynamicBlock())
        return S_OK;
    m_bDynamic = true;
    {
        KrsOpenedObject<AcDbBlockTableRecord> definition;
        if (definition.open(dynamic.dynamicBlockTableRecord(), AcDb::kForRead) == S_OK) {
            // Once its properties are changed, a dynamic reference usually points at an anonymous
            // record, while the definition keeps the user's name. So for a record *U5 made from
            // Door, m_RecordName becomes *U5 and m_BlockName becomes Door. addToDocument relies on
            // this: it inserts the definition and then applies the property values.
            m_RecordName = m_BlockName;
            m_BlockName = definition->getName();
        }
    }
    AcDbDynBlockReferencePropertyArray properties;
    dynamic.getBlockProperties(properties);
    for (const AcDbDynBlockReferenceProperty& property : properties) {
        KRSVariant value;
        // A property of a kind the platform cannot hold, such as a point, is left out before
        // anything is added to the arrays.
        if (!platformValueOf(property.value(), value))
            continue;
        KrPropertyInfo info;
        // Bit 0 of the flags means read-only.
        info.m_nFlags = property.readOnly() ? 1 : 0;
        info.m_description = property.description();
        AcDbEvalVariantArray allowed;
        if (property.getAllowedValues(allowed) == Acad::eOk && !allowed.empty()) {
            KrsArray<KrsStringW> texts;
            KrsArray<int> integers;
            KrsArray<double> reals;
            for (const AcDbEvalVariant& each : allowed) {
                KRSVariant converted;
                if (!platformValueOf(each, converted))
                    continue;
                // platformValueOf yields only texts, integers and reals, so the last branch can
                // take the value as a real.
                if (converted.type() == kKrsVtString)
                    texts.Add(KrsStringW(converted.getString()));
                else if (converted.type() == kKrsVtInt)
                    integers.Add(converted.getInt());
                else
                    reals.Add(converted.getDouble());
            }
            // One list only is kept: texts before integers, integers before reals. With no usable
            // allowed value, type and default stay as KrPropertyInfo made them.
            if (texts.GetSize()) {
                info.m_defaultValue.setStringArray(texts);
                info.m_nType = kInfoStrings;
            } else if (integers.GetSize()) {
                info.m_defaultValue.setIntArray(integers);
                info.m_nType = kInfoIntegers;
            } else if (reals.GetSize()) {
                info.m_defaultValue.setDoubleArray(reals);
                info.m_nType = kInfoReals;
            }
        }
        // The three additions go together, so that one index finds name, value and info.
        m_DynNames.Add(KrsStringW(property.propertyName()));
        m_DynValues.Add(value);
        m_DynInfos.Add(info);
    }
    return S_OK;
}

HRESULT CKrBlockRef::getPosition(KrGePoint3d& position) {
    KrsOpenedObject<AcDbBlockReference> reference;
    // Fails without a host object. The host is asked on each call, so a move made there is seen at
    // once, and m_Position is refreshed along the way.
    if (!m_DbObject || reference.open(ownerHostId(), AcDb::kForRead) != S_OK)
        return E_FAIL;
    const AcGePoint3d at = reference->position();
    m_Position = KrGePoint3d(at.x, at.y, at.z);
    position = m_Position;
    return S_OK;
}
HRESULT CKrBlockRef::setPosition(const KrGePoint3d& position) {
    m_Position = position;
    return S_OK;
}
// The name is not checked here; addToDocument looks it up in the target drawing's block table and
// fails if it is absent.
HRESULT CKrBlockRef::setBlockName(const KrsStringW& name) {
    m_BlockName = name;
    return S_OK;
}
const wchar_t* CKrBlockRef::getBlockName() {
    initFromOwnerOnce();
    return m_BlockName;
}
HRESULT CKrBlockRef::setScale(double x, double y, double z) {
    m_Scale = AcGeVector3d(x, y, z);
    return S_OK;
}
double CKrBlockRef::getScale(int axis) {
    initFromOwnerOnce();
    // Axis 0 is x and 1 is y; any other number gives z.
    return axis == 0 ? m_Scale.x : axis == 1 ? m_Scale.y : m_Scale.z;
}
HRESULT CKrBlockRef::setRotation(double rotation) {
    m_Rotation = rotation;
    return S_OK;
}
double CKrBlockRef::getRotation() {
    initFromOwnerOnce();
    return m_Rotation;
}
bool CKrBlockRef::isExternal() {
    initFromOwnerOnce();
    return m_bExternal;
}
bool CKrBlockRef::isDynamic() {
    initFromOwnerOnce();
    return m_bDynamic;
}
HRESULT CKrBlockRef::getBlockTransform(KrGeMatrix3d& transform) {
    initFromOwnerOnce();
    transform = m_BlockTransform;
    return S_OK;
}

MComQIPtr<IKrDocument, IID_IKrDocument> CKrBlockRef::getBlockDocument() {
    CKrDbEntity* wrapper = krsOwnerWrapper(*this);
    if (!wrapper)
        return nullptr;
    KrsOpenedObject<AcDbBlockReference> reference;
    if (reference.open(wrapper->m_acadId, AcDb::kForRead) != S_OK)
        return nullptr;
    KrsOpenedObject<AcDbBlockTableRecord> block;
    // This is the record the reference points at, so for a dynamic block the sub-document shows
    // this reference's own variant, not the shared definition. Each step that fails gives null.
    if (block.open(reference->blockTableRecord(), AcDb::kForRead) != S_OK)
        return nullptr;
    return gKrDocumentManager.createSubDocument(block.get(), wrapper->m_DocumentID, block->database());
}

// ---- block entities -----------------------------------------------------------------------------------

HRESULT CKrBlockRef::getBlockEntities(KrsArray<krsWorkID>& ids, bool explode) {
    initFromOwnerOnce();
    // The contents of an external reference are refused outright, before the host object is
    // opened.
    if (m_bExternal)
        return E_ACCESSDENIED;
    KrsOpenedObject<AcDbBlockReference> reference;
    if (!m_DbObject || reference.open(ownerHostId(), AcDb::kForRead) != S_OK)
        return S_OK;
    // Exploding builds new entities and leaves the reference in place, so each call with explode
    // adds another set of pieces to the drawing. A failed explosion gives an empty list with S_OK.
    if (explode) {
        AcDbVoidPtrArray pieces;
        if (reference->explode(pieces) != Acad::eOk)
            return S_OK;
        const AcDbObjectId space = reference->ownerId();
        for (void* piece : pieces) {
            auto* entity = static_cast<AcDbEntity*>(piece);
            AcDbObjectId id;
            // The pieces belong to the caller until the database takes them. One that is not
            // accepted is deleted here; an accepted one is owned by the database and must be
            // closed, not deleted.
            if (!AddToSpace(entity, id, space)) {
                delete entity;
                continue;
            }
            entity->close();
            // The pieces are new to the drawing, so each gets a fresh work id, bound with the
            // reference's own space as owner.
            const krsWorkID workId = krsNewObjectWorkID();
            if (gpIdsManager)
                gpIdsManager->bind(workId, id, space, false);
            ids.Add(workId);
        }
        return S_OK;
    }
    KrsOpenedObject<AcDbBlockTableRecord> block;
    if (block.open(reference->blockTableRecord(), AcDb::kForRead) != S_OK)
        return S_OK;
    IKrNativeGate* gate = gpKrNativeGate;
    // These are the entities of the block record itself, shared by the references that point at
    // it; nothing is copied. Erased ones are still listed by their ids and have to be skipped.
    for (const AcDbObjectId& id : block->entityIds()) {
        if (id.isErased())
            continue;
        krsWorkID workId;
        // A known work id is used first, so that repeated calls name an entity the same way. Only
        // an unknown entity is opened, for its owner, and bound to a fresh work id.
        if (gate && gate->GetIdFromNativeId(id.asOldId(), &workId) == S_OK) {
            ids.Add(workId);
            continue;
        }
        KrsOpenedObject<AcDbEntity> entity;
        if (entity.open(id, AcDb::kForRead) != S_OK)
            continue;
        workId = krsNewObjectWorkID();
        if (gpIdsManager)
            gpIdsManager->bind(workId, id, entity->ownerId(), false);
        ids.Add(workId);
    }
    return S_OK;
}

// ---- named properties ---------------------------------------------------------------------------------

HRESULT CKrBlockRef::getProperties(KrsArray<KrsStringW>& names) {
    // Attribute tags come first, then dynamic names, added to whatever names already holds.
    // getProperty searches in the same order, so an attribute hides a dynamic property of the same
    // name.
    initFromOwnerOnce();
    KrsOpenedObject<AcDbBlockReference> reference;
    if (m_DbObject && reference.open(ownerHostId(), AcDb::kForRead) == S_OK)
        forEachAttribute(reference.get(), [&](AcDbAttribute* attribute) {
            names.Add(KrsStringW(attribute->tagConst()));
            return true;
        });
    for (int i = 0; i < m_DynNames.GetSize(); ++i)
        names.Add(m_DynNames[i]);
    return S_OK;
}

HRESULT CKrBlockRef::getProperty(const wchar_t* name, KRSVariant& value) {
    initFromOwnerOnce();
    if (!name)
        return E_INVALIDARG;
    // The three computed names are tested before the attributes, so an attribute whose tag equals
    // one of them cannot be read through this method.
    if (std::wcscmp(name, L"BlockName") == 0) {
        value.setString(m_BlockName);
        return S_OK;
    }
    if (std::wcscmp(name, L"DynBlockName") == 0) {
        value.setString(m_RecordName);
        return S_OK;
    }
    if (std::wcscmp(name, L"Name") == 0) {
        // A dynamic block shows both names, for example Door (*U5); a plain one shows the block
        // name alone.
        if (m_bDynamic) {
            KrsStringW text;
            text.Format(L"%s (%s)", static_cast<const wchar_t*>(m_BlockName),
                        static_cast<const wchar_t*>(m_RecordName));
            value.setString(text);
        } else {
            value.setString(m_BlockName);
        }
        return S_OK;
    }
    bool found = false;
    KrsOpenedObject<AcDbBlockReference> reference;
    if (m_DbObject && reference.open(ownerHostId(), AcDb::kForRead) == S_OK)
        forEachAttribute(reference.get(), [&](AcDbAttribute* attribute) {
            if (std::wcscmp(attribute->tagConst(), name) != 0)
                return true;
            found = true;
            const std::wstring text = attribute->textStringConst();
            // The text is stored first and replaced only if it fits the type marked in the tag.
            // WIDTH#VALUE holding 12.5 gives a real, but holding abc it stays a text, so the
            // caller must check the type it receives.
            value.setString(text.c_str());
            const std::wstring tag = upperOf(attribute->tagConst());
            double real = 0;
            int32_t integer = 0;
            if (tag.find(L"#VALUE") != std::wstring::npos) {
                if (isDoubleText(text, real))
                    value.setDouble(real);
            } else if (tag.find(L"#BOOL") != std::wstring::npos) {
                // The boolean texts are taken from textOf, so they are exactly what setProperty
                // writes, 0 and 1; a text such as true stays a text.
                if (text == textOf(KRSVariant(false)))
                    value.setBool(false);
                else if (text == textOf(KRSVariant(true)))
                    value.setBool(true);
            } else if (tag.find(L"#INT") != std::wstring::npos) {
                if (isIntegerText(text, integer))
                    value.setInt(integer);
            }
            // Stops at the first attribute with this tag.
            return false;
        });
    if (found)
        return S_OK;
    const int index = dynamicIndex(name);
    if (index < 0)
        return E_INVALIDARG;
    // Dynamic values come from the cache, whereas attributes were read from the host just now.
    value = m_DynValues[index];
    return S_OK;
}

HRESULT CKrBlockRef::setProperty(const wchar_t* name, const KRSVariant& value) {
    initFromOwnerOnce();
    if (!name)
        return E_INVALIDARG;
    const AcDbObjectId id = ownerHostId();
    // Only the attribute's id leaves this block. The reference and the attribute are open for read
    // inside it, and the host refuses to open for write an object that is still open for read.
    AcDbObjectId target;
    {
        KrsOpenedObject<AcDbBlockReference> reference;
        if (m_DbObject && reference.open(id, AcDb::kForRead) == S_OK)
            forEachAttribute(reference.get(), [&](AcDbAttribute* attribute) {
                if (std::wcscmp(attribute->tagConst(), name) != 0)
                    return true;
                target = attribute->objectId();
                return false;
            });
    }
    if (!target.isNull()) {
        KrsOpenedObject<AcDbAttribute> attribute;
        if (attribute.open(target, AcDb::kForWrite) == S_OK) {
            // The value is written as plain text whatever the tag's marker says: 2.5 becomes 2.5,
            // true becomes 1, and a type textOf does not know becomes empty text.
            attribute->setTextString(textOf(value).c_str());
            return S_OK;
        }
    }
    // Reached when no attribute took the value. The computed names have no special treatment here,
    // so BlockName fails unless an attribute or a dynamic property bears that name.
    if (!m_bDynamic || m_DynNames.GetSize() == 0 || id.isNull())
        return E_FAIL;
    AcDbEvalVariant hostValue;
    const bool converted = hostValueOf(value, hostValue);
    // The reference's current properties, last first; every one of the name is set (the drawing locked
    // for the change).
    AcAxDocLock lock(id.database());
    AcDbDynBlockReferencePropertyArray properties;
    AcDbDynBlockReference(id).getBlockProperties(properties);
    HRESULT result = E_FAIL;
    for (auto property = properties.rbegin(); property != properties.rend(); ++property) {
        if (std::wcscmp(property->propertyName(), name) != 0)
            continue;
        // A value the host cannot take fails only once a property of the name is found; an unknown
        // name fails through the initial result.
        if (!converted) {
            result = E_FAIL;
            continue;
        }
        // With several properties of one name, the result is that of the last one handled. The
        // cached value follows only after the host has accepted the change, so a refused value
        // does not show up in getProperty.
        result = property->setValue(hostValue) == Acad::eOk ? S_OK : E_FAIL;
        if (result == S_OK)
            if (const int index = dynamicIndex(name); index >= 0)
                m_DynValues[index] = value;
    }
    return result;
}

HRESULT CKrBlockRef::getPropertyInfo(const wchar_t* name, KrPropertyInfo& info) {
    initFromOwnerOnce();
    if (!name)
        return E_INVALIDARG;
    // Read-only is assumed first; the two block names keep it, and the branches below replace it.
    info.m_nFlags = 1;
    if (std::wcscmp(name, L"BlockName") == 0 || std::wcscmp(name, L"DynBlockName") == 0) {
        info.m_nType = kInfoString;
        info.m_displayName = krsDocumentText(std::wcscmp(name, L"BlockName") == 0 ? 33000 : 32999);
        return S_OK;
    }
    bool found = false;
    KrsOpenedObject<AcDbBlockReference> reference;
    if (m_DbObject && reference.open(ownerHostId(), AcDb::kForRead) == S_OK) {
        // The attribute definitions in the block are searched, not the reference's attributes,
        // because constant attributes exist only in the definition.
        KrsOpenedObject<AcDbBlockTableRecord> block;
        if (block.open(reference->blockTableRecord(), AcDb::kForRead) == S_OK &&
            block->hasAttributeDefinitions())
            for (const AcDbObjectId& id : block->entityIds()) {
                if (id.isErased())
                    continue;
                KrsOpenedObject<AcDbAttributeDefinition> definition;
                // Entities that are not attribute definitions fail to open as one and are passed
                // over. Tags are compared case-sensitively, as in getProperty.
                if (definition.open(id, AcDb::kForRead) != S_OK ||
                    std::wcscmp(definition->tagConst(), name) != 0)
                    continue;
                const std::wstring tag = upperOf(definition->tagConst());
                // The markers are tested in the same order as in getProperty, so both agree on a
                // tag that carries more than one.
                info.m_nType = tag.find(L"#VALUE") != std::wstring::npos  ? kInfoReal
                               : tag.find(L"#BOOL") != std::wstring::npos ? kInfoBool
                               : tag.find(L"#INT") != std::wstring::npos  ? kInfoInteger
                                                                          : kInfoString;
                info.m_nFlags = definition->isConstant() ? 1 : 0;
                info.m_displayName = definition->tagConst();
                found = true;
                break;
            }
    }
    if (found)
        return S_OK;
    const int index = dynamicIndex(name);
    if (index < 0)
        return E_INVALIDARG;
    info = m_DynInfos[index];
    return S_OK;
}

// ---- a new host reference -----------------------------------------------------------------------------

HRESULT CKrBlockRef::addToDocument(AcDbObjectId space) {
    CKrDbEntity* wrapper = krsOwnerWrapper(*this);
    if (!wrapper)
        return E_FAIL;
    AcDbDatabase* database = nullptr;
    {
        KrsOpenedObject<AcDbBlockTableRecord> target;
        if (target.open(space, AcDb::kForRead) != S_OK)
            return E_FAIL;
        // The target space decides the database; the block is then looked up there by name, so it
        // must already exist in that drawing.
        database = target->database();
    }
    AcDbObjectId block;
    {
        AcDbBlockTable* table = nullptr;
        if (!database || database->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
            return E_FAIL;
        const Acad::ErrorStatus found = table->getAt(m_BlockName, block);
        // The table is closed before the result is tested, so that neither outcome leaves it open.
        table->close();
        if (found != Acad::eOk)
            return E_FAIL;
    }
    // The host reactor takes no notice of the reference while the gate appends and fills it.
    KrsGateWritingScope writing;
    auto* reference = new AcDbBlockReference(AcGePoint3d(m_Position.x, m_Position.y, m_Position.z), block);
    reference->setScaleFactors(m_Scale);
    reference->setRotation(m_Rotation);
    AcDbObjectId id;
    // Until the space accepts it, the reference belongs to this method and must be deleted on
    // failure; afterwards the database owns it.
    if (!AddToSpace(reference, id, space)) {
        delete reference;
        return E_FAIL;
    }
    // From here on the owner answers with the new id, which differs from m_InitialisedFrom, so the
    // next getter that goes through initFromOwnerOnce reads the cache anew from this reference.
    wrapper->m_acadId = id;
    {
        KrsOpenedObject<AcDbBlockTableRecord> definition;
        if (definition.open(block, AcDb::kForRead) == S_OK)
            for (const AcDbObjectId& entityId : definition->entityIds()) {
                // Constant attributes are drawn from the definition and get no attribute of their
                // own on the reference.
                KrsOpenedObject<AcDbAttributeDefinition> attdef;
                if (entityId.isErased() || attdef.open(entityId, AcDb::kForRead) != S_OK ||
                    attdef->isConstant())
                    continue;
                // Placed at the definition's position shifted by the insertion point (the block's
                // scale and rotation are not applied).
                auto* attribute = new AcDbAttribute;
                attribute->setPropertiesFrom(attdef.get());
                attribute->setInvisible(attdef->isInvisible());
                // A definition at (2, 1, 0) in a block inserted at (10, 5, 0) gives an attribute
                // at (12, 6, 0).
                const AcGePoint3d at = attdef->position();
                attribute->setPosition(
                    AcGePoint3d(at.x + m_Position.x, at.y + m_Position.y, at.z + m_Position.z));
                attribute->setHeight(attdef->height());
                attribute->setRotation(attdef->rotation());
                attribute->setTag(attdef->tagConst());
                attribute->setFieldLength(attdef->fieldLength());
                // The attribute starts with the definition's default text; setProperty can change
                // it later.
                attribute->setTextString(attdef->textStringConst());
                // Once appended, the attribute is owned by the database and is only closed; a
                // refused one is still ours to delete.
                if (reference->appendAttribute(attribute) == Acad::eOk)
                    attribute->close();
                else
                    delete attribute;
            }
    }
    // Bound without replacing: if the work id already belongs to another host object, that binding
    // stays.
    if (gpIdsManager)
        gpIdsManager->bind(wrapper->m_WorkID, id, space, false);
    m_Geometry.RemoveAll();
    m_GeometryA.RemoveAll();
    // Closed before the dynamic properties are set, because those are reached through the id and
    // changing them needs write access to the reference.
    reference->close();
    if (m_bDynamic && m_DynNames.GetSize()) {
        AcAxDocLock lock(database);
        AcDbDynBlockReferencePropertyArray properties;
        AcDbDynBlockReference(id).getBlockProperties(properties);
        for (auto property = properties.rbegin(); property != properties.rend(); ++property) {
            const int index = dynamicIndex(property->propertyName());
            AcDbEvalVariant value;
            // Only values that differ from the host's are set. Names the new reference has but the
            // cache lacks are skipped, and a value the host refuses does not make the method fail,
            // since the reference is already in the drawing.
            if (index >= 0 && hostValueOf(m_DynValues[index], value) && !(property->value() == value))
                property->setValue(value);
        }
    }
    return S_OK;
}

// ---- geometry and streams -----------------------------------------------------------------------------

HRESULT CKrBlockRef::regenerate() {
    if (!m_DbObject)
        return E_FAIL;
    // Emptied first, so that a failed explosion leaves no outdated geometry.
    m_GeometryA.RemoveAll();
    return krsExplodeOwner(*this, m_GeometryA);
}

HRESULT CKrBlockRef::writeToStream(IKrsStream* stream) {
    if (!stream)
        return E_POINTER;
    // Version 1.1: the minor number tells readFromStream that the dynamic part follows the
    // geometry. A change in what is written needs a new number and a matching branch there.
    stream->beginWrite(1, 1, 0);
    if (stream->getFormat() == KRS_STREAM_FORMAT_FULL) {
        stream->writeString(m_BlockName);
        stream->writePoint(m_Position);
        krsGeomEntArray geometry;
        // The geometry is exploded afresh for the stream and does not touch the cached arrays.
        krsExplodeOwner(*this, geometry);
        stream->writeGeometryArray(geometry);
        // The order of these four fields must match the reading order, as nothing in the stream
        // names them. In other formats only the header and the end mark are written.
        stream->writeBool(m_bDynamic);
        stream->writeString(m_RecordName);
        stream->writeStringArray(m_DynNames);
        stream->writeVariantArray(m_DynValues);
    }
    return stream->writeEndOfObject();
}

HRESULT CKrBlockRef::readFromStream(IKrsStream* stream) {
    if (!stream)
        return E_POINTER;
    int32_t major = 0, minor = 0, patch = 0;
    HRESULT hr = stream->readHeader(&major, &minor, &patch);
    if (FAILED(hr))
        return hr;
    // Major version 0 has no content this method reads: only the end of the object is consumed and
    // the current state is kept.
    if (major == 0)
        return stream->readEndOfObject();
    if (major != 1)
        return KRS_E_BLOCK_STREAM_VERSION;
    if (stream->getFormat() == KRS_STREAM_FORMAT_FULL) {
        // Values are read into locals and taken over after the geometry has been read, so a
        // failure up to that point leaves the object as it was.
        KrsStringW name;
        KrGePoint3d position;
        krsGeomEntArray geometry;
        stream->readString(&name);
        stream->readPoint(&position);
        hr = stream->readGeometryArray(&geometry);
        if (FAILED(hr))
            return hr;
        m_BlockName = name;
        m_Position = position;
        // The geometry is kept only when there is a wrapper object; otherwise it has been read
        // merely to move past it.
        if (m_DbObject) {
            m_Geometry = geometry;
            m_GeometryA = geometry;
        }
        // Cleared even for version 1.0, which has no dynamic part, so that properties from an
        // earlier state do not survive the read.
        m_bDynamic = false;
        m_DynNames.RemoveAll();
        m_DynValues.RemoveAll();
        if (minor != 0) {
            bool dynamic = false;
            KrsStringW record;
            KrsArray<KrsStringW> names;
            KrsArray<KRSVariant> values;
            stream->readBool(&dynamic);
            stream->readString(&record);
            stream->readStringArray(&names);
            hr = stream->readVariantArray(&values);
            // A failure here leaves the new name and position in place with the block marked as
            // not dynamic.
            if (FAILED(hr))
                return hr;
            m_bDynamic = dynamic;
            m_RecordName = record;
            m_DynNames = names;
            m_DynValues = values;
        }
    }
    return stream->readEndOfObject();
}

// On failure the caller's pointer is set to null. No reference is added here: the object is handed
// over with the count its construction gave it.
HRESULT krsNewBlockReference(IKrObject** object) {
    if (!object)
        return E_POINTER;
    auto* reference = new CKrBlockRef; // the platform allocator answers null without memory
    *object = reference ? static_cast<IKrBlockRef*>(reference) : nullptr;
    return reference ? S_OK : E_OUTOFMEMORY;
}
