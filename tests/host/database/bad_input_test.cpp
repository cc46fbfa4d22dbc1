// Corrupted drawings: truncations, flipped bytes, impossible counts and sizes are refused with a
// clear status, nothing crashes, and the database keeps what it held.
#include "every_class_drawing.h"

#include <algorithm>
#include <array>

namespace krs::test {
namespace {

class BadDrawings : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        buildSampleDrawing(db.get());
        ASSERT_EQ(db->writeDwgBytes(good), Acad::eOk);
        target = std::make_unique<AcDbDatabase>(true, true);
        marker = append(new AcDbPoint(AcGePoint3d(9, 9, 9)), target.get());
    }
    void TearDown() override {
        target.reset();
        DbTest::TearDown();
        TestMarker::unregister();
        TestNote::unregister();
    }
    // The target database still holds its own drawing.
    void expectUntouched() {
        ASSERT_TRUE(marker.isValid());
        Opened<AcDbPoint> point(marker, AcDb::kForRead);
        ASSERT_TRUE(point);
        EXPECT_EQ(point->position(), AcGePoint3d(9, 9, 9));
        EXPECT_EQ(target->numberOfObjects(), objects);
    }
    std::string good;
    std::unique_ptr<AcDbDatabase> target;
    AcDbObjectId marker;
    int objects = 0;
};

bool isReadError(Acad::ErrorStatus s) {
    return s == Acad::eBadDwgHeader || s == Acad::eDwgCorrupt || s == Acad::eEndOfFile ||
           s == Acad::eFilerError;
}

TEST_F(BadDrawings, TruncatedDwgAtManyOffsets) {
    objects = target->numberOfObjects();
    const size_t step = good.size() / 97 + 1;
    for (size_t length = 0; length < good.size(); length += step) {
        SCOPED_TRACE(length);
        const Acad::ErrorStatus s = target->readDwgBytes(good.substr(0, length));
        EXPECT_TRUE(isReadError(s)) << s;
        expectUntouched();
    }
}

TEST_F(BadDrawings, FlippedBytesNeverCrash) {
    objects = target->numberOfObjects();
    const size_t step = good.size() / 211 + 1;
    for (size_t at = 0; at < good.size(); at += step) {
        SCOPED_TRACE(at);
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x5A);
        const Acad::ErrorStatus s = target->readDwgBytes(bad);
        // A flip inside a value may still read; anything else is refused and changes nothing.
        if (s != Acad::eOk) {
            EXPECT_TRUE(isReadError(s) || s == Acad::eMakeMeProxy) << s;
            expectUntouched();
        } else {
            objects = target->numberOfObjects();
            marker = AcDbObjectId();
            // Read back into a fresh target for the next row.
            target = std::make_unique<AcDbDatabase>(true, true);
            marker = append(new AcDbPoint(AcGePoint3d(9, 9, 9)), target.get());
            objects = target->numberOfObjects();
        }
    }
}

// Little-endian numbers at a position of the file.
void putNumber(std::string& bytes, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes[at + size_t(i)] = static_cast<char>(value >> (8 * i));
}

TEST_F(BadDrawings, HugeCountsAndSizes) {
    objects = target->numberOfObjects();
    // Layout: 16 magic bytes, version (4), section count (4), then sections of tag (4) and length (8).
    struct Row {
        const char* name;
        size_t at;
        uint64_t value;
        int width;
        Acad::ErrorStatus expected;
    };
    const Row rows[] = {
        {"wrong magic", 0, 'X', 1, Acad::eBadDwgHeader},
        {"newer version", 16, 99, 4, Acad::eBadDwgHeader},
        {"section count", 20, 0xFFFFFFFF, 4, Acad::eDwgCorrupt},
        {"first section length", 28, 0xFFFFFFFFFFFFull, 8, Acad::eDwgCorrupt},
        {"first section length short", 28, 3, 8, Acad::eDwgCorrupt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bad = good;
        putNumber(bad, row.at, row.value, row.width);
        EXPECT_EQ(target->readDwgBytes(bad), row.expected);
        expectUntouched();
    }
}

TEST_F(BadDrawings, FilerReadsPastTheEndOrOfTheWrongType) {
    AcDbDwgFiler filer(AcDb::kFileFiler, db.get());
    filer.writeInt32(5);
    filer.writeString(L"text");
    filer.rewind();
    double d = 0;
    EXPECT_EQ(filer.readDouble(&d), Acad::eFilerError);
    int32_t i = 0;
    EXPECT_EQ(filer.readInt32(&i), Acad::eFilerError); // the status stays
    filer.rewind();
    EXPECT_EQ(filer.readInt32(&i), Acad::eOk);
    EXPECT_EQ(i, 5);
    std::wstring s;
    EXPECT_EQ(filer.readString(s), Acad::eOk);
    EXPECT_EQ(filer.readInt32(&i), Acad::eEndOfFile);
    // Its byte form refuses truncations.
    const std::string bytes = filer.toBytes();
    AcDbDwgFiler back;
    for (size_t n = 1; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        const Acad::ErrorStatus status = back.fromBytes(bytes.substr(0, n));
        if (n != 9) { // after the first whole item the rest is a clean cut
            EXPECT_EQ(status, Acad::eDwgCorrupt);
        }
    }
    EXPECT_EQ(back.fromBytes(bytes), Acad::eOk);
    EXPECT_EQ(back.items(), filer.items());
}

TEST_F(BadDrawings, TruncatedDxfAtManyOffsets) {
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    objects = target->numberOfObjects();
    const size_t step = text.size() / 157 + 1;
    for (size_t length = 0; length < text.size() - 1; length += step) {
        SCOPED_TRACE(length);
        // The last line is cut (an odd number of lines, or a value that does not read) or a subclass
        // marker is.
        const Acad::ErrorStatus s = target->readDxfText(text.substr(0, length));
        EXPECT_TRUE(s == Acad::eBadDxfFile || s == Acad::eBadDxfSequence) << s;
        expectUntouched();
    }
}

TEST_F(BadDrawings, CorruptedDxfGroups) {
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    objects = target->numberOfObjects();
    // The text with the first `from` of each pair replaced by its `to`.
    auto replace = [&](std::initializer_list<std::pair<std::string, std::string>> changes) {
        std::string bad = text;
        for (const auto& [from, to] : changes) {
            const size_t at = bad.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                bad.replace(at, from.size(), to);
        }
        return bad;
    };
    std::string pointInObjects = text;
    pointInObjects.insert(text.rfind("  0\nENDSEC\n  0\nEOF\n"),
                          "  0\nPOINT\n  5\nFF\n330\n13\n100\nAcDbEntity\n100\nAcDbPoint\n"
                          " 10\n0.0\n 20\n0.0\n 30\n0.0\n");
    struct Row {
        const char* name;
        std::string text;
        Acad::ErrorStatus expected;
    };
    const std::string modelSpaceEnd =
        "  0\nENDBLK\n  5\n2C\n330\n13\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n";
    const std::string doorEnd = "  0\nENDBLK\n  5\n30\n330\n25\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n";
    const Row rows[] = {
        {"a group code that is no number", replace({{"  8\nWalls\n", "  x\nWalls\n"}}), Acad::eBadDxfFile},
        {"an unknown group code", replace({{"  8\nWalls\n", "9999\nWalls\n"}}), Acad::eInvalidDxfCode},
        {"a negative group code", replace({{"  8\nWalls\n", " -5\nWalls\n"}}), Acad::eInvalidDxfCode},
        {"a real that is no number", replace({{" 40\n2.5\n", " 40\ntwo\n"}}), Acad::eBadDxfFile},
        {"an integer that is no number", replace({{" 70\n", " 70\nseventy\n 70\n"}}), Acad::eBadDxfFile},
        {"a missing subclass marker", replace({{"100\nAcDbCircle\n", "100\nAcDbSomething\n"}}),
         Acad::eBadDxfSequence},
        {"a second object of one handle", replace({{"  5\n1E\n", "  5\n1D\n"}}), Acad::eBadDxfFile},
        {"no end of file", text.substr(0, text.rfind("  0\nEOF")), Acad::eBadDxfFile},
        {"an unknown table", replace({{"  2\nLAYER\n", "  2\nNOSUCHTABLE\n"}}), Acad::eBadDxfFile},
        {"an odd number of lines", text + "  0\n", Acad::eBadDxfFile},
        {"a record without a handle", replace({{"  0\nPOINT\n  5\n24\n", "  0\nPOINT\n"}}),
         Acad::eBadDxfFile},
        {"extended data followed by an ordinary group",
         replace({{"1001\nSAMPLE_APP\n", "1001\nSAMPLE_APP\n 40\n1.0\n"}}), Acad::eBadDxfSequence},
        {"a class without its class name", replace({{"  2\nTestMarker\n", ""}}), Acad::eBadDxfFile},
        {"a class without its DXF name", replace({{"  1\nTESTMARKER\n", ""}}), Acad::eBadDxfFile},
        {"a record of another table's class",
         replace({{"  0\nLAYER\n  5\nE\n", "  0\nAPPID\n  5\nE\n"},
                  {"100\nAcDbLayerTableRecord\n", "100\nAcDbRegAppTableRecord\n"}}),
         Acad::eBadDxfFile},
        {"two records of one name (in other case)", replace({{"  2\nNotes\n", "  2\nWALLS\n"}}),
         Acad::eBadDxfFile},
        {"no end of a table",
         replace({{"  0\nENDTAB\n  0\nTABLE\n  2\nSTYLE\n", "  0\nTABLE\n  2\nSTYLE\n"}}), Acad::eBadDxfFile},
        {"an entity whose owner is no block", replace({{"  5\n24\n330\n13\n", "  5\n24\n330\nE\n"}}),
         Acad::eBadDxfFile},
        {"a block naming no record",
         replace({{"  5\n2F\n330\n25\n", "  5\n2F\n330\nE\n"},
                  {"AcDbBlockBegin\n  2\nDOOR\n", "AcDbBlockBegin\n  2\nNOSUCH\n"}}),
         Acad::eBadDxfFile},
        {"no end of a block (the next block follows)", replace({{modelSpaceEnd, ""}}), Acad::eBadDxfFile},
        {"no end of the last block", replace({{doorEnd, ""}}), Acad::eBadDxfFile},
        {"an entity in the objects section", pointInObjects, Acad::eBadDxfFile},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(target->readDxfText(row.text), row.expected);
        expectUntouched();
    }
}

TEST_F(BadDrawings, UnknownEntityTypesAreKeptAsProxies) {
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    // An entity type no class knows (and no CLASSES entry names) is kept with its groups.
    const size_t at = text.find("  0\nPOINT\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 11, "  0\nSHAPEX\n");
    AcDbDatabase copy(false, true);
    ASSERT_EQ(copy.readDxfText(text), Acad::eOk);
    std::string written;
    ASSERT_EQ(copy.writeDxfText(written), Acad::eOk);
    EXPECT_NE(written.find("  0\nSHAPEX\n"), std::string::npos);
}

// Every integer a record holds, made huge or negative, and every value's type changed: each class
// (of the drawing with every filed class) reads its record without crashing and without allocating
// for impossible counts. A value of another type is a filer error; a huge or negative integer is
// read, or refused as a count no data can hold, as the code of a group whose value is of another
// kind, or as a record of a newer version (the application's class).
TEST_F(BadDrawings, CorruptedRecordsOfEveryClass) {
    AcDbDatabase every(true, true);
    acdbHostApplicationServices()->setWorkingDatabase(&every);
    buildEveryClassDrawing(&every);
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    const Acad::ErrorStatus readOrRefused[] = {Acad::eOk, Acad::eDwgCorrupt, Acad::eFilerError,
                                               Acad::eMakeMeProxy};
    for (const AcDbObjectId& id : every.allObjectIds()) {
        SCOPED_TRACE(KrsWinToUtf8(id.objectClass()->name()));
        AcDbDwgFiler original(AcDb::kFileFiler, &every);
        {
            Opened<AcDbObject> object(id, AcDb::kForRead, true);
            ASSERT_TRUE(object);
            object->dwgOutFields(&original);
        }
        for (size_t i = 0; i < original.items().size(); ++i) {
            for (int variant = 0; variant < 3; ++variant) {
                AcDbDwgFiler bad(AcDb::kFileFiler, &every);
                bad.items() = original.items();
                auto& item = bad.items()[i];
                if (variant == 0)
                    item.integer = 0x7FFFFFFF;
                else if (variant == 1)
                    item.integer = -1;
                else
                    item.kind = item.kind == AcDbDwgFiler::Kind::Double ? AcDbDwgFiler::Kind::Int32
                                                                        : AcDbDwgFiler::Kind::Double;
                AcDbObject* fresh = AcDbObject::cast(id.objectClass()->create());
                ASSERT_NE(fresh, nullptr);
                const Acad::ErrorStatus status = fresh->dwgInFields(&bad);
                if (variant == 2) {
                    EXPECT_EQ(status, Acad::eFilerError) << "item " << i;
                } else {
                    EXPECT_NE(std::find(std::begin(readOrRefused), std::end(readOrRefused), status),
                              std::end(readOrRefused))
                        << "item " << i << " variant " << variant << ": " << status;
                }
                delete fresh;
            }
        }
    }
}

TEST_F(BadDrawings, MissingFilesAndNames) {
    EXPECT_EQ(target->readDwgFile(L"/no/such/folder/drawing.dwg"), Acad::eFileNotFound);
    EXPECT_EQ(target->readDwgFile(L""), Acad::eInvalidInput);
    EXPECT_EQ(target->saveAs(L"/no/such/folder/drawing.dwg"), Acad::eFileAccessErr);
    objects = target->numberOfObjects();
    expectUntouched();
}

} // namespace
} // namespace krs::test
