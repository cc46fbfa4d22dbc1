// DXF fields of dictionaries, Xrecords, draw order tables and layouts.
#include "db_internal.h"

using namespace cadhost::db;
using Item = AcDbDxfFiler::Item;

// Writes an object's groups after those of its base, under a subclass marker, and reads them back
// in the same order. The readers of dictionaries, draw order tables and layouts hand readSubclass
// a callback that picks groups by code and passes over the rest. An Xrecord takes whatever groups
// are left instead: itemOfGroup turns each into an XItem, and the writer reverses that by asking
// acutResbufKind the same question of the same code. The writers do not check single writes but
// return the filer's status at the end.
Acad::ErrorStatus AcDbDictionary::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbObject::dxfOutFields(f);
    f->writeSubclass(L"AcDbDictionary");
    f->writeInt16(281, 1);
    for (const auto& [name, id] : entries_) {
        if (id.isErased() || !id.isValid())
            continue;
        f->writeString(3, name);
        f->writeObjectId(350, id);
    }
    return f->filerStatus();
}
// Replaces the entries held before. An object reference takes the last key read, and one that
// comes before any key, or after an empty one, makes no entry. Both 350 and 360 are accepted,
// though the writer gives 350.
Acad::ErrorStatus AcDbDictionary::dxfInFields(AcDbDxfFiler* f) {
    AcDbObject::dxfInFields(f);
    std::wstring key;
    entries_.clear();
    return readSubclass(f, L"AcDbDictionary", [&](const Item& i) {
        if (i.code == 3)
            key = i.text;
        else if ((i.code == 350 || i.code == 360) && !key.empty())
            entries_.emplace_back(key, f->idOf(i));
    });
}

Acad::ErrorStatus AcDbXrecord::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbObject::dxfOutFields(f);
    f->writeSubclass(L"AcDbXrecord");
    f->writeInt16(280, 1);
    for (const XItem& x : data_->items) {
        // The kind decides which member of the item holds the value, so these cases must stay
        // matched with those of itemOfGroup.
        switch (acutResbufKind(x.code)) {
        case ResbufKind::String:
            f->writeString(x.code, x.text);
            break;
        case ResbufKind::Real:
            f->writeDouble(x.code, x.reals[0]);
            break;
        case ResbufKind::Point:
            f->writePoint3d(x.code, AcGePoint3d(x.reals[0], x.reals[1], x.reals[2]));
            break;
        case ResbufKind::Binary:
            f->writeBinaryChunk(x.code, x.bytes);
            break;
        case ResbufKind::Name:
            f->writeHandle(x.code, AcDbHandle(static_cast<uint64_t>(x.integer)));
            break;
        default:
            f->writeInteger(x.code, x.integer);
            break;
        }
    }
    return f->filerStatus();
}

namespace cadhost::db {
// A DXF group as an item of extended data or of an Xrecord.
XItem itemOfGroup(const Item& i) {
    // Only the member that suits the code's kind is filled; the others keep their defaults.
    XItem x;
    x.code = i.code;
    switch (acutResbufKind(i.code)) {
    case ResbufKind::String:
        x.text = i.text;
        break;
    case ResbufKind::Real:
        x.reals[0] = i.reals[0];
        break;
    case ResbufKind::Point:
        x.reals[0] = i.reals[0], x.reals[1] = i.reals[1], x.reals[2] = i.reals[2];
        break;
    case ResbufKind::Binary:
        // Two hex digits make a byte: "1F" gives 1 * 16 + 15 = 31. The | 0x20 turns a capital
        // letter into a small one, and a last digit without a partner is dropped.
        for (size_t k = 0; k + 1 < i.text.size(); k += 2) {
            auto nibble = [](wchar_t c) { return c <= L'9' ? c - L'0' : (c | 0x20) - L'a' + 10; };
            x.bytes.push_back(static_cast<uint8_t>(nibble(i.text[k]) * 16 + nibble(i.text[k + 1])));
        }
        break;
    case ResbufKind::Name:
        // A handle is kept as the bits of the signed integer; the writer casts it back.
        x.integer = static_cast<int64_t>(AcDbHandle(i.text.c_str()).value());
        break;
    default:
        x.integer = i.integer;
        break;
    }
    return x;
}
} // namespace cadhost::db

// The items are gathered aside and replace the old ones at the end, so a wrong subclass marker
// leaves the Xrecord as it was.
Acad::ErrorStatus AcDbXrecord::dxfInFields(AcDbDxfFiler* f) {
    AcDbObject::dxfInFields(f);
    if (!f->atSubclassData(L"AcDbXrecord"))
        return f->setFilerStatus(Acad::eBadDxfSequence), Acad::eBadDxfSequence;
    XData items;
    Item i;
    // Only a 280 in first place is the writer's own group. In 280, 280, 40 the first is skipped
    // and the second becomes an item.
    if (f->peekItem() && f->peekItem()->code == 280)
        f->readItem(i);
    while (f->readItem(i) == Acad::eOk)
        items.push_back(itemOfGroup(i));
    data_->items = std::move(items);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSortentsTable::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbObject::dxfOutFields(f);
    f->writeSubclass(L"AcDbSortentsTable");
    f->writeObjectId(330, block_);
    for (const AcDbObjectId& id : order_) {
        f->writeObjectId(331, id);
        f->writeHandle(5, id.handle());
    }
    return f->filerStatus();
}
// The draw order is the order of the 331 groups; the sort handles (5) are passed over.
Acad::ErrorStatus AcDbSortentsTable::dxfInFields(AcDbDxfFiler* f) {
    AcDbObject::dxfInFields(f);
    order_.clear();
    return readSubclass(f, L"AcDbSortentsTable", [&](const Item& i) {
        if (i.code == 330)
            block_ = f->idOf(i);
        else if (i.code == 331)
            order_.append(f->idOf(i));
    });
}

Acad::ErrorStatus AcDbLayout::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbObject::dxfOutFields(f);
    f->writeSubclass(L"AcDbPlotSettings");
    f->writeString(1, L"");
    f->writeString(2, L"none_device");
    f->writeString(4, L"");
    f->writeString(6, L"");
    for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141})
        f->writeDouble(code, 0.0);
    f->writeDouble(142, 1.0);
    f->writeDouble(143, 1.0);
    f->writeInt16(70, 688);
    f->writeInt16(72, 0);
    f->writeInt16(73, 0);
    f->writeInt16(74, 5);
    f->writeString(7, L"");
    f->writeInt16(75, 16);
    f->writeInt16(76, 0);
    f->writeInt16(77, 2);
    f->writeInt16(78, 300);
    f->writeDouble(147, 1.0);
    f->writeDouble(148, 0.0);
    f->writeDouble(149, 0.0);
    f->writeSubclass(L"AcDbLayout");
    f->writeString(1, name_);
    f->writeInt16(70, 1);
    // Codes 1, 70 and 76 occur under both markers with different values, so a group has to stay
    // under its own marker.
    f->writeInt16(71, static_cast<int16_t>(tabOrder_));
    f->writePoint2d(10, AcGePoint2d(0, 0));
    f->writePoint2d(11, AcGePoint2d(420, 297));
    f->writePoint3d(12, AcGePoint3d(0, 0, 0));
    f->writePoint3d(14, AcGePoint3d(0, 0, 0));
    f->writePoint3d(15, AcGePoint3d(0, 0, 0));
    f->writeDouble(146, 0.0);
    f->writePoint3d(13, AcGePoint3d(0, 0, 0));
    f->writeVector3d(16, AcGeVector3d(1, 0, 0));
    f->writeVector3d(17, AcGeVector3d(0, 1, 0));
    f->writeInt16(76, 0);
    f->writeHandle(330, block_.handle());
    return f->filerStatus();
}
Acad::ErrorStatus AcDbLayout::dxfInFields(AcDbDxfFiler* f) {
    AcDbObject::dxfInFields(f);
    // Nothing is taken from the page setup, but it must be read past to reach the layout's own
    // marker.
    if (Acad::ErrorStatus s = readSubclass(f, L"AcDbPlotSettings", [](const Item&) {}); s != Acad::eOk)
        return s;
    return readSubclass(f, L"AcDbLayout", [&](const Item& i) {
        if (i.code == 1)
            name_ = i.text;
        else if (i.code == 71)
            tabOrder_ = static_cast<int>(i.integer);
        else if (i.code == 330)
            block_ = f->idOf(i);
    });
}
