// A drawing with every native entity, a block, layers, extended data, an Xrecord and an entity of
// an application's own class; and a comparison of two drawings value by value.
#pragma once

#include "custom_entity.h"
#include "db_fixture.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace krs::test {

inline AcDbObjectId addLayer(AcDbDatabase* db, const ACHAR* name, int color) {
    AcDbLayerTable* layers = nullptr;
    acdbOpenObject(layers, db->layerTableId(), AcDb::kForWrite);
    auto* record = new AcDbLayerTableRecord;
    // The name is set before add(), because the table files its records by name.
    record->setName(name);
    AcCmColor c;
    c.setColorIndex(color);
    record->setColor(c);
    AcDbObjectId id;
    // From here on the table's database owns the record, so it is closed and not deleted.
    layers->add(id, record);
    record->close();
    layers->close();
    return id;
}

// The database takes over the entity, which is closed on return: callers go on with the id and not
// the pointer. With `erased` the id stays known but isErased() is true, so expectSameDrawing()
// skips it.
inline AcDbObjectId appendTo(AcDbObjectId block, AcDbEntity* entity, bool erased = false) {
    AcDbBlockTableRecord* record = nullptr;
    acdbOpenObject(record, block, AcDb::kForWrite);
    AcDbObjectId id;
    record->appendAcDbEntity(id, entity);
    // Erasing comes after the append, since only an object that is already in a database can be
    // erased.
    if (erased)
        entity->erase();
    entity->close();
    record->close();
    return id;
}

// A binary chunk of `size` bytes 0, 1, 2, ...
inline resbuf* binaryChunk(int code, int size) {
    resbuf* rb = acutNewRb(code);
    // The length field is a short, so size must not exceed 32767.
    rb->resval.rbinary.clen = static_cast<short>(size);
    rb->resval.rbinary.buf = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
    // Byte i holds i * 7 cut to eight bits: byte 36 holds 252, and byte 37 holds 259 - 256 = 3.
    for (int i = 0; i < size; ++i)
        rb->resval.rbinary.buf[i] = static_cast<char>(i * 7);
    return rb;
}

// Fills `db` (a database without document) with the sample drawing.
inline void buildSampleDrawing(AcDbDatabase* db) {
    // The class must be known before a TestMarker is made and filed. Callers undo this with
    // TestMarker::unregister() once the database is gone.
    TestMarker::registerClass();
    const AcDbObjectId walls = addLayer(db, L"Walls", 1);
    addLayer(db, L"Notes", 3);
    // Extended data is accepted only under a registered application name, so this has to come
    // before setXData().
    acdbRegApp(L"SAMPLE_APP", db);
    const AcDbObjectId model = db->modelSpaceId();

    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 5, 0));
    line->setLayer(walls);
    line->setColorIndex(5);
    line->setLineWeight(AcDb::kLnWt035);
    // The application name comes first and the 0 ends the list. 70000 does not fit 16 bits, so it
    // goes under 1071 and not 1070. The temporary array lives until the end of this statement,
    // long enough for the call to read the point.
    resbuf* data = acutBuildList(1001, L"SAMPLE_APP", 1000, L"first line", 1070, 12, 1040, 0.1, 1071, 70000,
                                 1010, std::array<double, 3>{1, 2, 3}.data(), 0);
    // Finds the tail of the chain so that the binary chunk can be hung on it.
    resbuf* last = data;
    while (last->rbnext)
        last = last->rbnext;
    last->rbnext = binaryChunk(1004, 20);
    line->setXData(data);
    // setXData() copies the chain, so it is released here, together with the chunk linked to it.
    acutRelRb(data);
    appendTo(model, line);

    auto* circle = new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d(0, 0, 1), 2.5);
    AcCmColor rgb;
    rgb.setRGB(10, 20, 30);
    circle->setColor(rgb);
    appendTo(model, circle);
    appendTo(model, new AcDbArc(AcGePoint3d(1, 1, 0), 3, 0.25, 2.0));
    auto* polyline = new AcDbPolyline;
    polyline->addVertexAt(0, AcGePoint2d(0, 0));
    // The bulge belongs to the segment that starts at this vertex and is the tangent of a quarter
    // of its angle: 0.5 makes an arc of about 106 degrees.
    polyline->addVertexAt(1, AcGePoint2d(4, 0), 0.5);
    polyline->addVertexAt(2, AcGePoint2d(4, 3), 0, 0.1, 0.2);
    polyline->setClosed(true);
    polyline->setElevation(1.5);
    appendTo(model, polyline);
    auto* ellipse = new AcDbEllipse;
    // The ratio 0.5 to a major axis of length 3 gives a minor axis of 1.5; the last two values cut
    // it to an elliptical arc.
    ellipse->set(AcGePoint3d(2, 2, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(3, 0, 0), 0.5, 0.5, 4.0);
    appendTo(model, ellipse);
    auto* hatch = new AcDbHatch;
    hatch->setPattern(AcDbHatch::kPreDefined, L"ANSI31");
    hatch->setPatternScale(2);
    hatch->setPatternAngle(0.5);
    hatch->appendLoop(AcDbHatch::kExternal, {AcGePoint2d(0, 0), AcGePoint2d(5, 0), AcGePoint2d(5, 5)},
                      {0, 0.25, 0});
    // Straight edges need no bulges, so the list is empty here, while the loop above gives one per
    // vertex.
    hatch->appendLoop(AcDbHatch::kDefault, {AcGePoint2d(1, 1), AcGePoint2d(2, 1), AcGePoint2d(2, 2)}, {});
    appendTo(model, hatch);
    // The DXF form tests search the written file for this string and take it as the drawing's one
    // TEXT entity, so it cannot change, nor a second TEXT be added, without them.
    auto* text = new AcDbText(AcGePoint3d(1, 8, 0), L"Room \u00e9t\u00e9 1", db->textstyle(), 0.35, 0.3);
    appendTo(model, text);
    auto* mtext = new AcDbMText;
    mtext->setLocation(AcGePoint3d(3, 9, 0));
    // 7 + 300 + 4 = 311 characters, more than the 250 that DXF puts in one MTEXT group, so the
    // contents must be split and joined again.
    mtext->setContents((L"Notes: " + std::wstring(300, L'n') + L" end").c_str());
    mtext->setTextHeight(0.25);
    mtext->setWidth(12);
    mtext->setAttachment(AcDbMText::kMiddleCenter);
    mtext->setTextStyle(db->textstyle());
    mtext->setLayer(L"Notes");
    appendTo(model, mtext);
    // The DXF form tests look for this point under handle 24, so objects added or removed before
    // it would shift the handle and break them.
    appendTo(model, new AcDbPoint(AcGePoint3d(7, 7, 7)));

    // A block with two entities and a reference to it.
    AcDbBlockTable* blocks = nullptr;
    acdbOpenObject(blocks, db->blockTableId(), AcDb::kForWrite);
    auto* door = new AcDbBlockTableRecord;
    door->setName(L"DOOR");
    door->setOrigin(AcGePoint3d(0.5, 0, 0));
    AcDbObjectId doorId;
    blocks->add(doorId, door);
    // The record must be closed before appendTo() can open it for write by its id.
    door->close();
    blocks->close();
    appendTo(doorId, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 2, 0)));
    appendTo(doorId, new AcDbArc(AcGePoint3d(0, 0, 0), 2, 0, 1.5707963267948966));
    auto* reference = new AcDbBlockReference(AcGePoint3d(20, 0, 0), doorId);
    reference->setRotation(0.75);
    reference->setScaleFactors(AcGeVector3d(2, 2, 1));
    appendTo(model, reference);

    auto* marker = new TestMarker;
    marker->count = 7;
    // A third has no finite decimal or binary form, so the text form must write enough digits.
    marker->size = 1.0 / 3;
    // In DXF text a caret starts an escape, so a literal one must be escaped on writing and
    // restored on reading.
    marker->label = L"marker with ^ caret";
    marker->where.set(4, 5, 6);
    marker->layerRef = walls;
    appendTo(model, marker);

    AcDbDictionary* named = nullptr;
    acdbOpenObject(named, db->namedObjectsDictionaryId(), AcDb::kForWrite);
    auto* record = new AcDbXrecord;
    AcDbObjectId recordId;
    named->setAt(L"SAMPLE_DATA", record, recordId);
    resbuf* values = acutBuildList(300, L"stream", 90, 254, 40, -0.0, 0);
    // The list above has three groups, so the third rbnext is its end and the chunk becomes the
    // fourth; another group above needs another step here.
    values->rbnext->rbnext->rbnext = binaryChunk(310, 127);
    record->setFromRbChain(*values);
    acutRelRb(values);
    record->close();
    named->close();
    db->setTextsize(0.35);
    db->setLtscale(2);
    // acdbGetSummaryInfo() allocates the object. The changes reach the database with
    // acdbPutSummaryInfo(), after which the caller deletes it.
    AcDbDatabaseSummaryInfo* info = nullptr;
    acdbGetSummaryInfo(db, info);
    info->setField(L"Title", L"Sample drawing");
    info->addCustomSummaryInfo(L"Project", L"Gate");
    info->addCustomSummaryInfo(L"Stage", L"\u00e9bauche");
    acdbPutSummaryInfo(info);
    delete info;
}

// The values an object files, as its DWG filer sequence.
inline std::vector<AcDbDwgFiler::Item> filedValues(AcDbObjectId id) {
    AcDbDwgFiler filer(AcDb::kFileFiler, id.database());
    Opened<AcDbObject> object(id, AcDb::kForRead);
    // An object that does not open gives an empty sequence.
    if (object)
        object->dwgOutFields(&filer);
    return filer.items();
}

// The allowance is tolerance * (1 + |x|): at 1e-12 it is about 1e-12 near zero and about 1e-6 for
// a value of a million.
inline bool closeEnough(const AcDbDwgFiler::Item& a, const AcDbDwgFiler::Item& b, double tolerance) {
    if (tolerance == 0)
        return a == b;
    AcDbDwgFiler::Item x = a, y = b;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(x.reals[i] - y.reals[i]) > tolerance * (1 + std::fabs(x.reals[i])))
            return false;
        // Reals that passed are zeroed in both copies, so the == below compares just the remaining
        // fields.
        x.reals[i] = y.reals[i] = 0;
    }
    return x == y;
}

// Every object of `original` has an object of the same class under the same handle in `copy` that
// files the same values (reals within `tolerance`, relative); erased objects are left out.
inline void expectSameDrawing(AcDbDatabase* original, AcDbDatabase* copy, double tolerance = 0) {
    int compared = 0;
    for (const AcDbObjectId& id : original->allObjectIds()) {
        if (id.isErased())
            continue;
        SCOPED_TRACE(KrsWinToUtf8(id.objectClass()->name() + std::wstring(L" ") + id.handle().asText()));
        AcDbObjectId other;
        // The false asks for no new id, so a handle the copy lacks fails here instead of being
        // made.
        ASSERT_EQ(copy->getAcDbObjectId(other, false, id.handle()), Acad::eOk);
        ASSERT_TRUE(other.isValid());
        EXPECT_EQ(other.objectClass(), id.objectClass());
        const auto a = filedValues(id);
        const auto b = filedValues(other);
        // The loop below indexes both sequences by i, so it may run only when they are equally
        // long.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(closeEnough(a[i], b[i], tolerance))
                << "value " << i << " (" << AcDbDwgFiler::kindName(a[i].kind) << ") differs";
        ++compared;
    }
    // Keeps a nearly empty original from passing because there was nothing to compare; drawings
    // given to this function need more than 30 objects that are not erased.
    EXPECT_GT(compared, 30);
}

} // namespace krs::test
