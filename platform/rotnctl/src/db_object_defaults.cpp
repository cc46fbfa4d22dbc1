// The defaults of IKrDbObject and IKrDbEntity that the platform keeps in this library; the
// interfaces' header code calls them.
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"

HRESULT IKrDbObject_QueryInterface(IKrDbObject* part, REFIID id, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (IsEqualGUID(id, IID_IKrDbObject)) {
        *out = part;
        part->AddRef();
        return S_OK;
    }
    return part->IKrPropertySource::QueryInterface(id, out);
}

ULONG IKrDbObject_Release(IKrDbObject* part) {
    return part->IKrObject::Release();
}

bool IKrDbObject_isKindOf(const IKrDbObject* part, REFIID id) {
    return part->IKrObject::isKindOf(id);
}

// Albums and project nodes belong to platform modules outside this host: none here.
MComQIPtr<IKrAlbums, IID_IKrAlbums> IKrDbObject_getAlbums(IKrDbObject*) {
    return nullptr;
}

MComQIPtr<IKrObject> IKrDbObject_getPrjNode(IKrDbObject*) {
    return nullptr;
}

HRESULT IKrDbObject_setPrjNode(IKrDbObject*, IKrObjNode*) {
    return E_NOTIMPL;
}

// The children ids, whatever the option.
HRESULT IKrDbEntity_getChildrenIDsEx(IKrDbEntity* part, krsWorkIDArray& ids, int32_t) {
    ids = part->m_ChildrenIDs;
    return S_OK;
}

// The live object of the parent id, as a database entity; null without a parent or object manager.
MComQIPtr<IKrDbEntity> IKrDbEntity_getParent(IKrDbEntity* part) {
    IKrObjManager* manager = gpKrObjManager;
    if (!manager || part->m_ParentID.isNull())
        return nullptr;
    IKrObject* parent = nullptr;
    if (FAILED(manager->GetObject(&parent, part->m_ParentID)) || !parent)
        return nullptr;
    MComQIPtr<IKrDbEntity> entity(parent);
    parent->Release();
    return entity;
}

MComQIPtr<IKr3dFEVIDInfo> IKrDbEntity_get3dIDInfo(IKrDbEntity*) {
    return nullptr;
}
