// The begin and end entities of a block: owned by its record, outside its entity list. A block has
// them only once asked for or read with groups of their own, so that drawings without them keep
// their handles.
#include "db_xref_overlay.h"
#include "blocks/block_ends.h"

#include "filers/field_list.h"

using namespace cadhost::db;

// Finds, makes and files the begin and end entities of block records. Opening either one goes
// through a single template that searches the database for an unerased entity owned by the record
// and adds one when there is none. The begin entity computes its own DXF groups from the owning
// record at the time of writing, so a renamed or moved block needs no update here. For whole
// drawings, one function gathers the existing entities by owner and another tells whether groups
// just read hold more than the record can supply.
CADHOST_RX_DEFINE_MEMBERS(AcDbBlockBegin)
CADHOST_RX_DEFINE_MEMBERS(AcDbBlockEnd)

namespace {

const AcDbBlockTableRecord* blockRecordOf(const AcDbEntity& entity) {
    return objectOf<AcDbBlockTableRecord>(entity.ownerId());
}

// The begin's groups are its record's: written from it, read by the record.
std::wstring beginName(const AcDbBlockBegin& begin) {
    const AcDbBlockTableRecord* record = blockRecordOf(begin);
    return record ? std::wstring(record->getName()) : std::wstring();
}
std::wstring beginPath(const AcDbBlockBegin& begin) {
    const AcDbBlockTableRecord* record = blockRecordOf(begin);
    const ACHAR* path = L"";
    if (record)
        record->pathName(path);
    return path;
}

// Scans every object id of the database, so each call costs time in proportion to the drawing.
// Erased entities are passed over, so opening after an erase makes a new one.
template <class End> AcDbObjectId findEnd(const AcDbBlockTableRecord* record) {
    AcDbDatabase* db = record->database();
    if (!db)
        return {};
    for (const AcDbObjectId& id : db->allObjectIds())
        if (!id.isErased() && id.isValid() && End::cast(id.stub()->object) &&
            id.stub()->object->ownerId() == record->objectId())
            return id;
    return {};
}

template <class End> Acad::ErrorStatus openEnd(AcDbBlockTableRecord* record, End*& end, AcDb::OpenMode mode) {
    end = nullptr;
    AcDbObjectId id = findEnd<End>(record);
    if (id.isNull()) {
        if (!record->database())
            return Acad::eNotInDatabase;
        // A missing entity is added even when the caller asks only to read, so the record must
        // then be open for write; an existing one opens without this condition.
        if (!record->isWriteEnabled())
            return Acad::eWasOpenForRead;
        auto* made = new End;
        made->setLayer(record->database()->layerZero());
        if (Acad::ErrorStatus s = record->database()->addAcDbObject(id, made, record->objectId());
            s != Acad::eOk) {
            // The failed add leaves the entity with this function, so it is freed here.
            delete made;
            return s;
        }
        if (mode == AcDb::kForWrite) {
            end = made;
            return Acad::eOk;
        }
        // The new entity is still open for write; closing it lets the call below open it again in
        // the mode asked for.
        made->close();
    }
    return acdbOpenObject(end, id, mode);
}

} // namespace

Acad::ErrorStatus AcDbBlockTableRecord::openBlockBegin(AcDbBlockBegin*& begin, AcDb::OpenMode mode) {
    return openEnd(this, begin, mode);
}
Acad::ErrorStatus AcDbBlockTableRecord::openBlockEnd(AcDbBlockEnd*& end, AcDb::OpenMode mode) {
    return openEnd(this, end, mode);
}

namespace cadhost::db {

// Gathers both kinds in one pass, sparing a scan per block. The pointers are to objects left
// unopened and still owned by the database.
std::map<AcDbObjectId, BlockEnds> blockEndsOf(const AcDbDatabase* db) {
    std::map<AcDbObjectId, BlockEnds> ends;
    for (const AcDbObjectId& id : db->allObjectIds()) {
        if (id.isErased() || !id.isValid())
            continue;
        const AcDbObject* object = id.stub()->object;
        if (AcDbBlockBegin::cast(object))
            ends[object->ownerId()].begin = object;
        else if (AcDbBlockEnd::cast(object))
            ends[object->ownerId()].end = object;
    }
    return ends;
}

// True at the first group that the record cannot supply: layer "0" alone gives false, while
// another layer or a colour (62) gives true.
bool blockEndKeepsGroups(const std::vector<AcDbDxfFiler::Item>& groups) {
    for (const AcDbDxfFiler::Item& g : groups) {
        switch (g.code) {
        case 0:
        case 5:
        case 330:
        case 100:
        case 2:
        case 70:
        case 10:
        case 3:
        case 1:
        case 4:
            continue;
        case 8:
            if (g.text == L"0")
                continue;
            return true;
        default:
            return true;
        }
    }
    return false;
}

} // namespace cadhost::db

template <> const FieldList& FieldsOf<AcDbBlockBegin>::list() {
    using B = AcDbBlockBegin;
    static const FieldList fields({
        marker(L"AcDbBlockBegin"),
        field(2, Dxf::Text, kNotInDwg, Dwg::None, computed<B>(beginName)),
        field(70, Dxf::Int16, kNotInDwg, Dwg::None, computed<B>([](const B& b) {
                  const AcDbBlockTableRecord* record = blockRecordOf(b);
                  if (!record)
                      return 0;
                  // A plain block gives 0, an attached reference 4, and an overlaid one 4 | 8 =
                  // 12.
                  return (record->isFromExternalReference() ? 4 : 0) | (acdbIsOverlaidXref(record) ? 8 : 0);
              })),
        field(10, Dxf::Point, kNotInDwg, Dwg::None, computed<B>([](const B& b) {
                  const AcDbBlockTableRecord* record = blockRecordOf(b);
                  return record ? record->origin() : AcGePoint3d();
              })),
        field(3, Dxf::Text, kNotInDwg, Dwg::None, computed<B>(beginName)),
        field(1, Dxf::Text, kNotInDwg, Dwg::None, computed<B>(beginPath)),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbBlockBegin, AcDbEntity)

template <> const FieldList& FieldsOf<AcDbBlockEnd>::list() {
    static const FieldList fields({marker(L"AcDbBlockEnd")});
    return fields;
}
CADHOST_DEFINE_FILING(AcDbBlockEnd, AcDbEntity)
