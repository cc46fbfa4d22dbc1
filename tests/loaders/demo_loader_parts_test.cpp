// DemoLoader's parts: the folders it finds from its own path and its settings file, and the bytes of
// the application descriptor it starts its application with.
#include "DemoAppDescriptor.h"
#include "DemoLoaderPaths.h"

#include "krs_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Checks how the demo loader derives its folders from its module path and settings file, and how
// it fills the application descriptor byte by byte. The fixture gives each test a temporary root
// with a bin folder, where the settings file is written and then read back through Windows-style
// paths. The remaining tests work on literal paths and on descriptors in memory and need no files.
class DemoLoaderPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a literal.
        char pattern[] = "/tmp/krs_demo_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directory(root_ + "/bin");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::wstring windows(const std::string& path) const { return KrsWinToWindowsPath(root_ + path); }
    void writeSettings(const std::string& text) const {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the paths are computed.
        std::ofstream(root_ + "/bin/DemoLoader.ini") << text;
    }

    std::string root_;
};
using DemoLoaderPathsOfModule = DemoLoaderPathsTest;

TEST_F(DemoLoaderPathsOfModule, TheSettingsFileNamesThePlatformFolder) {
    struct Row {
        const char* settings; // null: no settings file
        std::wstring loader;
    };
    // A missing file, an empty Path or a Path in another section falls back to the module's own
    // folder. A value beginning with a dot is appended to that folder without being normalised,
    // any other is taken as it stands, and section and key match in either case.
    const Row rows[] = {
        {nullptr, windows("/bin") + L"\\KrsAcLoader.arx"},
        {"[Core]\nPath=\n", windows("/bin") + L"\\KrsAcLoader.arx"},
        {"[Other]\nPath=D:\\Elsewhere\n", windows("/bin") + L"\\KrsAcLoader.arx"},
        {"[Core]\nPath=.\\platform\n", windows("/bin") + L"\\.\\platform\\KrsAcLoader.arx"},
        {"[Core]\nPath=..\\platform\n", windows("/bin") + L"\\..\\platform\\KrsAcLoader.arx"},
        {"[core]\npath=D:\\Platform\n", L"D:\\Platform\\KrsAcLoader.arx"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.settings ? row.settings : "(no settings file)");
        // Removes what the previous row wrote; a row with null settings needs the file to be
        // absent.
        std::filesystem::remove(root_ + "/bin/DemoLoader.ini");
        if (row.settings)
            writeSettings(row.settings);
        const DemoLoaderPaths paths = demoLoaderPaths(windows("/bin/DemoLoader.arx"));
        EXPECT_EQ(KrsWinToUtf8(paths.platformLoader), KrsWinToUtf8(row.loader));
        EXPECT_EQ(KrsWinToUtf8(paths.moduleFolder), KrsWinToUtf8(windows("/bin")));
        // The root is the parent of the module's folder, and like the two other paths here it does
        // not depend on what the settings say.
        EXPECT_EQ(KrsWinToUtf8(paths.rootFolder), KrsWinToUtf8(windows("")));
        EXPECT_EQ(KrsWinToUtf8(paths.settingsFile), KrsWinToUtf8(windows("/bin/DemoLoader.ini")));
    }
}

TEST(DemoLoaderPathsOfName, AModulePathWithoutFolderOrExtensionGivesNoPaths) {
    // In the third path the dot belongs to the folder x.y, so it must not be taken for the start
    // of a file extension.
    for (const wchar_t* path : {L"DemoLoader.arx", L"C:\\x\\DemoLoader", L"C:\\x.y\\DemoLoader", L""}) {
        SCOPED_TRACE(KrsWinToUtf8(path));
        const DemoLoaderPaths paths = demoLoaderPaths(path);
        EXPECT_TRUE(paths.platformLoader.empty());
        EXPECT_TRUE(paths.moduleFolder.empty());
    }
}

TEST(DemoLoaderPathsOfName, PlatformFolderRules) {
    EXPECT_EQ(demoPlatformFolder(L"C:\\P\\bin", L""), L"C:\\P\\bin");
    EXPECT_EQ(demoPlatformFolder(L"C:\\P\\bin", L".x"), L"C:\\P\\bin\\.x") << "the dot stays in the path";
    EXPECT_EQ(demoPlatformFolder(L"C:\\P\\bin", L"E:\\Q"), L"E:\\Q");
}

// The descriptor as bytes: texts as UTF-16 code units at their offsets, -1 at 2832, zero elsewhere.
TEST(DemoAppDescriptorBytes, HoldTheTextsAtTheirOffsetsAndZerosElsewhere) {
    KrsAppDescriptor descriptor;
    // Filling with 0xCD first exposes a byte that demoFillDescriptor leaves unwritten, since the
    // comparison expects zero there.
    std::memset(&descriptor, 0xCD, sizeof descriptor);
    demoFillDescriptor(descriptor, L"C:\\Demo");
    const auto* bytes = reinterpret_cast<const uint8_t*>(&descriptor);
    // Fatal on purpose: the loop below reads 2852 bytes through a raw pointer and must not run
    // past the descriptor.
    ASSERT_EQ(sizeof descriptor, 2852u);

    std::vector<uint8_t> expected(2852, 0);
    // Writes only the low byte of each unit; the high one stays zero from the vector. "1.0" at
    // 1568 thus sets bytes 1568, 1570 and 1572.
    auto put = [&](size_t offset, const char* text) {
        for (size_t i = 0; text[i]; ++i)
            expected[offset + 2 * i] = static_cast<uint8_t>(text[i]); // little-endian UTF-16, ASCII
    };
    put(328, "Demo Application");
    put(728, "Demo Company");
    put(1128, "Platform Demo");
    put(1568, "1.0");
    put(2108, "C:\\Demo");
    for (size_t i = 2832; i < 2840; ++i)
        expected[i] = 0xFF;
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(bytes[i], expected[i]) << "byte " << i;
}

TEST(DemoAppDescriptorBytes, AFolderTooLongIsCutWithItsTerminator) {
    KrsAppDescriptor descriptor;
    std::wstring folder(400, L'x');
    // One wide character becomes two units: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give
    // 0xD800 + 0x3D = 0xD83D and whose lower ten give 0xDC00 + 0x200 = 0xDE00. The 400 characters
    // therefore make 401 units.
    folder[1] = L'\x1F600'; // beyond U+FFFF: a surrogate pair
    demoFillDescriptor(descriptor, folder);
    EXPECT_EQ(descriptor.folder[0], u'x');
    EXPECT_EQ(descriptor.folder[1], char16_t(0xD83D));
    EXPECT_EQ(descriptor.folder[2], char16_t(0xDE00));
    EXPECT_EQ(descriptor.folder[360], u'x');
    EXPECT_EQ(descriptor.folder[361], 0) << "362 units: 361 of text and the terminator";
    // The folder begins at byte 2108 and its 362 units take 724 bytes, ending at 2832 where the -1
    // starts; a longer copy would overwrite it.
    EXPECT_EQ(descriptor.last, -1);
}

TEST(DemoAppDescriptorBytes, TheApplicationsGuid) {
    wchar_t text[40] = {};
    ASSERT_GT(StringFromGUID2(kDemoApplicationId, text, 40), 0);
    EXPECT_EQ(KrsWinToUtf8(text), "{54859931-AB9C-49E6-A16C-8AAA46D92DA9}");
}

} // namespace
