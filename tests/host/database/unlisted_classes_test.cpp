// Records of classes the drawing's classes section does not list: an entity among them (a class that
// refuses its record, or one no module registers) is kept as a proxy entity, so the drawing opens and
// its block still holds only entities; written back and read with the class, it is the class's again.
#include "drawing_builder.h"

#include <cstring>

namespace krs::test {
namespace {

// A marker class that refuses every record (as a class does for a record of a newer version).
class RefusingMarker : public TestMarker {
public:
    static AcRxObject* make() { return new RefusingMarker; }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* f) override {
        if (AcDbEntity::dwgInFields(f) != Acad::eOk)
            return f->filerStatus();
        return Acad::eMakeMeProxy;
    }
};

// The drawing's bytes with an empty classes section (16 magic bytes, version, section count, then
// sections of a 4-byte tag, an 8-byte length and the payload).
std::string withoutClasses(const std::string& bytes) {
    AcDbDwgFiler none;
    none.writeInt32(0);
    const std::string empty = none.toBytes();
    std::string out = bytes.substr(0, 24);
    size_t at = 24;
    while (at + 12 <= bytes.size()) {
        uint64_t length = 0;
        std::memcpy(&length, bytes.data() + at + 4, 8);
        const std::string tag = bytes.substr(at, 4);
        const std::string payload = tag == "CLAS" ? empty : bytes.substr(at + 12, size_t(length));
        const uint64_t written = payload.size();
        out += tag;
        out.append(reinterpret_cast<const char*>(&written), 8);
        out += payload;
        at += 12 + size_t(length);
    }
    return out;
}

class UnlistedClasses : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        buildSampleDrawing(db.get());
        for (const AcDbObjectId& id : db->allObjectIds())
            if (id.isDerivedFrom(TestMarker::desc()))
                marker = id;
    }
    void TearDown() override {
        DbTest::TearDown();
        TestMarker::unregister();
    }
    AcDbObjectId marker;
};

TEST_F(UnlistedClasses, AnEntityOfAnUnlistedClassIsKeptAsAProxyEntity) {
    ASSERT_TRUE(marker.isValid());
    std::string original;
    ASSERT_EQ(db->writeDwgBytes(original), Acad::eOk);
    const std::string unlisted = withoutClasses(original);
    ASSERT_NE(unlisted, original);
    struct Row {
        const char* name;
        AcRxObject* (*make)(); // the class registered under the record's name, or none
    };
    const Row rows[] = {{"the class refuses its record", &RefusingMarker::make}, {"no class", nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestMarker::unregister();
        if (row.make)
            newAcRxClass(L"TestMarker", L"AcDbEntity", 31, 8, 893, row.make, L"TESTMARKER", L"MarkerApp");
        AcDbDatabase read(false, true);
        ASSERT_EQ(read.readDwgBytes(unlisted), Acad::eOk);
        const AcDbObjectId id = idIn(&read, marker);
        {
            Opened<AcDbProxyEntity> proxy(id, AcDb::kForRead);
            ASSERT_TRUE(proxy);
            EXPECT_STREQ(proxy->originalClassName(), L"TestMarker");
        }
        std::string written;
        ASSERT_EQ(read.writeDwgBytes(written), Acad::eOk);
        // With its module, the written drawing holds the marker as it was.
        TestMarker::unregister();
        TestMarker::registerClass();
        AcDbDatabase again(false, true);
        ASSERT_EQ(again.readDwgBytes(written), Acad::eOk);
        expectSameDrawing(db.get(), &again);
    }
}

// A proxy of a DXF type no class knows reaches as far as the points its record holds (ZOOM E counts
// it); a proxy of DWG values holds none.
TEST_F(UnlistedClasses, AProxyOfUnknownGeometryHasTheExtentsOfItsPoints) {
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    const size_t at = text.find("  0\nPOINT\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 11, "  0\nSHAPEX\n");
    AcDbDatabase read(false, true);
    ASSERT_EQ(read.readDxfText(text), Acad::eOk);
    int proxies = 0;
    for (const AcDbObjectId& id : read.allObjectIds()) {
        Opened<AcDbProxyEntity> proxy(id, AcDb::kForRead);
        if (!proxy || std::wstring(proxy->originalDxfName()) != L"SHAPEX")
            continue;
        ++proxies;
        AcDbExtents extents;
        ASSERT_EQ(proxy->getGeomExtents(extents), Acad::eOk);
        EXPECT_EQ(extents.minPoint(), AcGePoint3d(7, 7, 7));
        EXPECT_EQ(extents.maxPoint(), AcGePoint3d(7, 7, 7));
    }
    EXPECT_EQ(proxies, 1);
}

} // namespace
} // namespace krs::test
