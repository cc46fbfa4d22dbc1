// DXF fields of the object and entity bases, and the helpers of every class's DXF reading.
#include "db_internal.h"

namespace cadhost::db {

// Moves the data common to all objects to and from DXF groups, and gives the class readers their
// shared helpers. A class's part begins with its subclass marker: readSubclass insists on that
// marker, then passes on items until the next one, which it leaves for the class that follows. The
// fields of AcDbObject come before the first marker, so dxfInFields stops there.
Acad::ErrorStatus readSubclass(AcDbDxfFiler* filer, const ACHAR* marker,
                               const std::function<void(const AcDbDxfFiler::Item&)>& take) {
    if (!filer->atSubclassData(marker)) {
        filer->setFilerStatus(Acad::eBadDxfSequence);
        return Acad::eBadDxfSequence;
    }
    AcDbDxfFiler::Item item;
    while (filer->peekItem() && filer->peekItem()->code != AcDb::kDxfSubclass &&
           filer->readItem(item) == Acad::eOk)
        take(item);
    return Acad::eOk;
}

AcGePoint3d pointOf(const AcDbDxfFiler::Item& item) {
    return AcGePoint3d(item.reals[0], item.reals[1], item.reals[2]);
}
AcGeVector3d vectorOf(const AcDbDxfFiler::Item& item) {
    return AcGeVector3d(item.reals[0], item.reals[1], item.reals[2]);
}

// Called before memory is set aside for a count read from a file. Every counted element needs at
// least one item, so a count of 1000 with 10 items left is refused, while 0 passes.
bool countFits(AcDbDwgFiler* filer, int32_t count) {
    if (count >= 0 && static_cast<size_t>(count) <= filer->items().size() - filer->position())
        return true;
    filer->setFilerStatus(Acad::eDwgCorrupt);
    return false;
}

} // namespace cadhost::db

using namespace cadhost::db;

Acad::ErrorStatus AcDbObject::dxfOutFields(AcDbDxfFiler* f) const {
    // In DXF a dimension style record has its handle under 105, other objects under 5.
    f->writeHandle(isKindOf(AcDbDimStyleTableRecord::desc()) ? 105 : 5, objectId().handle());
    if (!impl_->reactors.empty()) {
        // The braces are needed because reactors and the owner share code 330: only the enclosing
        // group tells them apart.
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
    f->writeHandle(330, impl_->owner.handle());
    return f->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfInFields(AcDbDxfFiler* f) {
    enum { kNone, kReactors, kDictionary, kOther } group = kNone;
    AcDbObjectIdArray reactors;
    AcDbDxfFiler::Item item;
    while (f->peekItem() && f->peekItem()->code != AcDb::kDxfSubclass && f->readItem(item) == Acad::eOk) {
        if (item.code == 102) {
            // A closing brace does not begin with "{" and so returns to kNone. Groups of other
            // applications become kOther, which keeps a 330 inside them from being taken for the
            // owner.
            group = item.text == L"{ACAD_REACTORS"      ? kReactors
                    : item.text == L"{ACAD_XDICTIONARY" ? kDictionary
                    : item.text.rfind(L"{", 0) == 0     ? kOther
                                                        : kNone;
        } else if (item.code == 330 && group == kReactors) {
            reactors.append(f->idOf(item));
        } else if (item.code == 360 && group == kDictionary) {
            impl_->extDict = f->idOf(item);
        } else if (item.code == 330 && group == kNone) {
            impl_->owner = f->idOf(item);
        }
    }
    // The list is replaced as a whole, so input without a reactors group leaves the object with
    // none.
    impl_->reactors = reactors;
    return Acad::eOk;
}
