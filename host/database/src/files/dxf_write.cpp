// Writing a drawing as ASCII DXF: HEADER, CLASSES, TABLES, BLOCKS, ENTITIES and OBJECTS.
#include "dxf_text.h"
#include "file_common.h"
#include "header_fields.h"

#include "blocks/block_ends.h"
#include "entities/owned.h"

namespace cadhost::db {

namespace {

using dxf::Writer;

// The objects a save has written, on the progress meter (set while writeDxf runs).
struct Saving {
    FileProgress progress;
    size_t written = 0;
};
thread_local Saving* tSaving = nullptr;

void writeXData(Writer& out, const XData& xdata) {
    AcDbDxfFiler groups;
    writeGroups(&groups, xdata);
    for (const auto& group : groups.items())
        out.item(group);
}

// One object: "0 <name>", its fields, its extended data.
Acad::ErrorStatus writeObject(Writer& out, const AcDbObject* object, AcDbDatabase* db, int precision,
                              const std::wstring& tableName = {}) {
    AcDbDxfFiler filer(AcDb::kFileFiler, db);
    filer.setPrecision(precision);
    object->dxfOutFields(&filer);
    if (filer.filerStatus() != Acad::eOk)
        return filer.filerStatus();
    if (!tableName.empty()) {
        out.text(0, L"TABLE");
        out.text(2, tableName);
    } else {
        out.text(0, filedDxfName(object));
    }
    for (const auto& item : filer.items())
        out.item(item);
    writeXData(out, object->impl()->xdata);
    if (tSaving)
        tSaving->progress.at(++tSaving->written);
    return Acad::eOk;
}

void section(Writer& out, const wchar_t* name) {
    out.text(0, L"SECTION");
    out.text(2, name);
}
void endSection(Writer& out) {
    out.text(0, L"ENDSEC");
}

void writeHeader(Writer& out, const AcDbDatabase* db, uint64_t handseed) {
    section(out, L"HEADER");
    auto var = [&](const wchar_t* name) { out.text(9, name); };
    var(L"$ACADVER");
    out.text(1, L"AC1021");
    var(L"$DWGCODEPAGE");
    out.text(3, L"ANSI_1252");
    var(L"$HANDSEED");
    out.handle(5, AcDbHandle(handseed));
    writeHeaderDxf(db->impl()->contents.header, [&](const dxf::Item& item) { out.item(item); });
    // Custom summary entries; the standard summary fields have no DXF header variables.
    for (const auto& [key, value] : db->impl()->contents.summary.custom) {
        var(L"$CUSTOMPROPERTYTAG");
        out.text(1, key);
        var(L"$CUSTOMPROPERTY");
        out.text(1, value);
    }
    endSection(out);
}

void writeClasses(Writer& out, const AcDbDatabase* db) {
    section(out, L"CLASSES");
    for (const FileClass& c : drawingClasses(db)) {
        if (!c.listed)
            continue;
        int instances = 0;
        for (const AcDbObjectId& id : db->allObjectIds())
            instances += !id.isErased() && filedClassName(id.stub()->object) == c.name ? 1 : 0;
        out.text(0, L"CLASS");
        out.text(1, c.dxfName);
        out.text(2, c.name);
        out.text(3, c.appName);
        out.integer(90, c.proxyFlags);
        out.integer(91, instances);
        out.integer(280, 0);
        out.integer(281, c.isEntity ? 1 : 0);
    }
    endSection(out);
}

// A block's BLOCK record: its begin entity when it has one, else made from the block (a handle
// beyond the drawing's objects).
Acad::ErrorStatus writeBlockBegin(Writer& out, AcDbDatabase* db, const AcDbBlockTableRecord* block,
                                  const AcDbObject* begin, uint64_t& nextHandle, int precision) {
    if (begin)
        return writeObject(out, begin, db, precision);
    out.text(0, L"BLOCK");
    out.handle(5, AcDbHandle(nextHandle++));
    out.handle(330, block->objectId().handle());
    out.text(100, L"AcDbEntity");
    out.text(8, L"0");
    out.text(100, L"AcDbBlockBegin");
    out.text(2, block->getName());
    // An external reference's block names its file (flag 4).
    const ACHAR* path = L"";
    block->pathName(path);
    out.integer(70, block->isFromExternalReference() ? 4 : 0);
    out.point(10, block->origin());
    out.text(3, block->getName());
    out.text(1, path);
    return Acad::eOk;
}

} // namespace

Acad::ErrorStatus writeDxf(const AcDbDatabase* constDb, std::ostream& stream, int precision) {
    auto* db = const_cast<AcDbDatabase*>(constDb);
    const Roots& r = db->impl()->contents.roots;
    // BLOCK and ENDBLK carry handles of their own, beyond the drawing's objects.
    uint64_t nextHandle = db->impl()->contents.handseed;
    auto* blockTable = objectOf<AcDbBlockTable>(r.blockTable);
    if (!blockTable)
        return Acad::eNoDatabase;
    const AcDbObjectIdArray blocks = blockTable->recordIds();
    const uint64_t handseed = nextHandle + 2 * blocks.size();

    Saving saving{{L"Saving the drawing", static_cast<size_t>(db->numberOfObjects()), kProgressObjects}};
    tSaving = &saving;
    struct Done {
        ~Done() { tSaving = nullptr; }
    } done;
    Writer out(stream);
    writeHeader(out, db, handseed);
    writeClasses(out, db);

    section(out, L"TABLES");
    const std::pair<AcDbObjectId, const wchar_t*> tables[] = {
        {r.viewportTable, L"VPORT"},  {r.linetypeTable, L"LTYPE"},    {r.layerTable, L"LAYER"},
        {r.textStyleTable, L"STYLE"}, {r.viewTable, L"VIEW"},         {r.ucsTable, L"UCS"},
        {r.regAppTable, L"APPID"},    {r.dimStyleTable, L"DIMSTYLE"}, {r.blockTable, L"BLOCK_RECORD"},
    };
    for (const auto& [id, name] : tables) {
        auto* table = objectOf<AcDbSymbolTable>(id);
        if (!table)
            return Acad::eNoDatabase;
        if (Acad::ErrorStatus s = writeObject(out, table, db, precision, name); s != Acad::eOk)
            return s;
        for (const AcDbObjectId& record : table->recordIds())
            if (!record.isErased() && record.isValid())
                if (Acad::ErrorStatus s = writeObject(out, record.stub()->object, db, precision);
                    s != Acad::eOk)
                    return s;
        out.text(0, L"ENDTAB");
    }
    endSection(out);

    // Each entity, followed by the attributes or vertices it owns and their SEQEND.
    auto writeEntity = [&](const AcDbObjectId& id) -> Acad::ErrorStatus {
        if (id.isErased() || !id.isValid())
            return Acad::eOk;
        if (Acad::ErrorStatus s = writeObject(out, id.stub()->object, db, precision); s != Acad::eOk)
            return s;
        const AcDbOwnedSequence* sequence = ownedSequenceOf(id.stub()->object);
        if (!sequence || !sequence->end.isValid())
            return Acad::eOk;
        for (const AcDbObjectId& item : sequence->items)
            if (!item.isErased() && item.isValid())
                if (Acad::ErrorStatus s = writeObject(out, item.stub()->object, db, precision);
                    s != Acad::eOk)
                    return s;
        return writeObject(out, sequence->end.stub()->object, db, precision);
    };
    auto writeEntities = [&](const AcDbBlockTableRecord* block) -> Acad::ErrorStatus {
        for (const AcDbObjectId& id : block->entityIds())
            if (Acad::ErrorStatus s = writeEntity(id); s != Acad::eOk)
                return s;
        return Acad::eOk;
    };
    section(out, L"BLOCKS");
    const std::map<AcDbObjectId, BlockEnds> ends = blockEndsOf(db);
    for (const AcDbObjectId& id : blocks) {
        auto* block = objectOf<AcDbBlockTableRecord>(id);
        if (!block || id.isErased())
            continue;
        const auto own = ends.find(id);
        const BlockEnds blockEnds = own == ends.end() ? BlockEnds{} : own->second;
        if (Acad::ErrorStatus s = writeBlockBegin(out, db, block, blockEnds.begin, nextHandle, precision);
            s != Acad::eOk)
            return s;
        // What an external reference shows comes from its file when the drawing is opened.
        if (id != r.modelSpace && !block->isFromExternalReference())
            if (Acad::ErrorStatus s = writeEntities(block); s != Acad::eOk)
                return s;
        if (blockEnds.end) {
            if (Acad::ErrorStatus s = writeObject(out, blockEnds.end, db, precision); s != Acad::eOk)
                return s;
            continue;
        }
        out.text(0, L"ENDBLK");
        out.handle(5, AcDbHandle(nextHandle++));
        out.handle(330, id.handle());
        out.text(100, L"AcDbEntity");
        out.text(8, L"0");
        out.text(100, L"AcDbBlockEnd");
    }
    endSection(out);

    section(out, L"ENTITIES");
    if (Acad::ErrorStatus s = writeEntities(objectOf<AcDbBlockTableRecord>(r.modelSpace)); s != Acad::eOk)
        return s;
    endSection(out);

    // The named-objects dictionary first (readers take the first object as the root), then every
    // other object that is neither a table, a record nor an entity.
    section(out, L"OBJECTS");
    if (Acad::ErrorStatus s = writeObject(out, r.namedObjects.stub()->object, db, precision); s != Acad::eOk)
        return s;
    for (const AcDbObjectId& id : db->allObjectIds()) {
        const AcDbObject* object = id.stub()->object;
        if (id == r.namedObjects || id.isErased() || AcDbEntity::cast(object) ||
            AcDbSymbolTable::cast(object) || AcDbSymbolTableRecord::cast(object))
            continue;
        if (Acad::ErrorStatus s = writeObject(out, object, db, precision); s != Acad::eOk)
            return s;
    }
    endSection(out);
    out.text(0, L"EOF");
    return out.flush() ? Acad::eOk : Acad::eFileAccessErr;
}

} // namespace cadhost::db
