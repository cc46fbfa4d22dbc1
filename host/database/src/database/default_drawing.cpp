// The contents of a new drawing: the nine symbol tables, model and paper space with their layouts,
// layer "0", text style "Standard", the linetypes ByBlock, ByLayer and Continuous, dimension style
// "Standard", application "ACAD", the named-objects dictionary and the header defaults.
#include "db_internal.h"

using namespace cadhost::db;

namespace {
// Builds the starting contents of a drawing in dependency order: ten root objects, then their
// records, then the layouts, then the header variables that refer to them. The helpers append an
// object, close it and return its id, and later steps reach the object again through objectOf.
// Containers have their writer flag raised by hand while they are filled. The reading counter
// stays up throughout, so noteChange ignores the work, and the flags left by appending are cleared
// at the end.
template <class T> AcDbObjectId add(AcDbDatabase* db, T* object, AcDbObjectId owner) {
    AcDbObjectId id;
    db->addAcDbObject(id, object, owner);
    object->close();
    return id;
}
// Without a third argument a fresh record is made; a caller that needs other properties passes one
// already set up. The name is set before the table receives the record, and the table must already
// be writable.
template <class Record>
AcDbObjectId addRecord(AcDbObjectId tableId, const ACHAR* name, Record* record = new Record) {
    auto* table = objectOf<AcDbSymbolTable>(tableId);
    AcDbObjectId id;
    record->setName(name);
    table->add(id, record);
    record->close();
    return id;
}
// Ties a layout and its block together in both directions. The dictionary must be writable, and
// the block must already be in the drawing.
AcDbObjectId addLayout(AcDbDatabase* db, AcDbObjectId dictionary, const ACHAR* name, AcDbObjectId block,
                       int tab) {
    auto* layout = new AcDbLayout;
    layout->setLayoutName(name);
    layout->setBlockTableRecordId(block);
    layout->setTabOrder(tab);
    AcDbObjectId id;
    objectOf<AcDbDictionary>(dictionary)->setAt(name, layout, id);
    layout->close();
    auto* record = objectOf<AcDbBlockTableRecord>(block);
    // The block record was closed by addRecord, so its flag is raised just for this one change.
    // The layout's id exists only after setAt, which is why this link comes second.
    record->impl()->writer = true;
    record->setLayoutId(id);
    record->impl()->writer = false;
    (void)db;
    return id;
}
} // namespace

namespace cadhost::db {

void buildDefaultDrawing(AcDbDatabase* db) {
    HostWork work;
    // Must be matched by the decrement at the end, or later edits would not count as changes.
    db->impl()->reading++; // the defaults are neither new nor modified
    Roots& r = db->impl()->contents.roots;
    // Tables and the named-objects dictionary stay open for write while they are filled.
    r.namedObjects = add(db, new AcDbDictionary, {});
    r.blockTable = add(db, new AcDbBlockTable, {});
    r.layerTable = add(db, new AcDbLayerTable, {});
    r.textStyleTable = add(db, new AcDbTextStyleTable, {});
    r.linetypeTable = add(db, new AcDbLinetypeTable, {});
    r.viewTable = add(db, new AcDbViewTable, {});
    r.ucsTable = add(db, new AcDbUCSTable, {});
    r.viewportTable = add(db, new AcDbViewportTable, {});
    r.regAppTable = add(db, new AcDbRegAppTable, {});
    r.dimStyleTable = add(db, new AcDbDimStyleTable, {});
    // add() has closed these ten, so they are made writable again before records go in.
    for (AcDbObjectId id : {r.namedObjects, r.blockTable, r.layerTable, r.textStyleTable, r.linetypeTable,
                            r.viewTable, r.ucsTable, r.viewportTable, r.regAppTable, r.dimStyleTable})
        objectOf<AcDbObject>(id)->impl()->writer = true;

    r.byBlock = addRecord<AcDbLinetypeTableRecord>(r.linetypeTable, L"ByBlock");
    r.byLayer = addRecord<AcDbLinetypeTableRecord>(r.linetypeTable, L"ByLayer");
    auto* continuous = new AcDbLinetypeTableRecord;
    continuous->setComments(L"Solid line");
    r.continuous = addRecord(r.linetypeTable, L"Continuous", continuous);
    auto* zero = new AcDbLayerTableRecord;
    // Needs the id of Continuous, so the linetypes come before the layer.
    zero->setLinetypeObjectId(r.continuous);
    r.layerZero = addRecord(r.layerTable, L"0", zero);
    // Kept in locals because the roots have no field for them; the header needs both ids below.
    const AcDbObjectId standard = addRecord<AcDbTextStyleTableRecord>(r.textStyleTable, L"Standard");
    const AcDbObjectId dimStandard = addRecord<AcDbDimStyleTableRecord>(r.dimStyleTable, L"Standard");
    addRecord<AcDbRegAppTableRecord>(r.regAppTable, L"ACAD");
    addRecord<AcDbViewportTableRecord>(r.viewportTable, L"*Active");
    r.modelSpace = addRecord<AcDbBlockTableRecord>(r.blockTable, ACDB_MODEL_SPACE);
    r.paperSpace = addRecord<AcDbBlockTableRecord>(r.blockTable, ACDB_PAPER_SPACE);

    auto* named = objectOf<AcDbDictionary>(r.namedObjects);
    AcDbObjectId layouts, groups;
    auto* layoutDictionary = new AcDbDictionary;
    named->setAt(L"ACAD_LAYOUT", layoutDictionary, layouts);
    layoutDictionary->impl()->writer = true;
    auto* groupDictionary = new AcDbDictionary;
    named->setAt(L"ACAD_GROUP", groupDictionary, groups);
    // Stays empty, so it can close at once, while the layout dictionary waits for two entries.
    groupDictionary->close();
    addLayout(db, layouts, L"Model", r.modelSpace, 0);
    addLayout(db, layouts, L"Layout1", r.paperSpace, 1);
    layoutDictionary->impl()->writer = false;

    for (AcDbObjectId id : {r.namedObjects, r.blockTable, r.layerTable, r.textStyleTable, r.linetypeTable,
                            r.viewTable, r.ucsTable, r.viewportTable, r.regAppTable, r.dimStyleTable}) {
        AcDbObject::Impl& state = *objectOf<AcDbObject>(id)->impl();
        state.writer = false;
        state.newObject = false;
    }
    // Reaches the records, layouts and dictionaries as well as the roots, so that no default
    // object looks new or modified.
    for (const AcDbObjectId& id : db->allObjectIds()) {
        objectOf<AcDbObject>(id)->impl()->modified = false;
        objectOf<AcDbObject>(id)->impl()->newObject = false;
    }
    HeaderVars& h = db->impl()->contents.header;
    // Reset first, then the four ids filled in. Writing the fields directly skips the setters and
    // their reactor calls.
    h = HeaderVars();
    h.clayer = r.layerZero;
    h.textstyle = standard;
    h.celtype = r.byLayer;
    h.dimstyle = dimStandard;
    db->impl()->reading--;
}

} // namespace cadhost::db
