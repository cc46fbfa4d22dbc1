// The substitute of the host's table class while old drawings are converted: a table record read
// becomes a platform entity whose record the table converter reads; without the converter module the
// record is refused and the host keeps the table unchanged (a proxy written back as it came), and with
// the host's class back the table reads as before. The old drawing is old_records/old_table.dwg.
#include "documents/KrsLegacyClasses.h"
#include "entities/krsDbObject.h"

#include "db_table.h"
#include "documents_fixture.h"
#include "optional_modules_control.h"

namespace krs::test {
namespace {

class TableSubstituteTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        if (!krsDbObject::desc()) {
            krsDbObject::rxInit();
            registeredEntityClass = true;
        }
    }
    void TearDown() override {
        restoreHostTable();
        if (registeredEntityClass)
            krsDbObject::rxUninit();
        DocumentsTest::TearDown();
    }
    // The substitute in the host table's place in the class dictionary, as the gate's start puts it.
    void substitute() {
        hostTable = acrxClassDictionary()->remove(L"AcDbTable");
        ASSERT_NE(hostTable, nullptr);
        ASSERT_NE(KrStubAcDbTable::rxInit(), nullptr);
    }
    void restoreHostTable() {
        if (!hostTable)
            return;
        KrStubAcDbTable::rxUninit();
        acrxClassDictionary()->atPut(L"AcDbTable", hostTable);
        hostTable = nullptr;
    }
    // The old drawing with a table (old_records/make_old_records.py), and its table's id in `db`.
    static std::wstring oldDrawing() {
        return KrsWinToWindowsPath(std::string(KRS_OLD_RECORDS_DIR) + "/old_table.dwg");
    }
    static AcDbObjectId firstEntity(AcDbDatabase& db) {
        AcDbBlockTableRecord* space = nullptr;
        if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk)
            return {};
        const std::vector<AcDbObjectId> ids = space->entityIds();
        space->close();
        return ids.empty() ? AcDbObjectId() : ids.front();
    }

    AcRxObject* hostTable = nullptr;
    bool registeredEntityClass = false;
};

// The substitute's objects are platform entities (of the table type's class when one is registered,
// else the plain one) that read their record through the table converter.
TEST_F(TableSubstituteTest, TheSubstituteMakesAPlatformEntityReadByTheTableConverter) {
    substitute();
    AcRxClass* stub = KrStubAcDbTable::desc();
    ASSERT_NE(stub, nullptr);
    EXPECT_STREQ(stub->name(), L"AcDbTable");
    EXPECT_EQ(acrxClassDictionary()->at(L"AcDbTable"), stub);
    std::unique_ptr<AcRxObject> made(stub->create());
    auto* entity = dynamic_cast<krsDbObject*>(made.get());
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->isA(), krsDbObject::desc());
    EXPECT_NE(entity->m_pfnFilerCallback, nullptr);
    EXPECT_TRUE(entity->m_bReadEntityPart);
}

// Without the converter module the old table stays in the drawing as the host read it: kept as a
// proxy of its class, written back unchanged, and read as a table again once the host's class is back.
TEST_F(TableSubstituteTest, WithoutTheConverterAnOldTableIsKeptAndWrittenBackUnchanged) {
    substitute();
    const std::wstring kept = pathOf("kept.dwg");
    AcDbHandle handle;
    {
        AcDbDatabase side(false, true);
        ASSERT_EQ(side.readDwgFile(oldDrawing().c_str()), Acad::eOk);
        const AcDbObjectId id = firstEntity(side);
        handle = id.handle();
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        auto* proxy = AcDbProxyEntity::cast(entity);
        ASSERT_NE(proxy, nullptr) << entity->isA()->name();
        EXPECT_STREQ(proxy->originalClassName(), L"AcDbTable");
        entity->close();
        ASSERT_EQ(side.saveAs(kept.c_str()), Acad::eOk);
    }
    restoreHostTable();
    for (const std::wstring& path : {oldDrawing(), kept}) {
        SCOPED_TRACE(KrsWinToUtf8(path));
        AcDbDatabase again(false, true);
        ASSERT_EQ(again.readDwgFile(path.c_str()), Acad::eOk);
        AcDbObjectId id;
        ASSERT_EQ(again.getAcDbObjectId(id, false, handle), Acad::eOk);
        AcDbTable* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(table->numRows(), 3);
        EXPECT_EQ(table->numColumns(), 2);
        EXPECT_EQ(table->position(), AcGePoint3d(0, 0, 0));
        table->close();
    }
}

// The converter module is asked for the table only when it is already loaded (its stand-in converts
// nothing, so the table stays as it is).
TEST_F(TableSubstituteTest, TheConverterModuleIsAskedForTheTableWhenItIsLoaded) {
    KrsWinAddModuleDirectory(KrsWinFromUtf8(KRS_OPTIONAL_MODULE_DIR));
    HMODULE module = LoadLibraryW(L"krAcAppGate.dll");
    ASSERT_NE(module, nullptr);
    auto calls = reinterpret_cast<KrsOptionalCallCountFn>(GetProcAddress(module, KRS_OPTIONAL_CALL_COUNT));
    ASSERT_NE(calls, nullptr);
    const int32_t before = calls();
    substitute();
    {
        AcDbDatabase side(false, true);
        ASSERT_EQ(side.readDwgFile(oldDrawing().c_str()), Acad::eOk);
        EXPECT_EQ(firstEntity(side).objectClass(), AcDbProxyEntity::desc());
    }
    EXPECT_EQ(calls(), before + 1);
    FreeLibrary(module);
}

} // namespace
} // namespace krs::test
