// CKrDocumentManager: the platform's entry to the host's drawings. One module-level instance
// (gKrDocumentManager) installs itself in the types library's gpKrDocManager when the module loads and
// puts the previous value back when it unloads. It makes the platform document of a host database on
// first demand, with a work id kept in the drawing (the "KRS_DOCUMENT_ID" stream), registers it with
// the platform's object manager and forgets it when the drawing goes away. Documents live in the object
// manager under their work id; the manager only maps databases to work ids.
#pragma once

#include "IKrObjects/IKrDocument.h"
#include "documents/KrsDocumentRegistry.h"
#include "db_object.h"
#include "krstempl/KrsMap.h"

#include <cstdint>

class AcApDocument;
class AcDbDatabase;
class AcDbBlockTableRecord;
class CKrDocument;

class CKrDocumentManager : public IKrDocumentsManager, public KrsDocumentRegistry {
public:
    CKrDocumentManager();
    ~CKrDocumentManager() override;

    // IKrDocumentsManager
    MComQIPtr<IKrDocument, IID_IKrDocument> getActiveDocument() override;
    HRESULT setCurrentDocument(IKrDocument* document) override;
    MComQIPtr<IKrDocument, IID_IKrDocument> getCurrentDocument() override;
    MComQIPtr<IKrDocument, IID_IKrDocument> findDocumentByPath(const wchar_t* path) override;
    MComQIPtr<IKrDocument, IID_IKrDocument> getDocumentById(const krsWorkID& id) override;
    HRESULT getOpenDocuments(KrsArray<IKrDocument*>& documents) override;
    HRESULT browseDrawingFile(KrsStringW& path, int32_t* options) override;
    HRESULT openDrawing(IKrDocument** document, const wchar_t* path, bool bActivate, bool bSideOnly) override;
    HRESULT newDocument(IKrDocument** document, void* reserved, bool bActivate) override;

    // The gate's side.
    // The document of a database (null database: null); with bCreate made when missing.
    MComQIPtr<IKrDocument, IID_IKrDocument> getDocumentByDatabase(AcDbDatabase* database, bool bCreate);
    // KrsDocumentRegistry
    MComQIPtr<IKrDocument, IID_IKrDocument> createSubDocument(AcDbBlockTableRecord* block,
                                                              const krsWorkID& parentId,
                                                              AcDbDatabase* database) override;
    void removeDocument(AcDbDatabase* database) override;
    void forgetClosedDatabase(AcDbDatabase* database) override;
    // The document of a host document, made on demand; null for a document without database.
    MComQIPtr<IKrDocument, IID_IKrDocument> getDocumentByApDocument(AcApDocument* document);
    // The open host document whose file name is `path` (case-insensitive), or null.
    AcApDocument* findApDocumentByFileName(const wchar_t* path);
    void removeDocumentOfApDocument(AcApDocument* document);
    // removeDocument of every mapped database (at the platform's shut-down).
    void releaseAll();

    // The number of databases that have a main document.
    int documentCount() const { return m_DocIds.GetCount(); }

private:
    MComQIPtr<IKrDocument, IID_IKrDocument> documentOfWorkId(const krsWorkID& id);
    void forgetDocument(const krsWorkID& id);
    // The document of the first mapped database whose file name is `path`, or null; `found` tells
    // whether a database matched.
    MComQIPtr<IKrDocument, IID_IKrDocument> findMappedDocument(const wchar_t* path, bool* found);

    KrsMap<AcDbDatabase*, AcDbDatabase*, krsWorkID, const krsWorkID&> m_DocIds;
    IKrDocumentsManager* m_pPrevious;
    MComQIPtr<IKrDocument, IID_IKrDocument> m_pCurrentDoc;
};

// The module's documents manager.
extern CKrDocumentManager gKrDocumentManager;
