#include "krs_win.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Modules, LoadByWindowsStyleNameAndResolveExports) {
    for (const wchar_t* name : {L"testordinals.dll", L"TESTORDINALS.DLL", L"TestOrdinals.arx"}) {
        SCOPED_TRACE(name);
        HMODULE m = LoadLibraryW(name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(GetModuleHandleW(L"TestOrdinals.dll"), m);

        auto byName = reinterpret_cast<int (*)()>(GetProcAddress(m, "testOrdinalsAnswer"));
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byName(), 42);
        auto byOrdinal = reinterpret_cast<int (*)()>(GetProcAddress(m, MAKEINTRESOURCEA(5)));
        EXPECT_EQ(byOrdinal, byName);
        auto* data = reinterpret_cast<int*>(GetProcAddress(m, MAKEINTRESOURCEA(552)));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(*data, 7);

        wchar_t path[1024];
        DWORD n = GetModuleFileNameW(m, path, 1024);
        ASSERT_GT(n, 0u);
        std::wstring p(path, n);
        EXPECT_EQ(p.substr(p.rfind(L'\\') + 1), L"TestOrdinals.so");

        // The module that holds an address is found through its allocation base.
        MEMORY_BASIC_INFORMATION info{};
        ASSERT_NE(VirtualQuery(reinterpret_cast<const void*>(byName), &info, sizeof info), 0u);
        EXPECT_EQ(reinterpret_cast<HMODULE>(info.AllocationBase), m);
        EXPECT_TRUE(FreeLibrary(m));
    }
}

TEST(Modules, MissingModuleOrExportFailsClearly) {
    EXPECT_EQ(LoadLibraryW(L"no_such_module.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(GetModuleHandleW(L"no_such_module.dll"), nullptr);
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);

    HMODULE m = LoadLibraryW(L"TestOrdinals.dll");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetProcAddress(m, "noSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCEA(6)), nullptr);
    // An export of a module this one depends on is not this module's export.
    EXPECT_EQ(GetProcAddress(m, "LoadLibraryW"), nullptr);
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(0x1000)));
}

// Handles found by name are kept only while the loader loads and unloads nothing: asked before, while
// and after a module is loaded, each answer is the module as it is at that moment.
TEST(Modules, HandlesByNameFollowLoadsAndUnloads) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(GetModuleHandleW(L"TestOrdinals.dll"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
        HMODULE m = LoadLibraryW(L"TestOrdinals.dll");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(GetModuleHandleW(L"TestOrdinals.dll"), m);
        EXPECT_EQ(GetModuleHandleW(L"testordinals.arx"), m);
        EXPECT_TRUE(FreeLibrary(m));
        EXPECT_EQ(GetModuleHandleW(L"TestOrdinals.dll"), nullptr);
    }
    EXPECT_EQ(GetModuleHandleW(nullptr), GetModuleHandleW(nullptr));
}

TEST(Modules, ExecutableIsTheNullModule) {
    wchar_t path[1024];
    ASSERT_GT(GetModuleFileNameW(nullptr, path, 1024), 0u);
    EXPECT_EQ(path[0], L'\\');
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
    // Truncation: the buffer is filled and terminated, the size is answered.
    wchar_t small[4];
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 4u);
    EXPECT_EQ(small[3], L'\0');
}

} // namespace
