// The groups of an object's DXF record its classes do not model: kept by subclass as read, written
// back after the subclass's own groups, and carried through the host's DWG form.
#include "filers/field_list.h"

namespace cadhost::db {

// Creates the store on first use. Code that just looks should read impl()->kept itself, as
// groupsAsRead does, so that an object with nothing kept stays without a store.
KeptGroups& keptGroupsOf(AcDbObject* object) {
    auto& kept = object->impl()->kept;
    if (!kept)
        kept = std::make_unique<KeptGroups>();
    return *kept;
}

void keepGroups(AcDbObject* object, const std::wstring& marker, std::wstring filedAs,
                std::vector<AcDbDxfFiler::Item> groups) {
    // The shortcut applies while there is no store yet. Once one exists, an empty call still goes
    // through and replaces what the marker held, so reading an object again clears its older
    // groups.
    KeptGroups* kept = object->impl()->kept.get();
    if (!kept && groups.empty() && filedAs.empty())
        return;
    KeptGroups::Subclass& subclass = keptGroupsOf(object).of(marker);
    subclass.filedAs = std::move(filedAs);
    subclass.groups = std::move(groups);
}

// Null means nothing was filed under the name, while an empty list means it was filed without
// groups. The pointer leads into the object's own store, so a later keepGroups for that name
// changes what it shows.
const DxfGroups* groupsAsRead(const AcDbObject& object, const wchar_t* name) {
    const KeptGroups* kept = object.impl()->kept.get();
    const KeptGroups::Subclass* found = kept ? kept->find(name) : nullptr;
    return found ? &found->groups : nullptr;
}

void keepAsRead(AcDbObject& object, const wchar_t* name, DxfGroups groups) {
    keepGroups(&object, name, {}, std::move(groups));
}

void fileKeptGroups(AcDbDwgFiler* filer, const KeptGroups& kept) {
    filer->writeInt32(static_cast<int32_t>(kept.subclasses.size()));
    for (const KeptGroups::Subclass& subclass : kept.subclasses) {
        filer->writeString(subclass.marker);
        filer->writeString(subclass.filedAs);
        fileDxfGroups(filer, subclass.groups);
    }
    fileDxfGroups(filer, kept.rest);
}

Acad::ErrorStatus readKeptGroups(AcDbDwgFiler* filer, KeptGroups& kept) {
    int32_t count = 0;
    if (filer->readInt32(&count) != Acad::eOk)
        return filer->filerStatus();
    // Each subclass files at least its two strings, so a count above the entries left cannot be
    // true: with 10 left, 11 is refused. Testing before the resize keeps a damaged count from
    // allocating.
    if (count < 0 || static_cast<size_t>(count) > filer->items().size() - filer->position()) {
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    kept.subclasses.resize(static_cast<size_t>(count));
    for (KeptGroups::Subclass& subclass : kept.subclasses) {
        filer->readString(subclass.marker);
        filer->readString(subclass.filedAs);
        readDxfGroups(filer, subclass.groups);
    }
    readDxfGroups(filer, kept.rest);
    return filer->filerStatus();
}

} // namespace cadhost::db
