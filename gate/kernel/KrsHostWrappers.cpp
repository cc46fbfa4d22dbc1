// The krs_ host wrappers. This file is compiled twice (gate/CMakeLists.txt): exported for the AutoCAD
// builds (KRS_EXPORT_HOST_WRAPPERS) and module-internal for the ZWCAD build.
#include "kernel/KrsHostWrappers.h"

#include "kernel/KrsGateProfile.h"

#include <new>

#ifdef KRS_EXPORT_HOST_WRAPPERS
#pragma GCC visibility push(default)
#endif

namespace {

// The result is still null when the host has no working database, so the callers test it and
// answer eNoDatabase.
AcDbDatabase* orWorking(AcDbDatabase* database) {
    return database ? database : acdbHostApplicationServices()->workingDatabase();
}

// Looks the editor up at every call under the profile's name, because the entry's name differs
// between hosts; a missing entry or one of another class gives null.
AcEditor* hostEditor() {
    return AcEditor::cast(acrxSysRegistry()->at(gGateProfile.editorRegistryName));
}

} // namespace

// The delete runs in this module, as does the new in krs_newAcDbDatabase, so both ends of a
// database's life use the same heap.
void krs_deleteAcDbDatabase(AcDbDatabase* database) {
    delete database;
}

Acad::ErrorStatus krs_readDwgFile(AcDbDatabase* database, const ACHAR* fileName, int shareMode,
                                  bool allowCPConversion) {
    // A null database is refused here, not replaced by the working one as in the wblock and insert
    // wrappers below.
    if (!database)
        return Acad::eNoDatabase;
    return database->readDwgFile(fileName, shareMode, allowCPConversion, nullptr);
}

// The host's result code comes back unchanged, RTNORM on success; the caller then owns the
// selection set and frees it with acedSSFree.
int krs_acedSSGet(const ACHAR* mode, const void* firstPoint, const void* secondPoint, const resbuf* filter,
                  ads_name selection) {
    return acedSSGet(mode, firstPoint, secondPoint, filter, selection);
}

// With a null block the iterator variable is left as it was, so the status must be tested before
// the iterator is used. On success the caller deletes it.
Acad::ErrorStatus krs_newIterator(AcDbBlockTableRecord* block, AcDbBlockTableRecordIterator*& iterator,
                                  bool atBeginning, bool skipDeleted) {
    return block ? block->newIterator(iterator, atBeginning, skipDeleted) : Acad::eNullObjectPointer;
}

namespace {
// Shared body of the four table overloads below, which differ only in the table class they accept.
// A null table leaves the iterator variable untouched.
Acad::ErrorStatus tableIterator(AcDbSymbolTable* table, AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                bool skipDeleted) {
    return table ? table->newIterator(iterator, atBeginning, skipDeleted) : Acad::eNullObjectPointer;
}
} // namespace

Acad::ErrorStatus krs_newIterator(AcDbBlockTable* table, AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                  bool skipDeleted) {
    return tableIterator(table, iterator, atBeginning, skipDeleted);
}
Acad::ErrorStatus krs_newIterator(AcDbDimStyleTable* table, AcDbSymbolTableIterator*& iterator,
                                  bool atBeginning, bool skipDeleted) {
    return tableIterator(table, iterator, atBeginning, skipDeleted);
}
Acad::ErrorStatus krs_newIterator(AcDbTextStyleTable* table, AcDbSymbolTableIterator*& iterator,
                                  bool atBeginning, bool skipDeleted) {
    return tableIterator(table, iterator, atBeginning, skipDeleted);
}
Acad::ErrorStatus krs_newIterator(AcDbLayerTable* table, AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                  bool skipDeleted) {
    return tableIterator(table, iterator, atBeginning, skipDeleted);
}

// A failed allocation gives null instead of an exception that would have to cross into the calling
// module.
AcDbDatabase* krs_newAcDbDatabase(bool buildDefaultDrawing, bool noDocument) {
    return new (std::nothrow) AcDbDatabase(buildDefaultDrawing, noDocument);
}

Acad::ErrorStatus krs_dwgSaveAs(AcDbDatabase* database, const ACHAR* fileName) {
    // As with reading, null is an error, so a missing argument cannot write the working drawing to
    // the file.
    if (!database)
        return Acad::eNoDatabase;
    return database->saveAs(fileName, nullptr);
}

// A null reactor skips the editor look-up, and a missing editor is passed over silently, so the
// caller learns of neither. The reactor stays the caller's, who must remove it before deleting it.
void krs_addAcEditorReactor(AcEditorReactor* reactor) {
    if (AcEditor* editor = reactor ? hostEditor() : nullptr)
        editor->addReactor(reactor);
}

void krs_removeAcEditorReactor(AcEditorReactor* reactor) {
    if (AcEditor* editor = reactor ? hostEditor() : nullptr)
        editor->removeReactor(reactor);
}

Acad::ErrorStatus krs_sendStringToExecute(const ACHAR* text, AcApDocument* document, bool activate) {
    if (!text)
        return Acad::eInvalidInput;
    if (!document)
        document = acDocManager->curDocument();
    // The host only queues the text, so eOk does not mean that the command in it has run.
    return acDocManager->sendStringToExecute(document, text, activate, false, true);
}

// Despite its name it queues like krs_sendStringToExecute and does not wait for the text to run.
Acad::ErrorStatus krs_executeString(const ACHAR* text, AcApDocument* document, bool activate) {
    return krs_sendStringToExecute(text, document, activate);
}

// On success the output is a new database that the caller must delete; with no source database it
// is not assigned.
Acad::ErrorStatus krs_wblock(AcDbDatabase* database, AcDbDatabase*& output, const AcDbObjectIdArray& ids,
                             const AcGePoint3d& basePoint) {
    AcDbDatabase* source = orWorking(database);
    return source ? source->wblock(output, ids, basePoint) : Acad::eNoDatabase;
}

Acad::ErrorStatus krs_wblock(AcDbDatabase* database, AcDbDatabase*& output, AcDbObjectId blockId) {
    AcDbDatabase* source = orWorking(database);
    return source ? source->wblock(output, blockId) : Acad::eNoDatabase;
}

Acad::ErrorStatus krs_wblock(AcDbDatabase* database, AcDbDatabase*& output) {
    AcDbDatabase* source = orWorking(database);
    return source ? source->wblock(output) : Acad::eNoDatabase;
}

// Only the receiving database falls back to the working one; the source is passed on as given.
// With preserveSourceDatabase false the host may take the source's objects instead of copying
// them, so the source is then fit only for deletion.
Acad::ErrorStatus krs_insert(AcDbDatabase* database, AcDbObjectId& blockId, const ACHAR* blockName,
                             AcDbDatabase* source, bool preserveSourceDatabase) {
    AcDbDatabase* target = orWorking(database);
    return target ? target->insert(blockId, blockName, source, preserveSourceDatabase) : Acad::eNoDatabase;
}

Acad::ErrorStatus krs_insert(AcDbDatabase* database, const AcGeMatrix3d& transform, AcDbDatabase* source,
                             bool preserveSourceDatabase) {
    AcDbDatabase* target = orWorking(database);
    return target ? target->insert(transform, source, preserveSourceDatabase) : Acad::eNoDatabase;
}

#ifdef KRS_EXPORT_HOST_WRAPPERS
#pragma GCC visibility pop
#endif
