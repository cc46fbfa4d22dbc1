// The standard arrowhead blocks: made in a drawing when first asked for, each of unit size with its tip at
// the block's origin and its body along +X (a dimension inserts them at the arrow's tip, scaled by
// DIMASZ and turned so that the body lies on the line).
#include "dimensions/dimension_internal.h"

#include <memory>

using namespace cadhost::db;

namespace {

using Make = void (*)(std::vector<std::unique_ptr<AcDbEntity>>&);

// Finds the block for an arrowhead name and, for a standard name the drawing lacks, builds it.
// acdbGetDimArrowBlock searches the drawing first, then kStandard, whose entries pair a name with
// a function that draws the shape. makeStandard adds the block record before its parts, because
// the parts are added under the record's id. The parts stay in unique_ptrs until the database has
// accepted them.
AcDbLine* line(double x1, double y1, double x2, double y2) {
    return new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0));
}
AcDbCircle* circle(double x, double radius) {
    return new AcDbCircle(AcGePoint3d(x, 0, 0), AcGeVector3d::kZAxis, radius);
}
// Draws a closed triangle from the tip at the origin. The third argument is half the width: length
// 1 with 1/6 gives a base 1/3 wide, and 0.5 with 1/12 keeps the same proportions at half the size.
void outline(std::vector<std::unique_ptr<AcDbEntity>>& parts, double length, double half) {
    parts.emplace_back(line(0, 0, length, half));
    parts.emplace_back(line(length, half, length, -half));
    parts.emplace_back(line(length, -half, 0, 0));
}

struct Standard {
    const wchar_t* name;
    Make make;
};
// The entry _NONE draws nothing, so its block exists but is empty.
const Standard kStandard[] = {
    {L"_CLOSED", [](auto& p) { outline(p, 1, 1.0 / 6), p.emplace_back(line(1, 0, 0, 0)); }},
    {L"_CLOSEDBLANK", [](auto& p) { outline(p, 1, 1.0 / 6); }},
    {L"_OPEN",
     [](auto& p) {
         p.emplace_back(line(0, 0, 1, 1.0 / 6));
         p.emplace_back(line(0, 0, 1, -1.0 / 6));
         p.emplace_back(line(0, 0, 1, 0));
     }},
    {L"_OPEN30",
     [](auto& p) {
         // The number is the tangent of 15 degrees, so the two sides, one above and one below the
         // axis, open 30 degrees.
         p.emplace_back(line(0, 0, 1, 0.2679491924311227));
         p.emplace_back(line(0, 0, 1, -0.2679491924311227));
         p.emplace_back(line(0, 0, 1, 0));
     }},
    {L"_SMALL", [](auto& p) { outline(p, 0.5, 1.0 / 12); }},
    {L"_DOT", [](auto& p) { p.emplace_back(circle(0, 0.25)), p.emplace_back(line(0, 0, 1, 0)); }},
    {L"_DOTSMALL", [](auto& p) { p.emplace_back(circle(0, 1.0 / 16)); }},
    {L"_ORIGIN", [](auto& p) { p.emplace_back(circle(0, 0.5)), p.emplace_back(line(0, 0, 1, 0)); }},
    {L"_OBLIQUE", [](auto& p) { p.emplace_back(line(-0.5, -0.5, 0.5, 0.5)); }},
    {L"_ARCHTICK",
     [](auto& p) {
         // A polyline is used because it can carry a width, which a line can't. The tick is
         // centred on the origin.
         auto* tick = new AcDbPolyline;
         tick->addVertexAt(0, AcGePoint2d(-0.5, -0.5));
         tick->addVertexAt(1, AcGePoint2d(0.5, 0.5));
         tick->setConstantWidth(0.15);
         p.emplace_back(tick);
     }},
    {L"_NONE", [](auto&) {}},
};

// Returns a null id when the block table can't be opened or the record is not accepted.
AcDbObjectId makeStandard(AcDbDatabase* db, const Standard& standard) {
    auto* table = objectOf<AcDbBlockTable>(db->blockTableId());
    if (!table)
        return {};
    auto* record = new AcDbBlockTableRecord;
    record->setName(standard.name);
    AcDbObjectId id;
    if (db->addAcDbObject(id, record, table->objectId()) != Acad::eOk) {
        // The database did not take the record, so it still belongs to this function.
        delete record;
        return {};
    }
    table->adoptRecord(id);
    std::vector<std::unique_ptr<AcDbEntity>> parts;
    standard.make(parts);
    for (std::unique_ptr<AcDbEntity>& part : parts) {
        // Layer 0 with colour 0 (by block) and a by-block linetype and lineweight lets the
        // arrowhead take its look from whatever inserts it.
        part->setLayer(db->layerZero());
        part->setColorIndex(0);
        part->setLinetype(db->byBlockLinetype());
        part->setLineWeight(AcDb::kLnWtByBlock);
        AcDbObjectId partId;
        // Ownership passes only on success; a part that was refused is deleted by its unique_ptr.
        if (db->addAcDbObject(partId, part.get(), id) == Acad::eOk) {
            record->adoptEntity(partId);
            part.release()->close();
        }
    }
    // The record stays open until the parts have been adopted.
    record->close();
    return id;
}

} // namespace

Acad::ErrorStatus acdbGetDimArrowBlock(AcDbDatabase* db, const ACHAR* name, AcDbObjectId& block) {
    // Cleared first, so no failure leaves the caller with an old id.
    block.setNull();
    if (!db)
        return Acad::eNoDatabase;
    const std::wstring wanted = name ? name : L"";
    // An empty name or a single point is no error: the answer is eOk with a null block.
    if (wanted.empty() || wanted == L".")
        return Acad::eOk;
    // A block already in the drawing under this name wins over the standard shape.
    block = findRecord(db->blockTableId(), wanted);
    if (!block.isNull())
        return Acad::eOk;
    // Case and a missing leading underscore don't matter: "dot" finds _DOT.
    for (const Standard& standard : kStandard)
        if (sameNameCi(wanted, standard.name) || sameNameCi(L"_" + wanted, standard.name)) {
            // The first search used the caller's spelling, so "dot" may have missed an existing
            // _DOT; searching again avoids making it twice.
            block = findRecord(db->blockTableId(), standard.name);
            if (block.isNull()) {
                HostWork work;
                block = makeStandard(db, standard);
            }
            return block.isNull() ? Acad::eNoDatabase : Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

// A null id gives an empty name, which acdbGetDimArrowBlock turns back into a null id.
std::wstring acdbDimArrowName(AcDbObjectId block) {
    return block.isNull() ? std::wstring() : recordName(block);
}
