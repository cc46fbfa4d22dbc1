// What a gate document asks of the documents manager that keeps it: to forget the document of a
// drawing that closes or was closed, and to make the sub-document of a block. The module's documents manager
// answers it (CKrDocumentManager); documents reach it through krsDocumentRegistry().
#pragma once

#include "IKrObjects/IKrDocument.h"

class AcDbDatabase;
class AcDbBlockTableRecord;

class KrsDocumentRegistry {
public:
    // Forgets the database's document and reports it and the database's layouts and named blocks as
    // removed to the object manager.
    virtual void removeDocument(AcDbDatabase* database) = 0;
    // Forgets the document of a database the host has closed and deleted, reading nothing of it (the
    // reactor hub normally removes it while the host destroys the drawing's document).
    virtual void forgetClosedDatabase(AcDbDatabase* database) = 0;
    // The sub-document of a block table record of `database`, child of `parentId`.
    virtual MComQIPtr<IKrDocument, IID_IKrDocument>
    createSubDocument(AcDbBlockTableRecord* block, const krsWorkID& parentId, AcDbDatabase* database) = 0;

protected:
    ~KrsDocumentRegistry() = default;
};

// The module's documents manager.
KrsDocumentRegistry& krsDocumentRegistry();
