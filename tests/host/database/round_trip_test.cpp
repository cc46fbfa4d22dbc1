// Drawings saved and read back: in the host's DWG format and as ASCII DXF, equal in every filed value;
// objects of classes without their module kept as proxies and written back unchanged.
#include "drawing_builder.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace krs::test {
namespace {

class DrawingRoundTrip : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        buildSampleDrawing(db.get());
    }
    void TearDown() override {
        DbTest::TearDown();
        TestMarker::unregister();
    }
};

TEST_F(DrawingRoundTrip, DwgBytesReadBackEqual) {
    std::string bytes;
    ASSERT_EQ(db->writeDwgBytes(bytes), Acad::eOk);
    AcDbDatabase copy(false, true);
    ASSERT_EQ(copy.readDwgBytes(bytes), Acad::eOk);
    expectSameDrawing(db.get(), &copy);
    EXPECT_EQ(copy.modelSpaceId().handle(), db->modelSpaceId().handle());
    EXPECT_EQ(copy.textsize(), 0.35);
    EXPECT_EQ(copy.ltscale(), 2.0);
    EXPECT_EQ(copy.handseed(), db->handseed());
    // Written again, the drawing gives the same bytes.
    std::string again;
    ASSERT_EQ(copy.writeDwgBytes(again), Acad::eOk);
    EXPECT_TRUE(again == bytes);
}

TEST_F(DrawingRoundTrip, DwgFileThroughSaveAsAndReadDwgFile) {
    const std::string path = ::testing::TempDir() + "host_round_trip.dwg";
    ASSERT_EQ(db->saveAs(KrsWinFromUtf8(path).c_str()), Acad::eOk);
    AcDbDatabase copy(false, true);
    ASSERT_EQ(copy.readDwgFile(KrsWinFromUtf8(path).c_str()), Acad::eOk);
    expectSameDrawing(db.get(), &copy);
    EXPECT_NE(std::wstring(copy.filename()).find(L"host_round_trip.dwg"), std::wstring::npos);
    std::filesystem::remove(path);
}

TEST_F(DrawingRoundTrip, ClassesWithoutTheirModuleAreKeptAsProxiesAndWrittenBackUnchanged) {
    std::string bytes;
    ASSERT_EQ(db->writeDwgBytes(bytes), Acad::eOk);
    TestMarker::unregister();
    AcDbDatabase withoutModule(false, true);
    ASSERT_EQ(withoutModule.readDwgBytes(bytes), Acad::eOk);
    int proxies = 0;
    for (const AcDbObjectId& id : withoutModule.allObjectIds()) {
        Opened<AcDbProxyEntity> proxy(id, AcDb::kForRead);
        if (proxy) {
            ++proxies;
            EXPECT_STREQ(proxy->originalClassName(), L"TestMarker");
            EXPECT_STREQ(proxy->originalDxfName(), L"TESTMARKER");
        }
    }
    EXPECT_EQ(proxies, 1);
    std::string written;
    ASSERT_EQ(withoutModule.writeDwgBytes(written), Acad::eOk);
    EXPECT_TRUE(written == bytes);
    // With the module back, the object is of its class again.
    TestMarker::registerClass();
    AcDbDatabase withModule(false, true);
    ASSERT_EQ(withModule.readDwgBytes(written), Acad::eOk);
    expectSameDrawing(db.get(), &withModule);
}

TEST_F(DrawingRoundTrip, DxfTextReadsBackEqual) {
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    AcDbDatabase copy(false, true);
    ASSERT_EQ(copy.readDxfText(text), Acad::eOk);
    // Angles are filed in degrees in DXF: they come back within rounding.
    expectSameDrawing(db.get(), &copy, 1e-14);
    EXPECT_EQ(copy.textsize(), 0.35);
    EXPECT_EQ(copy.ltscale(), 2.0);
    EXPECT_EQ(recordNameOf(copy.clayer()), L"0");
    EXPECT_EQ(copy.handseed(), db->handseed());
}

// The groups of the first record of type `name` in DXF text.
std::string recordOf(const std::string& text, const std::string& name) {
    const size_t start = text.find("  0\n" + name + "\n");
    if (start == std::string::npos)
        return {};
    return text.substr(start, text.find("  0\n", start + 1) - start);
}

TEST_F(DrawingRoundTrip, DxfFileThroughSaveAsAndReadDwgFile) {
    const std::string path = ::testing::TempDir() + "host_round_trip.dxf";
    ASSERT_EQ(db->saveAs(KrsWinFromUtf8(path).c_str()), Acad::eOk);
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "  0");
    AcDbDatabase copy(false, true);
    ASSERT_EQ(copy.readDwgFile(KrsWinFromUtf8(path).c_str()), Acad::eOk);
    expectSameDrawing(db.get(), &copy, 1e-14);
    std::filesystem::remove(path);
}

TEST_F(DrawingRoundTrip, DxfClassesWithoutTheirModuleComeBackAsProxies) {
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    TestMarker::unregister();
    AcDbDatabase withoutModule(false, true);
    ASSERT_EQ(withoutModule.readDxfText(text), Acad::eOk);
    std::string written;
    ASSERT_EQ(withoutModule.writeDxfText(written), Acad::eOk);
    EXPECT_FALSE(recordOf(text, "TESTMARKER").empty());
    EXPECT_EQ(recordOf(written, "TESTMARKER"), recordOf(text, "TESTMARKER"));
    EXPECT_EQ(recordOf(written, "CLASS"), recordOf(text, "CLASS"));
    TestMarker::registerClass();
    AcDbDatabase withModule(false, true);
    ASSERT_EQ(withModule.readDxfText(written), Acad::eOk);
    expectSameDrawing(db.get(), &withModule, 1e-14);
}

// Objects of classes without their module, saved in the other form than the one they were read in,
// keep all their data: back in their own form they are written unchanged, and with the module loaded
// they are objects of their class again, equal to the originals (both directions).
TEST_F(DrawingRoundTrip, ProxiesKeepTheirDataInTheOtherForm) {
    std::string bytes, text;
    ASSERT_EQ(db->writeDwgBytes(bytes), Acad::eOk);
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    AcDbHandle marker;
    for (const AcDbObjectId& id : db->allObjectIds())
        if (id.isDerivedFrom(TestMarker::desc()))
            marker = id.handle();
    TestMarker::unregister();
    struct Path {
        const char* name;
        bool fromDxf;
    };
    for (const Path& path : {Path{"DWG through DXF", false}, Path{"DXF through DWG", true}}) {
        SCOPED_TRACE(path.name);
        // The drawing as read without the module, in its first form.
        AcDbDatabase first(false, true);
        ASSERT_EQ(path.fromDxf ? first.readDxfText(text) : first.readDwgBytes(bytes), Acad::eOk);
        std::string own, other;
        if (path.fromDxf) {
            ASSERT_EQ(first.writeDxfText(own), Acad::eOk);
        }
        ASSERT_EQ(path.fromDxf ? first.writeDwgBytes(other) : first.writeDxfText(other), Acad::eOk);
        // The other form, read without the module and written in the first form again.
        AcDbDatabase second(false, true);
        ASSERT_EQ(path.fromDxf ? second.readDwgBytes(other) : second.readDxfText(other), Acad::eOk);
        // The proxy files the same values; a drawing read from DXF is written again unchanged (one
        // read from DWG went through DXF: its native classes' angles are within rounding).
        AcDbObjectId proxyFirst, proxySecond;
        ASSERT_EQ(first.getAcDbObjectId(proxyFirst, false, marker), Acad::eOk);
        ASSERT_EQ(second.getAcDbObjectId(proxySecond, false, marker), Acad::eOk);
        ASSERT_TRUE(proxySecond.isDerivedFrom(AcDbProxyEntity::desc()));
        EXPECT_EQ(filedValues(proxySecond), filedValues(proxyFirst));
        if (path.fromDxf) {
            std::string back;
            ASSERT_EQ(second.writeDxfText(back), Acad::eOk);
            EXPECT_TRUE(back == own);
        }
        // The other form read with the module: the object is of its class.
        TestMarker::registerClass();
        AcDbDatabase withModule(false, true);
        ASSERT_EQ(path.fromDxf ? withModule.readDwgBytes(other) : withModule.readDxfText(other), Acad::eOk);
        expectSameDrawing(db.get(), &withModule, 1e-14);
        TestMarker::unregister();
    }
}

// A proxy's carried data that its class cannot read (here: DXF groups of another program's object
// under the class's DXF name) leaves the object a proxy, and the drawing opens.
TEST_F(DrawingRoundTrip, CarriedDataTheClassCannotReadStaysAProxy) {
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    const size_t at = text.find("100\nTestMarker\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 15, "100\nOtherData\n");
    TestMarker::unregister();
    AcDbDatabase without(false, true);
    ASSERT_EQ(without.readDxfText(text), Acad::eOk);
    std::string bytes;
    ASSERT_EQ(without.writeDwgBytes(bytes), Acad::eOk);
    TestMarker::registerClass();
    AcDbDatabase with(false, true);
    ASSERT_EQ(with.readDwgBytes(bytes), Acad::eOk);
    int proxies = 0;
    for (const AcDbObjectId& id : with.allObjectIds())
        proxies += Opened<AcDbProxyEntity>(id, AcDb::kForRead) ? 1 : 0;
    EXPECT_EQ(proxies, 1);
    std::string again;
    ASSERT_EQ(with.writeDxfText(again), Acad::eOk);
    EXPECT_EQ(recordOf(again, "TESTMARKER"), recordOf(text, "TESTMARKER"));
}

// The custom summary entries of a drawing read back from both forms; the standard fields from the
// host's DWG format only (DXF has no header variables for them).
TEST_F(DrawingRoundTrip, SummaryInformationAndVersions) {
    EXPECT_EQ(db->originalFileVersion(), AcDb::kDHL_CURRENT);
    EXPECT_EQ(db->lastSavedAsVersion(), AcDb::kDHL_Unknown);
    std::string bytes, text;
    ASSERT_EQ(db->writeDwgBytes(bytes), Acad::eOk);
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    for (bool dxf : {false, true}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        AcDbDatabase copy(false, true);
        ASSERT_EQ(dxf ? copy.readDxfText(text) : copy.readDwgBytes(bytes), Acad::eOk);
        AcDbDatabaseSummaryInfo* info = nullptr;
        ASSERT_EQ(acdbGetSummaryInfo(&copy, info), Acad::eOk);
        ASSERT_EQ(info->numCustomInfo(), 2);
        std::wstring key, value;
        EXPECT_EQ(info->getCustomSummaryInfo(1, key, value), Acad::eOk);
        EXPECT_EQ(key, L"Stage");
        EXPECT_EQ(value, L"\u00e9bauche");
        EXPECT_EQ(info->getCustomSummaryInfo(L"project", value), Acad::eOk);
        EXPECT_EQ(value, L"Gate");
        EXPECT_EQ(info->addCustomSummaryInfo(L"PROJECT", L"x"), Acad::eDuplicateKey);
        EXPECT_EQ(info->setCustomSummaryInfo(L"Missing", L"x"), Acad::eKeyNotFound);
        info->getField(L"Title", value);
        EXPECT_EQ(value, dxf ? L"" : L"Sample drawing");
        delete info;
    }
    const std::string path = ::testing::TempDir() + "host_versions.dwg";
    ASSERT_EQ(db->saveAs(KrsWinFromUtf8(path).c_str()), Acad::eOk);
    EXPECT_EQ(db->lastSavedAsVersion(), AcDb::kDHL_CURRENT);
    std::filesystem::remove(path);
}

TEST_F(DrawingRoundTrip, CopyFilerClones) {
    const AcDbObjectIdArray ids = [&] {
        Opened<AcDbBlockTableRecord> model(db->modelSpaceId(), AcDb::kForRead);
        return model->entityIds();
    }();
    for (const AcDbObjectId& id : ids) {
        SCOPED_TRACE(KrsWinToUtf8(id.objectClass()->name()));
        Opened<AcDbObject> object(id, AcDb::kForRead);
        AcDbObject* copy = AcDbObject::cast(object->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->isA(), object->isA());
        EXPECT_FALSE(copy->isDatabaseResident());
        delete copy;
    }
}

} // namespace
} // namespace krs::test
