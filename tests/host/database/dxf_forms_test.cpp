// What the DXF reader accepts beyond the host's own files, and what it refuses with a reason: texts
// of releases before R2007 in their code page, integers written as reals, the last handle, binary
// DXF and releases before R13.
#include "drawing_builder.h"

namespace krs::test {
namespace {

class DxfForms : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        buildSampleDrawing(db.get());
        ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    }
    void TearDown() override {
        DbTest::TearDown();
        TestMarker::unregister();
    }
    // The text with the first `from` replaced by `to`.
    std::string replaced(std::initializer_list<std::pair<std::string, std::string>> changes) const {
        std::string out = text;
        for (const auto& [from, to] : changes) {
            const size_t at = out.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                out.replace(at, from.size(), to);
        }
        return out;
    }
    // The string of the drawing's one TEXT entity.
    static std::wstring textOf(AcDbDatabase* database) {
        for (const AcDbObjectId& id : database->allObjectIds()) {
            Opened<AcDbText> entity(id, AcDb::kForRead);
            if (entity)
                return entity->textStringConst();
        }
        return L"<no text>";
    }
    std::string text;
    int objects = 0;
};

// Releases before R2007 hold their texts in the code page $DWGCODEPAGE names (characters beyond it
// as \U+XXXX); R2007 and later in UTF-8.
TEST_F(DxfForms, TextsOfOlderReleasesAreDecodedByTheirCodePage) {
    const std::string utf8Text = "Room \xc3\xa9t\xc3\xa9 1";
    struct Row {
        const char* release;
        const char* codePage;
        std::string bytes;
        std::wstring expected;
    };
    const Row rows[] = {
        {"AC1015", "ANSI_1252", "Room \xe9t\xe9 1", L"Room \u00e9t\u00e9 1"},
        {"AC1018", "ANSI_1251", "\xca\xee\xec\xed\xe0\xf2\xe0 1",
         L"\u041a\u043e\u043c\u043d\u0430\u0442\u0430 1"},
        {"AC1015", "ANSI_1252", "Z\\U+0416 \\U+00E9", L"Z\u0416 \u00e9"},
        {"AC1015", "ANSI_1252", "no \\U+00 escape", L"no \\U+00 escape"},
        {"AC1024", "ANSI_1251", utf8Text, L"Room \u00e9t\u00e9 1"},
        {"AC1015", "ANSI_1250", "\x8a\xe9 1", L"\u0160\u00e9 1"},
        {"AC1015", "ANSI_1253", "\xc1\xe2", L"\u0391\u03b2"},
        {"AC1018", "ANSI_874", "\xa1 2", L"\u0e01 2"},
        {"AC1015", "ANSI_932", "\x93\xfa\x96\x7b 3", L"\u65e5\u672c 3"},
        {"AC1015", "ANSI_936", "\xd6\xd0", L"\u4e2d"},
        {"AC1018", "ANSI_949", "\xc7\xd1", L"\ud55c"},
        {"AC1018", "ANSI_950", "\xa4\xa4\\U+0416", L"\u4e2d\u0416"},
        {"AC1021", "ANSI_1252", "\xd0\x96 and \\U+0416", L"\u0416 and \\U+0416"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.release) + " " + row.codePage + " " + row.bytes);
        const std::string older = replaced(
            {{"$ACADVER\n  1\nAC1021\n", std::string("$ACADVER\n  1\n") + row.release + "\n"},
             {"$DWGCODEPAGE\n  3\nANSI_1252\n", std::string("$DWGCODEPAGE\n  3\n") + row.codePage + "\n"},
             {utf8Text, row.bytes}});
        AcDbDatabase copy(false, true);
        ASSERT_EQ(copy.readDxfText(older), Acad::eOk) << KrsWinToUtf8(copy.readFailure());
        EXPECT_EQ(textOf(&copy), row.expected);
    }
}

// Binary DXF, releases before R13 and texts in a code page the host cannot convert are refused,
// and the database says why; ASCII texts of any code page read.
TEST_F(DxfForms, FormsTheHostDoesNotReadAreRefusedWithTheReason) {
    objects = db->numberOfObjects();
    const std::string r12 = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
                            "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
                            " 11\n1.0\n 21\n1.0\n 31\n0.0\n  0\nENDSEC\n  0\nEOF\n";
    const std::string binary =
        std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string("\0\x02SECTION", 10);
    const std::string dosCyrillic =
        replaced({{"$ACADVER\n  1\nAC1021\n", "$ACADVER\n  1\nAC1015\n"},
                  {"$DWGCODEPAGE\n  3\nANSI_1252\n", "$DWGCODEPAGE\n  3\nDOS866\n"},
                  {"Room \xc3\xa9t\xc3\xa9 1", "\x95\x94\x89\xae"}});
    struct Row {
        const char* name;
        std::string text;
        Acad::ErrorStatus expected;
        const char* why; // a part of the reason
    };
    const Row rows[] = {
        {"R12", r12, Acad::eBadDxfFile, "DXF of release AC1009, which this host does not read"},
        {"binary", binary, Acad::eBadDxfFile, "binary DXF"},
        {"code page DOS866", dosCyrillic, Acad::eBadDxfFile, "code page DOS866"},
        {"a group code that is no number", replaced({{"  8\nWalls\n", "  x\nWalls\n"}}), Acad::eBadDxfFile,
         ": a group code that is no number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(db->readDxfText(row.text), row.expected);
        EXPECT_NE(KrsWinToUtf8(db->readFailure()).find(row.why), std::string::npos)
            << KrsWinToUtf8(db->readFailure());
        EXPECT_EQ(db->numberOfObjects(), objects);
    }
    // An ASCII drawing in a code page the host cannot convert reads.
    const std::string asciiDos = replaced({{"$ACADVER\n  1\nAC1021\n", "$ACADVER\n  1\nAC1015\n"},
                                           {"$DWGCODEPAGE\n  3\nANSI_1252\n", "$DWGCODEPAGE\n  3\nDOS866\n"},
                                           {"Room \xc3\xa9t\xc3\xa9 1", "Room 1"},
                                           {"\xc3\xa9"
                                            "bauche",
                                            "ebauche"}});
    EXPECT_EQ(db->readDxfText(asciiDos), Acad::eOk);
    EXPECT_STREQ(db->readFailure(), L"");
}

// An integer group given as a real reads when the real is whole and within 64 bits; beyond that (or
// NaN) it is refused before any conversion.
TEST_F(DxfForms, IntegersGivenAsRealsAreRangeCheckedBeforeTheyAreConverted) {
    struct Row {
        const char* value;
        Acad::ErrorStatus expected;
    };
    const Row rows[] = {
        {"7.0", Acad::eOk},
        {"-3.0", Acad::eOk},
        {"1e30", Acad::eBadDxfFile},
        {"-1e20", Acad::eBadDxfFile},
        {"nan", Acad::eBadDxfFile},
        {"inf", Acad::eBadDxfFile},
        {"-inf", Acad::eBadDxfFile},
        {"1.5", Acad::eBadDxfFile},
        {"9223372036854775808.0", Acad::eBadDxfFile},
        {"-9223372036854775808.0", Acad::eOk},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        // An extra flags group of the first layer, which a later one replaces.
        AcDbDatabase copy(false, true);
        EXPECT_EQ(copy.readDxfText(replaced(
                      {{"AcDbLayerTableRecord\n  2\n0\n 70\n",
                        std::string("AcDbLayerTableRecord\n  2\n0\n 70\n") + row.value + "\n 70\n"}})),
                  row.expected);
    }
}

// The last handle has none after it: a drawing holding an object of it is refused; a reference to
// it keeps the handle seed sound, and objects appended later get new handles that read back.
TEST_F(DxfForms, TheLastHandleIsRefusedAndNeverWrapsTheSeed) {
    objects = db->numberOfObjects();
    EXPECT_EQ(db->readDxfText(replaced({{"  0\nPOINT\n  5\n24\n", "  0\nPOINT\n  5\nFFFFFFFFFFFFFFFF\n"}})),
              Acad::eBadDxfFile);
    EXPECT_EQ(db->numberOfObjects(), objects);

    AcDbDatabase copy(false, true);
    ASSERT_EQ(copy.readDxfText(
                  replaced({{"  0\nPOINT\n  5\n24\n",
                             "  0\nPOINT\n  5\n24\n102\n{ACAD_REACTORS\n330\nFFFFFFFFFFFFFFFF\n102\n}\n"}})),
              Acad::eOk);
    const uint64_t seed = copy.handseed().value();
    EXPECT_GT(seed, 1u);
    EXPECT_LT(seed, ~uint64_t(0));
    acdbHostApplicationServices()->setWorkingDatabase(&copy);
    const AcDbObjectId added = append(new AcDbPoint(AcGePoint3d(1, 2, 3)), &copy);
    EXPECT_EQ(added.handle().value(), seed);
    std::string again;
    ASSERT_EQ(copy.writeDxfText(again), Acad::eOk);
    AcDbDatabase reread(false, true);
    EXPECT_EQ(reread.readDxfText(again), Acad::eOk);
    acdbHostApplicationServices()->setWorkingDatabase(db.get());

    // The host's own format: a record or a seed of the last handle.
    std::string bytes;
    ASSERT_EQ(db->writeDwgBytes(bytes), Acad::eOk);
    AcDbDwgFiler header(AcDb::kFileFiler, db.get());
    header.writeAcDbHandle(AcDbHandle(db->handseed().value()));
    const std::string seedBytes = header.toBytes();
    std::string lastSeed = bytes;
    const size_t seedAt = lastSeed.find(seedBytes);
    ASSERT_NE(seedAt, std::string::npos);
    for (size_t i = 1; i < seedBytes.size(); ++i)
        lastSeed[seedAt + i] = '\xff';
    EXPECT_EQ(db->readDwgBytes(lastSeed), Acad::eDwgCorrupt);
    EXPECT_EQ(db->numberOfObjects(), objects);
}

} // namespace
} // namespace krs::test
