// The object base's own filing: the owner, the extension dictionary, the persistent reactors and
// the extended data (DXF writes the extended data after the object's last group).
#include "filers/field_list.h"

using namespace cadhost::db;

// The order here is the format: dwgInFields must read the same fields in the same sequence, and
// AcDbObject::clone passes an object through this pair as well.
Acad::ErrorStatus AcDbObject::dwgOutFields(AcDbDwgFiler* filer) const {
    filer->writeSoftPointerId(impl_->owner);
    filer->writeHardOwnershipId(impl_->extDict);
    fileIds(filer, Dwg::SoftPointer, impl_->reactors);
    fileItems(filer, impl_->xdata);
    return filer->filerStatus();
}

// Reads into locals and assigns after the last read has succeeded, so a failed read leaves the
// object's base fields as they were.
Acad::ErrorStatus AcDbObject::dwgInFields(AcDbDwgFiler* filer) {
    AcDbObjectId owner, extDict;
    AcDbObjectIdArray reactors;
    XData xdata;
    filer->readSoftPointerId(&owner);
    filer->readHardOwnershipId(&extDict);
    readIds(filer, Dwg::SoftPointer, reactors);
    if (filer->filerStatus() != Acad::eOk || readItems(filer, xdata) != Acad::eOk)
        return filer->filerStatus();
    impl_->owner = owner;
    impl_->extDict = extDict;
    impl_->reactors = reactors;
    impl_->xdata = std::move(xdata);
    return filer->filerStatus();
}

// The handle (105 for dimension styles), the reactors and the extension dictionary in their
// control groups (102), then the owner.
Acad::ErrorStatus AcDbObject::dxfOutFields(AcDbDxfFiler* f) const {
    f->writeHandle(isKindOf(AcDbDimStyleTableRecord::desc()) ? 105 : 5, objectId().handle());
    if (!impl_->reactors.empty()) {
        f->writeString(102, L"{ACAD_REACTORS");
        for (const AcDbObjectId& id : impl_->reactors)
            f->writeObjectId(330, id);
        f->writeString(102, L"}");
    }
    if (!impl_->extDict.isNull()) {
        f->writeString(102, L"{ACAD_XDICTIONARY");
        f->writeObjectId(360, impl_->extDict);
        f->writeString(102, L"}");
    }
    // The groups dxfInFields filed under the empty marker, brace lines included, go out unchanged.
    // They stand before the owner because a 330 inside braces is not an owner.
    if (const KeptGroups::Subclass* kept = impl_->kept ? impl_->kept->find(L"") : nullptr)
        for (const auto& group : kept->groups)
            f->writeItem(group);
    f->writeHandle(330, impl_->owner.handle());
    return f->filerStatus();
}

// Peeks before reading, so the first subclass marker stays in the filer for the code that reads
// that subclass. Codes that match no branch, such as the handle, are read past and not stored.
Acad::ErrorStatus AcDbObject::dxfInFields(AcDbDxfFiler* f) {
    // Which brace group the reader is inside. It decides what a 330 means: a reactor in kReactors,
    // the owner in kNone, a group to keep in kOther.
    enum { kNone, kReactors, kDictionary, kOther } group = kNone;
    AcDbObjectIdArray reactors;
    std::vector<AcDbDxfFiler::Item> kept; // other applications' groups (102 {NAME ... })
    AcDbDxfFiler::Item item;
    while (f->peekItem() && f->peekItem()->code != AcDb::kDxfSubclass && f->readItem(item) == Acad::eOk) {
        if (item.code == 102) {
            // Must be worked out before group is overwritten, since the closing brace itself turns
            // group to kNone. For {NAME, one value and }, three items are kept; without this the
            // brace would be lost and the group written back unclosed.
            const bool closesOther = group == kOther && item.text == L"}";
            group = item.text == L"{ACAD_REACTORS"      ? kReactors
                    : item.text == L"{ACAD_XDICTIONARY" ? kDictionary
                    : item.text.rfind(L"{", 0) == 0     ? kOther
                                                        : kNone;
            if (group == kOther || closesOther)
                kept.push_back(item);
        } else if (item.code == 330 && group == kReactors) {
            reactors.append(f->idOf(item));
        } else if (item.code == 360 && group == kDictionary) {
            impl_->extDict = f->idOf(item);
        } else if (item.code == 330 && group == kNone) {
            impl_->owner = f->idOf(item);
        } else if (group == kOther) {
            kept.push_back(item);
        }
    }
    // Reactors are replaced even when the record lists none, whereas the owner and the extension
    // dictionary change just when their group is present.
    impl_->reactors = reactors;
    keepGroups(this, L"", {}, std::move(kept));
    return Acad::eOk;
}
