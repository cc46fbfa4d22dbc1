// The platform's per-user settings: nodes by section read and write the settings file, the core
// library's integer read sees the same file, and a file with broken lines is read as far as it is
// sound (the broken lines are passed over and kept).
#include "IKrObjects/IKrContext.h"
#include "KRSTypes/KrcoreServices.h"
#include "krcore_control.h"
#include "krs_win.h"
#include "platform_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>

namespace {

using krs::test::PlatformTest;

// These tests point the platform at a settings file in a temporary folder and check what settings
// nodes and krsGetProfileInt make of it. SetUp only names the file and removes leftovers;
// writeFile, or a node's first write, creates the folder. Some tests prepare raw text and read it
// through nodes, others write through nodes and inspect the bytes. Nodes fetched with node() are
// held until the fixture is destroyed, which is after TearDown has dropped the file and reset the
// platform.
class PlatformSettings : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The test name and process id keep tests that run side by side out of each other's
        // folders.
        m_folder =
            std::filesystem::path(::testing::TempDir()) /
            ("krs_settings_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        m_file = m_folder / "user" / "settings.ini";
        KrsSettings_SetFile(KrsWinToWindowsPath(m_file.string()).c_str());
    }
    void TearDown() override {
        // The redirection ends before the folder is deleted, so later calls do not refer to a
        // removed file.
        KrsSettings_SetFile(nullptr);
        std::filesystem::remove_all(m_folder);
        PlatformTest::TearDown();
    }
    // Binary mode keeps the line endings as given, and the temporary stream closes at the end of
    // the statement, so the text is on disk before any read.
    void writeFile(const std::string& text) {
        std::filesystem::create_directories(m_file.parent_path());
        std::ofstream(m_file, std::ios::binary) << text;
    }
    std::string fileText() const {
        std::ifstream in(m_file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A node of the section, released at the end of the test.
    IKrSettingsNode* node(const wchar_t* section) {
        IKrSettingsNode* n = krplatform::context()->GetSettingsNode(section);
        // Each call yields a reference of its own, even for a section asked for before, and each
        // is stored for release. Null is returned but not stored.
        if (n)
            m_nodes.emplace_back(n, [](IKrSettingsNode* p) { p->Release(); });
        return n;
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_file;
    // The deleter calls Release instead of delete, because the nodes are counted objects.
    std::vector<std::unique_ptr<IKrSettingsNode, void (*)(IKrSettingsNode*)>> m_nodes;
};

// Mixes sound entries with damaged ones: no equals sign, no key, values that are no integers or
// too large for 32 bits, and a section header without its closing bracket.
const char* const kBrokenFile = "[DIZEzovUded]\r\n"
                                "ShowScaleDialog=1\r\n"
                                "this line has no equals sign\r\n"
                                "=a value without key\r\n"
                                "Word = abc\r\n"
                                "Tail=12abc\r\n"
                                "Huge=99999999999\r\n"
                                "Hex=0x10\r\n"
                                "Negative= -7 \r\n"
                                "Empty=\r\n"
                                "[Gate\r\n"
                                "TransientGraphic = 1\r\n"
                                "[ZizeRive]\r\n"
                                "Verbose=2\r\n"
                                "BuildInOptions=\"0\"\r\n";

TEST_F(PlatformSettings, ABrokenFileIsReadAsFarAsItIsSound) {
    writeFile(kBrokenFile);
    // The default -99 occurs nowhere in the file, so it marks a value that was refused or missing.
    // A number must fill the whole value: 12abc gives the default and not 12, while 0x10 gives 16.
    // Blanks and quotes around a number are dropped, names match in any case, and "[Gate" still
    // opens its section.
    const struct {
        const wchar_t* section;
        const wchar_t* key;
        int32_t expected;
    } rows[] = {
        {L"DIZEzovUded", L"ShowScaleDialog", 1},
        {L"dizezovuded", L"SHOWSCALEDIALOG", 1},
        {L"DIZEzovUded", L"Word", -99},
        {L"DIZEzovUded", L"Tail", -99},
        {L"DIZEzovUded", L"Huge", -99},
        {L"DIZEzovUded", L"Hex", 16},
        {L"DIZEzovUded", L"Negative", -7},
        {L"DIZEzovUded", L"Empty", -99},
        {L"DIZEzovUded", L"Missing", -99},
        {L"Gate", L"TransientGraphic", 1},
        {L"ZizeRive", L"Verbose", 2},
        {L"ZizeRive", L"BuildInOptions", 0},
        {L"NoSuchSection", L"Verbose", -99},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(std::wstring(row.section) + L"/" + row.key));
        EXPECT_EQ(node(row.section)->GetInt(row.key, -99), row.expected);
        EXPECT_EQ(krsGetProfileInt(row.section, row.key, -99, 0), row.expected);
    }
}

TEST_F(PlatformSettings, AMissingFileGivesTheDefaults) {
    EXPECT_EQ(node(L"DIZEzovUded")->GetInt(L"ShowScaleDialog", 5), 5);
    EXPECT_EQ(krsGetProfileInt(L"Gate", L"TransientGraphic", 0, 0), 0);
    // Starts with a text to show that a failed read empties the string and does not leave the old
    // content.
    KrsStringW text = L"old";
    EXPECT_EQ(node(L"Gate")->GetString(L"Name", &text), S_FALSE);
    EXPECT_STREQ(text, L"");
}

TEST_F(PlatformSettings, WritesReachTheFileAndKeepEveryOtherLine) {
    writeFile(kBrokenFile);
    IKrSettingsNode* section = node(L"DIZEzovUded");
    EXPECT_EQ(section->SetInt(L"ShowScaleDialog", 0), S_OK);
    EXPECT_EQ(section->SetString(L"Greeting", L"Здравствуйте"), S_OK);
    EXPECT_EQ(node(L"New section")->SetInt(L"Value", -3), S_OK);
    // The default 9 differs from the 0 just written and from the 1 in the original file, so only a
    // read of the new value passes.
    EXPECT_EQ(krsGetProfileInt(L"DIZEzovUded", L"ShowScaleDialog", 9, 0), 0);
    EXPECT_EQ(node(L"New section")->GetInt(L"Value", 0), -3);
    KrsStringW text;
    EXPECT_EQ(node(L"dizezovuded")->GetString(L"Greeting", &text), S_OK);
    EXPECT_STREQ(text, L"Здравствуйте");
    const std::string written = fileText();
    EXPECT_NE(written.find("this line has no equals sign"), std::string::npos);
    // The unclosed header is kept byte for byte, not repaired, even though it is read as a
    // section.
    EXPECT_NE(written.find("[Gate\r\n"), std::string::npos);
    // A null text removes the key, so the next read answers S_FALSE; an empty value that is
    // present answers S_OK.
    EXPECT_EQ(section->SetString(L"Greeting", nullptr), S_OK); // removes the key
    EXPECT_EQ(section->GetString(L"Greeting", &text), S_FALSE);
}

TEST_F(PlatformSettings, AFirstWriteMakesTheUsersSettingsFolder) {
    // The write below proves something only if the folder does not exist yet.
    ASSERT_FALSE(std::filesystem::exists(m_file.parent_path()));
    EXPECT_EQ(node(L"PlatformSample")->SetString(L"Greeting", L"Hi"), S_OK);
    EXPECT_TRUE(std::filesystem::exists(m_file));
}

TEST_F(PlatformSettings, AnEmptyValueIsThereButNoInteger) {
    // Plain line feeds without carriage returns are read as well.
    writeFile("[S]\nEmpty=\n");
    KrsStringW text = L"old";
    EXPECT_EQ(node(L"S")->GetString(L"Empty", &text), S_OK);
    EXPECT_STREQ(text, L"");
    EXPECT_EQ(node(L"S")->GetInt(L"Empty", 4), 4);
}

TEST_F(PlatformSettings, ValuesThatWouldBreakTheFileAreRefused) {
    IKrSettingsNode* section = node(L"S");
    // A line break would split one value over two lines, and an equals sign in a key would make it
    // unclear where the key ends. Both give E_FAIL, a null key E_INVALIDARG.
    EXPECT_EQ(section->SetString(L"Key", L"two\nlines"), E_FAIL);
    EXPECT_EQ(section->SetString(L"a=b", L"x"), E_FAIL);
    EXPECT_EQ(section->SetString(nullptr, L"x"), E_INVALIDARG);
    EXPECT_EQ(section->GetInt(L"Key", 1), 1);
}

TEST_F(PlatformSettings, NodesAreCountedAndASectionIsNeeded) {
    EXPECT_EQ(krplatform::context()->GetSettingsNode(nullptr), nullptr);
    EXPECT_EQ(krplatform::context()->GetSettingsNode(L""), nullptr);
    // Fetched directly and not through node(), which would release it once more. The node arrives
    // with one reference, so AddRef gives 2 and two releases reach 0.
    IKrSettingsNode* n = krplatform::context()->GetSettingsNode(L"S");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->AddRef(), 2u);
    EXPECT_EQ(n->Release(), 1u);
    EXPECT_EQ(n->Release(), 0u);
}

TEST_F(PlatformSettings, NodeCallsAreJournaled) {
    writeFile(kBrokenFile);
    node(L"DIZEzovUded")->GetInt(L"ShowScaleDialog", 0);
    EXPECT_JOURNAL(platformJournal(),
                   {"GetSettingsNode(DIZEzovUded)", "settings(DIZEzovUded).GetInt(ShowScaleDialog, 0) = 1"});
}

} // namespace
