// The host-entity wrapper's references: the list changes at once, the host entity's persistent
// reactors follow at the next update or at the end of the host command; the list is rebuilt from the
// reactors whenever the wrapper is refreshed from the host.
#include "documents/CKrDbEntity.h"

#include "documents/CIdsManager.h"
#include "documents/KrsWrapperReferences.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsReactorSyncQueue.h"
#include "kernel/KrsGateSwitches.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "KRSTypes/KrsFailure.h"

namespace {

// Adds (or removes) every id as a persistent reactor of the object and, for a block reference, of
// each of its attributes.
HRESULT changeReactors(AcDbObject* object, const AcDbObjectIdArray& ids, bool inDocument, bool attach) {
    // The order of these tests fixes the result: outside a document nothing is touched and S_FALSE
    // comes back, and an empty list succeeds even for a proxy, which is refused only when there is
    // something to change.
    if (!inDocument)
        return S_FALSE;
    if (ids.isEmpty())
        return S_OK;
    if (object->isAProxy())
        return E_ACCESSDENIED;
    KRS_ASSERT_AT(object->isWriteEnabled(), "(pObj->isWriteEnabled())", __FILE__, __LINE__);
    for (int i = 0; i < ids.length(); ++i)
        attach ? object->addPersistentReactor(ids[i]) : object->removePersistentReactor(ids[i]);
    if (AcDbBlockReference* reference = AcDbBlockReference::cast(object)) {
        AcDbObjectIterator* attributes = reference->attributeIterator();
        for (; attributes && !attributes->done(); attributes->step()) {
            AcDbAttribute* attribute = nullptr;
            // An attribute that does not open for write is skipped, so one busy attribute does not
            // stop the others or change the result.
            if (acdbOpenObject(attribute, attributes->objectId(), AcDb::kForWrite) != Acad::eOk)
                continue;
            for (int i = 0; i < ids.length(); ++i)
                attach ? attribute->addPersistentReactor(ids[i]) : attribute->removePersistentReactor(ids[i]);
            attribute->close();
        }
        // The iterator from attributeIterator belongs to the caller, so it is deleted here.
        delete attributes;
    }
    return S_OK;
}

} // namespace

// Only the list and the flag change here; syncPersistentReactors later carries the difference to
// the host entity. A duplicate id gives S_FALSE before writeEnabled, so it does not mark the
// wrapper as modified.
HRESULT CKrDbEntity::addReference(const krsWorkID& id) {
    if (krsFindWorkId(m_References, id) >= 0)
        return S_FALSE;
    writeEnabled();
    m_lStatus |= KRS_DB_REACTORS_MODIFIED;
    m_References.Add(id);
    return S_OK;
}

HRESULT CKrDbEntity::removeReference(const krsWorkID& id) {
    const int index = krsFindWorkId(m_References, id);
    if (index < 0)
        return S_FALSE;
    writeEnabled();
    m_lStatus |= KRS_DB_REACTORS_MODIFIED;
    m_References.RemoveAt(index);
    return S_OK;
}

// A non-empty list is answered as it stands. An empty one may simply not have been read yet, so
// the host entity is opened and the list rebuilt from its reactors, unless the object manager has
// suspended such scans.
HRESULT CKrDbEntity::getReferences(krsWorkIDArray& ids) {
    HRESULT hr = S_OK;
    if (m_References.GetSize() == 0) {
        IKrObjManager* manager = gpKrObjManager;
        if (!manager || manager->IsReferenceScanSuspended() == 0) {
            hr = E_FAIL;
            AcDbObjectId self;
            KrsOpenedObject<AcDbObject> object;
            if (gpIdsManager && gpIdsManager->LookupByKrsId(m_WorkID, self) &&
                object.open(self, AcDb::kForRead) == S_OK)
                refreshReferences(object.get());
        }
    }
    ids = m_References;
    return hr;
}

// The host wins here: a change still waiting for syncPersistentReactors is logged, its flag
// cleared and the list rebuilt from the reactors. Sync before refreshing if pending changes must
// survive.
HRESULT CKrDbEntity::refreshReferences(AcDbObject* object) {
    if (m_lStatus & KRS_DB_REACTORS_MODIFIED) {
        krsLogError(E_FAIL, L"LOGERRIF marco, expr:m_lStatus & KRS_DB_REACTORS_MODIFIED ", __FILE__,
                    __LINE__);
        m_lStatus &= ~KRS_DB_REACTORS_MODIFIED;
    }
    m_References.RemoveAll();
    // Without a document, a host object or the ids manager the list stays empty, and
    // KRS_DB_HAS_REACTORS keeps its former value.
    if (!inDocument() || !object || !gpIdsManager)
        return S_OK;
    const AcDbObjectIdArray reactors = object->getPersistentReactors();
    for (int i = 0; i < reactors.length(); ++i) {
        const krsWorkID id = gpIdsManager->getKrsIdByAcadId(krsOwnerOfContainerOrSelf(reactors[i]), true);
        if (!id.isNull())
            m_References.Add(id);
    }
    if (m_References.GetSize())
        m_lStatus |= KRS_DB_HAS_REACTORS;
    else
        m_lStatus &= ~KRS_DB_HAS_REACTORS;
    return S_OK;
}

// Compares the list with the reactors the host holds and writes just the difference. With
// references to A and B and reactors B and C, B is matched and leaves wanted, C becomes stale,
// then A is added and C removed. The object must already be open for write.
HRESULT CKrDbEntity::syncPersistentReactors(AcDbObject* object) {
    if (!object)
        return E_INVALIDARG;
    KRS_ASSERT_AT(object->isWriteEnabled(), "(pObj->isWriteEnabled())", __FILE__, __LINE__);
    AcDbObjectIdArray wanted, stale;
    bool found = false;
    bool unresolved = false;
    for (int i = 0; i < m_References.GetSize(); ++i) {
        AcDbObjectId id;
        if (gpIdsManager && gpIdsManager->LookupByKrsId(m_References[i], id) && !id.isNull())
            wanted.append(krsContainerOfOrSelf(id));
        else
            unresolved = true; // counts as found, and the command's end tries again
    }
    if (unresolved) {
        found = true;
        krsQueueReactorSync(m_WorkID);
    }
    const AcDbObjectIdArray reactors = object->getPersistentReactors();
    for (int i = 0; i < reactors.length(); ++i) {
        if (reactors[i].isNull())
            continue;
        int index = -1;
        // A match is taken out of wanted, so what remains after the loop is exactly what the host
        // lacks.
        if (wanted.find(reactors[i], index)) {
            wanted.removeAt(index);
            found = true;
        } else {
            stale.append(reactors[i]);
        }
    }
    if (found || !wanted.isEmpty())
        m_lStatus |= KRS_DB_HAS_REACTORS;
    changeReactors(object, wanted, inDocument(), true);
    changeReactors(object, stale, inDocument(), false);
    // Cleared even when some ids were unresolved; those rely on the queued sync instead of this
    // flag.
    m_lStatus &= ~KRS_DB_REACTORS_MODIFIED;
    return S_OK;
}
