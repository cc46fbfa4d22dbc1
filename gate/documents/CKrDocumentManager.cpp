/*
 * Ties host databases to platform documents: a map leads from a database pointer to a work id, and
 * the object manager leads from that id to the document. Lookups by host document, path or id end
 * in this pair, and a database met for the first time gets its document on the way. Blocks and
 * layouts get sub-documents under the id the ids manager gives their record, with the main
 * document as parent. Opening tries the editor's drawings, then the mapped databases, and only
 * then touches the file. Removal runs the other way: sub-documents, main document, map entry.
 */
#include "CKrDocumentManager.h"

#include "CIdsManager.h"
#include "KrsFileNames.h"
#include "CKrDocument.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "KrsDocumentId.h"
#include "kernel/KrsDrawingFileDialogService.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsHostWrappers.h"
#include "db_database.h"
#include "db_symtab.h"
#include "documents.h"
#include "host_api.h"

#include <algorithm>
#include <memory>
#include <string>

// Constructing this global is what installs it in gpKrDocManager; no separate call registers it.
CKrDocumentManager gKrDocumentManager;

KrsDocumentRegistry& krsDocumentRegistry() {
    return gKrDocumentManager;
}

namespace {

// A reference for the caller's out pointer.
IKrDocument* handOut(const MComQIPtr<IKrDocument, IID_IKrDocument>& document) {
    // The smart pointer keeps its own reference, so the caller has to release the one added here.
    // A null document gives null.
    IKrDocument* out = document.p;
    if (out)
        out->AddRef();
    return out;
}

bool contains(const krsWorkIDArray& ids, const krsWorkID& id) {
    for (int i = 0; i < ids.GetSize(); ++i)
        if (ids[i] == id)
            return true;
    return false;
}

} // namespace

// The manager found here is put back by the destructor without a check, so nested managers must go
// in the reverse order of their making.
CKrDocumentManager::CKrDocumentManager() : m_DocIds(10) {
    m_pPrevious = gpKrDocManager;
    gpKrDocManager = this;
}

CKrDocumentManager::~CKrDocumentManager() {
    gpKrDocManager = m_pPrevious;
    m_pCurrentDoc = nullptr;
}

// Gives null for an unknown id and also for an object that is no document. GetObject hands over a
// reference; the smart pointer takes its own, so the first one is released.
MComQIPtr<IKrDocument, IID_IKrDocument> CKrDocumentManager::documentOfWorkId(const krsWorkID& id) {
    IKrObjManager* objects = gpKrObjManager;
    IKrObject* object = nullptr;
    if (!objects || objects->GetObject(&object, id) != S_OK || !object)
        return nullptr;
    MComQIPtr<IKrDocument, IID_IKrDocument> document(object);
    object->Release();
    return document;
}

// bCreate matters only for a database that is not in the map. A mapped database whose id no longer
// resolves gives null; no second document is made for it.
MComQIPtr<IKrDocument, IID_IKrDocument> CKrDocumentManager::getDocumentByDatabase(AcDbDatabase* database,
                                                                                  bool bCreate) {
    if (!database)
        return nullptr;
    krsWorkID mapped;
    if (m_DocIds.Lookup(database, mapped))
        return documentOfWorkId(mapped);
    IKrObjManager* objects = gpKrObjManager;
    if (!bCreate || !objects)
        return nullptr;

    krsWorkID fresh;
    if (FAILED(CoCreateGuid(&fresh.guid)))
        return nullptr;
    CKrDocument* created = new CKrDocument;
    MComQIPtr<IKrDocument, IID_IKrDocument> document(static_cast<IKrDocument*>(created));
    created->Release(); // the smart pointer holds it
    // Set before the id is read or written, because both helpers get at the drawing through this
    // document.
    created->m_pDbBase = database;
    created->m_docId = fresh;

    krsWorkID stored;
    // The id kept in the drawing wins if it is free. A drawing that stores A comes back as A and
    // the fresh id is dropped; if A is in use, the second database becomes B and B is written into
    // it. A drawing without an id gets the fresh one.
    if (FAILED(krsReadDocumentId(created, stored))) {
        krsWriteDocumentId(created, fresh, KRS_STREAM_FORMAT_FULL);
    } else if (objects->IsKnown(stored)) {
        // The id is taken (the same drawing read twice): this database gets the fresh one.
        krsWriteDocumentId(created, fresh, KRS_STREAM_FORMAT_DEFAULT);
    } else {
        created->m_docId = stored;
    }
    // The id must be final here, since the object manager files the document under it. Mapping
    // comes last, so a failed AddObject leaves no entry whose id leads nowhere.
    if (FAILED(objects->AddObject(created)))
        return nullptr;
    m_DocIds.SetAt(database, created->m_docId);
    return document;
}

// The block must be open for the whole call. The document's id is the block record's own, so
// asking again for the same block finds the same document. Listing the result in the parent's
// m_SubDocIds is left to the caller.
MComQIPtr<IKrDocument, IID_IKrDocument> CKrDocumentManager::createSubDocument(AcDbBlockTableRecord* block,
                                                                              const krsWorkID& parentId,
                                                                              AcDbDatabase* database) {
    IKrObjManager* objects = gpKrObjManager;
    if (!block || !objects || !gpIdsManager)
        return nullptr;
    const krsWorkID blockId = gpIdsManager->getKrsIdByAcadId(block->objectId(), true);
    if (blockId.isNull())
        return nullptr;
    if (objects->IsKnown(blockId))
        if (MComQIPtr<IKrDocument, IID_IKrDocument> known = documentOfWorkId(blockId))
            return known;

    CKrDocument* created = new CKrDocument;
    MComQIPtr<IKrDocument, IID_IKrDocument> document(static_cast<IKrDocument*>(created));
    created->Release();
    created->m_idTableRecord = block->objectId();
    created->m_pDbBase = database;
    created->m_docId = blockId;
    created->m_parentId = parentId;
    // For an external reference the two members belong to different drawings: m_idTableRecord
    // stays the record in the referencing drawing, while m_pDbBase becomes the referenced
    // database.
    if (block->isFromExternalReference()) {
        created->m_bXref = true;
        created->m_pDbBase = block->xrefDatabase();
    }
    created->m_bLayout = block->isLayout();
    // Model space is a layout block too, so the name decides between the two: *MODEL_SPACE gives
    // layout and model, *Paper_Space0 gives layout only. Case is ignored.
    if (created->m_bLayout) {
        const ACHAR* name = block->getName();
        created->m_bModel = name && lstrcmpiW(name, L"*Model_Space") == 0;
    }
    if (FAILED(objects->AddObject(created)))
        return nullptr;
    return document;
}

MComQIPtr<IKrDocument, IID_IKrDocument> CKrDocumentManager::getDocumentByApDocument(AcApDocument* document) {
    if (!document || IsBadReadPtr(document, sizeof(void*)))
        return nullptr;
    AcDbDatabase* database = document->database();
    return database ? getDocumentByDatabase(database, true) : nullptr;
}

// The iterator belongs to the caller and is freed by the unique_ptr; the returned document stays
// the host's.
AcApDocument* CKrDocumentManager::findApDocumentByFileName(const wchar_t* path) {
    std::unique_ptr<AcApDocumentIterator> documents(acDocManager->newAcApDocumentIterator());
    for (; documents && !documents->done(); documents->step()) {
        AcApDocument* document = documents->document();
        if (document && krsSameFileName(document->fileName(), path))
            return document;
    }
    return nullptr;
}

// Reaches databases read aside, which the editor's list does not hold. The found flag separates a
// path that no database has from a database whose document cannot be resolved; both return null.
MComQIPtr<IKrDocument, IID_IKrDocument> CKrDocumentManager::findMappedDocument(const wchar_t* path,
                                                                               bool* found) {
    *found = false;
    KRS_POSITION position = m_DocIds.GetStartPosition();
    while (position) {
        AcDbDatabase* database = nullptr;
        krsWorkID id;
        m_DocIds.GetNextAssoc(position, database, id);
        if (database && krsSameFileName(database->filename(), path)) {
            *found = true;
            return documentOfWorkId(id);
        }
    }
    return nullptr;
}

// ---- IKrDocumentsManager ------------------------------------------------------------------------

MComQIPtr<IKrDocument, IID_IKrDocument> CKrDocumentManager::getActiveDocument() {
    // Follows the host's working database, unlike the current document, which is whatever
    // setCurrentDocument was last given.
    return getDocumentByDatabase(acdbHostApplicationServices()->workingDatabase(), true);
}

HRESULT CKrDocumentManager::setCurrentDocument(IKrDocument* document) {
    m_pCurrentDoc = document;
    return S_OK;
}

MComQIPtr<IKrDocument, IID_IKrDocument> CKrDocumentManager::getCurrentDocument() {
    return m_pCurrentDoc;
}

// Opens nothing: a path that is neither in the editor nor mapped gives null. The editor is asked
// first because its drawings may not have a document yet and get one here.
MComQIPtr<IKrDocument, IID_IKrDocument> CKrDocumentManager::findDocumentByPath(const wchar_t* path) {
    if (!path)
        return getActiveDocument();
    if (AcApDocument* document = findApDocumentByFileName(path))
        return getDocumentByApDocument(document);
    bool found = false;
    return findMappedDocument(path, &found);
}

// An id not yet known can still name a block record. Its document is then made on demand, with the
// main document first because the sub-document needs that id as its parent.
MComQIPtr<IKrDocument, IID_IKrDocument> CKrDocumentManager::getDocumentById(const krsWorkID& id) {
    IKrObjManager* objects = gpKrObjManager;
    if (!objects)
        return nullptr;
    if (objects->IsKnown(id))
        return documentOfWorkId(id);
    if (!gpIdsManager)
        return nullptr;
    KrsOpenedObject<AcDbBlockTableRecord> block;
    if (FAILED(block.open(gpIdsManager->getIdByKrsId(id), AcDb::kForRead)))
        return nullptr;
    AcDbDatabase* database = block->database();
    if (!database)
        return nullptr;
    MComQIPtr<IKrDocument, IID_IKrDocument> main = getDocumentByDatabase(database, true);
    if (!main)
        return nullptr;
    MComQIPtr<IKrDocument, IID_IKrDocument> sub = createSubDocument(block.get(), main->getWorkID(), database);
    if (sub)
        if (CKrDocument* parent = krsGateDocument(main))
            if (!contains(parent->m_SubDocIds, sub->getWorkID()))
                parent->m_SubDocIds.Add(sub->getWorkID());
    return sub;
}

// Lists the editor's drawings only, not databases read aside. Detach passes a reference with each
// pointer, which the caller must release.
HRESULT CKrDocumentManager::getOpenDocuments(KrsArray<IKrDocument*>& documents) {
    documents.RemoveAll();
    std::unique_ptr<AcApDocumentIterator> iterator(acDocManager->newAcApDocumentIterator());
    if (!iterator)
        return E_FAIL;
    for (; !iterator->done(); iterator->step())
        if (MComQIPtr<IKrDocument, IID_IKrDocument> document = getDocumentByApDocument(iterator->document()))
            documents.Add(document.Detach());
    return S_OK;
}

HRESULT CKrDocumentManager::browseDrawingFile(KrsStringW& path, int32_t* options) {
    // The options are the caller's dialog record (KrBrowseDrawingParams), as the platform hands it.
    if (KrsDrawingFileDialogService* dialog = krsDrawingFileDialogService())
        return dialog->browse(path, reinterpret_cast<KrBrowseDrawingParams*>(options));
    return krsDocumentNotImplemented(L"Method IKrDocumentsManager::browseDrawingFile is not implemented");
}

// S_OK means the drawing was opened or read now, S_FALSE that it was already there. A null path
// gives E_INVALIDARG, an empty one E_FAIL, and host status 53 E_NOINTERFACE.
HRESULT CKrDocumentManager::openDrawing(IKrDocument** out, const wchar_t* path, bool bActivate,
                                        bool bSideOnly) {
    KRS_ASSERT_AT(path != nullptr, "(file)", __FILE__, __LINE__);
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!path)
        return E_INVALIDARG;
    if (!*path)
        return E_FAIL;

    HRESULT hr = E_FAIL;
    MComQIPtr<IKrDocument, IID_IKrDocument> document;
    bool found = false;
    // Comes before bSideOnly is looked at, so a drawing open in the editor is returned as it is
    // even when a side read was asked for.
    if (AcApDocument* open = findApDocumentByFileName(path)) {
        document = getDocumentByApDocument(open);
        hr = document ? S_FALSE : E_FAIL;
    } else if (MComQIPtr<IKrDocument, IID_IKrDocument> mapped = findMappedDocument(path, &found); found) {
        document = mapped;
        hr = document ? S_FALSE : E_FAIL;
    } else {
        bool readAside = bSideOnly;
        if (!bSideOnly) {
            // Only eNotApplicable leads on to the side read; other failures end the attempt with
            // E_FAIL or E_NOINTERFACE.
            const Acad::ErrorStatus status = acDocManager->appContextOpenDocument(path);
            if (status == Acad::eOk) {
                AcApDocument* opened = findApDocumentByFileName(path);
                document = getDocumentByApDocument(opened ? opened : acDocManager->curDocument());
                hr = document ? S_OK : E_FAIL;
            } else if (status == 53) {
                hr = E_NOINTERFACE;
            } else if (status == Acad::eNotApplicable) {
                readAside = true;
            }
        }
        if (readAside) {
            AcDbDatabase* database = krs_newAcDbDatabase(false, false);
            if (database) {
                Acad::ErrorStatus status;
                {
                    // The inner scope releases the lock before the database can be deleted further
                    // down.
                    AcAxDocLock lock(database);
                    status = database->readDwgFile(path, 64, false);
                }
                if (status == Acad::eOk)
                    document = getDocumentByDatabase(database, true);
                if (CKrDocument* side = krsGateDocument(document)) {
                    // Ownership passes to the document only once reading and registration have
                    // both succeeded. Until then this method must delete the database itself.
                    side->m_bOwnsDatabase = true;
                    hr = S_OK;
                } else {
                    // Ids bound to this database must go before it does, or they would refer to a
                    // deleted one.
                    if (gpIdsManager)
                        gpIdsManager->purgeDatabase(database);
                    krs_deleteAcDbDatabase(database);
                    document = nullptr;
                }
            }
        }
    }
    if (document) {
        *out = handOut(document);
        if (bActivate && !bSideOnly)
            document->activate();
    }
    return hr;
}

HRESULT CKrDocumentManager::newDocument(IKrDocument** out, void*, bool bActivate) {
    if (!out || IsBadReadPtr(out, sizeof(*out)))
        return E_INVALIDARG;
    *out = nullptr;
    // Taken before the new drawing becomes current, so it can be brought back when bActivate is
    // false. With no drawing open before, it is null and nothing is activated.
    AcApDocument* previous = acDocManager->curDocument();
    if (acDocManager->appContextNewDocument(nullptr) != Acad::eOk)
        return E_FAIL;
    AcApDocument* created = acDocManager->curDocument();
    AcApDocument* shown = bActivate ? created : previous;
    if (shown)
        acDocManager->activateDocument(shown, false);
    MComQIPtr<IKrDocument, IID_IKrDocument> document = getDocumentByApDocument(created);
    if (!document)
        return E_FAIL;
    *out = handOut(document);
    return S_OK;
}

// ---- removal --------------------------------------------------------------------------------------

void CKrDocumentManager::removeDocument(AcDbDatabase* pBase) {
    RETERRIF3VOID(!pBase, E_FAIL);
    krsWorkID id;
    IKrObjManager* objects = gpKrObjManager;
    if (m_DocIds.Lookup(pBase, id) && objects) {
        // The layouts and named blocks of the drawing may have documents of their own. They go first:
        // a document that owns its database (a drawing read aside) deletes it when it is forgotten.
        {
            KrsOpenedObject<AcDbBlockTable> table;
            AcDbSymbolTableIterator* raw = nullptr;
            if (SUCCEEDED(table.open(pBase->blockTableId(), AcDb::kForRead)) &&
                table->newIterator(raw) == Acad::eOk && raw) {
                // Declared after the table, so the iterator is deleted before the table closes.
                std::unique_ptr<AcDbSymbolTableIterator> records(raw);
                for (; !records->done(); records->step()) {
                    KrsOpenedObject<AcDbBlockTableRecord> record;
                    if (FAILED(record.open(records->objectId(), AcDb::kForRead)))
                        continue;
                    const ACHAR* name = record->getName();
                    // Layout blocks start with an asterisk and pass through isLayout instead. So
                    // Door and *Paper_Space are handled, while an anonymous *D5 or a block named
                    // _Dot is skipped.
                    const bool named = name && name[0] && name[0] != L'_' && name[0] != L'*';
                    if ((record->isLayout() || named) && gpIdsManager)
                        objects->ObjectRemoved(gpIdsManager->getKrsIdByAcadId(record->objectId(), true));
                }
            }
        } // the block table closes before its database may go
        forgetDocument(id);
    }
    // Done even when no document was forgotten: the key is a bare pointer, and a later database at
    // the same address would otherwise inherit the old id.
    m_DocIds.RemoveKey(pBase);
}

// Uses the pointer only as a map key and does not open the block table, so sub-documents are not
// removed here as they are in removeDocument.
void CKrDocumentManager::forgetClosedDatabase(AcDbDatabase* database) {
    krsWorkID id;
    if (database && m_DocIds.Lookup(database, id) && gpKrObjManager)
        forgetDocument(id);
    m_DocIds.RemoveKey(database);
}

// The document of a database that goes leaves the current document and the object manager; it keeps
// no database.
void CKrDocumentManager::forgetDocument(const krsWorkID& id) {
    // Held to the end: a document that owns the database deletes it when it goes.
    MComQIPtr<IKrDocument, IID_IKrDocument> document = documentOfWorkId(id);
    if (document) {
        // The current document is cleared too, since it would otherwise still name a document that
        // has lost its database.
        IKrDocumentsManager* manager = gpKrDocManager;
        if (manager && manager->getCurrentDocument().p == document.p)
            manager->setCurrentDocument(nullptr);
        // Other holders may keep the document alive, so it must drop the pointer now. An owning
        // document refuses the detach and keeps its database until it goes itself.
        if (CKrDocument* gateDocument = krsGateDocument(document))
            gateDocument->detachDatabase();
    }
    if (IKrObjManager* objects = gpKrObjManager)
        objects->ObjectRemoved(id);
}

void CKrDocumentManager::removeDocumentOfApDocument(AcApDocument* pDoc) {
    RETERRIF3VOID(!pDoc, E_FAIL);
    removeDocument(pDoc->database());
}

void CKrDocumentManager::releaseAll() {
    // The keys are copied first because removeDocument deletes map entries, which must not happen
    // while the map is being walked.
    KrsArray<AcDbDatabase*> databases;
    KRS_POSITION position = m_DocIds.GetStartPosition();
    while (position) {
        AcDbDatabase* database = nullptr;
        krsWorkID id;
        m_DocIds.GetNextAssoc(position, database, id);
        databases.Add(database);
    }
    for (int i = 0; i < databases.GetSize(); ++i)
        removeDocument(databases[i]);
    m_DocIds.RemoveAll();
}
