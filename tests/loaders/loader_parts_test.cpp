// The platform loader's parts: the version helpers it exports, and the start's refusal of a module
// path without a folder.
#include "KrsLoaderState.h"
#include "KrsModuleVersion.h"

#include "krs_win.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t version(uint16_t major, uint16_t minor, uint16_t build, uint16_t revision) {
    return uint64_t{major} << 48 | uint64_t{minor} << 32 | uint64_t{build} << 16 | revision;
}

// The platform loader's module, whose resources give its version (loaders/KrsAcLoader).
class ModuleVersionTest : public ::testing::Test {
protected:
    void SetUp() override {
        loader_ = LoadLibraryW(L"KrsAcLoader.arx");
        ASSERT_NE(loader_, nullptr);
    }
    void TearDown() override { FreeLibrary(loader_); }
    HMODULE loader_ = nullptr;
};
using KrsModuleVersionInfo = ModuleVersionTest;

TEST_F(KrsModuleVersionInfo, OfAModuleAndOfItsPath) {
    wchar_t path[1024] = {};
    ASSERT_GT(GetModuleFileNameW(loader_, path, 1024), 0u);
    // The same parameter takes a module handle or a path string, both as untyped pointers, and the
    // helper has to tell them apart; either must give the same answers.
    for (const void* argument : {static_cast<const void*>(loader_), static_cast<const void*>(path)}) {
        SCOPED_TRACE(argument == loader_ ? "module" : "path");
        uint64_t file = 0;
        uint64_t product = 0;
        SYSTEMTIME date{};
        ASSERT_EQ(krsGetModuleVersionInfo(argument, &file, &product, &date), S_OK);
        EXPECT_EQ(file, version(1, 0, 0, 1));
        EXPECT_EQ(product, version(1, 0, 0, 0));
        EXPECT_EQ(date.wYear, 2013);
        EXPECT_EQ(date.wMonth, 4);
        EXPECT_EQ(date.wDay, 30);
        // SYSTEMTIME counts the days of the week from Sunday as 0.
        EXPECT_EQ(date.wDayOfWeek, 2) << "a Tuesday";
    }
    EXPECT_EQ(krsGetModuleVersionInfo(loader_, nullptr, nullptr, nullptr), S_OK) << "outputs may be null";
}

TEST_F(KrsModuleVersionInfo, WithoutVersionInformationFails) {
    // An arbitrary nonzero start value, so that a failed call that cleared the output would be
    // noticed.
    uint64_t file = 7;
    EXPECT_EQ(krsGetModuleVersionInfo(GetModuleHandleW(L"krswin.dll"), &file, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(file, 7u) << "nothing written";
    EXPECT_EQ(krsGetModuleVersionInfo(L"/no/such/Module.dll", &file, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(krsGetModuleVersionInfo(nullptr, &file, nullptr, nullptr), E_FAIL) << "this program has none";
    const std::wstring tooLong(1100, L'a');
    EXPECT_EQ(krsGetModuleVersionInfo(tooLong.c_str(), &file, nullptr, nullptr), E_FAIL);
}

// Selector 1 gives the file version and 2 the product version, as the differing last parts show.
TEST_F(KrsModuleVersionInfo, OneVersionByWhich) {
    EXPECT_EQ(krsGetModuleVersion(loader_, 1), version(1, 0, 0, 1));
    EXPECT_EQ(krsGetModuleVersion(loader_, 2), version(1, 0, 0, 0));
    // The error code is negative as a signed 32-bit value, and widening extends its sign, so the
    // result is 0xFFFFFFFF80070057. A module without version information gives 0 instead.
    EXPECT_EQ(krsGetModuleVersion(loader_, 3), static_cast<uint64_t>(int64_t{E_INVALIDARG}));
    EXPECT_EQ(krsGetModuleVersion(GetModuleHandleW(L"krswin.dll"), 1), 0u) << "no version to read";
}

TEST(KrsLoaderStart, AModulePathWithoutFolderFails) {
    // Without a backslash there is no folder to take from the path; a bare file name and an empty
    // string both end in code 3.
    EXPECT_EQ(krsLoaderStart(L"KrsAcLoader.arx", nullptr), 3);
    EXPECT_EQ(krsLoaderStart(L"", nullptr), 3);
}

} // namespace
