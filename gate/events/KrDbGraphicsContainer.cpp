// The drawing container of a space and its manager.
#include "events/KrDbGraphicsContainer.h"
#include "events/KrsKeepGateLoaded.h"

#include "documents/KrsPlatformDocuments.h"
#include "events/KrsGraphicsContainerFiling.h"
#include "events/KrsGraphicsDraw.h"
#include "events/KrsGraphicsHelpers.h"
#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrsCurrentSpace.h"

#include "IKrObjects/IKrDocument.h"
#include "graphics.h"
#include "host_api.h"

#include <new>

// Shows helper graphics in a drawing by keeping them on an entity appended to the current space,
// and hands out the ids by which callers change or remove them. A set or remove call locks the
// document, gets the container open for write from GetContainer, changes its item array and closes
// it; a geometry change or a removal then asks the transaction manager, if there is one, to bring
// the screen up to date. The host's draw calls read that same array. Whoever obtains a container
// from GetContainer has to close it with closeEntity.
KrsGraphicsManager gKrsGraphicsManager;

AcRxObject* krsNewGraphicsContainer() {
    return new (std::nothrow) KrDbGraphicsContainer;
}

// ---- the entity ----------------------------------------------------------------------------------------

KrDbGraphicsContainer::KrDbGraphicsContainer() {
    krsKeepGateLoaded();
}

bool KrDbGraphicsContainer::subWorldDraw(AcGiWorldDraw* worldDraw) {
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
        if (m_items[i].m_nKind == KrsGraphicsContainerItem::kGeometry)
            krsDrawGraphicsGeometry(worldDraw, m_items[i].m_geometry, 0, database());
    return false; // the dynamic-input items are drawn per viewport
}

// The host comes here because subWorldDraw returned false; if that returned true, the
// dynamic-input items would not appear.
void KrDbGraphicsContainer::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
        if (m_items[i].m_nKind == KrsGraphicsContainerItem::kDynInput)
            krsDrawDynamicInput(viewportDraw, m_items[i].m_dynInput, database());
}

Acad::ErrorStatus KrDbGraphicsContainer::dwgInFields(AcDbDwgFiler* filer) {
    const Acad::ErrorStatus status = AcDbEntity::dwgInFields(filer);
    if (status != Acad::eOk)
        return status;
    // Cleared after the base class has read its part, so a failed base read leaves the items as
    // they were.
    m_items.RemoveAll();
    return krsReadContainerVersion(filer);
}

Acad::ErrorStatus KrDbGraphicsContainer::dwgOutFields(AcDbDwgFiler* filer) const {
    const Acad::ErrorStatus status = AcDbEntity::dwgOutFields(filer);
    if (status != Acad::eOk)
        return status;
    // The version follows directly on the base data, where dwgInFields reads it; the two methods
    // have to change together.
    krsWriteContainerVersion(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus KrDbGraphicsContainer::dxfInFields(AcDbDxfFiler*) {
    // Makes the host keep an object read from DXF as a proxy instead of a working container.
    return Acad::eMakeMeProxy;
}

Acad::ErrorStatus KrDbGraphicsContainer::dxfOutFields(AcDbDxfFiler* filer) const {
    const Acad::ErrorStatus status = AcDbEntity::dxfOutFields(filer);
    if (status != Acad::eOk)
        return status;
    filer->writeSubclass(desc()->dxfName());
    return filer->filerStatus();
}

Acad::ErrorStatus KrDbGraphicsContainer::subTransformBy(const AcGeMatrix3d&) {
    // Reports success without moving anything: the items stay at the coordinates they were set
    // with.
    return Acad::eOk;
}

Acad::ErrorStatus KrDbGraphicsContainer::subGetTransformedCopy(const AcGeMatrix3d&, AcDbEntity*&) const {
    return Acad::eNotApplicable;
}

Acad::ErrorStatus KrDbGraphicsContainer::subGetGeomExtents(AcDbExtents&) const {
    // The extents argument stays untouched, so a caller has to look at the status before using it.
    return Acad::eNotApplicable;
}

Acad::ErrorStatus KrDbGraphicsContainer::subGetOsnapPoints(AcDb::OsnapMode, Adesk::GsMarker,
                                                           const AcGePoint3d&, const AcGePoint3d&,
                                                           const AcGeMatrix3d&, AcGePoint3dArray&,
                                                           AcDbIntArray&) const {
    // Success with the point array left as it came: the items offer no snap points.
    return Acad::eOk;
}

// ---- the manager -----------------------------------------------------------------------------------------

namespace {

// Looks at the content and not at the kind, so an item can still be found by its id and yet count
// as empty.
bool holdsContent(const KrsGraphicsContainerItem& item) {
    return item.m_geometry.GetSize() > 0 || item.m_dynInput;
}

// The current space document of the active platform document (one reference), or null.
MComQIPtr<IKrDocument, IID_IKrDocument> currentSpaceDocument() {
    MComQIPtr<IKrDocument, IID_IKrDocument> space;
    IKrDocument* document = krsActivePlatformDocument();
    IKrDocument* current = nullptr;
    if (document && SUCCEEDED(document->getCurrentSpace(&current)) && current) {
        space = current;
        // Gives back the reference handed out by getCurrentSpace, after the smart pointer has
        // taken its own; the other order could destroy the object in between.
        current->Release();
    }
    return space;
}

} // namespace

HRESULT KrsGraphicsManager::GetContainer(AcDbEntity*& container) {
    container = nullptr;
    if (!acdbHostApplicationServices()->workingDatabase())
        return E_FAIL;
    MComQIPtr<IKrDocument, IID_IKrDocument> space = currentSpaceDocument();
    const krsWorkID spaceId = space ? space->getWorkID() : krsWorkID();
    AcDbEntity* entity = nullptr;
    // Without a current space the loop is skipped and the branch below fails. The break after the
    // first match also keeps the index valid after RemoveAt.
    for (int i = m_entries.GetSize() - 1; i >= 0 && space; --i) {
        if (m_entries[i].m_spaceDocument != spaceId)
            continue;
        if (openEntity(entity, m_entries[i].m_container, AcDb::kForWrite) != S_OK) {
            entity = nullptr;
            m_entries.RemoveAt(i); // no longer to be had: a new one replaces it
        }
        break;
    }
    if (!entity) {
        if (!space || space->isLayerLocked(L""))
            return E_FAIL;
        auto* made = new (std::nothrow) KrDbGraphicsContainer;
        AcDbObjectId id;
        // Once appended, the container belongs to the database; it is deleted here just when the
        // append failed or nothing was allocated.
        if (!made || krsAppendEntityToSpace(made, &id, krsGetCurrentSpaceName()) != Acad::eOk) {
            delete made;
            return E_FAIL;
        }
        if (openEntity(entity, id, AcDb::kForWrite) != S_OK)
            return E_FAIL;
        m_entries.Add({spaceId, id});
    }
    // setItem and RemoveList use the result of their own cast without a null check and rely on
    // this test.
    if (!KrDbGraphicsContainer::cast(entity)) {
        closeEntity(entity);
        return E_FAIL;
    }
    container = entity;
    return S_OK;
}

template <class Setter>
HRESULT KrsGraphicsManager::setItem(int* id, bool empty, bool updateGraphics, Setter set) {
    if (!id)
        return E_POINTER;
    // Nothing to add: answered before GetContainer, so that no container is made for it.
    if (*id == 0 && empty)
        return S_FALSE;
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return E_FAIL;
    // Taken before the container is opened and held until return, on the early exits too.
    AcAxDocLock lock(database);
    AcDbEntity* entity = nullptr;
    if (GetContainer(entity) != S_OK)
        return E_FAIL;
    auto* container = KrDbGraphicsContainer::cast(entity);
    KrsGraphicsContainerItemArray& items = container->items();
    // Emptying an item needs one that has content. The container is already open here, so this
    // exit has to close it.
    if (empty && *id != 0) {
        const int index = items.FindById(*id);
        if (index < 0 || !holdsContent(items[index])) {
            closeEntity(entity);
            return S_FALSE;
        }
    }
    // Numbered after the checks, so a refused call uses up no id: with m_nLastId at 4 the new item
    // gets 5, which is also written back to the caller.
    if (*id == 0)
        *id = ++m_nLastId;
    // Has to come before the items change: it tells the host that the entity is being modified.
    container->assertWriteEnabled();
    set(items, *id);
    // The id is read while the entity is open, since the pointer must not be used after
    // closeEntity; the draw order is then set by id.
    const AcDbObjectId containerId = container->objectId();
    closeEntity(entity);
    krsSetDrawOrder(AcDbObjectIdArray{containerId}, true);
    if (updateGraphics && gpKrsTransactionManager)
        gpKrsTransactionManager->updateGraphics();
    return S_OK;
}

HRESULT KrsGraphicsManager::SetGeometry(int* id, krsGeomEntArray* geometry) {
    const bool empty = !geometry || geometry->GetSize() == 0;
    return setItem(id, empty, true, [&](KrsGraphicsContainerItemArray& items, int32_t itemId) {
        // A null geometry gets this far just for an existing item with content, and an empty array
        // then takes the place of its geometry.
        items.SetGeometry(itemId, geometry ? *geometry : krsGeomEntArray());
    });
}

HRESULT KrsGraphicsManager::SetDynamicInput(int* id, IKrDynInput* object) {
    // A null object empties an existing item. Unlike SetGeometry, this asks for no graphics
    // update.
    return setItem(id, !object, false, [&](KrsGraphicsContainerItemArray& items, int32_t itemId) {
        items.SetDynInput(itemId, object);
    });
}

HRESULT KrsGraphicsManager::Remove(int id) {
    if (id == 0)
        return S_FALSE;
    KrsArray<int> ids;
    ids.Add(id);
    return RemoveList(ids);
}

HRESULT KrsGraphicsManager::RemoveList(const KrsArray<int>& ids) {
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return E_FAIL;
    AcAxDocLock lock(database);
    AcDbEntity* entity = nullptr;
    if (GetContainer(entity) != S_OK)
        return E_FAIL;
    auto* container = KrDbGraphicsContainer::cast(entity);
    HRESULT hr = S_OK;
    // Each pass overwrites the result: for ids {3, 8} item 8 goes first and the answer is that for
    // 3. An empty list gives S_OK.
    for (int i = ids.GetSize() - 1; i >= 0; --i)
        hr = container->items().RemoveById(ids[i]) == 0 ? S_OK : S_FALSE;
    if (container->items().GetSize() == 0) {
        // The entry in m_entries stays behind; GetContainer drops it when the container can no
        // longer be opened.
        container->erase();
        if (container->downgradeOpen() == Acad::eOk) {
            container->draw();
            // Back to write, the mode in which GetContainer opened it, before closeEntity ends the
            // access.
            container->upgradeOpen();
        }
    }
    closeEntity(entity);
    if (gpKrsTransactionManager)
        gpKrsTransactionManager->flushGraphics();
    return hr;
}
