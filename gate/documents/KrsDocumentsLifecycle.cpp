/*
 * Runs the documents manager's steps at platform start, restart and stop.
 */
#include "KrsDocumentsLifecycle.h"

#include "CKrDocumentManager.h"
#include "KrsDocumentDatabase.h"
#include "geometry/KrsDrawingStandards.h"

void krsDocumentsAtInit() {
    if (MComQIPtr<IKrDocument, IID_IKrDocument> active = gKrDocumentManager.getActiveDocument())
        gKrDocumentManager.setCurrentDocument(active);
}

void krsApplyStandardsToNewDocuments() {
    KrsArray<IKrDocument*> documents;
    if (FAILED(gKrDocumentManager.getOpenDocuments(documents)))
        return;
    for (int i = 0; i < documents.GetSize(); ++i) {
        IKrDocument* document = documents[i];
        if (document && !document->isSub() && document->isNew())
            krsSetupDrawingStandards(krsDatabaseOfDocument(document), false, true);
        // The list holds a reference for each document, so every non-null entry is released here,
        // also those the test above passes over; leaving the loop early would leak the rest.
        if (document)
            document->Release();
    }
}

void krsReleaseDocuments() {
    gKrDocumentManager.releaseAll();
}
