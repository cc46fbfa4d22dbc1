// The documents manager keeps every platform document it made until it releases them, so the pointers
// handed out here are borrowed: valid while the document stays open.
#include "KrsPlatformDocuments.h"

#include "CKrDocumentManager.h"

IKrDocument* krsCurrentPlatformDocument() {
    MComQIPtr<IKrDocument, IID_IKrDocument> document = gKrDocumentManager.getCurrentDocument();
    return document.p;
}

IKrDocument* krsActivePlatformDocument() {
    MComQIPtr<IKrDocument, IID_IKrDocument> document = gKrDocumentManager.getActiveDocument();
    return document.p;
}
