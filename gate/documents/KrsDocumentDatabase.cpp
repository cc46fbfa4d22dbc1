/*
 * Reaches the host database by asking a document for its gate implementation; a document without
 * one gives null.
 */
#include "KrsDocumentDatabase.h"

#include "CKrDocument.h"

AcDbDatabase* krsDatabaseOfDocument(IKrDocument* document) {
    if (!document)
        return nullptr;
    auto* gateDocument = static_cast<CKrDocument*>(document->getInterface(CLSID_CKrDocument));
    return gateDocument ? gateDocument->m_pDbBase : nullptr;
}
