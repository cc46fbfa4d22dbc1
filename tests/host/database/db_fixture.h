// Fixture of the database tests: a fresh host and a drawing of its own (no document), with helpers
// that append entities and read objects back.
#pragma once

#include "common/host_fixture.h"
#include "db_all.h"

#include <memory>

namespace krs::test {

// A record of that name added to a symbol table of `database`.
template <class Table, class Record>
AcDbObjectId addTableRecord(AcDbDatabase* database, const wchar_t* name) {
    Table* table = nullptr;
    EXPECT_EQ(database->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
    auto* record = new Record;
    EXPECT_EQ(record->setName(name), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, record), Acad::eOk);
    record->close();
    table->close();
    return id;
}

class DbTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        db = std::make_unique<AcDbDatabase>(true, true);
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override {
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
        HostTest::TearDown();
    }

    // Appends `entity` to model space (of `database`, else the fixture's) and closes it.
    AcDbObjectId append(AcDbEntity* entity, AcDbDatabase* database = nullptr) {
        database = database ? database : db.get();
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, database->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }

    // The fixture's drawing written in one form (DXF or the host's DWG) and read into a fresh database.
    std::unique_ptr<AcDbDatabase> readBack(bool dxf) {
        std::string data;
        EXPECT_EQ(dxf ? db->writeDxfText(data) : db->writeDwgBytes(data), Acad::eOk);
        auto copy = std::make_unique<AcDbDatabase>(false, true);
        EXPECT_EQ(dxf ? copy->readDxfText(data) : copy->readDwgBytes(data), Acad::eOk);
        return copy;
    }
    // The id in `database` of the object with the handle of `original`.
    static AcDbObjectId idIn(AcDbDatabase* database, AcDbObjectId original) {
        AcDbObjectId id;
        database->getAcDbObjectId(id, false, original.handle());
        return id;
    }

    std::unique_ptr<AcDbDatabase> db;
};

// Closes an opened object at the end of a scope.
template <class T> struct Opened {
    T* object = nullptr;
    Acad::ErrorStatus status = Acad::eOk;
    Opened(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
        status = acdbOpenObject(object, id, mode, openErased);
    }
    ~Opened() {
        if (object)
            object->close();
    }
    T* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }
};

inline std::wstring recordNameOf(AcDbObjectId id) {
    Opened<AcDbSymbolTableRecord> record(id, AcDb::kForRead);
    return record ? std::wstring(record->getName()) : std::wstring();
}

} // namespace krs::test
