// Files by their Windows names, and the debugger's output.
#include "krs_win.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

TEST(Files, AttributesAndDeletionByWindowsName) {
    // The process id keeps runs at the same time apart; the removal below clears what an earlier
    // run with the same id may have left.
    const auto folder =
        std::filesystem::path(::testing::TempDir()) / ("krs_win_files_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto file = folder / "marker.dat";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is examined.
    std::ofstream(file) << "x";
    const std::wstring fileName = KrsWinToWindowsPath(file.string());
    const std::wstring folderName = KrsWinToWindowsPath(folder.string());

    EXPECT_EQ(GetFileAttributesW(fileName.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW(folderName.c_str()), FILE_ATTRIBUTE_DIRECTORY);
    // DeleteFileW refuses a folder, and with access denied rather than not found.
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

TEST(Files, FindFirstAndNextByPattern) {
    const auto folder =
        std::filesystem::path(::testing::TempDir()) / ("krs_win_find_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // A folder whose name fits the pattern, since the search must return folders as well as files.
    std::filesystem::create_directories(folder / "Sub.pat");
    for (const char* name : {"b.PAT", "a.pat", "c.lin", "ab.pat.bak"})
        std::ofstream(folder / name) << "12345";
    const std::wstring base = KrsWinToWindowsPath(folder.string()) + L"\\";
    // Matching ignores case, and names come back in character code order, capitals first. "*.pat"
    // must reach the end of the name, so "ab.pat.bak" is left out; "?" stands for one character,
    // which excludes "Sub.pat". "*" does not return the "." and ".." entries.
    const struct {
        const wchar_t* pattern;
        std::vector<std::wstring> names;
    } cases[] = {
        {L"*.pat", {L"Sub.pat", L"a.pat", L"b.PAT"}},
        {L"?.PAT", {L"a.pat", L"b.PAT"}},
        {L"*", {L"Sub.pat", L"a.pat", L"ab.pat.bak", L"b.PAT", L"c.lin"}},
        {L"c.lin", {L"c.lin"}},
        {L"*.shx", {}},
    };
    for (const auto& c : cases) {
        // Narrows character by character, which is enough because the patterns are plain ASCII.
        SCOPED_TRACE(std::string(c.pattern, c.pattern + std::wcslen(c.pattern)));
        WIN32_FIND_DATAW data{};
        std::vector<std::wstring> names;
        HANDLE search = FindFirstFileW((base + c.pattern).c_str(), &data);
        if (search == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
        } else {
            // FindFirstFileW has already filled in the first match, so the data is used before
            // FindNextFileW overwrites it.
            do {
                names.emplace_back(data.cFileName);
                if (names.back() == L"Sub.pat")
                    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
                else
                    EXPECT_EQ(data.nFileSizeLow, 5u);
            } while (FindNextFileW(search, &data));
            // Read before FindClose, which could change the last error.
            EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
            EXPECT_TRUE(FindClose(search));
        }
        EXPECT_EQ(names, c.names);
    }
    WIN32_FIND_DATAW data{};
    // A missing folder gives ERROR_PATH_NOT_FOUND, while an existing folder without a match gives
    // ERROR_FILE_NOT_FOUND, as for "*.shx" above.
    EXPECT_EQ(FindFirstFileW((base + L"missing\\*.pat").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    std::filesystem::remove_all(folder);
}

TEST(DebugOutput, KeepsEveryTextInOrder) {
    // The kept output outlives a single call, so it is emptied first to leave out texts written
    // earlier in the process.
    KrsWinClearDebugOutput();
    OutputDebugStringW(L"wide\n");
    OutputDebugStringA("narrow ü\n");
    OutputDebugStringW(nullptr);
    // Narrow text comes back widened, and a null text still counts as an entry, an empty one.
    EXPECT_EQ(KrsWinDebugOutput(), (std::vector<std::wstring>{L"wide\n", L"narrow ü\n", L""}));
    KrsWinClearDebugOutput();
    EXPECT_TRUE(KrsWinDebugOutput().empty());
}

} // namespace
