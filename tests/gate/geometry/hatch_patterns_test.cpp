// The host's hatch patterns: pattern file texts with odd lines read as the scan reads them, the
// standard pattern file by the drawing's units, and the pattern files on the support path.
#include "geometry/KrsHatchPatterns.h"

#include "geometry_fixture.h"

#include "automation.h"
#include "krs_win.h"
#include "oleauto_string.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace krs::test {
namespace {

// Checks how hatch pattern names are gathered, at two levels. The scan tests hand pattern text
// straight to krsScanPatternNames. The fixture tests write pattern files into a scratch folder
// tree, point the host's support path at it and call krsGetHatchPatterns, with 1 for the standard
// file chosen by MEASUREMENT and 0 for the other pattern files on the path. Files and support path
// have to be in place before that call. Results are turned into plain string vectors, so order,
// duplicates and empty names all count in the comparison.
std::vector<std::wstring> namesOf(const KrsArray<KrsStringW>& names) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < names.GetSize(); ++i)
        texts.emplace_back(static_cast<const wchar_t*>(names[i]));
    return texts;
}

// Starts from an empty list and passes the text's length with its data, so the result holds what
// this one text gave and an empty text is a valid input.
std::vector<std::wstring> scanned(const std::string& text) {
    KrsArray<KrsStringW> names;
    krsScanPatternNames(text.data(), text.size(), &names);
    return namesOf(names);
}

TEST(HatchPatternScan, ReadsPatternFileTextsAsTheScanDoes) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::wstring> names;
    };
    // A header needs its star in the first column: the star after ";;" and the indented "*B" give
    // no name. In "*\n*,empty name\n" the bare star adds nothing, while the star followed by a
    // comma adds one empty name, hence a list with one empty string. In the last row six bytes
    // become three characters.
    const std::vector<Case> cases{
        {"two headers with descriptions",
         "*ANSI31, ANSI Iron\n45, 0,0, 0,3.175\n*SOLID, Solid fill\n45\n",
         {L"ANSI31", L"SOLID"}},
        {"a star inside a description is no header",
         "*ANSI31, Iron *and* brick\n45, 0,0, 0,3.175\n",
         {L"ANSI31"}},
        {"leading blanks are stripped", "* BRICK, Brick\n0, 0,0, 0,1\n", {L"BRICK"}},
        {"a header without description ends with its line",
         "*PLAIN\n0, 0,0, 0,1\n*NEXT, Next one\n",
         {L"PLAIN", L"NEXT"}},
        {"line ends in Windows form",
         "*ANSI31, Iron\r\n45, 0,0, 0,3\r\n*PLAIN\r\n0, 0,0, 0,1\r\n",
         {L"ANSI31", L"PLAIN"}},
        {"comments and blank lines", ";; *COMMENT, not a header\n\n*A,a\n  *B, indented\n", {L"A"}},
        {"a last header without line end or description", "*A,a\n*LAST", {L"A", L"LAST"}},
        {"a lone star gives nothing", "*\n*,empty name\n", {L""}},
        {"an empty file", "", {}},
        {"UTF-8 text (the ANSI code page here)",
         "*\xD0\x9A\xD0\x98\xD0\xA0, brick\n",
         {L"\u041A\u0418\u0420"}},
    };
    for (const Case& c : cases) {
        // The rows share one EXPECT, so the trace is what tells which text failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scanned(c.text), c.names);
    }
}

TEST(HatchPatternScan, AppendsToWhatTheListHolds) {
    KrsArray<KrsStringW> names;
    // The entry put in beforehand has to survive: the scan adds behind it and must not clear the
    // list.
    names.Add(KrsStringW(L"FIRST"));
    const std::string text = "*SECOND, s\n";
    krsScanPatternNames(text.data(), text.size(), &names);
    EXPECT_EQ(namesOf(names), (std::vector<std::wstring>{L"FIRST", L"SECOND"}));
}

class HatchPatterns : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        // The run's seed and the fixture's address go into the name to keep the folders of
        // different fixtures apart.
        folder = std::filesystem::temp_directory_path() /
                 ("krs_hatch_patterns_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(folder / "one");
        std::filesystem::create_directories(folder / "two");
    }
    void TearDown() override {
        // With an error code the removal does not throw, so the base teardown still runs when a
        // file cannot be deleted.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        GeometryTest::TearDown();
    }
    void write(const std::filesystem::path& file, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the host reads it. Binary mode keeps the line ends exactly as given.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::wstring windows(const std::filesystem::path& path) {
        return KrsWinToWindowsPath(path.string());
    }
    // Walks from the application through its preferences to the file settings. An ASSERT here
    // leaves just this helper, not the calling test. The dispatch pointer comes without an added
    // reference and is therefore not released, unlike the three interfaces fetched from it.
    static void setSupportPath(const std::wstring& path) {
        IDispatch* dispatch = AcadGetIDispatch(false);
        ASSERT_TRUE(dispatch);
        IAcadApplication* app = nullptr;
        ASSERT_EQ(dispatch->QueryInterface(IID_IAcadApplication, reinterpret_cast<void**>(&app)), S_OK);
        IAcadPreferences* preferences = nullptr;
        ASSERT_EQ(app->get_Preferences(&preferences), S_OK);
        IAcadPreferencesFiles* files = nullptr;
        ASSERT_EQ(preferences->get_Files(&files), S_OK);
        // The string stays the caller's after the put call, so it is freed here.
        BSTR text = SysAllocString(path.c_str());
        EXPECT_EQ(files->put_SupportPath(text), S_OK);
        SysFreeString(text);
        files->Release();
        preferences->Release();
        app->Release();
    }
    // 1 stands for metric and 0 for inch drawings; the value travels as a short in the result
    // buffer.
    static void setMeasurement(short value) {
        resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = value;
        ASSERT_EQ(acedSetVar(L"MEASUREMENT", &rb), RTNORM);
    }

    std::filesystem::path folder;
};

TEST_F(HatchPatterns, StandardFileFollowsTheDrawingUnits) {
    write(folder / "one" / "acadiso.pat", "*ISO1, metric\n*ISO2, metric\n");
    write(folder / "two" / "acad.pat", "*IMPERIAL, inch\n");
    // Both folders are on the path in both rounds, so MEASUREMENT alone decides which file is
    // read: 1 gives the names of acadiso.pat, 0 those of acad.pat.
    setSupportPath(windows(folder / "one") + L";" + windows(folder / "two"));
    for (const auto& [measurement, expected] : std::vector<std::pair<short, std::vector<std::wstring>>>{
             {1, {L"ISO1", L"ISO2"}}, {0, {L"IMPERIAL"}}}) {
        SCOPED_TRACE(measurement);
        setMeasurement(measurement);
        // A new list for each round, because names are appended and the first round's would
        // otherwise remain.
        KrsArray<KrsStringW> names;
        EXPECT_EQ(krsGetHatchPatterns(1, &names), S_OK);
        EXPECT_EQ(namesOf(names), expected);
    }
}

TEST_F(HatchPatterns, MissingStandardFileOrDrawingFails) {
    // The folder exists but holds no acadiso.pat, so the search for the metric file fails and the
    // list stays empty.
    setSupportPath(windows(folder / "one"));
    setMeasurement(1);
    KrsArray<KrsStringW> names;
    EXPECT_EQ(krsGetHatchPatterns(1, &names), E_FAIL);
    EXPECT_TRUE(reported(L"RETERRIF marco, expr: Acad::eOk != acdbHostApplicationServices()->findFile("));
    EXPECT_EQ(names.GetSize(), 0);

    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(krsGetHatchPatterns(2, &names), E_FAIL);
    EXPECT_TRUE(reported(L"RETERRIF marco, expr: !pDb "));
    // The working database is put back before the fixture's teardown.
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
}

TEST_F(HatchPatterns, SupportPathListsOtherPatternFiles) {
    write(folder / "one" / "mypat.pat", "*A,a\n");
    write(folder / "one" / "acad.pat", "*A,a\n");
    write(folder / "one" / "notes.txt", "");
    write(folder / "two" / "ACADISO.PAT", "*A,a\n");
    write(folder / "two" / "mypat.pat", "*A,a\n");
    write(folder / "two" / "zigzag.pat", "*A,a\n");
    // One folder written with a closing backslash, one without, an empty entry and a missing folder.
    setSupportPath(windows(folder / "one") + L"\\;;" + windows(folder / "two") + L";" +
                   windows(folder / "none"));
    KrsArray<KrsStringW> names;
    EXPECT_EQ(krsGetHatchPatterns(0, &names), S_OK);
    // Names come without extension, in the order of the path's folders, and a name found in two
    // folders is listed twice. Both standard files are left out whatever their case, and notes.txt
    // is no pattern file.
    EXPECT_EQ(namesOf(names), (std::vector<std::wstring>{L"mypat", L"mypat", L"zigzag"}));
}

} // namespace
} // namespace krs::test
