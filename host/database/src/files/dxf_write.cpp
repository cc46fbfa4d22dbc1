// Writing a drawing as ASCII DXF: HEADER, CLASSES, TABLES, BLOCKS, ENTITIES and OBJECTS.
#include "db_xref_overlay.h"
#include "dxf_text.h"
#include "file_common.h"
#include "header_fields.h"

#include "blocks/block_ends.h"
#include "filers/field_list.h"
#include "entities/owned.h"

#include <set>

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
    if (const KeptGroups* kept = object->impl()->kept.get())
        for (const auto& item : kept->rest)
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

// The header variables and CLASS records a drawing read keeps: kept sections named HEADER and
// CLASSES (written in their own sections).
bool isKept(const std::vector<dxf::Item>& section, const wchar_t* name) {
    return !section.empty() && section[0].code == 2 && section[0].text == name;
}
bool isKeptHeader(const std::vector<dxf::Item>& section) {
    return isKept(section, L"HEADER") || isKept(section, L"CLASSES");
}
const std::vector<dxf::Item>* keptSection(const AcDbDatabase* db, const wchar_t* name) {
    for (const auto& section : db->impl()->contents.keptSections)
        if (isKept(section, name))
            return &section;
    return nullptr;
}
const std::vector<dxf::Item>* keptHeader(const AcDbDatabase* db) {
    return keptSection(db, L"HEADER");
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
    // Variables the host does not model, as read.
    if (const std::vector<dxf::Item>* kept = keptHeader(db))
        for (size_t i = 1; i < kept->size(); ++i)
            out.item((*kept)[i]);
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
    // The CLASS records a file gave, as read; then the drawing's other classes.
    std::set<std::wstring> written;
    if (const std::vector<dxf::Item>* kept = keptSection(db, L"CLASSES"))
        for (size_t i = 1; i < kept->size(); ++i) {
            const dxf::Item& item = (*kept)[i];
            if (item.code == 1)
                written.insert(item.text);
            out.item(item);
        }
    for (const FileClass& c : drawingClasses(db)) {
        if (!c.listed || written.count(c.dxfName))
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

// A block's BLOCK record: its begin entity when it has one, else made from the block (under the
// handle the block keeps for it).
Acad::ErrorStatus writeBlockBegin(Writer& out, AcDbDatabase* db, const AcDbBlockTableRecord* block,
                                  const AcDbObject* begin, AcDbHandle handle, int precision) {
    if (begin)
        return writeObject(out, begin, db, precision);
    out.text(0, L"BLOCK");
    out.handle(5, handle);
    out.handle(330, block->objectId().handle());
    out.text(100, L"AcDbEntity");
    out.text(8, L"0");
    out.text(100, L"AcDbBlockBegin");
    out.text(2, block->getName());
    // An external reference's block names its file (flag 4).
    const ACHAR* path = L"";
    block->pathName(path);
    // An overlay adds flag 8.
    const int kind = (block->isFromExternalReference() ? 4 : 0) | (acdbIsOverlaidXref(block) ? 8 : 0);
    const DxfGroups* flags = groupsAsRead(*block, kBlockFlags);
    if (flags && !flags->empty() && (flags->front().integer & 12) == kind)
        out.item(flags->front()); // the flags a file gave, while the block is what it was
    else
        out.integer(70, kind);
    out.point(10, block->origin());
    out.text(3, block->getName());
    out.text(1, path);
    return Acad::eOk;
}

} // namespace

Acad::ErrorStatus writeDxf(const AcDbDatabase* constDb, std::ostream& stream, int precision) {
    auto* db = const_cast<AcDbDatabase*>(constDb);
    const Roots& r = db->impl()->contents.roots;
    auto* blockTable = objectOf<AcDbBlockTable>(r.blockTable);
    if (!blockTable)
        return Acad::eNoDatabase;
    const AcDbObjectIdArray blocks = blockTable->recordIds();
    // BLOCK and ENDBLK records that are no entities carry handles the blocks keep (reserved before
    // anything is written, so that an object made while saving cannot take one).
    const std::map<AcDbObjectId, BlockEnds> ends = blockEndsOf(db);
    std::map<AcDbObjectId, std::pair<AcDbHandle, AcDbHandle>> endHandles;
    for (const AcDbObjectId& id : blocks) {
        if (id.isErased() || !objectOf<AcDbBlockTableRecord>(id))
            continue;
        const auto own = ends.find(id);
        const BlockEnds blockEnds = own == ends.end() ? BlockEnds{} : own->second;
        endHandles[id] = blockEndHandlesFor(db, id, !blockEnds.begin, !blockEnds.end);
    }
    const uint64_t handseed = db->impl()->contents.handseed;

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
    for (const AcDbObjectId& id : blocks) {
        auto* block = objectOf<AcDbBlockTableRecord>(id);
        if (!block || id.isErased())
            continue;
        const auto own = ends.find(id);
        const BlockEnds blockEnds = own == ends.end() ? BlockEnds{} : own->second;
        if (Acad::ErrorStatus s =
                writeBlockBegin(out, db, block, blockEnds.begin, endHandles[id].first, precision);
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
        out.handle(5, endHandles[id].second);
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
    // Sections the host does not read, as they were read.
    for (const auto& kept : db->impl()->contents.keptSections) {
        if (isKeptHeader(kept))
            continue;
        out.text(0, L"SECTION");
        for (const dxf::Item& item : kept)
            out.item(item);
        endSection(out);
    }
    out.text(0, L"EOF");
    return out.flush() ? Acad::eOk : Acad::eFileAccessErr;
}

} // namespace cadhost::db
