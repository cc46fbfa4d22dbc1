// DXF fields of symbol tables and their records.
#include "db_internal.h"

using namespace cadhost::db;
using Item = AcDbDxfFiler::Item;

// Files the base object fields, then the subclass marker, then the record count under group 70.
// Ids of erased records stay in records_, so they are passed over in the count: five ids with two
// erased write 70 = 3.
Acad::ErrorStatus AcDbSymbolTable::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbObject::dxfOutFields(f);
    f->writeSubclass(L"AcDbSymbolTable");
    int count = 0;
    for (const AcDbObjectId& id : records_)
        count += id.isErased() ? 0 : 1;
    f->writeInt16(70, static_cast<int16_t>(count));
    // A dimension style table adds a second marker after the count, with its own group 71. Other
    // tables end with the count.
    if (isKindOf(AcDbDimStyleTable::desc())) {
        f->writeSubclass(L"AcDbDimStyleTable");
        f->writeInt16(71, 0);
    }
    return f->filerStatus();
}
// The filed count is read past and dropped, as the callback ignores each item. Reading a table's
// fields leaves records_ alone.
Acad::ErrorStatus AcDbSymbolTable::dxfInFields(AcDbDxfFiler* f) {
    AcDbObject::dxfInFields(f);
    return readSubclass(f, L"AcDbSymbolTable", [](const Item&) {});
}

// Shared head of a record for classes whose group 70 is simply flags_. Block, layer and text style
// records write groups 2 and 70 themselves, since their 70 is a constant or is built from separate
// members.
void AcDbSymbolTableRecord::writeRecordDxf(AcDbDxfFiler* f, const ACHAR* marker) const {
    f->writeSubclass(marker);
    f->writeString(2, name_);
    f->writeInt16(70, static_cast<int16_t>(flags_));
}
// Counterpart of writeRecordDxf. Groups 2 and 70 are taken here and never reach the callback, so a
// record that needs the flag bits must fetch them through recordFlags() after this returns.
Acad::ErrorStatus AcDbSymbolTableRecord::readRecordDxf(AcDbDxfFiler* f, const ACHAR* marker,
                                                       const std::function<void(const Item&)>& take) {
    return readSubclass(f, marker, [&](const Item& i) {
        if (i.code == 2)
            name_ = i.text;
        else if (i.code == 70)
            flags_ = static_cast<int>(i.integer);
        else
            take(i);
    });
}
// Writes the bare marker. The name and flags belong under the marker of the derived class, which
// calls this first.
Acad::ErrorStatus AcDbSymbolTableRecord::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbObject::dxfOutFields(f);
    f->writeSubclass(L"AcDbSymbolTableRecord");
    return f->filerStatus();
}
// Reads the section that dxfOutFields writes and keeps nothing from it. Derived readers call it
// before their own section, matching the order of writing, and stop if it fails.
Acad::ErrorStatus AcDbSymbolTableRecord::dxfInFields(AcDbDxfFiler* f) {
    AcDbObject::dxfInFields(f);
    return readSubclass(f, L"AcDbSymbolTableRecord", [](const Item&) {});
}

Acad::ErrorStatus AcDbBlockTableRecord::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbSymbolTableRecord::dxfOutFields(f);
    f->writeSubclass(L"AcDbBlockTableRecord");
    f->writeString(2, getName());
    // The layout is filed as a handle, which dxfInFields turns back into an id through the filer.
    f->writeHandle(340, layout_.handle());
    // These three groups are constants and say nothing about the state of this record.
    f->writeInt16(70, 0);
    f->writeInt16(280, 1);
    f->writeInt16(281, 0);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbBlockTableRecord::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbSymbolTableRecord::dxfInFields(f); s != Acad::eOk)
        return s;
    // Name and flags are stored by readRecordDxf, so the callback looks only for the layout.
    // Groups 280 and 281 are ignored.
    return readRecordDxf(f, L"AcDbBlockTableRecord", [&](const Item& i) {
        if (i.code == 340)
            layout_ = f->idOf(i);
    });
}

Acad::ErrorStatus AcDbLayerTableRecord::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbSymbolTableRecord::dxfOutFields(f);
    f->writeSubclass(L"AcDbLayerTableRecord");
    f->writeString(2, getName());
    // Bit 1 is frozen and bit 4 is locked, so a layer that is both writes 5. dxfInFields splits
    // the same bits.
    f->writeInt16(70, static_cast<int16_t>((frozen_ ? 1 : 0) | (locked_ ? 4 : 0)));
    // Colour indexes 0 (ByBlock) and 256 (ByLayer) refer to some other object's colour and mean
    // nothing on a layer itself, so both become 7. This also keeps the index nonzero, which the
    // sign in the next group relies on.
    const int index = color_.colorIndex() == 256 || color_.colorIndex() == 0 ? 7 : color_.colorIndex();
    // The sign carries the off state: colour 3 is written as 3 when the layer is on and as -3 when
    // it is off.
    f->writeInt16(62, static_cast<int16_t>(off_ ? -index : index));
    // Written for true colours only, because the reader takes the presence of group 420 as the
    // sign of one.
    if (color_.colorMethod() == AcCmColor::kByColor)
        f->writeInt32(420, static_cast<int32_t>(color_.rgb()));
    // The linetype goes out by name, not by handle, and an empty name is replaced by Continuous.
    f->writeString(6, recordName(linetype_).empty() ? L"Continuous" : recordName(linetype_));
    f->writeBool(290, plottable_);
    f->writeInt16(370, static_cast<int16_t>(weight_));
    return f->filerStatus();
}
Acad::ErrorStatus AcDbLayerTableRecord::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbSymbolTableRecord::dxfInFields(f); s != Acad::eOk)
        return s;
    // Colour index, off state and true colour come from two separate groups, so they are gathered
    // in locals and combined after the loop. Without group 62 the layer gets colour 7 and is on.
    int index = 7, flags = 0;
    // -1 stands for "no group 420". Zero can't serve, because it is a valid colour, black.
    int64_t rgb = -1;
    Acad::ErrorStatus s = readRecordDxf(f, L"AcDbLayerTableRecord", [&](const Item& i) {
        switch (i.code) {
        case 62:
            index = static_cast<int>(i.integer);
            break;
        case 420:
            rgb = i.integer;
            break;
        case 6:
            // The name is resolved in the linetype table of the filer's database. Without a
            // database linetype_ keeps its value.
            if (f->database())
                linetype_ = findRecord(f->database()->linetypeTableId(), i.text);
            break;
        case 290:
            plottable_ = i.integer != 0;
            break;
        case 370:
            // A weight outside -3 to 211 falls back to the default: 25 is kept, 300 becomes
            // kLnWtByLwDefault.
            weight_ =
                i.integer >= -3 && i.integer <= 211 ? AcDb::LineWeight(i.integer) : AcDb::kLnWtByLwDefault;
            break;
        default:
            break;
        }
    });
    (void)flags;
    // Must follow readRecordDxf, which is what stores group 70. A value of 5 sets both states.
    frozen_ = (recordFlags() & 1) != 0;
    locked_ = (recordFlags() & 4) != 0;
    // The bits now live in frozen_ and locked_, from which dxfOutFields builds group 70 again, so
    // no second copy is left to disagree with them.
    setRecordFlags(0);
    // Undoes the sign: -3 gives an off layer with colour 3, and the index is made positive again
    // before it reaches color_.
    off_ = index < 0;
    // With group 420 the colour is a true colour, and the index is still handed on beside it.
    if (rgb >= 0)
        color_.setFiled(AcCmColor::kByColor, off_ ? -index : index, static_cast<uint32_t>(rgb));
    else
        color_.setFiled(AcCmColor::kByACI, off_ ? -index : index, 0);
    return s;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbSymbolTableRecord::dxfOutFields(f);
    writeRecordDxf(f, L"AcDbLinetypeTableRecord");
    f->writeString(3, comments_);
    f->writeInt16(72, 65);
    // The dash count and the pattern length go ahead of the dashes. Both are derived from the
    // record, and dxfInFields ignores them and relies on the dashes themselves.
    f->writeInt16(73, static_cast<int16_t>(dashes_.size()));
    f->writeDouble(40, patternLength());
    // Each dash is a pair of groups, its length under 49 followed by a 74 of zero.
    for (double d : dashes_) {
        f->writeDouble(49, d);
        f->writeInt16(74, 0);
    }
    return f->filerStatus();
}
Acad::ErrorStatus AcDbLinetypeTableRecord::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbSymbolTableRecord::dxfInFields(f); s != Acad::eOk)
        return s;
    // Dashes are collected apart and then replace dashes_, so reading into a record that already
    // has a pattern doesn't append to it. At most 12 are kept: of 14 filed dashes the last two are
    // dropped.
    std::vector<double> dashes;
    Acad::ErrorStatus s = readRecordDxf(f, L"AcDbLinetypeTableRecord", [&](const Item& i) {
        if (i.code == 3)
            comments_ = i.text;
        else if (i.code == 49 && dashes.size() < 12)
            dashes.push_back(i.reals[0]);
    });
    dashes_ = dashes;
    return s;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbSymbolTableRecord::dxfOutFields(f);
    f->writeSubclass(L"AcDbTextStyleTableRecord");
    f->writeString(2, getName());
    // Vertical text is bit 4, the one flag written here. dxfInFields takes it back out of the
    // record flags.
    f->writeInt16(70, vertical_ ? 4 : 0);
    f->writeDouble(40, size_);
    f->writeDouble(41, xScale_);
    // The angle is held in radians and filed in degrees, and the reader converts it back.
    f->writeDouble(50, toDegrees(oblique_));
    f->writeInt16(71, 0);
    // Group 42 repeats a positive text height and otherwise writes 0.2: a size_ of 2.5 gives 2.5,
    // a size_ of 0 gives 0.2. The reader skips it, so size_ comes from group 40 alone.
    f->writeDouble(42, size_ > 0 ? size_ : 0.2);
    f->writeString(3, file_);
    f->writeString(4, L"");
    return f->filerStatus();
}
Acad::ErrorStatus AcDbTextStyleTableRecord::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbSymbolTableRecord::dxfInFields(f); s != Acad::eOk)
        return s;
    Acad::ErrorStatus s = readRecordDxf(f, L"AcDbTextStyleTableRecord", [&](const Item& i) {
        switch (i.code) {
        case 40:
            size_ = i.reals[0];
            break;
        case 41:
            xScale_ = i.reals[0];
            break;
        case 50:
            oblique_ = toRadians(i.reals[0]);
            break;
        case 3:
            file_ = i.text;
            break;
        default:
            break;
        }
    });
    // Valid only after readRecordDxf has stored group 70. The flags are then cleared, because
    // vertical_ holds the state from here on.
    vertical_ = (recordFlags() & 4) != 0;
    setRecordFlags(0);
    return s;
}

Acad::ErrorStatus AcDbDimStyleTableRecord::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbSymbolTableRecord::dxfOutFields(f);
    writeRecordDxf(f, L"AcDbDimStyleTableRecord");
    f->writeDouble(40, scale_);
    f->writeDouble(41, arrow_);
    f->writeDouble(140, text_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbDimStyleTableRecord::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbSymbolTableRecord::dxfInFields(f); s != Acad::eOk)
        return s;
    // A group absent from the input leaves its member as it was.
    return readRecordDxf(f, L"AcDbDimStyleTableRecord", [&](const Item& i) {
        if (i.code == 40)
            scale_ = i.reals[0];
        else if (i.code == 41)
            arrow_ = i.reals[0];
        else if (i.code == 140)
            text_ = i.reals[0];
    });
}

Acad::ErrorStatus AcDbRegAppTableRecord::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbSymbolTableRecord::dxfOutFields(f);
    writeRecordDxf(f, L"AcDbRegAppTableRecord");
    return f->filerStatus();
}
Acad::ErrorStatus AcDbRegAppTableRecord::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbSymbolTableRecord::dxfInFields(f); s != Acad::eOk)
        return s;
    // The record has no fields of its own, but the call is still needed to read its name and
    // flags.
    return readRecordDxf(f, L"AcDbRegAppTableRecord", [](const Item&) {});
}

// UCS: origin and axes. Views and viewports: the target point (17/12) and the view direction.
Acad::ErrorStatus AcDbUCSTableRecord::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbSymbolTableRecord::dxfOutFields(f);
    writeRecordDxf(f, L"AcDbUCSTableRecord");
    // Origin and both axes use groups 10, 11 and 12, which have other meanings in views and
    // viewports.
    f->writePoint3d(10, origin_);
    f->writeVector3d(11, xAxis_);
    f->writeVector3d(12, yAxis_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbUCSTableRecord::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbSymbolTableRecord::dxfInFields(f); s != Acad::eOk)
        return s;
    return readRecordDxf(f, L"AcDbUCSTableRecord", [&](const Item& i) {
        if (i.code == 10)
            origin_ = pointOf(i);
        else if (i.code == 11)
            xAxis_ = vectorOf(i);
        else if (i.code == 12)
            yAxis_ = vectorOf(i);
    });
}
Acad::ErrorStatus AcDbViewTableRecord::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbSymbolTableRecord::dxfOutFields(f);
    writeRecordDxf(f, L"AcDbViewTableRecord");
    // Groups 40, 10 and 41 are fixed values. Only the direction and the target come from the
    // record, and only those two are read back.
    f->writeDouble(40, 1.0);
    f->writePoint2d(10, AcGePoint2d(0, 0));
    f->writeDouble(41, 1.0);
    // The view direction is kept in xAxis_ and the target in origin_, so a view needs no members
    // of its own for them.
    f->writeVector3d(11, xAxis_);
    f->writePoint3d(12, origin_);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbViewTableRecord::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbSymbolTableRecord::dxfInFields(f); s != Acad::eOk)
        return s;
    return readRecordDxf(f, L"AcDbViewTableRecord", [&](const Item& i) {
        if (i.code == 12)
            origin_ = pointOf(i);
        else if (i.code == 11)
            xAxis_ = vectorOf(i);
    });
}
Acad::ErrorStatus AcDbViewportTableRecord::dxfOutFields(AcDbDxfFiler* f) const {
    AcDbSymbolTableRecord::dxfOutFields(f);
    writeRecordDxf(f, L"AcDbViewportTableRecord");
    f->writePoint2d(10, AcGePoint2d(0, 0));
    f->writePoint2d(11, AcGePoint2d(1, 1));
    // Group 12 holds just the x and y of the target, while 17 holds the full point. For an origin_
    // of (5, 8, 2) they are (5, 8) and (5, 8, 2), and the reader uses 17 so that z survives.
    f->writePoint2d(12, AcGePoint2d(origin_.x, origin_.y));
    f->writeVector3d(16, xAxis_);
    f->writePoint3d(17, origin_);
    f->writeDouble(40, 1.0);
    f->writeDouble(41, 1.0);
    return f->filerStatus();
}
Acad::ErrorStatus AcDbViewportTableRecord::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus s = AcDbSymbolTableRecord::dxfInFields(f); s != Acad::eOk)
        return s;
    // Direction and target have groups 16 and 17 here, not 11 and 12 as in a view.
    return readRecordDxf(f, L"AcDbViewportTableRecord", [&](const Item& i) {
        if (i.code == 17)
            origin_ = pointOf(i);
        else if (i.code == 16)
            xAxis_ = vectorOf(i);
    });
}
