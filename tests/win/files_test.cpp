// Files by their Windows names, and the debugger's output.
#include "krs_win.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

namespace {

TEST(Files, AttributesAndDeletionByWindowsName) {
    const auto folder =
        std::filesystem::path(::testing::TempDir()) / ("krs_win_files_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto file = folder / "marker.dat";
    std::ofstream(file) << "x";
    const std::wstring fileName = KrsWinToWindowsPath(file.string());
    const std::wstring folderName = KrsWinToWindowsPath(folder.string());

    EXPECT_EQ(GetFileAttributesW(fileName.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW(folderName.c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(DeleteFileW(folderName.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    EXPECT_TRUE(DeleteFileW(fileName.c_str()));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(GetFileAttributesW(fileName.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileW(fileName.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(GetFileAttributesW(nullptr), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(DeleteFileW(L""));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    std::filesystem::remove_all(folder);
}

TEST(DebugOutput, KeepsEveryTextInOrder) {
    KrsWinClearDebugOutput();
    OutputDebugStringW(L"wide\n");
    OutputDebugStringA("narrow ü\n");
    OutputDebugStringW(nullptr);
    EXPECT_EQ(KrsWinDebugOutput(), (std::vector<std::wstring>{L"wide\n", L"narrow ü\n", L""}));
    KrsWinClearDebugOutput();
    EXPECT_TRUE(KrsWinDebugOutput().empty());
}

} // namespace
