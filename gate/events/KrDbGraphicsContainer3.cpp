// The transient container of a document and its manager.
#include "events/KrDbGraphicsContainer3.h"

#include "events/KrsGraphicsContainerFiling.h"
#include "events/KrsGraphicsDraw.h"
#include "events/KrsTransientGraphics.h"
#include "kernel/KrsSystemVariableAccess.h"

#include "KRSTypes/KrsFailure.h"
#include "graphics.h"
#include "host_api.h"

#include <new>

// Shows temporary graphics over the current document through the host's transient manager, without
// adding anything to the drawing. The Set methods each build an item and pass it to post, which
// finds or makes the document's container, numbers the item, stores a copy and has the host
// redraw. When the host draws, the container walks its items and asks the sources for their glyphs
// at that moment. The manager owns the containers through its map, and removing the last item
// through RemoveList also deletes the container. Releasing a source can call back into the
// manager, so a container leaves the map before it is deleted.
KrsTransientGraphicsManager gKrsTransientGraphicsManager;

AcRxObject* krsNewGraphicsContainer3() {
    return new (std::nothrow) KrDbGraphicsContainer3;
}

void krsRefreshTransientGraphics() {
    gKrsTransientGraphicsManager.Refresh();
}

// ---- items ------------------------------------------------------------------------------------------------

KrsGraphicsContainer3Item& KrsGraphicsContainer3Item::operator=(const KrsGraphicsContainer3Item& other) {
    // The copy constructor comes through here too; m_pSource has its null default by then, so
    // setSource finds no stray pointer to release.
    if (this != &other) {
        m_nId = other.m_nId;
        m_nKind = other.m_nKind;
        m_geometry = other.m_geometry;
        m_dynInput = other.m_dynInput;
        setSource(other.m_pSource);
    }
    return *this;
}

void KrsGraphicsContainer3Item::setSource(KrsGraphicsSource* source) {
    // The new source is counted before the old one is released, so setting the same source again
    // is harmless: a count of 1 goes to 2 and back to 1, never to 0. The field is switched before
    // the release as well, so a callback from sourceRelease sees the new value.
    if (source)
        source->sourceAddRef();
    KrsGraphicsSource* previous = m_pSource;
    m_pSource = source;
    if (previous)
        previous->sourceRelease();
}

// ---- the entity ----------------------------------------------------------------------------------------

int KrDbGraphicsContainer3::findItem(int32_t id) const {
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
        if (m_items[i].m_nId == id)
            return i;
    return -1;
}

void KrDbGraphicsContainer3::setItem(const KrsGraphicsContainer3Item& item) {
    // A replaced item keeps its place in the array but may change its kind; the assignment
    // releases the source it held before.
    const int index = findItem(item.m_nId);
    if (index >= 0)
        m_items[index] = item;
    else
        m_items.Add(item);
}

HRESULT KrDbGraphicsContainer3::removeItem(int32_t id) {
    const int index = findItem(id);
    if (index < 0)
        return S_FALSE;
    m_items.RemoveAt(index);
    return S_OK;
}

bool KrDbGraphicsContainer3::subWorldDraw(AcGiWorldDraw* worldDraw) {
    // The container is never appended to a drawing and so has no database of its own; the working
    // database serves instead.
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    for (int i = m_items.GetSize() - 1; i >= 0; --i) {
        const KrsGraphicsContainer3Item& item = m_items[i];
        if (item.m_nKind == KrsGraphicsContainer3Item::kGeometry)
            krsDrawGraphicsGeometry(worldDraw, item.m_geometry, 0, database);
        else if (item.m_nKind == KrsGraphicsContainer3Item::kDynInput)
            krsDrawDynamicInput(worldDraw, item.m_dynInput, database);
    }
    // The sources draw their glyphs, which they may rebuild meanwhile: each is held while it draws.
    for (int i = m_items.GetSize() - 1; i >= 0; --i) {
        // The size is tested again because a source may remove items while it draws. If three
        // items shrink to one during the pass for index 2, index 1 is skipped and index 0 is still
        // drawn.
        if (i >= m_items.GetSize() || m_items[i].m_nKind != KrsGraphicsContainer3Item::kSource ||
            !m_items[i].m_pSource)
            continue;
        // The copy adds a reference to the source, which keeps it alive even if its item is
        // removed during sourceGeometry; the reference goes when the copy leaves scope.
        KrsGraphicsContainer3Item held = m_items[i];
        krsGeomEntArray glyphs;
        held.m_pSource->sourceGeometry(glyphs);
        krsDrawGraphicsGeometry(worldDraw, glyphs, 0, database);
    }
    // True spares the host a pass per viewport: unlike in KrDbGraphicsContainer, the dynamic input
    // has been drawn here already.
    return true;
}

Acad::ErrorStatus KrDbGraphicsContainer3::dwgInFields(AcDbDwgFiler* filer) {
    const Acad::ErrorStatus status = AcDbEntity::dwgInFields(filer);
    if (status != Acad::eOk)
        return status;
    // A failed base read returns before this, with the items unchanged.
    m_items.RemoveAll();
    return krsReadContainerVersion(filer);
}

Acad::ErrorStatus KrDbGraphicsContainer3::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbEntity::dwgOutFields(filer);
    return krsWriteContainerVersion(filer);
}

Acad::ErrorStatus KrDbGraphicsContainer3::dxfInFields(AcDbDxfFiler*) {
    // The host keeps an object read from DXF as a proxy; no working container comes of it.
    return Acad::eMakeMeProxy;
}

Acad::ErrorStatus KrDbGraphicsContainer3::dxfOutFields(AcDbDxfFiler* filer) const {
    AcDbEntity::dxfOutFields(filer);
    return filer->writeSubclass(desc()->dxfName());
}

Acad::ErrorStatus KrDbGraphicsContainer3::subTransformBy(const AcGeMatrix3d&) {
    // Accepted without effect: the items keep the coordinates they were given.
    return Acad::eOk;
}

Acad::ErrorStatus KrDbGraphicsContainer3::subGetTransformedCopy(const AcGeMatrix3d&, AcDbEntity*&) const {
    return Acad::eNotApplicable;
}

Acad::ErrorStatus KrDbGraphicsContainer3::subGetGeomExtents(AcDbExtents&) const {
    return Acad::eNotApplicable;
}

// ---- the manager -----------------------------------------------------------------------------------------

namespace {

// The viewport list of the postings: the current viewport.
AcGeIntArray currentViewport() {
    // Read anew for each posting, so an update goes to the viewport that is current at that time.
    return AcGeIntArray{krsReadSysVarInt(L"CVPORT")};
}

} // namespace

KrsTransientGraphicsManager::~KrsTransientGraphicsManager() {
    // At exit the host is gone: the containers are only deleted. Their sources, released meanwhile,
    // find no container any more.
    auto containers = std::move(m_containers);
    // A map that has been moved from is not guaranteed to be empty; clearing it makes containerOf
    // return null while the containers are being deleted.
    m_containers.clear();
    for (auto& entry : containers)
        delete entry.second;
}

KrDbGraphicsContainer3* KrsTransientGraphicsManager::containerOf(AcApDocument* document) const {
    // Uses find because the index operator would insert a null entry for an unknown document.
    const auto found = m_containers.find(document);
    return found == m_containers.end() ? nullptr : found->second;
}

KrDbGraphicsContainer3* KrsTransientGraphicsManager::GetContainer(bool create) {
    AcApDocument* pDoc = acDocManager ? acDocManager->curDocument() : nullptr;
    RETWARNIF3(!pDoc, E_FAIL, nullptr);
    if (KrDbGraphicsContainer3* container = containerOf(pDoc))
        return container;
    if (!create)
        return nullptr;
    auto* container = new (std::nothrow) KrDbGraphicsContainer3;
    if (!container)
        return nullptr;
    // Recorded even if the host has no transient manager; the container then takes items but is
    // not shown.
    m_containers[pDoc] = container;
    if (AcGiTransientManager* transients = acgiGetTransientManager())
        transients->addTransient(container, kAcGiDirectTopmost, 0, currentViewport());
    return container;
}

HRESULT KrsTransientGraphicsManager::RemoveDocument(AcApDocument* pDoc) {
    RETERRIF(!pDoc, E_FAIL);
    KrDbGraphicsContainer3* container = containerOf(pDoc);
    if (!container)
        return S_OK;
    // The host was given the bare pointer, so it has to let go of the container before the delete.
    // The viewport list is empty because the current viewport may have changed since the container
    // was added.
    if (AcGiTransientManager* transients = acgiGetTransientManager())
        transients->eraseTransient(container, AcGeIntArray());
    m_containers.erase(pDoc); // first: the sources released with the container find it gone
    delete container;
    return S_OK;
}

HRESULT KrsTransientGraphicsManager::post(int* id, KrsGraphicsContainer3Item& item) {
    if (!id)
        return E_POINTER;
    const bool empty = !item.holdsContent();
    if (*id == 0 && empty)
        return S_FALSE;
    KrDbGraphicsContainer3* pCont = GetContainer(true);
    // clang-format off
    RETERRIF(NULL==pCont, E_FAIL);
    // clang-format on
    if (empty && *id != 0) {
        const int index = pCont->findItem(*id);
        if (index < 0 || !pCont->items()[index].holdsContent())
            return S_FALSE;
    }
    // Raised after the checks, so a refused call uses up no id; the first id handed out is 1.
    if (*id == 0)
        *id = ++m_nLastId;
    item.m_nId = *id;
    // Stores a copy with its own source reference; the caller's item gives up its reference when
    // it goes out of scope.
    pCont->setItem(item);
    if (AcGiTransientManager* transients = acgiGetTransientManager())
        transients->updateTransient(pCont, currentViewport());
    acedUpdateDisplay();
    return S_OK;
}

HRESULT KrsTransientGraphicsManager::SetGeometry(int* id, krsGeomEntArray* geometry) {
    KrsGraphicsContainer3Item item;
    item.m_nKind = KrsGraphicsContainer3Item::kGeometry;
    // A null pointer leaves the array empty, which post treats as no content.
    if (geometry)
        item.m_geometry = *geometry;
    return post(id, item);
}

HRESULT KrsTransientGraphicsManager::SetDynamicInput(int* id, IKrDynInput* object) {
    KrsGraphicsContainer3Item item;
    item.m_nKind = KrsGraphicsContainer3Item::kDynInput;
    item.m_dynInput = object;
    return post(id, item);
}

HRESULT KrsTransientGraphicsManager::SetSource(int* id, KrsGraphicsSource* source) {
    KrsGraphicsContainer3Item item;
    item.m_nKind = KrsGraphicsContainer3Item::kSource;
    // Goes through setSource because the item's destructor releases whatever the field holds; a
    // plain assignment would release a reference never taken.
    item.setSource(source);
    return post(id, item);
}

HRESULT KrsTransientGraphicsManager::Remove(int id) {
    // Zero stands for an item not yet numbered, since post replaces it with a new id.
    if (id == 0)
        return S_FALSE;
    KrsArray<int> ids;
    ids.Add(id);
    return RemoveList(ids);
}

HRESULT KrsTransientGraphicsManager::RemoveList(const KrsArray<int>& ids) {
    // Does not make a container: without one there is nothing to remove.
    KrDbGraphicsContainer3* container = GetContainer(false);
    if (!container)
        return S_FALSE;
    HRESULT hr = E_FAIL;
    // For ids {3, 8} item 8 goes first and the answer is that for 3.
    for (int i = ids.GetSize() - 1; i >= 0; --i)
        hr = container->removeItem(ids[i]);
    // RemoveDocument deletes the container, so the pointer must not be used below. The document
    // manager is known to exist here, as GetContainer found the container through it.
    if (container->items().GetSize() == 0)
        RemoveDocument(acDocManager->curDocument());
    acedUpdateDisplay();
    return hr;
}

void KrsTransientGraphicsManager::Refresh() {
    AcApDocument* document = acDocManager ? acDocManager->curDocument() : nullptr;
    // Looks the container up without making one, so a refresh does nothing for a document that
    // shows no transient graphics.
    KrDbGraphicsContainer3* container = document ? containerOf(document) : nullptr;
    AcGiTransientManager* transients = acgiGetTransientManager();
    if (container && transients)
        transients->updateTransient(container, currentViewport());
}
