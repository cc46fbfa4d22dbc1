// The substitute of the host's table class while old drawings are converted: a table record read
// becomes a platform entity whose record the table converter reads; without the converter module the
// record is refused and the host keeps the table unchanged (a proxy written back as it came), and with
// the host's class back the table reads as before.
#include "documents/KrsLegacyClasses.h"
#include "entities/krsDbObject.h"

#include "database/table_drawing.h"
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
    // A drawing with two tables saved by the host, and the handles of the tables.
    std::wstring tableDrawing(TableDrawing& made) {
        AcDbDatabase db(true, true);
        made = buildTableDrawing(&db);
        const std::wstring path = pathOf("tables.dwg");
        EXPECT_EQ(db.saveAs(path.c_str()), Acad::eOk);
        return path;
    }
    static AcDbObjectId sameHandle(AcDbDatabase& db, AcDbObjectId original) {
        AcDbObjectId id;
        db.getAcDbObjectId(id, false, original.handle());
        return id;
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

// Without the converter module every old table stays in the drawing as the host read it: kept as a
// proxy of its class, written back unchanged, and read as a table again once the host's class is back.
TEST_F(TableSubstituteTest, WithoutTheConverterOldTablesAreKeptAndWrittenBackUnchanged) {
    TableDrawing made;
    const std::wstring original = tableDrawing(made);
    substitute();
    const std::wstring kept = pathOf("kept.dwg");
    {
        AcDbDatabase side(false, true);
        ASSERT_EQ(side.readDwgFile(original.c_str()), Acad::eOk);
        for (const AcDbObjectId table : {made.parts, made.narrow}) {
            AcDbEntity* entity = nullptr;
            ASSERT_EQ(acdbOpenObject(entity, sameHandle(side, table), AcDb::kForRead), Acad::eOk);
            auto* proxy = AcDbProxyEntity::cast(entity);
            ASSERT_NE(proxy, nullptr) << entity->isA()->name();
            EXPECT_STREQ(proxy->originalClassName(), L"AcDbTable");
            entity->close();
        }
        ASSERT_EQ(side.saveAs(kept.c_str()), Acad::eOk);
    }
    restoreHostTable();
    AcDbDatabase again(false, true);
    ASSERT_EQ(again.readDwgFile(kept.c_str()), Acad::eOk);
    AcDbTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, sameHandle(again, made.parts), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(table->numRows(), 4);
    EXPECT_EQ(table->numColumns(), 3);
    EXPECT_STREQ(table->textString(2, 0).c_str(), L"Bolt M8");
    table->close();
}

// The converter module is asked for each table only when it is already loaded (its stand-in converts
// nothing, so the tables stay as they are).
TEST_F(TableSubstituteTest, TheConverterModuleIsAskedForEachTableWhenItIsLoaded) {
    TableDrawing made;
    const std::wstring original = tableDrawing(made);
    KrsWinAddModuleDirectory(KrsWinFromUtf8(KRS_OPTIONAL_MODULE_DIR));
    HMODULE module = LoadLibraryW(L"krAcAppGate.dll");
    ASSERT_NE(module, nullptr);
    auto calls = reinterpret_cast<KrsOptionalCallCountFn>(GetProcAddress(module, KRS_OPTIONAL_CALL_COUNT));
    ASSERT_NE(calls, nullptr);
    const int32_t before = calls();
    substitute();
    {
        AcDbDatabase side(false, true);
        ASSERT_EQ(side.readDwgFile(original.c_str()), Acad::eOk);
        AcDbObjectId id = sameHandle(side, made.parts);
        EXPECT_EQ(id.objectClass(), AcDbProxyEntity::desc());
    }
    EXPECT_EQ(calls(), before + 2);
    FreeLibrary(module);
}

} // namespace
} // namespace krs::test
