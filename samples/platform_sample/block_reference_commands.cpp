// BLOCKREFS finds the first block reference of model space whose block is dynamic (else the first one),
// takes its platform object from the native gate (QueryObject) and gives it a block reference made by
// the object manager (IKrBlockRef, the owner link set by hand, as a wrapper would keep it). It lists
// the reference's named properties with their descriptions (attributes and dynamic properties), gives
// the first attribute a new text and the first dynamic property with allowed values its last allowed
// value, shows what the gate answers for a read-only property and for a value that is not allowed,
// then puts a copy of the reference 30 units to the right through addToDocument (a new entity
// wrapper as its owner) and lists the copy.
#include "block_reference_commands.h"

#include "result_text.h"

#include "IKrObjects/IKrBlockRef.h"
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "KRSTypes/krsCmd.h"
#include "KRSVariant.h"
#include "KrTypGlobals.h"
#include "documents/KrPropertyInfo.h"
#include "db_dynblock.h"
#include "host_api.h"

namespace {

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

// The first block reference of model space, preferring one of a dynamic block.
AcDbObjectId firstBlockReference() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId first, dynamic;
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
        return first;
    for (const AcDbObjectId& id : space->entityIds()) {
        if (id.isErased() || !id.objectClass() ||
            !id.objectClass()->isDerivedFrom(AcDbBlockReference::desc()))
            continue;
        if (first.isNull())
            first = id;
        if (dynamic.isNull() && AcDbDynBlockReference(id).isDynamicBlock())
            dynamic = id;
    }
    space->close();
    return dynamic.isNull() ? first : dynamic;
}

KrsStringW valueText(const KRSVariant& value) {
    KrsStringW text;
    switch (value.type()) {
    case kKrsVtString:
        text.Format(L"\"%s\"", value.getString());
        break;
    case kKrsVtInt:
        text.Format(L"%d", value.getInt());
        break;
    case kKrsVtDouble:
        text.Format(L"%g", value.getDouble());
        break;
    case kKrsVtBool:
        text = value.getBool() ? L"true" : L"false";
        break;
    case kKrsVtIntArray:
        for (int i = 0; i < value.getIntArray()->GetSize(); ++i) {
            KrsStringW item;
            item.Format(i ? L" %d" : L"%d", (*value.getIntArray())[i]);
            text += item;
        }
        break;
    case kKrsVtDoubleArray:
        for (int i = 0; i < value.getDoubleArray()->GetSize(); ++i) {
            KrsStringW item;
            item.Format(i ? L" %g" : L"%g", (*value.getDoubleArray())[i]);
            text += item;
        }
        break;
    case kKrsVtStringArray:
        for (int i = 0; i < value.getStringArray()->GetSize(); ++i) {
            if (i)
                text += L" ";
            text += (*value.getStringArray())[i];
        }
        break;
    default:
        text = L"(empty)";
        break;
    }
    return text;
}

void listReference(IKrBlockRef* reference, const wchar_t* label) {
    KRSVariant name;
    reference->getProperty(L"Name", name);
    KrGePoint3d at;
    reference->getPosition(at);
    KrsStringW text;
    text.Format(L"%s: %s at %g,%g, %s", label, name.getString(), at.x, at.y,
                reference->isDynamic() ? L"dynamic" : L"not dynamic");
    print(text);
    KrsArray<KrsStringW> names;
    reference->getProperties(names);
    for (int i = 0; i < names.GetSize(); ++i) {
        KRSVariant value;
        KrPropertyInfo info;
        reference->getProperty(names[i], value);
        reference->getPropertyInfo(names[i], info);
        text.Format(L"  %s = %s (type %d%s", static_cast<const wchar_t*>(names[i]),
                    static_cast<const wchar_t*>(valueText(value)), info.m_nType,
                    (info.m_nFlags & 1) ? L", read-only" : L"");
        if (info.m_nType >= 20) {
            text += L", allowed ";
            text += valueText(info.m_defaultValue);
        }
        text += L")";
        print(text);
    }
}

// The first dynamic property with allowed values, and its last allowed value.
bool allowedChange(IKrBlockRef* reference, KrsStringW& name, KRSVariant& value) {
    KrsArray<KrsStringW> names;
    reference->getProperties(names);
    for (int i = 0; i < names.GetSize(); ++i) {
        KrPropertyInfo info;
        if (reference->getPropertyInfo(names[i], info) != S_OK || info.m_nType < 20)
            continue;
        const KRSVariant& list = info.m_defaultValue;
        name = names[i];
        if (list.type() == kKrsVtDoubleArray && list.getDoubleArray()->GetSize())
            value.setDouble((*list.getDoubleArray())[list.getDoubleArray()->GetSize() - 1]);
        else if (list.type() == kKrsVtIntArray && list.getIntArray()->GetSize())
            value.setInt((*list.getIntArray())[list.getIntArray()->GetSize() - 1]);
        else if (list.type() == kKrsVtStringArray && list.getStringArray()->GetSize())
            value.setString((*list.getStringArray())[list.getStringArray()->GetSize() - 1]);
        else
            continue;
        return true;
    }
    return false;
}

// The first read-only dynamic property.
bool readOnlyProperty(IKrBlockRef* reference, KrsStringW& name) {
    KrsArray<KrsStringW> names;
    reference->getProperties(names);
    for (int i = 0; i < names.GetSize(); ++i) {
        KrPropertyInfo info;
        if (reference->getPropertyInfo(names[i], info) == S_OK && (info.m_nFlags & 1)) {
            name = names[i];
            return true;
        }
    }
    return false;
}

void report(const wchar_t* what, const wchar_t* name, HRESULT hr) {
    KrsStringW text;
    text.Format(L"%s %s: %s", what, name, static_cast<const wchar_t*>(resultText(hr)));
    print(text);
}

MComQIPtr<IKrBlockRef> newBlockReference() {
    IKrObject* created = nullptr;
    if (!gpKrObjManager || gpKrObjManager->CreateObject(&created, IID_IKrBlockRef, nullptr) != S_OK)
        return nullptr;
    MComQIPtr<IKrBlockRef> reference(created);
    created->Release();
    return reference;
}

void blockReferencesCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    const AcDbObjectId id = firstBlockReference();
    krsWorkID workId;
    if (id.isNull() || !gate || gate->GetIdFromNativeId(id.asOldId(), &workId) != S_OK) {
        print(L"The drawing has no block reference.");
        return;
    }
    IKrObject* owner = gate->QueryObject(workId);
    MComQIPtr<IKrBlockRef> reference = newBlockReference();
    if (!owner || !reference) {
        if (owner)
            owner->Release();
        print(L"The block reference is not available.");
        return;
    }
    reference->m_DbObject = MComQIPtr<IKrDbObject, IID_IKrDbObject>(owner);
    owner->Release();
    listReference(reference, L"Reference");

    KrsArray<KrsStringW> names;
    reference->getProperties(names);
    if (names.GetSize())
        report(L"Attribute", names[0], reference->setProperty(names[0], KRSVariant(L"changed")));
    KrsStringW name;
    KRSVariant value;
    if (allowedChange(reference, name, value)) {
        report(L"Dynamic property", name, reference->setProperty(name, value));
        report(L"Value not allowed,", name, reference->setProperty(name, KRSVariant(-1.0)));
    }
    if (readOnlyProperty(reference, name))
        report(L"Read-only", name, reference->setProperty(name, KRSVariant(int32_t(7))));
    listReference(reference, L"Changed");

    // A copy 30 units to the right, made from the cache through addToDocument.
    KrGePoint3d at;
    reference->getPosition(at);
    IKrObject* wrapper = nullptr;
    MComQIPtr<IKrBlockRef> copy = newBlockReference();
    if (!copy || gpKrObjManager->CreateObject(&wrapper, IID_IKrDbEntity, nullptr) != S_OK) {
        print(L"No wrapper for the copy.");
        reference->m_DbObject = nullptr;
        return;
    }
    copy->m_DbObject = MComQIPtr<IKrDbObject, IID_IKrDbObject>(wrapper);
    wrapper->Release();
    copy->setBlockName(KrsStringW(reference->getBlockName()));
    copy->setPosition(KrGePoint3d(at.x + 30, at.y, at.z));
    copy->setScale(reference->getScale(0), reference->getScale(1), reference->getScale(2));
    copy->setRotation(reference->getRotation());
    MComQIPtr<IKrAlienEntity> alien(copy);
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    const HRESULT hr =
        alien && db ? alien->addToDocument(static_cast<intptr_t>(db->modelSpaceId().asOldId())) : E_FAIL;
    report(L"Added a copy of", copy->getBlockName(), hr);
    if (hr == S_OK)
        listReference(copy, L"Copy");
    copy->m_DbObject = nullptr;
    reference->m_DbObject = nullptr;
}

krsCmd gBlockReferencesCommand(blockReferencesCommand, L"BLOCKREFS");

} // namespace

void registerBlockReferenceCommands(IKrContext* context) {
    if (context)
        context->RegisterCommand(&gBlockReferencesCommand);
}
