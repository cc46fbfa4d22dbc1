// The krs_ host wrappers: functions that forward to the host, so that platform modules reach the
// host through whichever gate build is loaded instead of linking a host release. A null database means
// the host's working database. The AutoCAD builds export them (C++ linkage: other modules find them
// by their decorated names, docs/gate.md); the ZWCAD build keeps them inside the module. The gate
// itself adds and removes its editor reactor through them.
#pragma once

#include "host_api.h"

// Deletes the database; null is ignored.
void krs_deleteAcDbDatabase(AcDbDatabase* database);
// AcDbDatabase::readDwgFile without password.
Acad::ErrorStatus krs_readDwgFile(AcDbDatabase* database, const ACHAR* fileName, int shareMode,
                                  bool allowCPConversion);
// acedSSGet.
int krs_acedSSGet(const ACHAR* mode, const void* firstPoint, const void* secondPoint, const resbuf* filter,
                  ads_name selection);
// The table's or block's newIterator with the two flags.
Acad::ErrorStatus krs_newIterator(AcDbBlockTableRecord* block, AcDbBlockTableRecordIterator*& iterator,
                                  bool atBeginning, bool skipDeleted);
Acad::ErrorStatus krs_newIterator(AcDbBlockTable* table, AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                  bool skipDeleted);
Acad::ErrorStatus krs_newIterator(AcDbDimStyleTable* table, AcDbSymbolTableIterator*& iterator,
                                  bool atBeginning, bool skipDeleted);
Acad::ErrorStatus krs_newIterator(AcDbTextStyleTable* table, AcDbSymbolTableIterator*& iterator,
                                  bool atBeginning, bool skipDeleted);
Acad::ErrorStatus krs_newIterator(AcDbLayerTable* table, AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                  bool skipDeleted);
// A new database on the host heap (null when that fails).
AcDbDatabase* krs_newAcDbDatabase(bool buildDefaultDrawing, bool noDocument);
// AcDbDatabase::saveAs without security parameters.
Acad::ErrorStatus krs_dwgSaveAs(AcDbDatabase* database, const ACHAR* fileName);
// Adds or removes an editor reactor of the host's editor (the profile's registry entry, "AcEditor"
// or "ZcEditor"); null is ignored.
void krs_addAcEditorReactor(AcEditorReactor* reactor);
void krs_removeAcEditorReactor(AcEditorReactor* reactor);
// Queues the text as typed input of the document (null: the current one), echoed, not wrapping up an
// inactive document. A null text answers eInvalidInput (3) and sends nothing.
Acad::ErrorStatus krs_sendStringToExecute(const ACHAR* text, AcApDocument* document, bool activate);
Acad::ErrorStatus krs_executeString(const ACHAR* text, AcApDocument* document, bool activate);
// The database's wblock: of the objects with a base point, of a block, of the whole drawing.
Acad::ErrorStatus krs_wblock(AcDbDatabase* database, AcDbDatabase*& output, const AcDbObjectIdArray& ids,
                             const AcGePoint3d& basePoint);
Acad::ErrorStatus krs_wblock(AcDbDatabase* database, AcDbDatabase*& output, AcDbObjectId blockId);
Acad::ErrorStatus krs_wblock(AcDbDatabase* database, AcDbDatabase*& output);
// The database's insert: the source drawing as a new block of that name, or transformed into model space.
Acad::ErrorStatus krs_insert(AcDbDatabase* database, AcDbObjectId& blockId, const ACHAR* blockName,
                             AcDbDatabase* source, bool preserveSourceDatabase);
Acad::ErrorStatus krs_insert(AcDbDatabase* database, const AcGeMatrix3d& transform, AcDbDatabase* source,
                             bool preserveSourceDatabase);
