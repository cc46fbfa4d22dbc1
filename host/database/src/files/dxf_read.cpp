// Reading ASCII DXF: objects are made through their classes (the native ones, those the CLASSES
// section names, proxies for the rest), keep their handles, and find their owners by handle.
#include "db_xref_overlay.h"
#include "dxf_text.h"
#include "file_common.h"
#include "header_fields.h"

#include "blocks/block_ends.h"
#include "entities/owned.h"
#include "entities/proxies.h"
#include "filers/field_list.h"
#include "filers/missing_layers.h"

#include <algorithm>
#include <map>

namespace cadhost::db {

namespace {

using dxf::Item;

// The handle a record names (5, or 105 for dimension styles); null when it names none.
AcDbHandle recordHandle(const std::vector<Item>& groups) {
    for (const Item& g : groups)
        if (g.code == 5 || g.code == 105)
            return AcDbHandle(g.text.c_str());
    return {};
}

// The file as records, one at a time: a record is a 0 group (its name) and the groups up to the
// next 0 group. A section's header variables are groups of its SECTION record.
class Records {
public:
    Records(std::string_view text, const dxf::Encoding& encoding, FileProgress& progress)
        : tokens_(text, encoding), progress_(progress) {
        advance();
    }
    bool more() const { return more_; }
    bool at(const wchar_t* name) const { return more_ && isRecord_ && name_ == name; }
    bool isRecord() const { return more_ && isRecord_; }
    const std::wstring& name() const { return name_; }
    const std::vector<Item>& groups() const { return groups_; }
    // The groups of the current record, moving on to the next.
    std::vector<Item> take() {
        std::vector<Item> record = std::move(groups_);
        groups_ = std::move(spare_);
        spare_ = {};
        advance();
        return record;
    }
    void skip() { advance(); }
    // Groups taken and read: their items (and the room of their texts) hold the next records.
    void recycle(std::vector<Item>&& used) { spare_ = std::move(used); }
    Acad::ErrorStatus status() const { return tokens_.status(); }
    const std::wstring& why() const { return tokens_.why(); }

private:
    // Reads into the items there are before adding any: records of a drawing tend to be alike, so
    // most reads allocate nothing.
    Item& slot(size_t n) {
        if (n == groups_.size())
            groups_.emplace_back();
        return groups_[n];
    }
    void advance() {
        name_.clear();
        size_t count = 0;
        if (!pending_ && !tokens_.next(next_)) {
            groups_.clear();
            more_ = false;
            return;
        }
        pending_ = false;
        more_ = true;
        isRecord_ = next_.code == 0;
        if (isRecord_)
            name_.swap(next_.text);
        else
            std::swap(slot(count++), next_);
        while (tokens_.next(slot(count))) {
            if (groups_[count].code == 0) {
                std::swap(next_, groups_[count]);
                pending_ = true;
                break;
            }
            ++count;
        }
        groups_.resize(count);
        progress_.at(tokens_.consumed());
    }
    dxf::Tokenizer tokens_;
    FileProgress& progress_;
    Item next_;
    bool pending_ = false;
    bool more_ = false;
    bool isRecord_ = false;
    std::wstring name_;
    std::vector<Item> groups_;
    std::vector<Item> spare_;
};

struct Reader {
    Reader(AcDbDatabase* database, Records& records) : db(database), in(records) {}
    AcDbDatabase* db;
    Records& in;
    std::vector<FileClass> classes;
    std::map<std::wstring, std::vector<Item>> header;
    // The class that makes the objects of each class name, looked up once per read (classes are not
    // registered while a drawing is read).
    std::map<std::wstring, AcRxClass*, std::less<>> making;
    // The class entry of a record whose type the CLASSES section does not list.
    FileClass unknown;
    // The name of the entity being read (kept here: its room serves every record).
    std::wstring entityName;

    AcRxClass* classMakingOnce(const std::wstring& name) {
        auto found = making.find(name);
        if (found == making.end())
            found = making.emplace(name, classMaking(name)).first;
        return found->second;
    }

    bool atRecord(const wchar_t* name) const { return in.at(name); }
    std::vector<Item> takeRecord() { return in.take(); }
    const FileClass* classNamed(const std::wstring& dxfName) const {
        for (const FileClass& c : classes)
            if (c.dxfName == dxfName)
                return &c;
        return nullptr;
    }

    // Makes, attaches and reads one object.
    Acad::ErrorStatus readObject(const std::wstring& dxfName, std::vector<Item> groups,
                                 const wchar_t* className, bool entity, AcDbObject*& made) {
        made = nullptr;
        const AcDbHandle handle = recordHandle(groups);
        if (!isObjectHandle(handle))
            return Acad::eBadDxfFile;
        XData xdata;
        for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i].code == AcDb::kDxfRegAppName) {
                for (size_t k = i; k < groups.size(); ++k) {
                    if (groups[k].code < 1000)
                        return Acad::eBadDxfSequence;
                    xdata.push_back(itemOfGroup(groups[k]));
                }
                groups.resize(i);
                break;
            }
        const FileClass* info = classNamed(dxfName);
        if (!info) {
            // One entry refilled for every record without one (its texts keep their room).
            unknown.name.clear();
            unknown.appName.clear();
            unknown.parentName.clear();
            unknown.proxyFlags = unknown.dwgVersion = unknown.maintenanceVersion = 0;
            unknown.dxfName = dxfName;
            unknown.isEntity = entity;
            unknown.listed = false; // a DXF type without a CLASSES entry gets none
            info = &unknown;
        }
        std::wstring name = className ? className : info->name;
        if (name.empty())
            name = dxfName;
        // A block reference in rows and columns says so by its subclass.
        if (name == L"AcDbBlockReference" && std::any_of(groups.begin(), groups.end(), [](const Item& g) {
                return g.code == AcDb::kDxfSubclass && g.text == L"AcDbMInsertBlock";
            }))
            name = L"AcDbMInsertBlock";
        // A proxy saved in DWG form carries its DWG values: it is read as a proxy, and then as its
        // class when that is registered.
        const bool carriesDwg = !className && carriesDwgFields(groups);
        AcDbObject* object = (className || !info->name.empty()) && !carriesDwg
                                 ? makeObject(classMakingOnce(name), name, info)
                                 : makeProxy(name, info);
        AcDbObjectId existing;
        if (db->getAcDbObjectId(existing, false, handle) == Acad::eOk && existing.isValid()) {
            delete object;
            return Acad::eBadDxfFile; // two objects of one handle
        }
        attach(db, object, {}, handle);
        AcDbDxfFiler filer(AcDb::kFileFiler, db);
        filer.items() = std::move(groups);
        Acad::ErrorStatus status = object->dxfInFields(&filer);
        if (status == Acad::eMakeMeProxy && !object->isAProxy()) {
            object->impl()->stub->object = nullptr;
            object->impl()->stub = nullptr;
            // The proxy is an entity's when the object that refused its record is an entity.
            FileClass refused = *info;
            refused.isEntity = refused.isEntity || object->isKindOf(AcDbEntity::desc());
            delete object;
            object = makeProxy(name, &refused);
            attach(db, object, {}, handle);
            filer.rewind();
            status = object->dxfInFields(&filer);
        }
        // Groups after the last subclass the classes read are kept, to be written after them.
        if (status == Acad::eOk && !object->isAProxy() && filer.position() < filer.items().size())
            keptGroupsOf(object).rest.assign(filer.items().begin() + long(filer.position()),
                                             filer.items().end());
        in.recycle(std::move(filer.items()));
        if (status != Acad::eOk)
            return status;
        object->impl()->xdata = std::move(xdata);
        if (carriesDwg)
            resolveProxy(db, object, name, info);
        made = object;
        return Acad::eOk;
    }

    // The variables of the HEADER section record: each 9 group names the variable of the groups after it.
    // Groups kept as a section of that name (a group 2 first), when there are any.
    void keepNamed(const wchar_t* section, std::vector<Item> kept) {
        if (kept.empty())
            return;
        Item name;
        name.code = 2;
        name.text = section;
        kept.insert(kept.begin(), name);
        db->impl()->contents.keptSections.push_back(std::move(kept));
    }

    // Variables the host does not model are kept, in order, as a section named HEADER (written back
    // after the host's own).
    void readHeader(const std::vector<Item>& groups) {
        std::wstring var;
        std::vector<Item> kept;
        bool keeping = false;
        for (size_t i = 1; i < groups.size(); ++i) {
            if (groups[i].code == 9) {
                var = groups[i].text;
                keeping = !isWrittenHeaderVariable(var);
            } else if (!var.empty()) {
                header[var].push_back(groups[i]);
            }
            if (keeping)
                kept.push_back(groups[i]);
        }
        keepNamed(L"HEADER", std::move(kept));
    }

    // The CLASS records are also kept as read (a section named CLASSES), to be written back.
    Acad::ErrorStatus readClasses() {
        std::vector<Item> kept;
        while (atRecord(L"CLASS")) {
            FileClass c;
            Item record;
            record.text = L"CLASS";
            kept.push_back(record);
            kept.insert(kept.end(), in.groups().begin(), in.groups().end());
            for (const Item& g : takeRecord()) {
                switch (g.code) {
                case 1:
                    c.dxfName = g.text;
                    break;
                case 2:
                    c.name = g.text;
                    break;
                case 3:
                    c.appName = g.text;
                    break;
                case 90:
                    c.proxyFlags = static_cast<int>(g.integer);
                    break;
                case 281:
                    c.isEntity = g.integer != 0;
                    break;
                default:
                    break;
                }
            }
            if (c.dxfName.empty() || c.name.empty())
                return Acad::eBadDxfFile;
            c.parentName = c.isEntity ? L"AcDbEntity" : L"AcDbObject";
            classes.push_back(c);
        }
        keepNamed(L"CLASSES", std::move(kept));
        return Acad::eOk;
    }

    Acad::ErrorStatus readTables() {
        Roots& r = db->impl()->contents.roots;
        while (atRecord(L"TABLE")) {
            std::vector<Item> groups = takeRecord();
            std::wstring name;
            for (const Item& g : groups)
                if (g.code == 2) {
                    name = g.text;
                    break;
                }
            const wchar_t* tableClass = dxf::tableClassOf(name);
            if (!tableClass)
                return Acad::eBadDxfFile;
            AcDbObject* made = nullptr;
            if (Acad::ErrorStatus s = readObject(L"TABLE", groups, tableClass, false, made); s != Acad::eOk)
                return s;
            auto* table = AcDbSymbolTable::cast(made);
            if (!table)
                return Acad::eBadDxfFile;
            const AcDbObjectId tableId = table->objectId();
            AcDbObjectId* root = name == L"VPORT"      ? &r.viewportTable
                                 : name == L"LTYPE"    ? &r.linetypeTable
                                 : name == L"LAYER"    ? &r.layerTable
                                 : name == L"STYLE"    ? &r.textStyleTable
                                 : name == L"VIEW"     ? &r.viewTable
                                 : name == L"UCS"      ? &r.ucsTable
                                 : name == L"APPID"    ? &r.regAppTable
                                 : name == L"DIMSTYLE" ? &r.dimStyleTable
                                                       : &r.blockTable;
            *root = tableId;
            while (in.more() && !atRecord(L"ENDTAB")) {
                if (!in.isRecord())
                    return Acad::eBadDxfFile;
                const std::wstring recordName = in.name();
                const wchar_t* recordClass = dxf::nativeClassOf(recordName);
                if (!recordClass)
                    return Acad::eBadDxfFile;
                if (Acad::ErrorStatus s = readObject(recordName, takeRecord(), recordClass, false, made);
                    s != Acad::eOk)
                    return s;
                if (!made->isKindOf(table->recordClass()))
                    return Acad::eBadDxfFile;
                made->setOwnerId(tableId);
                if (table->has(AcDbSymbolTableRecord::cast(made)->getName()))
                    return Acad::eBadDxfFile; // two records of one name
                table->adoptRecord(made->objectId());
            }
            if (!atRecord(L"ENDTAB"))
                return Acad::eBadDxfFile;
            in.skip();
        }
        return Acad::eOk;
    }

    // A record of the file's structure (never an entity nor an object).
    bool atStructure() const {
        for (const wchar_t* name : {L"SECTION", L"ENDSEC", L"TABLE", L"ENDTAB", L"BLOCK", L"ENDBLK", L"EOF"})
            if (atRecord(name))
                return true;
        return false;
    }

    // The entity of the current record.
    Acad::ErrorStatus readEntity(AcDbObject*& made) {
        entityName = in.name();
        std::vector<Item> groups = takeRecord();
        const wchar_t* className = dxf::classOf(entityName, groups);
        return readObject(entityName, std::move(groups), className, true, made);
    }
    bool isSubentity(const AcDbEntity* made) const {
        return AcDbSequenceEnd::cast(made) || AcDbVertex::cast(made) || AcDbAttribute::cast(made) ||
               (made->isAProxy() && filedDxfName(made) == L"VERTEX");
    }
    // The attributes or vertices that follow an entity, up to their SEQEND: they belong to it.
    Acad::ErrorStatus readSequence(AcDbEntity* owner) {
        if (!atRecord(L"ATTRIB") && !atRecord(L"VERTEX") && !atRecord(L"SEQEND"))
            return Acad::eOk;
        AcDbOwnedSequence* sequence = ownedSequenceOf(owner);
        if (!sequence)
            return Acad::eBadDxfFile;
        while (in.isRecord()) {
            AcDbObject* made = nullptr;
            const bool end = atRecord(L"SEQEND");
            if (!end && !atRecord(L"ATTRIB") && !atRecord(L"VERTEX"))
                return Acad::eBadDxfFile; // no SEQEND
            if (Acad::ErrorStatus s = readEntity(made); s != Acad::eOk)
                return s;
            if (!AcDbEntity::cast(made))
                return Acad::eBadDxfFile;
            made->impl()->owner = owner->objectId();
            if (end) {
                sequence->end = made->objectId();
                return Acad::eOk;
            }
            sequence->items.append(made->objectId());
        }
        return Acad::eBadDxfFile;
    }

    // Entities up to a record of the structure (the block's ENDBLK, the section's ENDSEC). Each goes
    // to the block that owns it (`block` when it names no owner); an owner that is no block is refused.
    Acad::ErrorStatus readEntities(AcDbObjectId block) {
        while (in.isRecord() && !atStructure()) {
            AcDbObject* made = nullptr;
            if (Acad::ErrorStatus s = readEntity(made); s != Acad::eOk)
                return s;
            auto* entity = AcDbEntity::cast(made);
            if (!entity || isSubentity(entity))
                return Acad::eBadDxfFile;
            if (Acad::ErrorStatus s = readSequence(entity); s != Acad::eOk)
                return s;
            AcDbObjectId owner = entity->ownerId();
            if (owner.isNull())
                owner = block;
            auto* record = objectOf<AcDbBlockTableRecord>(owner);
            if (!record)
                return Acad::eBadDxfFile;
            entity->setOwnerId(owner);
            record->adoptEntity(entity->objectId());
        }
        return Acad::eOk;
    }

    // A block's BLOCK or ENDBLK record, kept as its entity when it carries groups of its own; else
    // the block keeps its handle (`kept`).
    Acad::ErrorStatus readBlockEnd(const wchar_t* dxfName, const wchar_t* className, AcDbObjectId block,
                                   std::vector<Item> groups, uint64_t& kept) {
        if (!blockEndKeepsGroups(groups)) {
            kept = recordHandle(groups).value();
            return Acad::eOk;
        }
        AcDbObject* made = nullptr;
        if (Acad::ErrorStatus s = readObject(dxfName, std::move(groups), className, true, made);
            s != Acad::eOk)
            return s;
        made->impl()->owner = block;
        return Acad::eOk;
    }

    Acad::ErrorStatus readBlocks() {
        while (atRecord(L"BLOCK")) {
            AcDbObjectId block;
            std::wstring name;
            AcGePoint3d origin;
            std::wstring path;
            std::vector<Item> beginGroups = takeRecord();
            std::vector<Item> flags; // the block's flags (70), kept as read
            for (const Item& g : beginGroups) {
                if (g.code == 70)
                    flags.assign(1, g);
                if (g.code == 330) {
                    AcDbObjectId id;
                    db->getAcDbObjectId(id, false, AcDbHandle(g.text.c_str()));
                    if (id.isDerivedFrom(AcDbBlockTableRecord::desc()))
                        block = id;
                } else if (g.code == 2) {
                    name = g.text;
                } else if (g.code == 10) {
                    origin.set(g.reals[0], g.reals[1], g.reals[2]);
                } else if (g.code == 1) {
                    path = g.text;
                }
            }
            if (block.isNull())
                block = findRecord(db->impl()->contents.roots.blockTable, name);
            auto* record = objectOf<AcDbBlockTableRecord>(block);
            if (!record)
                return Acad::eBadDxfFile;
            record->impl()->writer = true;
            record->setOrigin(origin);
            if (!path.empty())
                record->setPathName(path.c_str());
            if (!path.empty() && !flags.empty() && (flags.front().integer & 8))
                acdbSetOverlaidXref(record);
            record->impl()->writer = false;
            if (!flags.empty())
                keepAsRead(*record, kBlockFlags, std::move(flags));
            std::pair<uint64_t, uint64_t> handles{0, 0};
            if (Acad::ErrorStatus s =
                    readBlockEnd(L"BLOCK", L"AcDbBlockBegin", block, std::move(beginGroups), handles.first);
                s != Acad::eOk)
                return s;
            if (Acad::ErrorStatus s = readEntities(block); s != Acad::eOk)
                return s;
            if (!atRecord(L"ENDBLK"))
                return Acad::eBadDxfFile;
            if (Acad::ErrorStatus s =
                    readBlockEnd(L"ENDBLK", L"AcDbBlockEnd", block, takeRecord(), handles.second);
                s != Acad::eOk)
                return s;
            if (handles.first || handles.second)
                db->impl()->contents.blockEndHandles[block.handle().value()] = handles;
        }
        return Acad::eOk;
    }

    Acad::ErrorStatus readObjects() {
        bool first = true;
        while (in.isRecord() && !atStructure()) {
            const std::wstring name = in.name();
            AcDbObject* made = nullptr;
            if (Acad::ErrorStatus s = readObject(name, takeRecord(), dxf::nativeClassOf(name), false, made);
                s != Acad::eOk)
                return s;
            if (AcDbEntity::cast(made))
                return Acad::eBadDxfFile;
            if (first && AcDbDictionary::cast(made))
                db->impl()->contents.roots.namedObjects = made->objectId();
            first = false;
        }
        return Acad::eOk;
    }

    const Item* headerValue(const wchar_t* name) const {
        auto it = header.find(name);
        return it == header.end() || it->second.empty() ? nullptr : &it->second.front();
    }

    void resolveHeader() {
        Contents& c = db->impl()->contents;
        Roots& r = c.roots;
        r.modelSpace = findRecord(r.blockTable, L"*Model_Space");
        r.paperSpace = findRecord(r.blockTable, L"*Paper_Space");
        r.byLayer = findRecord(r.linetypeTable, L"ByLayer");
        r.byBlock = findRecord(r.linetypeTable, L"ByBlock");
        r.continuous = findRecord(r.linetypeTable, L"Continuous");
        r.layerZero = findRecord(r.layerTable, L"0");
        readHeaderDxf([&](const wchar_t* name) { return headerValue(name); }, r, c.header);
        const auto tags = header.find(L"$CUSTOMPROPERTYTAG");
        const auto values = header.find(L"$CUSTOMPROPERTY");
        if (tags != header.end())
            for (size_t i = 0; i < tags->second.size(); ++i)
                c.summary.custom.emplace_back(tags->second[i].text,
                                              values != header.end() && i < values->second.size()
                                                  ? values->second[i].text
                                                  : std::wstring());
        // New handles follow the objects read and the BLOCK and ENDBLK handles the blocks keep.
        reserveBlockEndHandles(db);
    }

    // A section the host does not read (solid data, a thumbnail, a later release's): kept whole, its
    // records' 0 groups among its groups, after the SECTION record's own groups.
    void keepSection() {
        std::vector<Item>& kept = db->impl()->contents.keptSections.back();
        while (in.more() && !atRecord(L"ENDSEC")) {
            if (in.isRecord()) {
                Item record;
                record.text = in.name();
                kept.push_back(std::move(record));
            }
            kept.insert(kept.end(), in.groups().begin(), in.groups().end());
            in.skip();
        }
    }

    Acad::ErrorStatus readSections() {
        bool ended = false;
        while (in.more()) {
            if (atRecord(L"EOF")) {
                ended = true;
                break;
            }
            if (!atRecord(L"SECTION") || in.groups().empty() || in.groups()[0].code != 2)
                return Acad::eBadDxfFile;
            const std::wstring name = in.groups()[0].text;
            Acad::ErrorStatus s = Acad::eOk;
            if (name == L"HEADER") {
                readHeader(in.groups());
                in.skip();
            } else {
                const bool known = name == L"CLASSES" || name == L"TABLES" || name == L"BLOCKS" ||
                                   name == L"ENTITIES" || name == L"OBJECTS";
                if (known && in.groups().size() > 1)
                    return Acad::eBadDxfFile;
                if (!known)
                    db->impl()->contents.keptSections.push_back(in.groups());
                in.skip();
                if (name == L"CLASSES")
                    s = readClasses();
                else if (name == L"TABLES")
                    s = readTables();
                else if (name == L"BLOCKS")
                    s = readBlocks();
                else if (name == L"ENTITIES")
                    s = readEntities(findRecord(db->impl()->contents.roots.blockTable, L"*Model_Space"));
                else if (name == L"OBJECTS")
                    s = readObjects();
                else
                    keepSection();
            }
            if (s != Acad::eOk)
                return s;
            if (!atRecord(L"ENDSEC"))
                return Acad::eBadDxfFile;
            in.skip();
        }
        if (!ended)
            return Acad::eBadDxfFile;
        // What follows the end must still be groups.
        while (in.more())
            in.skip();
        resolveHeader();
        return Acad::eOk;
    }

    // A malformed line ends the records early: its status stands before what the reader made of it.
    Acad::ErrorStatus read() {
        const Acad::ErrorStatus s = readSections();
        return in.status() != Acad::eOk ? in.status() : s;
    }
};

} // namespace

Acad::ErrorStatus readDxf(AcDbDatabase* db, std::string_view text) {
    dxf::Encoding encoding;
    std::wstring why;
    if (Acad::ErrorStatus s = dxf::examine(text, encoding, why); s != Acad::eOk) {
        db->impl()->readFailure = why;
        return s;
    }
    FileProgress progress(L"Reading the drawing", text.size(), kProgressDxfBytes);
    Records records(text, encoding, progress);
    const Acad::ErrorStatus status = readReplacing(db, [&]() -> Acad::ErrorStatus {
        Reader reader(db, records);
        MissingLayers missing;
        Acad::ErrorStatus s = Acad::eOk;
        {
            NotingMissingLayers noting(missing);
            s = reader.read();
        }
        if (s == Acad::eOk)
            makeMissingLayers(db, missing);
        return s;
    });
    db->impl()->readFailure = status == Acad::eOk ? std::wstring() : records.why();
    return status;
}

} // namespace cadhost::db
