// Shared parts of drawing files: class lists, making objects of filed classes, safe replacement.
#include "file_common.h"

#include "entities/proxies.h"

#include "status_bar.h"

#include <algorithm>

namespace cadhost::db {

// Names the classes of filed objects, makes objects from those names and swaps a database's
// contents for newly read ones. Where no registered class can make an object, a proxy stands in
// and carries the class's filed names and flags; the naming functions answer from that kept data
// first, so a proxy is filed again under its original class. resolveProxy later trades a proxy for
// a real object once its class can be made. readReplacing runs a reader against empty contents,
// has checkRoots test the result, and keeps the old contents until both succeed.
std::wstring filedClassName(const AcDbObject* object) {
    if (auto* kept = keptOf(object); kept && !kept->className.empty())
        return kept->className;
    return object->isA() ? object->isA()->name() : L"AcDbObject";
}

// A proxy whose kept DXF name is empty falls through to its runtime class, as other objects do. A
// class without a DXF name gives its class name in upper case, and an object without a class gives
// an empty string.
std::wstring filedDxfName(const AcDbObject* object) {
    if (auto* kept = keptOf(object); kept && !kept->dxfName.empty())
        return kept->dxfName;
    const AcRxClass* cls = object->isA();
    std::wstring name = cls && cls->dxfName() ? cls->dxfName() : L"";
    if (name.empty() && cls)
        name = detail::upper(cls->name());
    return name;
}

// Yields one entry per class name, in the order the objects are met; the first object of a class
// supplies the entry's data. Classes whose application name is "cadhost" are left out, and so are
// proxies that kept no class name.
std::vector<FileClass> drawingClasses(const AcDbDatabase* database) {
    std::vector<FileClass> classes;
    for (const AcDbObjectId& id : database->allObjectIds()) {
        const AcDbObject* object = id.stub()->object;
        FileClass c;
        if (auto* kept = keptOf(object)) {
            if (kept->className.empty())
                continue;
            c.name = kept->className;
            c.dxfName = kept->dxfName;
            c.appName = kept->appName;
            c.isEntity = kept->isEntity;
            c.listed = kept->listed;
            c.proxyFlags = kept->proxyFlags;
            c.dwgVersion = kept->dwgVersion;
            c.maintenanceVersion = kept->maintenanceVersion;
            c.parentName = kept->isEntity ? L"AcDbEntity" : L"AcDbObject";
        } else {
            const AcRxClass* cls = object->isA();
            if (!cls || std::wstring(cls->appName()) == L"cadhost")
                continue;
            c.name = cls->name();
            c.dxfName = filedDxfName(object);
            c.appName = cls->appName();
            c.parentName = cls->myParent() ? cls->myParent()->name() : L"AcDbObject";
            c.proxyFlags = cls->proxyFlags();
            c.dwgVersion = cls->dwgVersion();
            c.maintenanceVersion = cls->maintenanceVersion();
            c.isEntity = cls->isDerivedFrom(AcDbEntity::desc());
        }
        // Only the class name decides a duplicate: two classes that share a DXF name but differ in
        // class name both stay in the list.
        bool known = false;
        for (const FileClass& k : classes)
            known = known || k.name == c.name;
        if (!known)
            classes.push_back(c);
    }
    return classes;
}

// Without info the result is an object proxy that knows just its class name. The caller owns it.
AcDbObject* makeProxy(const std::wstring& className, const FileClass* info) {
    const bool entity = info ? info->isEntity : false;
    AcDbProxyEntity::Kept* kept;
    AcDbObject* proxy;
    if (entity) {
        auto* e = new AcDbProxyEntity;
        kept = &e->kept();
        proxy = e;
    } else {
        auto* o = new AcDbProxyObject;
        kept = &o->kept();
        proxy = o;
    }
    kept->className = className;
    kept->isEntity = entity;
    if (info) {
        kept->dxfName = info->dxfName;
        kept->appName = info->appName;
        kept->proxyFlags = info->proxyFlags;
        kept->dwgVersion = info->dwgVersion;
        kept->maintenanceVersion = info->maintenanceVersion;
        kept->listed = info->listed;
    }
    return proxy;
}

// Null unless the class is registered, not deleted, has a constructor and derives from AcDbObject;
// makeObject turns that null into a proxy.
AcRxClass* classMaking(const std::wstring& className) {
    auto* cls = AcRxClass::cast(acrxClassDictionary()->at(className.c_str()));
    return cls && !cls->isDeleted() && cls->constructor() && cls->isDerivedFrom(AcDbObject::desc()) ? cls
                                                                                                    : nullptr;
}

// Never returns null: a null class, or one whose create() gives something other than an
// AcDbObject, ends in a proxy.
AcDbObject* makeObject(AcRxClass* cls, const std::wstring& className, const FileClass* info) {
    if (cls) {
        AcRxObject* made = cls->create();
        if (auto* object = AcDbObject::cast(made))
            return object;
        delete made;
    }
    return makeProxy(className, info);
}

AcDbObject* makeObject(const std::wstring& className, const FileClass* info) {
    return makeObject(classMaking(className), className, info);
}

// Does nothing when the object is no proxy. On success the old proxy is deleted and the caller's
// pointer is changed to the new object, so other raw pointers to the proxy must not be used
// afterwards; ids stay good because the stub is kept.
void resolveProxy(AcDbDatabase* db, AcDbObject*& object, const std::wstring& className,
                  const FileClass* info) {
    AcDbProxyEntity::Kept* kept = keptOf(object);
    if (!kept)
        return;
    AcDbObject* real = makeObject(className, info);
    // makeObject falls back to a proxy, so getting one here means the class still cannot be made,
    // and the existing proxy with its data stays.
    if (real->isAProxy()) {
        delete real;
        return;
    }
    // The proxy files its data in the form it was read in; the class reads it from there.
    Acad::ErrorStatus status = Acad::eOk;
    AcDbDwgFiler dwg(AcDb::kFileFiler, db);
    AcDbDxfFiler dxf(AcDb::kFileFiler, db);
    if (kept->fromDxf)
        object->dxfOutFields(&dxf);
    else
        object->dwgOutFields(&dwg);
    // The stub changes hands before the fields are read, so an id that leads to this object
    // already finds the new one while it reads.
    AcDbStub* stub = object->impl()->stub;
    stub->object = real;
    real->impl()->stub = stub;
    object->impl()->stub = nullptr;
    if (kept->fromDxf) {
        status = real->dxfInFields(&dxf);
        // Extended data is filed apart from the DXF fields, as writeObject does, so the field
        // filer does not bring it over.
        real->impl()->xdata = object->impl()->xdata;
    } else {
        status = real->dwgInFields(&dwg);
        if (status == Acad::eOk)
            status = dwg.filerStatus();
    }
    if (status != Acad::eOk) {
        // The class cannot read what the proxy kept: the proxy stays, and the drawing opens.
        stub->object = object;
        // Undoes the hand-over completely: the new object must let go of the stub before it is
        // deleted, since the proxy owns it again.
        object->impl()->stub = stub;
        real->impl()->stub = nullptr;
        delete real;
        return;
    }
    delete object;
    object = real;
}

// A root or an owned list of the wrong kind rejects the drawing, while a bad current setting in
// the header is only reset.
Acad::ErrorStatus checkRoots(AcDbDatabase* db) {
    const Roots& r = db->impl()->contents.roots;
    const struct {
        AcDbObjectId id;
        AcRxClass* cls;
    } kChecks[] = {
        {r.blockTable, AcDbBlockTable::desc()},
        {r.layerTable, AcDbLayerTable::desc()},
        {r.textStyleTable, AcDbTextStyleTable::desc()},
        {r.linetypeTable, AcDbLinetypeTable::desc()},
        {r.dimStyleTable, AcDbDimStyleTable::desc()},
        {r.regAppTable, AcDbRegAppTable::desc()},
        {r.ucsTable, AcDbUCSTable::desc()},
        {r.viewTable, AcDbViewTable::desc()},
        {r.viewportTable, AcDbViewportTable::desc()},
        {r.namedObjects, AcDbDictionary::desc()},
        {r.modelSpace, AcDbBlockTableRecord::desc()},
        {r.paperSpace, AcDbBlockTableRecord::desc()},
        {r.byLayer, AcDbLinetypeTableRecord::desc()},
        {r.byBlock, AcDbLinetypeTableRecord::desc()},
        {r.continuous, AcDbLinetypeTableRecord::desc()},
        {r.layerZero, AcDbLayerTableRecord::desc()},
    };
    for (const auto& check : kChecks)
        if (!check.id.isDerivedFrom(check.cls))
            return Acad::eDwgCorrupt;
    // Owned lists must name objects of the right kind (a corrupted file could mix them up).
    for (const AcDbObjectId& id : db->allObjectIds()) {
        AcDbObject* object = id.stub()->object;
        if (auto* table = AcDbSymbolTable::cast(object)) {
            // Each table states the class of its own records, so a layer id listed in the linetype
            // table, for example, gives eDwgCorrupt.
            for (const AcDbObjectId& record : table->recordIds())
                if (!record.isDerivedFrom(table->recordClass()))
                    return Acad::eDwgCorrupt;
        } else if (auto* block = AcDbBlockTableRecord::cast(object)) {
            for (const AcDbObjectId& entity : block->entityIds())
                if (!entity.isDerivedFrom(AcDbEntity::desc()))
                    return Acad::eDwgCorrupt;
        }
    }
    // This comes after the root checks because layerZero and byLayer serve as replacements and
    // must be known to be good. Text and dimension styles have no such root and fall back to a
    // null id.
    HeaderVars& h = db->impl()->contents.header;
    if (!h.clayer.isDerivedFrom(AcDbLayerTableRecord::desc()))
        h.clayer = r.layerZero;
    if (!h.celtype.isDerivedFrom(AcDbLinetypeTableRecord::desc()))
        h.celtype = r.byLayer;
    if (!h.textstyle.isDerivedFrom(AcDbTextStyleTableRecord::desc()))
        h.textstyle = AcDbObjectId();
    if (!h.dimstyle.isDerivedFrom(AcDbDimStyleTableRecord::desc()))
        h.dimstyle = AcDbObjectId();
    return Acad::eOk;
}

// The meter appears only from the threshold upwards. The test for a total above zero still matters
// with a threshold of 0, because move() divides by the total.
FileProgress::FileProgress(const wchar_t* label, size_t total, size_t threshold)
    : total_(total), shown_(total >= threshold && total > 0) {
    // A meter that could not be put up counts as not shown, so the destructor leaves the status
    // bar alone.
    if (shown_)
        shown_ = acedSetStatusBarProgressMeter(label, 0, 100) == 0;
}

FileProgress::~FileProgress() {
    if (shown_)
        acedRestoreStatusBar();
}

// With a total of 1000, done = 250 gives 25; done = 1200 would give 120 and is held at 100, the
// meter's upper end.
void FileProgress::move(size_t done) {
    percent_ = std::min<size_t>(done * 100 / total_, 100);
    acedSetStatusBarProgressMeterPos(static_cast<int>(percent_));
}

// Refuses with eInvalidOpenState during a transaction or while any object is open for read, write
// or notify, because success destroys every old object and would leave such users with dangling
// pointers.
Acad::ErrorStatus readReplacing(AcDbDatabase* db, const std::function<Acad::ErrorStatus()>& read) {
    if (inTransaction(db))
        return Acad::eInvalidOpenState;
    for (const AcDbObjectId& id : db->allObjectIds()) {
        const AcDbObject::Impl& state = *id.stub()->object->impl();
        if (state.writer || state.readers || state.notifiers)
            return Acad::eInvalidOpenState;
    }
    // The swap leaves the database with default contents for the reader to fill, and the old ones
    // wait in `previous`.
    Contents previous;
    std::swap(previous, db->impl()->contents);
    db->impl()->reading++;
    Acad::ErrorStatus status = read();
    if (status == Acad::eOk)
        status = checkRoots(db);
    // Lowered only after checkRoots, so the check still counts as part of reading.
    db->impl()->reading--;
    if (status != Acad::eOk) {
        // The partly read contents must be destroyed before the swap puts the old ones back.
        destroyContents(db->impl()->contents);
        std::swap(previous, db->impl()->contents);
        return status;
    }
    // What was just read counts as closed and unmodified. An open count left over from reading
    // would make the next call here fail with eInvalidOpenState.
    for (const AcDbObjectId& id : db->allObjectIds()) {
        AcDbObject::Impl& state = *id.stub()->object->impl();
        state.newObject = state.modified = state.dirty = false;
        state.writer = false;
        state.readers = state.notifiers = 0;
    }
    destroyContents(previous);
    // Cleared last, so that a change marked while reading or destroying does not make the fresh
    // drawing look edited.
    db->impl()->changed = false;
    return Acad::eOk;
}

} // namespace cadhost::db
