// DXF fields of the object and entity bases, and the helpers of every class's DXF reading.
#include "db_internal.h"

namespace cadhost::db {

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

bool countFits(AcDbDwgFiler* filer, int32_t count) {
    if (count >= 0 && static_cast<size_t>(count) <= filer->items().size() - filer->position())
        return true;
    filer->setFilerStatus(Acad::eDwgCorrupt);
    return false;
}

} // namespace cadhost::db

using namespace cadhost::db;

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
    f->writeHandle(330, impl_->owner.handle());
    return f->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfInFields(AcDbDxfFiler* f) {
    enum { kNone, kReactors, kDictionary, kOther } group = kNone;
    AcDbObjectIdArray reactors;
    AcDbDxfFiler::Item item;
    while (f->peekItem() && f->peekItem()->code != AcDb::kDxfSubclass && f->readItem(item) == Acad::eOk) {
        if (item.code == 102) {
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
    impl_->reactors = reactors;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbObject::dxfOutFields(f);
    const Props& p = *props_;
    f->writeSubclass(L"AcDbEntity");
    f->writeString(8, recordName(p.layer).empty() ? L"0" : recordName(p.layer));
    f->writeString(6, recordName(p.linetype).empty() ? L"ByLayer" : recordName(p.linetype));
    f->writeInt16(62, static_cast<int16_t>(p.color.colorIndex()));
    if (p.color.colorMethod() == AcCmColor::kByColor)
        f->writeInt32(420, static_cast<int32_t>(p.color.rgb()));
    f->writeInt16(370, static_cast<int16_t>(p.weight));
    f->writeDouble(48, p.linetypeScale);
    f->writeInt16(60, static_cast<int16_t>(p.visibility));
    return f->filerStatus();
}

Acad::ErrorStatus AcDbEntity::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbObject::dxfInFields(f); s != Acad::eOk)
        return s;
    Props& p = *props_;
    AcDbDatabase* db = f->database();
    if (db) {
        p.layer = db->layerZero();
        p.linetype = db->byLayerLinetype();
    }
    int index = 256;
    int64_t rgb = -1;
    Acad::ErrorStatus s = readSubclass(f, L"AcDbEntity", [&](const AcDbDxfFiler::Item& i) {
        switch (i.code) {
        case 8:
            if (db && !findRecord(db->layerTableId(), i.text).isNull())
                p.layer = findRecord(db->layerTableId(), i.text);
            break;
        case 6:
            if (db && !findRecord(db->linetypeTableId(), i.text).isNull())
                p.linetype = findRecord(db->linetypeTableId(), i.text);
            break;
        case 62:
            index = static_cast<int>(i.integer);
            break;
        case 420:
            rgb = i.integer;
            break;
        case 370:
            p.weight = i.integer >= -3 && i.integer <= 211 ? AcDb::LineWeight(i.integer) : AcDb::kLnWtByLayer;
            break;
        case 48:
            p.linetypeScale = i.reals[0] > 0 ? i.reals[0] : 1.0;
            break;
        case 60:
            p.visibility = i.integer ? AcDb::kInvisible : AcDb::kVisible;
            break;
        default:
            break;
        }
    });
    if (rgb >= 0)
        p.color.setFiled(AcCmColor::kByColor, index, static_cast<uint32_t>(rgb));
    else
        p.color.setFiled(AcCmColor::kByACI, index < 0 ? -index : index, 0);
    return s;
}
