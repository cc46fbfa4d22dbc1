/*
 * Gives one interface to three kinds of document: a whole drawing, a layout or block inside it,
 * and an external reference. isSub separates the first from the rest, and most calls branch on it:
 * a main document works through the host's document and database, a sub-document through its block
 * table record. The database pointer is shared state: close and detachDatabase clear it, and calls
 * that need it then fail. An owned database is deleted here, whereas a drawing opened by the host
 * is closed through the host. Sub-documents find their parent by id through the object manager and
 * share its parameter set.
 */
#include "CKrDocument.h"

#include "CIdsManager.h"
#include "KrsDocumentLock.h"
#include "KrsDocumentRegistry.h"
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "KrsDocumentTexts.h"
#include "kernel/KrsGateProfile.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsHostWrappers.h"
#include "kernel/CKrsNativeView.h"
#include "db_database.h"
#include "db_dictionary.h"
#include "db_summary.h"
#include "db_symtab.h"
#include "documents.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsSymbolLookups.h"
#include "host_api.h"
#include "layouts.h"
#include "views.h"

#include <algorithm>
#include <memory>

namespace {

AcGeMatrix3d kr2ac(const KrGeMatrix3d& matrix) {
    return toAcGeMatrix3d(matrix);
}

// Without a context the text is dropped silently, so callers must also report the outcome through
// their return value.
void printMessage(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

// The bound block grown by a box given by its minimum and maximum points (kept axis-aligned).
void extendBoundBlock(_krsBoundBlock& block, const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint) {
    // A block already valid is merged and an invalid one is simply replaced, so its old numbers
    // never count. For example base (0,0,0) with axes of 2, joined with (1,-1,0) to (3,1,1), gives
    // base (0,-1,0) and axes of 3, 3 and 2. Only the x of axisX, y of axisY and z of axisZ are
    // read, so the incoming block must be axis-aligned.
    KrGePoint3d low(minPoint.x, minPoint.y, minPoint.z), high(maxPoint.x, maxPoint.y, maxPoint.z);
    if (block.m_bValid) {
        const KrGePoint3d base = block.m_base;
        const KrGePoint3d top(base.x + block.m_axisX.x, base.y + block.m_axisY.y, base.z + block.m_axisZ.z);
        low = KrGePoint3d(std::min(low.x, base.x), std::min(low.y, base.y), std::min(low.z, base.z));
        high = KrGePoint3d(std::max(high.x, top.x), std::max(high.y, top.y), std::max(high.z, top.z));
    }
    block.m_bValid = true;
    block.m_bOrtho = true;
    block.m_base = low;
    block.m_axisX = KrGeVector3d(high.x - low.x, 0, 0);
    block.m_axisY = KrGeVector3d(0, high.y - low.y, 0);
    block.m_axisZ = KrGeVector3d(0, 0, high.z - low.z);
    // The list is rebuilt with just the low and high corners; without the clearing, each merge
    // would leave the previous pair behind.
    block.m_points.RemoveAll();
    block.m_points.Add(low);
    block.m_points.Add(high);
}

// The drawing version of a save with a path: the host's current one.
int currentFileVersion() {
    // Host release 18 gives kDHL_1024, and 19 or later gives kDHL_1027.
    return gGateProfile.hostReleaseMajor >= 19 ? AcDb::kDHL_1027 : AcDb::kDHL_1024;
}

} // namespace

CKrDocument::CKrDocument() {
    KRS_REGISTER_CLASS_ID(CKrDocument, CLSID_CKrDocument);
}

CKrDocument::~CKrDocument() {
    // The ids are purged while the database still exists, then it is deleted. A database that is
    // not owned belongs to the host and is left alone; close clears the flag after its own delete,
    // so it is not deleted twice.
    if (m_bOwnsDatabase && m_pDbBase) {
        if (gpIdsManager)
            gpIdsManager->purgeDatabase(m_pDbBase);
        krs_deleteAcDbDatabase(m_pDbBase);
        m_pDbBase = nullptr;
    }
    if (IKrObjManager* objects = gpKrObjManager)
        for (int i = 0; i < m_SubDocIds.GetSize(); ++i)
            objects->ObjectRemoved(m_SubDocIds[i]);
}

HRESULT CKrDocument::QueryInterface(REFIID id, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The class id yields the object's own pointer, which lets code get from an interface back to
    // this class. The interfaces need the casts because each base can lie at a different address
    // in the object.
    if (IsEqualGUID(id, CLSID_CKrDocument))
        *out = this;
    else if (IsEqualGUID(id, IID_IKrDocument))
        *out = static_cast<IKrDocument*>(this);
    else if (IsEqualGUID(id, IID_IKrPropertySource))
        *out = static_cast<IKrPropertySource*>(this);
    else
        return IKrObject::QueryInterface(id, out);
    // Reached only for the ids answered above; the base class call has already returned and counts
    // its own reference.
    AddRef();
    return S_OK;
}

// ---- names, paths and kinds ---------------------------------------------------------------------

HRESULT CKrDocument::getName(KrsStringW& name) {
    name.Empty();
    RETERRIF(!m_pDbBase, E_FAIL);
    // A new drawing may have no file name in its database, so the name shown by the host's
    // document is taken instead.
    if (!isSub()) {
        name = m_pDbBase->filename();
        if (name.IsEmpty())
            if (AcApDocument* document = acDocManager->document(m_pDbBase))
                name = document->fileName();
        return S_OK;
    }
    KrsOpenedObject<AcDbBlockTableRecord> block;
    // A block that cannot be opened still gives S_OK with an empty name, so callers must test the
    // text as well as the result.
    if (FAILED(block.open(m_idTableRecord, AcDb::kForRead)))
        return S_OK;
    const ACHAR* blockName = block->getName();
    // The kinds are tried from the most specific: a reference gives its path, the model space a
    // fixed text, another layout its tab name. Whatever yields nothing falls through to the
    // block's own name below.
    if (block->isFromExternalReference()) {
        const ACHAR* path = nullptr;
        if (block->pathName(path) == Acad::eOk)
            name = path;
    } else if (block->isLayout()) {
        if (blockName && lstrcmpiW(blockName, L"*Model_Space") == 0) {
            name = krsDocumentText(KRS_TEXT_MODEL);
        } else {
            KrsOpenedObject<AcDbLayout> layout;
            std::wstring layoutName;
            if (SUCCEEDED(layout.open(block->getLayoutId(), AcDb::kForRead)) &&
                layout->getLayoutName(layoutName) == Acad::eOk)
                name = layoutName.c_str();
        }
    }
    if (name.IsEmpty())
        name = blockName;
    return S_OK;
}

HRESULT CKrDocument::getPath(KrsStringW& path) {
    path.Empty();
    // A reference's path is its block's, also while its drawing is not loaded (its file missing).
    if (m_bXref && !m_idTableRecord.isNull()) {
        KrsOpenedObject<AcDbBlockTableRecord> block;
        const ACHAR* blockPath = nullptr;
        if (FAILED(block.open(m_idTableRecord, AcDb::kForRead)) || block->pathName(blockPath) != Acad::eOk)
            return E_FAIL;
        path = blockPath;
        return S_OK;
    }
    RETERRIF(!m_pDbBase, E_FAIL);
    AcApDocument* document = acDocManager->document(m_pDbBase);
    // The lookup can return a document whose main database is another one, so its file name is
    // used only when the databases match; otherwise the database's own name is used.
    if (document && document->database() == m_pDbBase && document->fileName() && *document->fileName()) {
        path = document->fileName();
        return S_OK;
    }
    path = m_pDbBase->filename();
    return path.IsEmpty() ? E_FAIL : S_OK;
}

HRESULT CKrDocument::getParent(IKrDocument** parent) {
    if (!parent)
        return E_POINTER;
    *parent = nullptr;
    // No parent is a normal answer: S_FALSE with a null pointer, so SUCCEEDED alone does not mean
    // there is a parent to use.
    if (m_parentId.isNull())
        return S_FALSE;
    IKrObjManager* objects = gpKrObjManager;
    IKrObject* object = nullptr;
    if (!objects || objects->GetObject(&object, m_parentId) != S_OK || !object)
        return E_FAIL;
    // The reference from GetObject is released here, and the caller owns only the one that
    // QueryInterface added to the returned interface.
    const HRESULT hr = object->QueryInterface(IID_IKrDocument, reinterpret_cast<void**>(parent));
    object->Release();
    return hr;
}

int32_t CKrDocument::getDocumentType() {
    if (!isSub())
        return KRS_DOCTYPE_DOCUMENT;
    // The kinds are bits that add up: a model space marked as a layout carries DOCUMENT, SUB,
    // LAYOUT and MODEL together. Test single bits rather than comparing the whole number.
    int32_t kind = KRS_DOCTYPE_DOCUMENT | KRS_DOCTYPE_SUB;
    if (m_bXref)
        kind |= KRS_DOCTYPE_XREF;
    if (m_bLayout)
        kind |= KRS_DOCTYPE_LAYOUT;
    if (m_bModel)
        kind |= KRS_DOCTYPE_MODEL;
    return kind;
}

// ---- activation, saving, closing ------------------------------------------------------------------

HRESULT CKrDocument::activate() {
    if (!m_pDbBase)
        return E_FAIL;
    if (!isSub()) {
        AcApDocument* own = acDocManager->document(m_pDbBase);
        AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
        AcApDocument* workingDocument = working ? acDocManager->document(working) : nullptr;
        // When the lookup gives the working drawing's document although this database is not the
        // working one, that document is not this drawing's own and must not be activated in its
        // place.
        if (own && own == workingDocument && working != m_pDbBase)
            own = nullptr;
        if (!own)
            return E_FAIL;
        if (own == acDocManager->mdiActiveDocument())
            return S_FALSE;
        try {
            return acDocManager->activateDocument(own, false) == Acad::eOk ? S_OK : E_FAIL;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
    // Of the sub-documents only layouts can be made current; a plain block or a reference fails
    // here.
    if (!m_bLayout)
        return E_FAIL;
    AcAxDocLock docLock(m_pDbBase);
    if (FAILED(lockAnswer(docLock)))
        return E_ACCESSDENIED;
    KrsOpenedObject<AcDbBlockTableRecord> block;
    const AcDbObjectId blockId = gpIdsManager ? gpIdsManager->getIdByKrsId(m_docId) : AcDbObjectId();
    if (FAILED(block.open(blockId, AcDb::kForRead)))
        return E_FAIL;
    const AcDbObjectId layoutId = block->getLayoutId();
    // The record is closed before the switch so that it is not still open for reading while the
    // host changes layouts. S_FALSE below means the layout was already current.
    block.close();
    if (acdbLayoutManager()->getActiveLayoutBTRId(m_pDbBase) == blockId)
        return S_FALSE;
    return acdbLayoutManager()->setCurrentLayoutId(layoutId) == Acad::eOk ? S_OK : E_FAIL;
}

HRESULT CKrDocument::save(const wchar_t* path) {
    if (!m_pDbBase)
        return E_POINTER;
    // The host's current document is switched to this drawing for the save and put back at the
    // end, after the inner scope has released the lock. The failures inside only set hr, because
    // an early return would leave the wrong document current.
    AcApDocument* previous = acDocManager->curDocument();
    AcApDocument* own = acDocManager->document(m_pDbBase);
    if (own)
        acDocManager->setCurDocument(own, AcAp::kNone, false);
    HRESULT hr = E_FAIL;
    {
        AcAxDocLock docLock(m_pDbBase);
        if (FAILED(lockAnswer(docLock))) {
            hr = E_ACCESSDENIED;
        } else if (m_bXref) {
            hr = saveXref(path);
        } else if (path) {
            // Saving to a given path writes the current format without the backup step; saving in
            // place, below, turns that step on and keeps the drawing's own format.
            if (IsBadReadPtr(path, sizeof(wchar_t)))
                hr = E_INVALIDARG;
            else
                hr = m_pDbBase->saveAs(path, false, currentFileVersion()) == Acad::eOk ? S_OK : E_FAIL;
        } else {
            KrsStringW st;
            // A drawing never saved has no folder in its path: it is not saved without one.
            if (SUCCEEDED(getPath(st)) && st.Find(L'\\') >= 0) {
                // The version of the last save is preferred; 0 means there is none, and the
                // version the file was opened with is used, so an older drawing is not silently
                // converted.
                int version = m_pDbBase->lastSavedAsVersion();
                if (version == 0)
                    version = m_pDbBase->originalFileVersion();
                const bool saved = m_pDbBase->saveAs(st, true, version) == Acad::eOk;
                KrsStringW trace;
                trace.Format(L"Saving \"%s\" ver = %d", static_cast<const wchar_t*>(st), version);
                krsTraceExW(trace, KRS_TRACE_FLAGS_PLAIN, saved ? 0x645050 : 190, __FILE__, __LINE__);
                hr = saved ? S_OK : E_FAIL;
            }
        }
    }
    if (previous && previous != acDocManager->curDocument())
        acDocManager->setCurDocument(previous, AcAp::kNone, false);
    return hr;
}

HRESULT CKrDocument::close() {
    if (!m_pDbBase)
        return E_POINTER;
    // A sub-document only borrows its parent's database, so closing it is refused.
    if (isSub())
        return E_ACCESSDENIED;
    AcDbDatabase* database = m_pDbBase;
    if (m_bOwnsDatabase) {
        // The registry entry goes first, then the ids, then the database, so neither table is left
        // with a pointer to a deleted database.
        krsDocumentRegistry().removeDocument(database);
        if (gpIdsManager)
            gpIdsManager->purgeDatabase(database);
        krs_deleteAcDbDatabase(database);
        m_bOwnsDatabase = false;
    } else {
        AcApDocument* document = acDocManager->document(database);
        if (!document)
            return E_ACCESSDENIED;
        // The reactor hub takes the document out while the host destroys the drawing's document (the
        // database still there). A drawing the host keeps open keeps its document and database.
        if (acDocManager->appContextCloseDocument(document) != Acad::eOk)
            return E_FAIL;
        // Runs only after the host agreed to close; the pointer serves here as a key, as the
        // database behind it may already be gone.
        krsDocumentRegistry().forgetClosedDatabase(database);
    }
    m_pDbBase = nullptr;
    return S_OK;
}

// Drops the pointer without closing or deleting anything. It is refused for an owned database,
// which nobody would delete afterwards.
HRESULT CKrDocument::detachDatabase() {
    if (m_bOwnsDatabase)
        return E_ACCESSDENIED;
    if (!m_pDbBase)
        return S_FALSE;
    m_pDbBase = nullptr;
    return S_OK;
}

HRESULT CKrDocument::getCurrentSpace(IKrDocument** space) {
    if (!space)
        return E_POINTER;
    *space = nullptr;
    if (!m_pDbBase || IsBadReadPtr(m_pDbBase, sizeof(void*)))
        return E_FAIL;
    KrsOpenedObject<AcDbBlockTable> table;
    if (FAILED(table.open(m_pDbBase->blockTableId(), AcDb::kForRead)))
        return E_FAIL;
    std::wstring spaceName = L"*Model_Space";
    resbuf tilemode{}, cvport{};
    // Paper space needs both TILEMODE 0 and CVPORT 1. With TILEMODE 0 and CVPORT 3 the user works
    // inside a viewport, which is model space; a variable that cannot be read also counts as
    // model.
    const bool model = acedGetVar(L"TILEMODE", &tilemode) != RTNORM || tilemode.resval.rint != 0 ||
                       acedGetVar(L"CVPORT", &cvport) != RTNORM || cvport.resval.rint != 1;
    if (!model) {
        KrsOpenedObject<AcDbBlockTableRecord> active;
        if (SUCCEEDED(active.open(acdbLayoutManager()->getActiveLayoutBTRId(m_pDbBase), AcDb::kForRead)) &&
            active->getName())
            spaceName = active->getName();
    }
    AcDbObjectId spaceId;
    if (table->getAt(spaceName.c_str(), spaceId) != Acad::eOk)
        return E_FAIL;
    table.close();
    KrsOpenedObject<AcDbBlockTableRecord> block;
    if (FAILED(block.open(spaceId, AcDb::kForRead)))
        return E_FAIL;
    // The sub-document is made from the open block record, so that record must stay open until
    // this call returns. Detach then passes the reference to the caller.
    MComQIPtr<IKrDocument, IID_IKrDocument> sub =
        krsDocumentRegistry().createSubDocument(block.get(), m_docId, m_pDbBase);
    if (!sub)
        return E_FAIL;
    *space = sub.Detach();
    return S_OK;
}

// ---- layers, base point, extents, undo, UCS --------------------------------------------------------

bool CKrDocument::isLayerLocked(const wchar_t* layer) {
    // Looks in the working drawing, not in m_pDbBase. Without a working drawing the answer is
    // false.
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    if (!working)
        return false;
    KrsStringW text;
    // A null or empty name asks about the current layer.
    if (!layer || !*layer) {
        KrsOpenedObject<AcDbLayerTableRecord> current;
        if (SUCCEEDED(current.open(working->clayer(), AcDb::kForRead)) && current->isLocked()) {
            printMessage(krsDocumentText(KRS_TEXT_CURRENT_LAYER_LOCKED));
            return true;
        }
        return false;
    }
    AcDbObjectId layerId;
    {
        KrsOpenedObject<AcDbLayerTable> table;
        if (SUCCEEDED(table.open(working->layerTableId(), AcDb::kForRead)))
            table->getAt(layer, layerId);
    }
    if (!layerId.isNull()) {
        KrsOpenedObject<AcDbLayerTableRecord> record;
        if (SUCCEEDED(record.open(layerId, AcDb::kForRead)) && record->isLocked()) {
            text.Format(krsDocumentText(KRS_TEXT_LAYER_LOCKED), layer);
            printMessage(text);
            return true;
        }
        return false;
    }
    // Asking about a layer that does not exist creates it, so this query can change the drawing. A
    // layer just created counts as unlocked; if creation fails the answer is true, which stops the
    // caller from drawing on it, and the message tells an invalid name from other failures.
    const HRESULT created = KrCreateLayer(layer, &layerId, working);
    if (SUCCEEDED(created))
        return false;
    text.Format(
        krsDocumentText(created == E_INVALIDARG ? KRS_TEXT_INVALID_LAYER_NAME : KRS_TEXT_LAYER_LOCKED),
        layer);
    printMessage(text);
    return true;
}

KrGePoint3d CKrDocument::getBasePoint() {
    const KrGePoint3d origin(0, 0, 0);
    // A main document's base point is the origin, and so is the answer when the block cannot be
    // opened; the caller cannot tell these cases apart.
    if (!isSub())
        return origin;
    RETERRIF3(!m_pDbBase, E_FAIL, origin);
    AcDbBlockTableRecord* pBTR = nullptr;
    RETERRIF3(Acad::eOk != acdbOpenObject(pBTR, m_idTableRecord, AcDb::kForRead), E_FAIL, origin);
    const AcGePoint3d base = pBTR->origin();
    pBTR->close();
    return KrGePoint3d(base.x, base.y, base.z);
}

HRESULT CKrDocument::getExtents(_krsBoundBlock& extents) {
    RETERRIF(!m_pDbBase, E_UNEXPECTED);
    // Only blocks and references are measured here; main documents and layouts get E_NOTIMPL.
    if (!isSub() || m_bLayout)
        return E_NOTIMPL;
    if (!m_bExtentsDirty) {
        extents = m_Extents;
        return S_OK;
    }
    m_Extents = _krsBoundBlock();
    AcDbBlockTableRecord* pBTR = nullptr;
    RETERRIF3(Acad::eOk != acdbOpenObject(pBTR, m_idTableRecord, AcDb::kForRead), E_FAIL, E_FAIL);
    AcDbBlockTableRecordIterator* pBTRI = nullptr;
    pBTR->newIterator(pBTRI);
    pBTR->close();
    RETERRIF(!pBTRI, E_FAIL);
    // The iterator belongs to the caller, so the smart pointer deletes it on leaving. Entities
    // that do not open or have no extents are skipped, and a block without measurable ones gives
    // an invalid bound block with S_OK.
    std::unique_ptr<AcDbBlockTableRecordIterator> entities(pBTRI);
    for (; !entities->done(); entities->step()) {
        KrsOpenedObject<AcDbEntity> entity;
        if (FAILED(entity.open(entities->objectId(), AcDb::kForRead)))
            continue;
        AcDbExtents box;
        if (entity->getGeomExtents(box) == Acad::eOk)
            extendBoundBlock(m_Extents, box.minPoint(), box.maxPoint());
    }
    extents = m_Extents;
    // Kept from now on: objects added to the block later do not change it.
    m_bExtentsDirty = false;
    return S_OK;
}

HRESULT CKrDocument::disableUndoRecording(bool bDisable) {
    RETERRIF(!m_pDbBase, E_UNEXPECTED);
    if (isSub())
        return E_FAIL;
    if (bDisable) {
        // S_FALSE tells the caller that recording was already off, so it knows not to switch it
        // back on afterwards. Switching on has no such test.
        if (!m_pDbBase->undoRecording())
            return S_FALSE;
        m_pDbBase->disableUndoRecording(true);
        return S_OK;
    }
    m_pDbBase->disableUndoRecording(false);
    return S_OK;
}

HRESULT CKrDocument::GetUCS(KrGeMatrix3d& ucs) {
    AcGeMatrix3d aucs;
    // The host's call works on the current drawing, not on this document's database; when it
    // fails, ucs keeps what the caller had in it.
    RETERRIF(Acad::eOk != acedGetCurrentUCS(aucs), E_FAIL);
    krs::ge_layout::copyRaw(&ucs, &aucs, 1);
    return S_OK;
}

HRESULT CKrDocument::SetUCS(const KrGeMatrix3d& ucs) {
    RETERRIF(Acad::eOk != acedSetCurrentUCS(kr2ac(ucs)), E_FAIL);
    return S_OK;
}

// ---- parameters, objects ---------------------------------------------------------------------------

IKrDocParams* CKrDocument::params() {
    if (m_pParams)
        return m_pParams.p;
    // The main document keeps the set; its sub-documents share it.
    MComQIPtr<IKrDocument, IID_IKrDocument> main(static_cast<IKrDocument*>(this));
    // Climbs from parent to parent until a main document is found. The limit of 16 steps ends the
    // loop even if the parent ids form a circle. The smart pointer takes its own reference, so the
    // one from getParent is released each time.
    for (int depth = 0; main && main->isSub() && depth < 16; ++depth) {
        IKrDocument* parent = nullptr;
        main->getParent(&parent);
        main = parent;
        if (parent)
            parent->Release();
    }
    CKrDocument* owner = krsGateDocument(main);
    if (!owner)
        return nullptr;
    // Created on first use and stored in the owner. If that fails the member stays empty, null is
    // returned and the next call tries again.
    if (!owner->m_pParams) {
        IKrObjManager* objects = gpKrObjManager;
        IKrObject* created = nullptr;
        if (objects && SUCCEEDED(objects->CreateObject(&created, IID_IKrDocParams, nullptr)) && created) {
            owner->m_pParams = created;
            created->Release();
        }
    }
    // The sub-document keeps a reference too, so later calls skip the climb.
    if (owner != this)
        m_pParams = owner->m_pParams;
    return m_pParams.p;
}

HRESULT CKrDocument::callObject(IKrObject* object) {
    MComQIPtr<IKrDbObject> dbObject(object);
    // The tests run left to right, so object is used only after it has given an IKrDbObject.
    // S_FALSE below means a known host object that has no document.
    if (!dbObject || !gpIdsManager || gpIdsManager->getIdByKrsId(object->getWorkID()).isNull())
        return E_FAIL;
    return dbObject->getDocument() ? S_OK : S_FALSE;
}

// ---- the native view ---------------------------------------------------------------------------

HRESULT CKrDocument::getView(IKrsNativeView** view) {
    if (!view)
        return E_POINTER;
    *view = krsNewNativeView();
    // Each call makes a new view; nothing is kept here, so the caller owns the result.
    return *view ? S_OK : E_OUTOFMEMORY;
}
