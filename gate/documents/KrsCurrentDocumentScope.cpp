/*
 * Keeps a stack of replaced current documents, so nested switches unwind in reverse order. A push
 * saves the manager's current document before installing the database's, and a pop reinstates the
 * newest saved one.
 */
#include "documents/KrsCurrentDocumentScope.h"

#include "documents/CKrDocument.h"
#include "documents/CKrDocumentManager.h"

#include <vector>

namespace {

// The documents the pushes replaced, each with one reference.
std::vector<MComQIPtr<IKrDocument, IID_IKrDocument>>& keptDocuments() {
    static std::vector<MComQIPtr<IKrDocument, IID_IKrDocument>> kept;
    return kept;
}

} // namespace

void krsPushCurrentDocument(AcDbDatabase* database) {
    // A null current document is stored too, which keeps pushes and pops paired.
    keptDocuments().push_back(gKrDocumentManager.getCurrentDocument());
    gKrDocumentManager.setCurrentDocument(gKrDocumentManager.getDocumentByDatabase(database, true));
}

void krsPopCurrentDocument() {
    auto& kept = keptDocuments();
    if (kept.empty())
        return;
    // This copy holds its own reference, so the document outlives pop_back until it is current
    // again.
    MComQIPtr<IKrDocument, IID_IKrDocument> previous = kept.back();
    kept.pop_back();
    gKrDocumentManager.setCurrentDocument(previous);
}

AcDbDatabase* krsCurrentDocumentDatabase() {
    MComQIPtr<IKrDocument, IID_IKrDocument> current = gKrDocumentManager.getCurrentDocument();
    if (!current)
        return nullptr;
    auto* document = static_cast<CKrDocument*>(current->getInterface(CLSID_CKrDocument));
    return document ? document->m_pDbBase : nullptr;
}
