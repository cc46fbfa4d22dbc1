// Version information of module files (the [version] section of their resources), file times, and
// the module services a loader uses: the kernel's SetDllDirectoryW, the host's executable name, the
// rich-edit controls.
#include "krs_win.h"
#include "mfc_extension.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A copy of a small module in a folder of its own, with the resource file a test writes.
class VersionInformation : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char folderTemplate[] = "/tmp/krs_version_XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder_ = folderTemplate;
        const std::string original = KrsWinToPosixPath(KrsWinResolveModule(L"TestOrdinals.dll"));
        ASSERT_FALSE(original.empty());
        // The copy gets the .so name while the tests ask for VerProbe.dll, so each query also
        // depends on the module lookup mapping one to the other.
        fs::copy_file(original, folder_ / "VerProbe.so");
    }
    void TearDown() override { fs::remove_all(folder_); }
    void writeResources(const std::string& text) const {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a query reads it. Opening truncates, so a second call replaces the earlier
        // resources.
        std::ofstream(folder_ / "VerProbe.resources") << text;
    }
    std::wstring path(const char* name = "VerProbe.dll") const {
        return KrsWinToWindowsPath((folder_ / name).string());
    }

    // The fixed part of the module's version information, or false.
    bool fixedInfo(VS_FIXEDFILEINFO& info) const {
        // Starting from 1 shows that the call itself writes the 0 expected below.
        DWORD handle = 1;
        const DWORD size = GetFileVersionInfoSizeW(path().c_str(), &handle);
        EXPECT_EQ(handle, 0u);
        if (size == 0)
            return false;
        std::vector<BYTE> block(size);
        // VerQueryValueW points this into block, which dies with the function, so the structure is
        // copied out to info.
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (!GetFileVersionInfoW(path().c_str(), 0, size, block.data()) ||
            !VerQueryValueW(block.data(), L"\\", reinterpret_cast<LPVOID*>(&fixed), &length))
            return false;
        EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
        info = *fixed;
        return true;
    }

    fs::path folder_;
};

TEST_F(VersionInformation, TheFixedPartComesFromTheVersionSection) {
    writeResources(
        "[strings]\n1 = \"one\"\n[version]\nFileVersion = 1, 2, 3, 4\nProductVersion = 5, 6, 0, 65535\n"
        "FileDate = 2013, 4, 30, 12, 30, 15\n");
    VS_FIXEDFILEINFO info{};
    ASSERT_TRUE(fixedInfo(info));
    EXPECT_EQ(info.dwSignature, VS_FFI_SIGNATURE);
    // Each half packs two numbers, the first in the upper 16 bits: 1, 2 gives 0x00010002 and 3, 4
    // gives 0x00030004. In the product version 65535 fills its 16 bits completely, the largest
    // value a part can have.
    EXPECT_EQ(info.dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(info.dwFileVersionLS, 0x00030004u);
    EXPECT_EQ(info.dwProductVersionMS, 0x00050006u);
    EXPECT_EQ(info.dwProductVersionLS, 0x0000FFFFu);
    // FILETIME starts with its low half, so the LS field comes first here although the structure
    // names MS before it.
    const FILETIME date{info.dwFileDateLS, info.dwFileDateMS};
    SYSTEMTIME time{};
    ASSERT_TRUE(FileTimeToSystemTime(&date, &time));
    EXPECT_EQ(time.wYear, 2013);
    EXPECT_EQ(time.wMonth, 4);
    EXPECT_EQ(time.wDay, 30);
    EXPECT_EQ(time.wHour, 12);
    EXPECT_EQ(time.wMinute, 30);
    EXPECT_EQ(time.wSecond, 15);
}

TEST_F(VersionInformation, WithoutTheSectionOrTheFileThereIsNone) {
    VS_FIXEDFILEINFO info{};
    EXPECT_FALSE(fixedInfo(info)) << "no resource file";
    // fixedInfo returns as soon as the size is 0, so this is still the error of
    // GetFileVersionInfoSizeW.
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    writeResources("[strings]\n1 = \"one\"\n");
    EXPECT_FALSE(fixedInfo(info)) << "no version section";
    DWORD handle = 0;
    EXPECT_EQ(GetFileVersionInfoSizeW(path("Missing.dll").c_str(), &handle), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileVersionInfoSizeW(nullptr, &handle), 0u);
}

TEST_F(VersionInformation, LinesThatCannotBeReadAreSkipped) {
    // Each line fails for its own reason: three numbers in place of four, 70000 above the 16-bit
    // limit of 65535, 30 February, and a key that is not known. A bad line leaves its fields at
    // zero, and the query still succeeds because the section exists.
    writeResources(
        "[version]\nFileVersion = 1, 2, 3\nProductVersion = 1, 2, 3, 70000\nFileDate = 2013, 2, 30\n"
        "Colour = 1\n");
    VS_FIXEDFILEINFO info{};
    ASSERT_TRUE(fixedInfo(info)) << "the section is there";
    EXPECT_EQ(info.dwFileVersionMS, 0u);
    EXPECT_EQ(info.dwProductVersionLS, 0u);
    EXPECT_EQ(info.dwFileDateMS, 0u);
}

TEST_F(VersionInformation, OnlyTheRootSubBlockAndABlockOfItsOwn) {
    writeResources("[version]\nFileVersion = 1, 0, 0, 0\n");
    std::vector<BYTE> block(GetFileVersionInfoSizeW(path().c_str(), nullptr));
    ASSERT_FALSE(block.empty());
    // Four bytes cannot hold the block, so the call fails and writes no partial version. The next
    // call passes the size that was asked for.
    EXPECT_FALSE(GetFileVersionInfoW(path().c_str(), 0, 4, block.data())) << "too small";
    ASSERT_TRUE(GetFileVersionInfoW(path().c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
    LPVOID value = nullptr;
    EXPECT_FALSE(VerQueryValueW(block.data(), L"\\StringFileInfo", &value, nullptr));
    // A buffer that GetFileVersionInfoW did not fill is refused even for the root path.
    const BYTE other[64] = {};
    EXPECT_FALSE(VerQueryValueW(other, L"\\", &value, nullptr));
}

TEST(FileTimes, CalendarRoundTrip) {
    // The third field is the weekday and the fourth the day, so 2000, 2, 2, 29 is Tuesday, 29
    // February. The weekday is compared after the round trip, so a new row needs the right one.
    // The rows run from 1601, where FILETIME begins, to 30827, the last year SYSTEMTIME allows.
    const SYSTEMTIME rows[] = {
        {1601, 1, 1, 1, 0, 0, 0, 0},   {1970, 1, 4, 1, 0, 0, 0, 0},   {2000, 2, 2, 29, 23, 59, 59, 999},
        {2013, 4, 2, 30, 12, 0, 0, 0}, {2100, 12, 5, 31, 6, 7, 8, 9}, {30827, 12, 5, 31, 1, 2, 3, 4},
    };
    for (const SYSTEMTIME& row : rows) {
        SCOPED_TRACE(row.wYear);
        FILETIME file{};
        ASSERT_TRUE(SystemTimeToFileTime(&row, &file));
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
        EXPECT_EQ(back.wYear, row.wYear);
        EXPECT_EQ(back.wMonth, row.wMonth);
        EXPECT_EQ(back.wDay, row.wDay);
        EXPECT_EQ(back.wDayOfWeek, row.wDayOfWeek);
        EXPECT_EQ(back.wHour, row.wHour);
        EXPECT_EQ(back.wMinute, row.wMinute);
        EXPECT_EQ(back.wSecond, row.wSecond);
        EXPECT_EQ(back.wMilliseconds, row.wMilliseconds);
    }
    const SYSTEMTIME epoch{1970, 1, 4, 1, 0, 0, 0, 0};
    FILETIME file{};
    ASSERT_TRUE(SystemTimeToFileTime(&epoch, &file));
    // FILETIME counts units of 100 ns from 1601. The 134774 days to 1970 are 11644473600 seconds,
    // times 10000000 units.
    EXPECT_EQ(static_cast<uint64_t>(file.dwHighDateTime) << 32 | file.dwLowDateTime, 116444736000000000ull);
    // One fault in each: a year before 1601, 29 February in a common year, month 13 and hour 24.
    for (const SYSTEMTIME& bad :
         {SYSTEMTIME{1600, 12, 0, 31, 0, 0, 0, 0}, SYSTEMTIME{2013, 2, 0, 29, 0, 0, 0, 0},
          SYSTEMTIME{2013, 13, 0, 1, 0, 0, 0, 0}, SYSTEMTIME{2013, 1, 0, 1, 24, 0, 0, 0}})
        EXPECT_FALSE(SystemTimeToFileTime(&bad, &file)) << bad.wYear << "-" << bad.wMonth << "-" << bad.wDay;
    // The upper half sets the top bit of the 64-bit count, which is beyond what can be converted.
    const FILETIME tooLate{0, 0x80000000u};
    SYSTEMTIME time{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &time));
}

TEST(LoaderModuleServices, TheKernelSetsTheDllDirectory) {
    HMODULE kernel = GetModuleHandleW(L"KERNEL32.DLL");
    ASSERT_NE(kernel, nullptr);
    EXPECT_EQ(kernel, GetModuleHandleW(L"krswin.dll")) << "the kernel is the Windows stand-in";
    using SetDllDirectory = BOOL (*)(LPCWSTR);
    auto set = reinterpret_cast<SetDllDirectory>(GetProcAddress(kernel, "SetDllDirectoryW"));
    ASSERT_NE(set, nullptr);

    char folderTemplate[] = "/tmp/krs_dlldir_XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const fs::path folder = folderTemplate;
    fs::copy_file(KrsWinToPosixPath(KrsWinResolveModule(L"TestOrdinals.dll")), folder / "DllDirProbe.so");
    // The module must not be found yet, or finding it later would say nothing about the directory
    // set in between.
    EXPECT_TRUE(KrsWinResolveModule(L"DllDirProbe.dll").empty());
    ASSERT_TRUE(set(KrsWinToWindowsPath(folder.string()).c_str()));
    EXPECT_EQ(KrsWinDllDirectory(), KrsWinToWindowsPath(folder.string()));
    EXPECT_FALSE(KrsWinResolveModule(L"DllDirProbe.dll").empty()) << "searched after the executable's folder";
    // Null takes the directory out of the search again. Without this call the setting would
    // outlast the test and point to a folder that is removed below.
    ASSERT_TRUE(set(nullptr));
    EXPECT_EQ(KrsWinDllDirectory(), L"");
    EXPECT_TRUE(KrsWinResolveModule(L"DllDirProbe.dll").empty());
    fs::remove_all(folder);
}

TEST(LoaderModuleServices, TheExecutableAnswersToItsHostsName) {
    EXPECT_EQ(GetModuleHandleW(L"acad.exe"), nullptr);
    // The name is compared without regard to case, and it answers with the same handle as null,
    // the executable's own. Another host's name still finds nothing.
    KrsWinSetProcessImageName(L"acad.exe");
    EXPECT_EQ(GetModuleHandleW(L"ACAD.EXE"), GetModuleHandleW(nullptr));
    EXPECT_EQ(GetModuleHandleW(L"zwcad.exe"), nullptr);
    // The empty name undoes the setting, which would otherwise remain for later tests in the
    // process; the first check above relies on no name being set.
    KrsWinSetProcessImageName(L"");
    EXPECT_EQ(GetModuleHandleW(L"acad.exe"), nullptr);
}

TEST(LoaderModuleServices, RichEditControls) {
    EXPECT_TRUE(AfxInitRichEdit2());
    EXPECT_TRUE(KrsWinRichEditReady(2));
    EXPECT_TRUE(AfxInitRichEdit());
    EXPECT_TRUE(KrsWinRichEditReady(1));
    // Only versions 2 and 1 were initialised above, so 3 is not ready.
    EXPECT_FALSE(KrsWinRichEditReady(3));
}

} // namespace
