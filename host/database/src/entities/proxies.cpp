// Proxies: objects of classes whose module is not loaded keep their filed data unchanged.
#include "db_internal.h"

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbProxyEntity)
CADHOST_RX_DEFINE_MEMBERS(AcDbProxyObject)

AcDbProxyEntity::~AcDbProxyEntity() {
    delete kept_;
}
AcDbProxyEntity::Kept& AcDbProxyEntity::kept() const {
    if (!kept_)
        kept_ = new Kept;
    return *kept_;
}
AcDbProxyObject::~AcDbProxyObject() {
    delete kept_;
}
AcDbProxyEntity::Kept& AcDbProxyObject::kept() const {
    if (!kept_)
        kept_ = new AcDbProxyEntity::Kept;
    return *kept_;
}

namespace {
void keepDwgRest(AcDbDwgFiler* filer, AcDbProxyEntity::Kept& kept) {
    const auto& items = filer->items();
    kept.dwgRest.assign(items.begin() + static_cast<long>(std::min(filer->position(), items.size())),
                        items.end());
    filer->seek(items.size());
}
void writeDwgRest(AcDbDwgFiler* filer, const AcDbProxyEntity::Kept& kept) {
    for (const auto& item : kept.dwgRest)
        filer->items().push_back(item);
}
void keepDxfRest(AcDbDxfFiler* filer, AcDbProxyEntity::Kept& kept) {
    kept.dxfRest.clear();
    AcDbDxfFiler::Item item;
    while (filer->readItem(item) == Acad::eOk)
        kept.dxfRest.push_back(item);
}
void writeDxfRest(AcDbDxfFiler* filer, const AcDbProxyEntity::Kept& kept) {
    for (const auto& item : kept.dxfRest)
        filer->writeItem(item);
}
} // namespace

const ACHAR* AcDbProxyEntity::originalClassName() const {
    return kept().className.c_str();
}
const ACHAR* AcDbProxyEntity::originalDxfName() const {
    return kept().dxfName.c_str();
}
Acad::ErrorStatus AcDbProxyEntity::dwgInFields(AcDbDwgFiler* filer) {
    if (AcDbEntity::dwgInFields(filer) == Acad::eOk)
        keepDwgRest(filer, kept());
    return filer->filerStatus();
}
Acad::ErrorStatus AcDbProxyEntity::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbEntity::dwgOutFields(filer);
    writeDwgRest(filer, kept());
    return filer->filerStatus();
}
Acad::ErrorStatus AcDbProxyEntity::dxfInFields(AcDbDxfFiler* filer) {
    if (Acad::ErrorStatus s = AcDbEntity::dxfInFields(filer); s != Acad::eOk)
        return s;
    keepDxfRest(filer, kept());
    return Acad::eOk;
}
Acad::ErrorStatus AcDbProxyEntity::dxfOutFields(AcDbDxfFiler* filer) const {
    AcDbEntity::dxfOutFields(filer);
    writeDxfRest(filer, kept());
    return filer->filerStatus();
}

const ACHAR* AcDbProxyObject::originalClassName() const {
    return kept().className.c_str();
}
const ACHAR* AcDbProxyObject::originalDxfName() const {
    return kept().dxfName.c_str();
}
Acad::ErrorStatus AcDbProxyObject::dwgInFields(AcDbDwgFiler* filer) {
    if (AcDbObject::dwgInFields(filer) == Acad::eOk)
        keepDwgRest(filer, kept());
    return filer->filerStatus();
}
Acad::ErrorStatus AcDbProxyObject::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbObject::dwgOutFields(filer);
    writeDwgRest(filer, kept());
    return filer->filerStatus();
}
Acad::ErrorStatus AcDbProxyObject::dxfInFields(AcDbDxfFiler* filer) {
    if (Acad::ErrorStatus s = AcDbObject::dxfInFields(filer); s != Acad::eOk)
        return s;
    keepDxfRest(filer, kept());
    return Acad::eOk;
}
Acad::ErrorStatus AcDbProxyObject::dxfOutFields(AcDbDxfFiler* filer) const {
    AcDbObject::dxfOutFields(filer);
    writeDxfRest(filer, kept());
    return filer->filerStatus();
}
