// The promises of a drawing reader, for both forms: a failed read leaves the database with the drawing
// it held; a drawing that was read saves, reads back and saves again to the same bytes.
#pragma once

#include "fuzz_promises.h"

#include "cadhost.h"
#include "host_api.h"

#include <memory>
#include <string>

namespace krs::fuzz {

struct DrawingForm {
    Acad::ErrorStatus (*read)(AcDbDatabase& db, const std::string& bytes);
    Acad::ErrorStatus (*write)(const AcDbDatabase& db, std::string& bytes);
};

inline void checkDrawingReader(const DrawingForm& form, const std::string& input) {
    static const bool ready = [] {
        cadhost::reset();
        return true;
    }();
    (void)ready;
    // The database holds a drawing of its own (with an entity) before the read.
    auto target = std::make_unique<AcDbDatabase>(true, true);
    {
        AcDbBlockTableRecord* space = nullptr;
        AcDbBlockTable* table = nullptr;
        if (target->getSymbolTable(table, AcDb::kForRead) == Acad::eOk) {
            table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
            table->close();
        }
        FUZZ_PROMISE(space, "model space opens");
        auto* point = new AcDbPoint(AcGePoint3d(9, 9, 9));
        FUZZ_PROMISE(space->appendAcDbEntity(point) == Acad::eOk, "a point is added");
        point->close();
        space->close();
    }
    std::string before;
    FUZZ_PROMISE(form.write(*target, before) == Acad::eOk, "the database's own drawing saves");

    if (form.read(*target, input) != Acad::eOk) {
        std::string after;
        FUZZ_PROMISE(form.write(*target, after) == Acad::eOk, "the drawing saves after a failed read");
        FUZZ_PROMISE(after == before, "a failed read changes nothing");
        return;
    }
    std::string first;
    if (form.write(*target, first) != Acad::eOk)
        return; // a drawing read but refused by the writer says so; nothing is claimed of it
    auto again = std::make_unique<AcDbDatabase>(true, true);
    FUZZ_PROMISE(form.read(*again, first) == Acad::eOk, "what was saved reads back");
    std::string second;
    FUZZ_PROMISE(form.write(*again, second) == Acad::eOk, "what was read back saves");
    FUZZ_PROMISE(second == first, "what was read saves and reads back equal");
}

} // namespace krs::fuzz
