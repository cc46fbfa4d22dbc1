// Xrecords: a chain of groups kept with the drawing, filed as they are.
#include "filers/field_list.h"

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbXrecord)

namespace {
// The kept group of an xrecord's cloning flag (280) other than the usual 1, written back as read.
constexpr const wchar_t* kXrecordCloning = L"#xrecord cloning";
} // namespace

AcDbXrecord::AcDbXrecord() : data_(new Data) {}
AcDbXrecord::~AcDbXrecord() {
    delete data_;
}

Acad::ErrorStatus AcDbXrecord::rbChain(resbuf** chain, AcDbDatabase* database) const {
    if (!chain)
        return Acad::eInvalidInput;
    *chain = chainFromItems(data_->items, database ? database : this->database());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf& chain, AcDbDatabase*) {
    XData items;
    if (!itemsFromChain(&chain, items))
        return Acad::eInvalidInput;
    for (const XItem& item : items)
        if (!AcDbDxfFiler::isValidCode(item.code) || item.code == 0 || item.code == 5 || item.code == 100 ||
            item.code == 102 || item.code == 105 || item.code >= 1000)
            return Acad::eInvalidInput;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    data_->items = std::move(items);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbObject::dwgOutFields(filer);
    fileItems(filer, data_->items);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dwgInFields(AcDbDwgFiler* filer) {
    if (AcDbObject::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    XData items;
    if (readItems(filer, items) == Acad::eOk)
        data_->items = std::move(items);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbObject::dxfOutFields(f);
    f->writeSubclass(L"AcDbXrecord");
    // The cloning flag as the file gave it (1, keep existing, when none was read).
    const DxfGroups* cloning = groupsAsRead(*this, kXrecordCloning);
    f->writeInt16(280, cloning && cloning->size() == 1 ? static_cast<int16_t>(cloning->front().integer) : 1);
    writeGroups(f, data_->items);
    return f->filerStatus();
}

// Every group after the marker (and the cloning flag 280 when it comes first) is data.
Acad::ErrorStatus AcDbXrecord::dxfInFields(AcDbDxfFiler* f) {
    AcDbObject::dxfInFields(f);
    if (!f->atSubclassData(L"AcDbXrecord"))
        return f->setFilerStatus(Acad::eBadDxfSequence), Acad::eBadDxfSequence;
    XData items;
    AcDbDxfFiler::Item i;
    if (f->peekItem() && f->peekItem()->code == 280) {
        f->readItem(i);
        if (i.integer != 1)
            keepAsRead(*this, kXrecordCloning, {i});
    }
    while (f->readItem(i) == Acad::eOk)
        items.push_back(itemOfGroup(i));
    data_->items = std::move(items);
    return Acad::eOk;
}
