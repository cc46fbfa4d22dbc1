// Drawings in the host's own binary format (see docs/drawing-files.md): a magic text, a version and
// sections; the object section holds one record per object with its handle, class name and length,
// so that objects of unknown classes are kept as proxies.
#include "file_common.h"
#include "filers/field_list.h"
#include "header_fields.h"

#include "blocks/block_ends.h"
#include "entities/proxies.h"

#include <cstring>
#include <map>
#include <string_view>

namespace cadhost::db {

namespace {
constexpr char kMagic[16] = {'C', 'A', 'D', 'H', 'O', 'S', 'T', ' ', 'D', 'W', 'G', '\r', '\n', 0x1a, 0, 0};
constexpr uint32_t kVersion = 1;
constexpr uint32_t tag(const char (&t)[5]) {
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
}
constexpr uint32_t kHeader = tag("HDR "), kClasses = tag("CLAS"), kObjects = tag("OBJS"),
                   kSummary = tag("SINF"), kKept = tag("KEPT");

void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}
void putU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}
void putSection(std::string& out, uint32_t t, const std::string& payload) {
    putU32(out, t);
    putU64(out, payload.size());
    out += payload;
}

// Bounds-checked reading of the file's bytes.
struct Cursor {
    std::string_view data;
    size_t at = 0;
    size_t end;
    bool ok = true;
    bool need(uint64_t n) {
        if (!ok || n > end - at)
            ok = false;
        return ok;
    }
    uint64_t number(int bytes) {
        if (!need(uint64_t(bytes)))
            return 0;
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(uint8_t(data[at + size_t(i)])) << (8 * i);
        at += size_t(bytes);
        return v;
    }
    std::string_view bytes(uint64_t n) {
        if (!need(n))
            return {};
        std::string_view s = data.substr(at, size_t(n));
        at += size_t(n);
        return s;
    }
};

void writeHeader(const AcDbDatabase* db, AcDbDwgFiler& f) {
    const Contents& c = db->impl()->contents;
    const Roots& r = c.roots;
    f.writeAcDbHandle(AcDbHandle(c.handseed));
    for (AcDbObjectId id : {r.blockTable, r.layerTable, r.textStyleTable, r.linetypeTable, r.dimStyleTable,
                            r.regAppTable, r.ucsTable, r.viewTable, r.viewportTable, r.namedObjects,
                            r.modelSpace, r.paperSpace, r.byLayer, r.byBlock, r.continuous, r.layerZero})
        f.writeHardOwnershipId(id);
    writeHeaderDwg(c.header, f);
}

Acad::ErrorStatus readHeader(AcDbDatabase* db, AcDbDwgFiler& f) {
    Contents& c = db->impl()->contents;
    Roots& r = c.roots;
    AcDbHandle seed;
    f.readAcDbHandle(&seed);
    for (AcDbObjectId* id :
         {&r.blockTable, &r.layerTable, &r.textStyleTable, &r.linetypeTable, &r.dimStyleTable, &r.regAppTable,
          &r.ucsTable, &r.viewTable, &r.viewportTable, &r.namedObjects, &r.modelSpace, &r.paperSpace,
          &r.byLayer, &r.byBlock, &r.continuous, &r.layerZero})
        f.readHardOwnershipId(id);
    readHeaderDwg(f, c.header);
    if (f.filerStatus() != Acad::eOk || seed.value() == kNoHandleAfter)
        return Acad::eDwgCorrupt;
    if (seed.value() > c.handseed)
        c.handseed = seed.value();
    return Acad::eOk;
}

void writeSummary(const Summary& summary, AcDbDwgFiler& f) {
    for (const auto& field : summary.fields)
        f.writeString(field.second);
    f.writeInt32(static_cast<int32_t>(summary.custom.size()));
    for (const auto& [key, value] : summary.custom) {
        f.writeString(key);
        f.writeString(value);
    }
}

Acad::ErrorStatus readSummary(AcDbDwgFiler& f, Summary& summary) {
    for (auto& field : summary.fields)
        f.readString(field.second);
    int32_t count = 0;
    f.readInt32(&count);
    if (f.filerStatus() != Acad::eOk || !countFits(&f, count))
        return Acad::eDwgCorrupt;
    summary.custom.resize(size_t(count));
    for (auto& [key, value] : summary.custom) {
        f.readString(key);
        f.readString(value);
    }
    return f.filerStatus() == Acad::eOk ? Acad::eOk : Acad::eDwgCorrupt;
}

void writeClasses(const AcDbDatabase* db, AcDbDwgFiler& f) {
    const std::vector<FileClass> classes = drawingClasses(db);
    f.writeInt32(static_cast<int32_t>(classes.size()));
    for (const FileClass& c : classes) {
        f.writeString(c.name);
        f.writeString(c.dxfName);
        f.writeString(c.appName);
        f.writeString(c.parentName);
        f.writeInt32(c.proxyFlags);
        f.writeInt32(c.dwgVersion);
        f.writeInt32(c.maintenanceVersion);
        f.writeBool(c.isEntity);
        f.writeBool(c.listed);
    }
}

Acad::ErrorStatus readClasses(AcDbDwgFiler& f, std::vector<FileClass>& classes) {
    int32_t count = 0;
    f.readInt32(&count);
    if (f.filerStatus() != Acad::eOk || count < 0 || size_t(count) > f.items().size() / 8)
        return Acad::eDwgCorrupt;
    for (int32_t i = 0; i < count; ++i) {
        FileClass c;
        f.readString(c.name);
        f.readString(c.dxfName);
        f.readString(c.appName);
        f.readString(c.parentName);
        f.readInt32(&c.proxyFlags);
        f.readInt32(&c.dwgVersion);
        f.readInt32(&c.maintenanceVersion);
        f.readBool(&c.isEntity);
        f.readBool(&c.listed);
        classes.push_back(c);
    }
    return f.filerStatus() == Acad::eOk ? Acad::eOk : Acad::eDwgCorrupt;
}

// What the drawing keeps beyond its objects: the BLOCK and ENDBLK handles of blocks (block, begin,
// end) and the DXF sections the host does not read. Written only when there is any.
bool keepsAny(const Contents& c) {
    return !c.blockEndHandles.empty() || !c.keptSections.empty();
}
void writeKeptSection(const Contents& c, AcDbDwgFiler& f) {
    f.writeInt32(static_cast<int32_t>(c.blockEndHandles.size()));
    for (const auto& [block, handles] : c.blockEndHandles) {
        f.writeAcDbHandle(AcDbHandle(block));
        f.writeAcDbHandle(AcDbHandle(handles.first));
        f.writeAcDbHandle(AcDbHandle(handles.second));
    }
    f.writeInt32(static_cast<int32_t>(c.keptSections.size()));
    for (const auto& section : c.keptSections)
        fileDxfGroups(&f, section);
}

Acad::ErrorStatus readKeptSection(AcDbDwgFiler& f, Contents& c) {
    int32_t count = 0;
    if (f.readInt32(&count) != Acad::eOk || !countFits(&f, count))
        return Acad::eDwgCorrupt;
    for (int32_t i = 0; i < count; ++i) {
        AcDbHandle block, begin, end;
        f.readAcDbHandle(&block);
        f.readAcDbHandle(&begin);
        f.readAcDbHandle(&end);
        c.blockEndHandles[block.value()] = {begin.value(), end.value()};
    }
    if (f.readInt32(&count) != Acad::eOk || !countFits(&f, count))
        return Acad::eDwgCorrupt;
    c.keptSections.resize(size_t(count));
    for (auto& section : c.keptSections)
        readDxfGroups(&f, section);
    return f.filerStatus() == Acad::eOk && f.position() == f.items().size() ? Acad::eOk : Acad::eDwgCorrupt;
}

// Record flags beyond "erased" (bit 0): bit 1, the object is a proxy whose data is DXF groups.
// Bit 2: the record is followed by the DXF groups the object keeps beyond its classes' fields (a byte
// count and a value sequence).
constexpr uint64_t kErased = 1, kCarriesDxf = 2, kKeepsGroups = 4;
uint8_t recordFlags(const AcDbObject* object) {
    const AcDbProxyEntity::Kept* kept = keptOf(object);
    if (kept)
        return kept->fromDxf ? kCarriesDxf : 0;
    return object->impl()->kept ? kKeepsGroups : 0;
}

// The groups a record keeps with its carried members (`carried`, which takes them) after the others
// of their subclass (a carried part may take all that follows a group of its own).
const KeptGroups& withCarried(const KeptGroups* kept, KeptGroups& carried) {
    if (!kept)
        return carried;
    KeptGroups merged = *kept;
    for (KeptGroups::Subclass& subclass : carried.subclasses) {
        KeptGroups::Subclass& into = merged.of(subclass.marker);
        into.groups.insert(into.groups.end(), subclass.groups.begin(), subclass.groups.end());
    }
    carried = std::move(merged);
    return carried;
}

// The classes records name, each resolved once per read: its name as the host spells it and the
// drawing's entry for it (null for the host's own).
class RecordClasses {
public:
    explicit RecordClasses(const std::vector<FileClass>& classes) : classes_(classes) {}
    struct Resolved {
        std::wstring name;
        const FileClass* info = nullptr;
        AcRxClass* cls = nullptr; // the registered class that makes its objects, or null: proxies
    };
    const Resolved& of(std::string_view utf8Name) {
        auto found = resolved_.find(utf8Name);
        if (found != resolved_.end())
            return found->second;
        Resolved r;
        r.name = detail::widen(std::string(utf8Name));
        for (const FileClass& c : classes_)
            if (c.name == r.name)
                r.info = &c;
        r.cls = classMaking(r.name);
        return resolved_.emplace(std::string(utf8Name), std::move(r)).first->second;
    }

private:
    const std::vector<FileClass>& classes_;
    std::map<std::string, Resolved, std::less<>> resolved_;
};

// Whether a record whose class the drawing does not list holds an entity: its owner (the record's
// first value) is a block record already read. Its class is then kept as an entity's.
bool dwgRecordOwnedByBlock(const AcDbDwgFiler& filer, const AcDbDwgFiler::HandleIds& handleIds) {
    const auto& items = filer.items();
    if (items.empty() || items.front().kind != AcDbDwgFiler::Kind::SoftPointerId)
        return false;
    const auto owner = handleIds.find(items.front().handle.value());
    return owner != handleIds.end() && owner->second.isDerivedFrom(AcDbBlockTableRecord::desc());
}

// One object record: its class is made and reads its fields; a class that answers eMakeMeProxy is
// kept as a proxy. The filer is the reader's own, refilled for each record. A proxy is an entity's
// when the classes section says so, when the object that refused its record is an entity, or (for a
// class the section does not list) when the record is owned by a block.
Acad::ErrorStatus readObject(AcDbDatabase* db, AcDbHandle handle, uint64_t flags,
                             const RecordClasses::Resolved& cls, AcDbDwgFiler& filer,
                             const AcDbDwgFiler::HandleIds& handleIds, std::string_view record) {
    const std::wstring& className = cls.name;
    const FileClass* info = cls.info;
    if (filer.fromBytes(record.data(), record.size()) != Acad::eOk)
        return Acad::eDwgCorrupt;
    if (!isObjectHandle(handle))
        return Acad::eDwgCorrupt;
    AcDbObjectId existing;
    const auto known = handleIds.find(handle.value());
    if (known != handleIds.end())
        existing = known->second;
    else
        db->getAcDbObjectId(existing, false, handle);
    if (existing.isValid())
        return Acad::eDwgCorrupt; // two records of one handle
    const bool erased = flags & kErased, carriesDxf = flags & kCarriesDxf;
    FileClass unlisted;
    if (!info) {
        unlisted.name = className;
        unlisted.isEntity = dwgRecordOwnedByBlock(filer, handleIds);
        info = &unlisted;
    }
    AcDbObject* object = carriesDxf ? makeProxy(className, info) : makeObject(cls.cls, className, info);
    if (carriesDxf)
        keptOf(object)->fromDxf = true;
    if (attach(db, object, {}, handle) != Acad::eOk) {
        delete object;
        return Acad::eDwgCorrupt;
    }
    object->impl()->stub->erased = erased;
    Acad::ErrorStatus status = object->dwgInFields(&filer);
    if (status == Acad::eOk)
        status = filer.filerStatus();
    if (status == Acad::eMakeMeProxy && !object->isAProxy()) {
        AcDbStub* stub = object->impl()->stub;
        stub->object = nullptr;
        object->impl()->stub = nullptr;
        FileClass refused = *info;
        refused.isEntity = refused.isEntity || object->isKindOf(AcDbEntity::desc());
        delete object;
        object = makeProxy(className, &refused);
        attach(db, object, {}, handle);
        object->impl()->stub->erased = erased;
        filer.rewind();
        status = object->dwgInFields(&filer);
    }
    if (status == Acad::eOk && carriesDxf)
        resolveProxy(db, object, className, info);
    return status;
}

Acad::ErrorStatus readObjects(AcDbDatabase* db, Cursor& in, const std::vector<FileClass>& classes) {
    const uint64_t count = in.number(4);
    // A record takes at least 21 bytes: a larger count is beyond the data.
    if (!in.ok || count > (in.end - in.at) / 21)
        return Acad::eDwgCorrupt;
    FileProgress progress(L"Reading the drawing", count, kProgressObjects);
    RecordClasses recordClasses(classes);
    AcDbDwgFiler filer(AcDb::kFileFiler, db);
    // Stubs stay where they are while the file is read: each handle is looked up in the database once.
    AcDbDwgFiler::HandleIds handleIds;
    handleIds.reserve(size_t(count));
    filer.setHandleIds(&handleIds);
    for (uint64_t i = 0; i < count; ++i) {
        progress.at(i);
        const AcDbHandle handle(in.number(8));
        const uint64_t flags = in.number(1);
        const uint64_t nameLength = in.number(4);
        const std::string_view name = in.bytes(nameLength);
        const uint64_t length = in.number(4);
        const std::string_view record = in.bytes(length);
        const std::string_view keptBytes = flags & kKeepsGroups ? in.bytes(in.number(4)) : std::string_view();
        if (!in.ok || name.empty())
            return Acad::eDwgCorrupt;
        // The kept groups are read first: the record's carried members come from them.
        KeptGroups keptGroups;
        if (flags & kKeepsGroups) {
            AcDbDwgFiler kept(AcDb::kFileFiler, db);
            if (kept.fromBytes(keptBytes.data(), keptBytes.size()) != Acad::eOk ||
                readKeptGroups(&kept, keptGroups) != Acad::eOk || kept.position() != kept.items().size())
                return Acad::eDwgCorrupt;
        }
        {
            CarriedInKept carried(&filer, &keptGroups);
            if (Acad::ErrorStatus s =
                    readObject(db, handle, flags, recordClasses.of(name), filer, handleIds, record);
                s != Acad::eOk)
                return s;
        }
        if (!keptGroups.subclasses.empty() || !keptGroups.rest.empty()) {
            AcDbObjectId id;
            db->getAcDbObjectId(id, false, handle);
            if (!id.isValid())
                return Acad::eDwgCorrupt;
            // Merged with what the object kept while it read its record (values as read).
            KeptGroups& into = keptGroupsOf(id.stub()->object);
            for (KeptGroups::Subclass& subclass : keptGroups.subclasses) {
                KeptGroups::Subclass& s = into.of(subclass.marker);
                s.filedAs = std::move(subclass.filedAs);
                s.groups = std::move(subclass.groups);
            }
            into.rest = std::move(keptGroups.rest);
        }
    }
    return Acad::eOk;
}
} // namespace

// Sections go to the stream as they are made; the objects section's length is filled in after it.
Acad::ErrorStatus writeDwg(const AcDbDatabase* db, std::ostream& stream) {
    std::string out(kMagic, sizeof kMagic);
    putU32(out, kVersion);
    const Contents& contents = db->impl()->contents;
    putU32(out, keepsAny(contents) ? 5 : 4);
    AcDbDwgFiler header(AcDb::kFileFiler, const_cast<AcDbDatabase*>(db));
    writeHeader(db, header);
    putSection(out, kHeader, header.toBytes());
    AcDbDwgFiler classes(AcDb::kFileFiler, const_cast<AcDbDatabase*>(db));
    writeClasses(db, classes);
    putSection(out, kClasses, classes.toBytes());
    AcDbDwgFiler summary(AcDb::kFileFiler, const_cast<AcDbDatabase*>(db));
    writeSummary(db->impl()->contents.summary, summary);
    putSection(out, kSummary, summary.toBytes());
    if (keepsAny(contents)) {
        AcDbDwgFiler kept(AcDb::kFileFiler, const_cast<AcDbDatabase*>(db));
        writeKeptSection(contents, kept);
        putSection(out, kKept, kept.toBytes());
    }
    putU32(out, kObjects);
    const std::streampos lengthAt = stream.tellp() + std::streamoff(out.size());
    putU64(out, 0);
    const AcDbObjectIdArray ids = db->allObjectIds();
    putU32(out, static_cast<uint32_t>(ids.size()));
    uint64_t length = 4;
    FileProgress progress(L"Saving the drawing", ids.size(), kProgressObjects);
    size_t written = 0;
    AcDbDwgFiler filer(AcDb::kFileFiler, const_cast<AcDbDatabase*>(db));
    std::map<const AcRxClass*, std::string> classNames; // the UTF-8 name of each class, made once
    for (const AcDbObjectId& id : ids) {
        progress.at(written++);
        const AcDbObject* object = id.stub()->object;
        filer.items().clear();
        KeptGroups carriedGroups; // the record's carried members
        {
            CarriedInKept carried(&filer, &carriedGroups);
            object->dwgOutFields(&filer);
        }
        if (filer.filerStatus() != Acad::eOk)
            return filer.filerStatus();
        const KeptGroups* keptGroups = keptOf(object) ? nullptr : object->impl()->kept.get();
        if (!carriedGroups.subclasses.empty())
            keptGroups = &withCarried(keptGroups, carriedGroups);
        // A proxy files under the class it keeps; other objects under their class's name.
        std::string proxyName;
        const std::string* name = &proxyName;
        if (keptOf(object)) {
            proxyName = detail::narrow(filedClassName(object));
        } else {
            auto [named, fresh] = classNames.try_emplace(object->isA());
            if (fresh)
                named->second = detail::narrow(filedClassName(object));
            name = &named->second;
        }
        const size_t before = out.size();
        putU64(out, id.handle().value());
        const uint8_t flags = recordFlags(object) | (keptGroups ? kKeepsGroups : 0);
        out.push_back(static_cast<char>((id.isErased() ? 1 : 0) | flags));
        putU32(out, static_cast<uint32_t>(name->size()));
        out += *name;
        const size_t recordLengthAt = out.size();
        putU32(out, 0);
        filer.appendBytes(out);
        const uint64_t recordLength = out.size() - recordLengthAt - 4;
        for (int b = 0; b < 4; ++b)
            out[recordLengthAt + size_t(b)] = static_cast<char>(recordLength >> (8 * b));
        if (flags & kKeepsGroups) {
            AcDbDwgFiler kept(AcDb::kFileFiler, const_cast<AcDbDatabase*>(db));
            fileKeptGroups(&kept, *keptGroups);
            const std::string bytes = kept.toBytes();
            putU32(out, static_cast<uint32_t>(bytes.size()));
            out += bytes;
        }
        length += out.size() - before;
        if (out.size() >= (1u << 16)) {
            stream.write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    }
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    const std::streampos end = stream.tellp();
    std::string filled;
    putU64(filled, length);
    stream.seekp(lengthAt);
    stream.write(filled.data(), static_cast<std::streamsize>(filled.size()));
    stream.seekp(end);
    return stream ? Acad::eOk : Acad::eFileAccessErr;
}

Acad::ErrorStatus readDwg(AcDbDatabase* db, std::string_view bytes) {
    if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return Acad::eBadDwgHeader;
    Cursor in{bytes, sizeof kMagic, bytes.size()};
    if (in.number(4) != kVersion)
        return Acad::eBadDwgHeader;
    const uint64_t sections = in.number(4);
    if (sections > 64)
        return Acad::eDwgCorrupt;
    std::string_view header, classesBytes, objects, summaryBytes, keptBytes;
    bool haveHeader = false, haveObjects = false;
    for (uint64_t i = 0; i < sections; ++i) {
        const uint64_t t = in.number(4);
        const uint64_t length = in.number(8);
        const std::string_view payload = in.bytes(length);
        if (!in.ok)
            return Acad::eDwgCorrupt;
        if (t == kHeader)
            header = payload, haveHeader = true;
        else if (t == kClasses)
            classesBytes = payload;
        else if (t == kObjects)
            objects = payload, haveObjects = true;
        else if (t == kSummary)
            summaryBytes = payload;
        else if (t == kKept)
            keptBytes = payload;
        // Sections of later versions are skipped.
    }
    if (!haveHeader || !haveObjects || in.at != bytes.size())
        return Acad::eDwgCorrupt;
    std::vector<FileClass> classes;
    if (!classesBytes.empty()) {
        AcDbDwgFiler f(AcDb::kFileFiler, db);
        if (f.fromBytes(classesBytes.data(), classesBytes.size()) != Acad::eOk ||
            readClasses(f, classes) != Acad::eOk)
            return Acad::eDwgCorrupt;
    }
    return readReplacing(db, [&]() -> Acad::ErrorStatus {
        AcDbDwgFiler f(AcDb::kFileFiler, db);
        if (f.fromBytes(header.data(), header.size()) != Acad::eOk || readHeader(db, f) != Acad::eOk)
            return Acad::eDwgCorrupt;
        if (!summaryBytes.empty()) {
            AcDbDwgFiler sf(AcDb::kFileFiler, db);
            if (sf.fromBytes(summaryBytes.data(), summaryBytes.size()) != Acad::eOk ||
                readSummary(sf, db->impl()->contents.summary) != Acad::eOk)
                return Acad::eDwgCorrupt;
        }
        db->impl()->contents.originalVersion = AcDb::kDHL_CURRENT;
        Cursor objectsIn{objects, 0, objects.size()};
        Acad::ErrorStatus s = readObjects(db, objectsIn, classes);
        if (s == Acad::eOk && objectsIn.at != objects.size())
            return Acad::eDwgCorrupt;
        if (s == Acad::eOk && !keptBytes.empty()) {
            AcDbDwgFiler kf(AcDb::kFileFiler, db);
            if (kf.fromBytes(keptBytes.data(), keptBytes.size()) != Acad::eOk ||
                readKeptSection(kf, db->impl()->contents) != Acad::eOk)
                return Acad::eDwgCorrupt;
            reserveBlockEndHandles(db);
        }
        return s;
    });
}

} // namespace cadhost::db
