// Linetype files loaded into a drawing, and files found by name with the hints of their kinds.
#include "db_fixture.h"

#include "krs_win.h"

#include <filesystem>
#include <fstream>

namespace krs::test {
namespace {

// Gives each test a small linetype file in a folder of its own, which the file search test also
// fills with other kinds of files.
class LinetypeFiles : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        folder = std::filesystem::path(::testing::TempDir()) / "host_linetype_files";
        std::filesystem::create_directories(folder);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a test loads it.
        std::ofstream(folder / "test.lin")
            << ";; comment\n"
               "*DASHED,Dashed __ __\nA,0.5,-0.25\n"
               "*GAS,Gas ---GAS---\nA,0.5,-0.2,[\"GAS\",STANDARD,S=0.1],-0.25\n"
               "*DOTS,Dots . . .\nA,0,-0.25\n";
        file = KrsWinToWindowsPath((folder / "test.lin").string());
    }
    // Puts a linetype into one string, its description and then its dash lengths, so that a single
    // comparison checks both.
    std::wstring dashesOf(const wchar_t* name) {
        Opened<AcDbLinetypeTable> table(db->linetypeTableId(), AcDb::kForRead);
        AcDbObjectId id;
        // Returning here keeps a null id from being opened as a record.
        if (table->getAt(name, id) != Acad::eOk)
            return L"missing";
        Opened<AcDbLinetypeTableRecord> record(id, AcDb::kForRead);
        std::wstring text = record->comments();
        // to_wstring writes six decimals and five characters are kept: 0.5 becomes 0.500, while
        // -0.25 becomes -0.25 since the sign takes a place.
        for (int i = 0; i < record->numDashes(); ++i)
            text += L" " + std::to_wstring(record->dashLengthAt(i)).substr(0, 5);
        return text;
    }
    std::filesystem::path folder;
    std::wstring file;
};

TEST_F(LinetypeFiles, LoadsOneOrAllAndRefusesWhatIsNotThere) {
    // The name is matched without regard to case: dashed finds *DASHED in the file.
    EXPECT_EQ(db->loadLineTypeFile(L"dashed", file.c_str()), Acad::eOk);
    EXPECT_EQ(dashesOf(L"DASHED"), L"Dashed __ __ 0.500 -0.25");
    EXPECT_EQ(db->loadLineTypeFile(L"DASHED", file.c_str()), Acad::eDuplicateRecordName);
    EXPECT_EQ(db->loadLineTypeFile(L"NOSUCH", file.c_str()), Acad::eUndefinedLineType);
    // DASHED is already in the drawing by now, yet the missing file is what gets reported.
    EXPECT_EQ(db->loadLineTypeFile(L"DASHED", L"missing.lin"), Acad::eFileNotFound);
    // The star loads every linetype of the file, and DASHED being there already does not make it
    // fail as it did when asked for by name.
    EXPECT_EQ(db->loadLineTypeFile(L"*", file.c_str()), Acad::eOk);
    // The text of a complex linetype is left out; its dashes stay.
    EXPECT_EQ(dashesOf(L"GAS"), L"Gas ---GAS--- 0.500 -0.20 -0.25");
    EXPECT_EQ(dashesOf(L"DOTS"), L"Dots . . . 0.000 -0.25");
}

TEST_F(LinetypeFiles, FindFileTriesTheKindsExtensionAndTheDrawingsFolder) {
    std::ofstream(folder / "hatches.pat") << "*SOLIDISH\n";
    // An empty file is enough, because the search looks for the file and does not read a shape
    // from it.
    std::ofstream(folder / "shapes.shx") << "";
    // Saving gives the drawing a folder, which the searches below depend on to find files named
    // without a path.
    ASSERT_EQ(db->saveAs(KrsWinToWindowsPath((folder / "drawing.dwg").string()).c_str()), Acad::eOk);
    ACHAR found[512];
    using S = AcDbHostApplicationServices;
    // The name hatches appears with two hints: the pattern hint supplies .pat, while the default
    // hint adds no extension that fits and finds nothing.
    const struct {
        const wchar_t* name;
        S::FindFileHint hint;
        Acad::ErrorStatus status;
        const char* file;
    } cases[] = {
        {L"hatches", S::kPatternFile, Acad::eOk, "hatches.pat"},
        {L"shapes", S::kCompiledShapeFile, Acad::eOk, "shapes.shx"},
        {L"hatches", S::kDefault, Acad::eFileNotFound, nullptr},
        {L"test.lin", S::kDefault, Acad::eOk, "test.lin"},
        {L"nothing.pat", S::kPatternFile, Acad::eFileNotFound, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        EXPECT_EQ(acdbHostApplicationServices()->findFile(found, 512, c.name, db.get(), c.hint), c.status);
        // A null file marks a case expected to fail, where the buffer is not looked at.
        if (c.file) {
            EXPECT_EQ(std::wstring(found), KrsWinToWindowsPath((folder / c.file).string()));
        }
    }
    // Five characters cannot hold even the bare name test.lin, let alone the full path, so the
    // call fails instead of cutting the result short.
    EXPECT_EQ(acdbHostApplicationServices()->findFile(found, 5, L"test.lin", db.get()),
              Acad::eBufferTooSmall);
    EXPECT_EQ(acdbHostApplicationServices()->findFile(found, 512, L"", db.get()), Acad::eInvalidInput);
}

} // namespace
} // namespace krs::test
