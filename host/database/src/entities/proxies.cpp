// Proxies: objects of classes whose module is not loaded keep their filed data unchanged, in the
// form it was read in, and carry it whole when written in the other form:
// - read from DWG, written to DXF: the base groups, then the subclass "AcDbProxyDwgFields" with the
//   byte count (90) and the DWG values' bytes in binary chunks (310);
// - read from DXF, written to DWG: the base fields, the sub-entities it owns (attributes, vertices:
//   hard owner ids and the sequence end), then every group (an Int32 count, then each
//   group's Int16 code and value); the record's flag bit 1 says so.
// Either comes back to the form it was read in unchanged.
#include "proxies.h"

#include "owned.h"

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

namespace cadhost::db {

const wchar_t* const kDwgFieldsMarker = L"AcDbProxyDwgFields";

AcDbProxyEntity::Kept* keptOf(const AcDbObject* object) {
    if (auto* e = AcDbProxyEntity::cast(object))
        return &e->kept();
    if (auto* o = AcDbProxyObject::cast(object))
        return &o->kept();
    return nullptr;
}

bool carriesDwgFields(const std::vector<AcDbDxfFiler::Item>& groups) {
    for (const auto& g : groups)
        if (g.code == AcDb::kDxfSubclass && g.text == kDwgFieldsMarker)
            return true;
    return false;
}

bool keptProxyGraphics(const AcDbProxyEntity::Kept& kept, std::string& bytes) {
    bytes.clear();
    int part = 0; // 1 in the AcDbEntity part, 2 past it
    for (const AcDbDxfFiler::Item& group : kept.dxfAll) {
        if (group.code == AcDb::kDxfSubclass) {
            part = group.text == L"AcDbEntity" ? 1 : part == 1 ? 2 : part;
        } else if (part == 1 && group.code == 310) {
            if (group.text.size() % 2 != 0)
                return false;
            for (size_t k = 0; k < group.text.size(); k += 2) {
                const int high = hexDigit(group.text[k]), low = hexDigit(group.text[k + 1]);
                if (high < 0 || low < 0)
                    return false;
                bytes.push_back(static_cast<char>(high * 16 + low));
            }
        }
    }
    return true;
}

} // namespace cadhost::db

int cadhost::db::hexDigit(wchar_t c) {
    return c >= L'0' && c <= L'9'   ? c - L'0'
           : c >= L'a' && c <= L'f' ? c - L'a' + 10
           : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                    : -1;
}

namespace {
using Kept = AcDbProxyEntity::Kept;

// DWG values to DXF: the marker, the byte count and the bytes in chunks of 127.
void writeCarriedDwg(AcDbDxfFiler* filer, const Kept& kept) {
    AcDbDwgFiler values;
    values.items() = kept.dwgRest;
    const std::string bytes = values.toBytes();
    filer->writeSubclass(kDwgFieldsMarker);
    filer->writeInt32(90, static_cast<int32_t>(bytes.size()));
    for (size_t at = 0; at < bytes.size(); at += 127) {
        const size_t n = std::min<size_t>(127, bytes.size() - at);
        filer->writeBinaryChunk(310,
                                std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + n)));
    }
}

// The DWG values a DXF object carries after its marker; false when they do not read.
bool readCarriedDwg(const std::vector<AcDbDxfFiler::Item>& groups, Kept& kept) {
    std::string bytes;
    int64_t count = -1;
    bool after = false;
    for (const auto& g : groups) {
        if (g.code == AcDb::kDxfSubclass)
            after = g.text == kDwgFieldsMarker;
        else if (after && g.code == 90)
            count = g.integer;
        else if (after && g.code == 310) {
            if (g.text.size() % 2 != 0)
                return false;
            for (size_t k = 0; k < g.text.size(); k += 2) {
                const int high = hexDigit(g.text[k]), low = hexDigit(g.text[k + 1]);
                if (high < 0 || low < 0)
                    return false;
                bytes.push_back(static_cast<char>(high * 16 + low));
            }
        }
    }
    AcDbDwgFiler values;
    if (count != static_cast<int64_t>(bytes.size()) || values.fromBytes(bytes) != Acad::eOk)
        return false;
    kept.dwgRest = values.items();
    return true;
}

// DXF groups to DWG: the owned sequence, then the groups.
void writeCarriedDxf(AcDbDwgFiler* filer, const Kept& kept) {
    fileSequence(filer, kept.owned);
    fileDxfGroups(filer, kept.dxfAll);
}

void readCarriedDxf(AcDbDwgFiler* filer, Kept& kept) {
    readSequence(filer, kept.owned);
    readDxfGroups(filer, kept.dxfAll);
}

Acad::ErrorStatus dwgIn(AcDbDwgFiler* filer, Kept& kept) {
    if (kept.fromDxf) {
        readCarriedDxf(filer, kept);
    } else {
        const auto& items = filer->items();
        kept.dwgRest.assign(items.begin() + static_cast<long>(std::min(filer->position(), items.size())),
                            items.end());
        filer->seek(items.size());
    }
    return filer->filerStatus();
}
void dwgOut(AcDbDwgFiler* filer, const Kept& kept) {
    if (kept.fromDxf)
        writeCarriedDxf(filer, kept);
    else
        filer->items().insert(filer->items().end(), kept.dwgRest.begin(), kept.dwgRest.end());
}

// Every group of the object is kept; the base reads its own from them (owner, entity properties).
// An object that carries DWG values keeps those instead.
template <class Base> Acad::ErrorStatus dxfIn(Base* object, AcDbDxfFiler* filer, Kept& kept) {
    const size_t start = filer->position();
    std::vector<AcDbDxfFiler::Item> groups(filer->items().begin() + long(start), filer->items().end());
    if (Acad::ErrorStatus s = object->Base::dxfInFields(filer); s != Acad::eOk)
        return s;
    if (carriesDwgFields(groups) && readCarriedDwg(groups, kept)) {
        kept.fromDxf = false;
        kept.dxfAll.clear();
    } else {
        kept.fromDxf = true;
        kept.dwgRest.clear();
        kept.dxfAll = std::move(groups);
    }
    AcDbDxfFiler::Item rest;
    while (filer->readItem(rest) == Acad::eOk) {
    }
    return Acad::eOk;
}
template <class Base> Acad::ErrorStatus dxfOut(const Base* object, AcDbDxfFiler* filer, const Kept& kept) {
    if (kept.fromDxf) {
        for (const auto& g : kept.dxfAll)
            filer->writeItem(g);
        return filer->filerStatus();
    }
    object->Base::dxfOutFields(filer);
    writeCarriedDwg(filer, kept);
    return filer->filerStatus();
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
        ::dwgIn(filer, kept());
    return filer->filerStatus();
}
Acad::ErrorStatus AcDbProxyEntity::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbEntity::dwgOutFields(filer);
    ::dwgOut(filer, kept());
    return filer->filerStatus();
}
Acad::ErrorStatus AcDbProxyEntity::dxfInFields(AcDbDxfFiler* filer) {
    return ::dxfIn<AcDbEntity>(this, filer, kept());
}
Acad::ErrorStatus AcDbProxyEntity::dxfOutFields(AcDbDxfFiler* filer) const {
    return ::dxfOut<AcDbEntity>(this, filer, kept());
}

const ACHAR* AcDbProxyObject::originalClassName() const {
    return kept().className.c_str();
}
const ACHAR* AcDbProxyObject::originalDxfName() const {
    return kept().dxfName.c_str();
}
Acad::ErrorStatus AcDbProxyObject::dwgInFields(AcDbDwgFiler* filer) {
    if (AcDbObject::dwgInFields(filer) == Acad::eOk)
        ::dwgIn(filer, kept());
    return filer->filerStatus();
}
Acad::ErrorStatus AcDbProxyObject::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbObject::dwgOutFields(filer);
    ::dwgOut(filer, kept());
    return filer->filerStatus();
}
Acad::ErrorStatus AcDbProxyObject::dxfInFields(AcDbDxfFiler* filer) {
    return ::dxfIn<AcDbObject>(this, filer, kept());
}
Acad::ErrorStatus AcDbProxyObject::dxfOutFields(AcDbDxfFiler* filer) const {
    return ::dxfOut<AcDbObject>(this, filer, kept());
}
