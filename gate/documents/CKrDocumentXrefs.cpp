// The document's external references: listing them, attaching, reloading, binding, changing their
// path (one or all of a drawing's, through nested references), and saving a reference's drawing
// under its file lock.
#include "CIdsManager.h"
#include "CKrDocument.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "KrsDocumentLock.h"
#include "db_database.h"
#include "db_symtab.h"
#include "documents.h"
#include "kernel/KrsHostObjectOpen.h"
#include "xref.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace {

// Nested references deeper than this are not followed by repathXrefs.
constexpr int kMaxXrefDepth = 32;

// An empty string passes; null or an unreadable pointer does not.
bool validText(const wchar_t* text) {
    return text && !IsBadReadPtr(text, sizeof(wchar_t));
}

// The host's reload and bind calls take a list of ids, and this document has just one to give.
AcDbObjectIdArray single(AcDbObjectId id) {
    AcDbObjectIdArray ids;
    ids.append(id);
    return ids;
}

} // namespace

HRESULT CKrDocument::getXrefDocuments(KrsArray<IKrDocument*>& documents) {
    documents.RemoveAll();
    if (!m_pDbBase)
        return S_FALSE;
    KrsArray<IKrDocument*> blocks;
    getSubDocuments(blocks, false);
    for (int i = 0; i < blocks.GetSize(); ++i) {
        // Each pointer came with a reference. For an external reference it passes on to the
        // caller, for other blocks it is released here.
        CKrDocument* block = krsGateDocument(blocks[i]);
        if (block && block->m_bXref)
            documents.Add(blocks[i]);
        else
            blocks[i]->Release();
    }
    return S_OK;
}

HRESULT CKrDocument::attachXref(const wchar_t* path, const wchar_t* blockName, krsWorkID* id) {
    RETERRIF(!m_pDbBase, E_UNEXPECTED);
    AcAxDocLock docLock(m_pDbBase);
    if (FAILED(lockAnswer(docLock)))
        return E_ACCESSDENIED;
    Acad::ErrorStatus es;
    AcDbObjectId idXRef;
    RETERRIF(Acad::eOk != (es = acdbAttachXref(m_pDbBase, path, blockName, idXRef)), E_FAIL);
    // The id is optional. Without the ids manager it is empty, though the reference has been
    // attached.
    if (id)
        *id = gpIdsManager ? gpIdsManager->getKrsIdByAcadId(idXRef, true) : krsWorkID();
    return S_OK;
}

HRESULT CKrDocument::reloadXref() {
    MComQIPtr<IKrDocument, IID_IKrDocument> pTop;
    {
        // The raw pointer from getParent carries a reference. The smart pointer takes its own, so
        // the raw one is given back at once.
        IKrDocument* parent = nullptr;
        getParent(&parent);
        pTop = parent;
        if (parent)
            parent->Release();
    }
    CKrDocument* top = krsGateDocument(pTop.p);
    RETERRIF(!top || !top->m_pDbBase, E_UNEXPECTED);
    // Reloading changes the drawing that holds the reference's block, so the parent's drawing is
    // locked and not m_pDbBase, which can be the referenced drawing itself.
    AcAxDocLock docLock(top->m_pDbBase);
    if (FAILED(lockAnswer(docLock)))
        return E_ACCESSDENIED;
    Acad::ErrorStatus es;
    const AcDbObjectIdArray idBlocks = single(m_idTableRecord);
    RETERRIF(Acad::eOk != (es = acedXrefReload(idBlocks, true, m_idTableRecord.database())), E_FAIL);
    // The block's drawing was read again: the sub-document works on the new one.
    KrsOpenedObject<AcDbBlockTableRecord> block;
    if (SUCCEEDED(block.open(m_idTableRecord, AcDb::kForRead)) && block->xrefDatabase())
        m_pDbBase = block->xrefDatabase();
    return S_OK;
}

HRESULT CKrDocument::bindXrefs(bool insert) {
    RETERRIF(!m_pDbBase, E_UNEXPECTED);
    // As with a reload, the lock is on the drawing that owns the block record.
    AcAxDocLock docLock(m_idTableRecord.database());
    if (FAILED(lockAnswer(docLock)))
        return E_ACCESSDENIED;
    Acad::ErrorStatus es;
    const AcDbObjectIdArray idBlocks = single(m_idTableRecord);
    // `insert` decides on the names of the bound records: an insert merges layer L of reference X
    // as L, a bind keeps it apart as X$0$L.
    RETERRIF(Acad::eOk != (es = acdbBindXrefs(m_idTableRecord.database(), idBlocks, insert, false, true)),
             E_FAIL);
    // An ordinary block now: it works on the drawing it belongs to.
    m_bXref = false;
    m_pDbBase = m_idTableRecord.database();
    return S_OK;
}

HRESULT CKrDocument::setPath(const wchar_t* path) {
    if (!validText(path))
        return E_INVALIDARG;
    // When m_pDbBase is the referenced drawing, it knows the block that stands for it in the host
    // drawing. Otherwise that id is null and this document's own record is taken.
    const AcDbObjectId xrefId = m_pDbBase ? m_pDbBase->xrefBlockId() : m_idTableRecord;
    const AcDbObjectId blockId = xrefId.isNull() ? m_idTableRecord : xrefId;
    if (blockId.isNull())
        return E_FAIL;
    {
        // The scope closes the record, open for write here, before the reload has to work on it.
        KrsOpenedObject<AcDbBlockTableRecord> block;
        if (FAILED(block.open(blockId, AcDb::kForWrite)))
            return E_FAIL;
        const ACHAR* current = nullptr;
        // An equal path answers S_FALSE and saves the reload. The comparison is exact, so a change
        // in letter case counts as a new path.
        if (block->pathName(current) == Acad::eOk && current && wcscmp(current, path) == 0)
            return S_FALSE;
        if (block->setPathName(path) != Acad::eOk)
            return E_FAIL;
    }
    acedXrefReload(single(blockId), true, blockId.database());
    KrsOpenedObject<AcDbBlockTableRecord> block;
    // The reload can give the reference a new drawing. m_pDbBase follows only when there is one,
    // else it stays as it was.
    if (SUCCEEDED(block.open(blockId, AcDb::kForRead)) && block->xrefDatabase())
        m_pDbBase = block->xrefDatabase();
    return S_OK;
}

HRESULT CKrDocument::repathXrefs(const wchar_t* from, const wchar_t* to) {
    // The list of visited drawings starts empty with each outside call and is shared by the whole
    // walk.
    std::vector<AcDbDatabase*> visited;
    return repathXrefs(from, to, 0, visited);
}

HRESULT CKrDocument::repathXrefs(const wchar_t* from, const wchar_t* to, int depth,
                                 std::vector<AcDbDatabase*>& visited) {
    if (!validText(from) || !validText(to))
        return E_INVALIDARG;
    // Paths are compared without regard to case, as Windows file names are, so two that differ
    // only in case mean there is nothing to do.
    if (lstrcmpiW(from, to) == 0)
        return S_FALSE;
    // Nested references can refer back to a drawing on the path: each drawing is walked once, and no
    // deeper than the limit.
    if (depth > kMaxXrefDepth)
        return E_OUTOFMEMORY;
    if (m_pDbBase) {
        if (std::find(visited.begin(), visited.end(), m_pDbBase) != visited.end())
            return S_FALSE;
        visited.push_back(m_pDbBase);
    }
    KrsStringW path;
    // A reference with the old path is changed and the walk ends there: its own references are not
    // looked at in this call.
    if (SUCCEEDED(getPath(path)) && lstrcmpiW(path, from) == 0)
        return setPath(to);
    HRESULT result = S_OK;
    KrsArray<IKrDocument*> xrefs;
    getXrefDocuments(xrefs);
    for (int i = 0; i < xrefs.GetSize(); ++i) {
        CKrDocument* xref = krsGateDocument(xrefs[i]);
        // S_FALSE stands for nothing to do and leaves the result alone. A failure does not stop
        // the loop, so the remaining references are still tried and all pointers released.
        const HRESULT hr = xref ? xref->repathXrefs(from, to, depth + 1, visited) : S_FALSE;
        if (hr != S_FALSE)
            result = hr;
        xrefs[i]->Release();
    }
    return result;
}

HRESULT CKrDocument::saveXref(const wchar_t* path) {
    AcEdXrefFileLock fileLock;
    int lockStatus = 0;
    // The file lock covers the whole save. Nothing returns between here and its release, so it is
    // given back whether the save succeeds or fails.
    if (fileLock.lockFile(lockStatus, m_idTableRecord) != Acad::eOk)
        return E_FAIL;
    // Without a usable path the drawing is saved under its own file name.
    const KrsStringW target = validText(path) ? KrsStringW(path) : KrsStringW(m_pDbBase->filename());
    const bool saved = !target.IsEmpty() && m_pDbBase->saveAs(target) == Acad::eOk;
    fileLock.releaseXrefFileLock();
    return saved ? S_OK : E_FAIL;
}
