/*
 * Wraps a host object that is not an entity by opening it for each operation and letting
 * KrsOpenedObject close it on return. References have two homes: outside a document they collect
 * in m_References, and inside one they are persistent reactors on the host object. The first
 * update within a document moves the collected ones across by way of addReference. Extended data
 * goes the same two ways, read by updateFromNative and written by update when its modified flag is
 * set.
 */
#include "documents/CKrDbObject.h"

#include "documents/CIdsManager.h"
#include "documents/KrsWrapperReferences.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsPlatformData.h"
#include "db_group.h"

CKrDbObject::CKrDbObject() {
    KRS_REGISTER_CLASS_ID(CKrDbObject, CLSID_CKrDbObject);
}

IKrObject* krsNewDbObjectWrapper() {
    CKrDbObject* object = new CKrDbObject; // the platform allocator answers null without memory
    return object ? static_cast<IKrDbObject*>(object) : nullptr;
}

HRESULT CKrDbObject::QueryInterface(REFIID id, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (IsEqualGUID(id, IID_IKrDbObject)) {
        *out = static_cast<IKrDbObject*>(this);
        AddRef();
        return S_OK;
    }
    // The class id answers the address of the whole object, which can differ from that of its
    // IKrDbObject part, so the caller must cast the result back to CKrDbObject and nothing else.
    if (IsEqualGUID(id, CLSID_CKrDbObject)) {
        *out = this;
        AddRef();
        return S_OK;
    }
    return IKrDbObject_QueryInterface(static_cast<IKrDbObject*>(this), id, out);
}

// Marks the host object as modified at most once per value of m_nModCounter. The stamp and the
// flag are set after the open succeeds, so a failed open is tried again at the next call.
HRESULT CKrDbObject::assertNativeWriteEnabled() {
    if ((m_lStatus & KRS_DB_NATIVE_MARKED) || m_nNativeStamp == m_nModCounter)
        return S_OK;
    KrsOpenedObject<AcDbObject> object;
    if (object.open(m_acadId, AcDb::kForWrite) != S_OK)
        return E_ACCESSDENIED;
    object->assertWriteEnabled(true, true);
    m_nNativeStamp = m_nModCounter;
    m_lStatus |= KRS_DB_NATIVE_MARKED;
    return S_OK;
}

// A locked object is refused before anything changes. Otherwise the wrapper is erased first, and a
// host object that does not open still counts as success, though the document id is then kept.
HRESULT CKrDbObject::erase() {
    if (m_lStatus & KRS_DB_LOCKED)
        return E_ACCESSDENIED;
    CDbObjectPrototype::erase();
    KrsOpenedObject<AcDbObject> object;
    if (object.open(m_acadId, AcDb::kForWrite) != S_OK)
        return S_OK;
    m_DocumentID = krsWorkID();
    object->erase(true);
    return S_OK;
}

HRESULT CKrDbObject::update() {
    CDbObjectPrototype::update();
    KrsOpenedObject<AcDbObject> object;
    if (object.open(m_acadId, AcDb::kForWrite) != S_OK)
        return S_OK;
    object->assertWriteEnabled(true, true);
    if (m_References.GetSize() > 0 && inDocument()) {
        // The list is copied and emptied first because addReference, now in a document, writes
        // reactors to the host and no longer fills m_References. A later update therefore finds
        // nothing left to move.
        const krsWorkIDArray pending = m_References;
        m_References.RemoveAll();
        object.close(); // addReference opens the object itself
        for (int i = 0; i < pending.GetSize(); ++i)
            addReference(pending[i]);
        // If the object does not open again, the extended data flag stays set and the next update
        // writes the properties.
        if (object.open(m_acadId, AcDb::kForWrite) != S_OK)
            return S_OK;
    }
    if (m_lStatus & KRS_DB_XDATA_MODIFIED) {
        krsWritePropertiesToXData(object.get(), KRS_XDATA_APPLICATION, m_XDataNames, m_XDataValues);
        m_lStatus &= ~KRS_DB_XDATA_MODIFIED;
    }
    return S_OK;
}

// Both ids must resolve, since a reactor change needs the referring object's host id and this
// object's own.
HRESULT CKrDbObject::hostIdsFor(const krsWorkID& id, AcDbObjectId& reactor, AcDbObjectId& self) const {
    if (!gpIdsManager || !gpIdsManager->LookupByKrsId(id, reactor) ||
        !gpIdsManager->LookupByKrsId(m_WorkID, self))
        return KRS_E_UNBOUND_REFERENCE;
    return S_OK;
}

// Outside a document the change is made in the list, where adding a present id or removing an
// absent one has no effect beyond setting the flag. In a document the list is bypassed and the
// host object changes at once.
HRESULT CKrDbObject::changeReactor(const krsWorkID& id, bool add) {
    if (!inDocument()) {
        writeEnabled();
        m_lStatus |= KRS_DB_REACTORS_MODIFIED;
        const int index = krsFindWorkId(m_References, id);
        if (add && index < 0)
            m_References.Add(id);
        else if (!add && index >= 0)
            m_References.RemoveAt(index);
        return S_OK;
    }
    AcDbObjectId reactor, self;
    const HRESULT hr = hostIdsFor(id, reactor, self);
    if (FAILED(hr))
        return hr;
    KrsOpenedObject<AcDbObject> object;
    // A host object that does not open, or is a proxy, is left alone and S_OK is returned, so
    // success does not prove that the reactor was changed.
    if (object.open(self, AcDb::kForWrite) != S_OK || object->isAProxy())
        return S_OK;
    writeEnabled();
    if (add)
        object->addPersistentReactor(reactor);
    else
        object->removePersistentReactor(reactor);
    return S_OK;
}

HRESULT CKrDbObject::addReference(const krsWorkID& id) {
    return changeReactor(id, true);
}

HRESULT CKrDbObject::removeReference(const krsWorkID& id) {
    return changeReactor(id, false);
}

// In a document the answer is read afresh from the host's reactors, not from m_References. The
// array is cleared first, so a failure leaves the caller with an empty one.
HRESULT CKrDbObject::getReferences(krsWorkIDArray& ids) {
    if (!inDocument()) {
        ids = m_References;
        return S_OK;
    }
    ids.RemoveAll();
    AcDbObjectId self;
    if (!gpIdsManager || !gpIdsManager->LookupByKrsId(m_WorkID, self))
        return E_POINTER;
    KrsOpenedObject<AcDbObject> object;
    if (object.open(self, AcDb::kForRead) != S_OK)
        return E_FAIL;
    const AcDbObjectIdArray reactors = object->getPersistentReactors();
    for (int i = 0; i < reactors.length(); ++i)
        ids.Add(gpIdsManager->getKrsIdByAcadId(krsContainerEntryOrSelf(reactors[i]), true));
    return S_OK;
}

HRESULT CKrDbObject::updateFromNative() {
    KrsOpenedObject<AcDbObject> object;
    const HRESULT hr = object.open(m_acadId, AcDb::kForRead);
    if (hr != S_OK)
        return hr;
    // A group's members reach the platform group interface when this object answers it.
    if (const AcDbGroup* group = AcDbGroup::cast(object.get()); group && gpIdsManager) {
        void* part = nullptr;
        if (QueryInterface(IID_IKrGroup, &part) == S_OK && part) {
            MComQIPtr<IKrGroup> platformGroup;
            // Attach takes over the reference QueryInterface added, so the smart pointer releases
            // it at the end of the block without a further AddRef.
            platformGroup.Attach(static_cast<IKrGroup*>(part));
            AcDbObjectIdArray members;
            group->allEntityIds(members);
            krsWorkIDArray ids;
            gpIdsManager->getKrsIdsByAcadIds(ids, members, true);
            platformGroup->setMembers(ids);
        }
    }
    krsReadPropertiesFromXData(object.get(), KRS_XDATA_APPLICATION, m_XDataNames, m_XDataValues);
    return S_OK;
}
