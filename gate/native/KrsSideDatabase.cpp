/*
 * Disposal and saving of side drawings. The deleter, run by the owning KrsSideDatabase, clears the
 * id map and the document registry before the database goes, as both are told of it by its
 * pointer; the save switches the current document only around the write.
 */
#include "native/KrsSideDatabase.h"

#include "documents/CIdsManager.h"
#include "documents/KrsDocumentRegistry.h"
#include "kernel/KrsHostWrappers.h"

void KrsSideDatabaseDeleter::operator()(AcDbDatabase* database) const {
    if (gpIdsManager)
        gpIdsManager->purgeDatabase(database);
    krsDocumentRegistry().forgetClosedDatabase(database);
    krs_deleteAcDbDatabase(database);
}

bool krsSaveSideDatabase(AcDbDatabase* drawing, const wchar_t* fileName) {
    AcApDocument* previous = acDocManager->curDocument();
    acDocManager->setCurDocument(acDocManager->document(drawing), AcAp::kNone, false);
    const bool saved = krs_dwgSaveAs(drawing, fileName) == Acad::eOk;
    // Restores after a failed save as well; skipped when there was no current document or it never
    // changed.
    if (previous && previous != acDocManager->curDocument())
        acDocManager->setCurDocument(previous, AcAp::kNone, false);
    return saved;
}
