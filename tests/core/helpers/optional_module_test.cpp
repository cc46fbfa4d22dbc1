// The optional modules are called only when they are loaded already; otherwise nothing happens.
// Each test runs in a process of its own, so "not loaded" is the state at its start.
#include "KRSTypes/KrsOptionalModules.h"

#include "helper_modules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OptionalModules, AbsentModulesAreNotLoadedAndNotCalled) {
    ASSERT_EQ(GetModuleHandleW(L"KRSBrowser.dll"), nullptr);
    krsCallCloseBrowser();
    EXPECT_EQ(krsCallRegisterStdFunction(L"EnableORTOMode", L"EnableORTOMode", L"gate.arx"), 0);
    EXPECT_EQ(GetModuleHandleW(L"KRSBrowser.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"krsparser.dll"), nullptr);
}

TEST(OptionalModules, ALoadedBrowserIsClosed) {
    HMODULE browser = krs::test::loadHelperModule(L"KRSBrowser.dll");
    ASSERT_NE(browser, nullptr);
    auto calls = reinterpret_cast<int (*)()>(GetProcAddress(browser, "CloseBrowserCalls"));
    ASSERT_NE(calls, nullptr);
    krsCallCloseBrowser();
    krsCallCloseBrowser();
    EXPECT_EQ(calls(), 2);
}

TEST(OptionalModules, ALoadedParserRegistersTheFunction) {
    HMODULE parser = krs::test::loadHelperModule(L"KRSPARSER.DLL");
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(krsCallRegisterStdFunction(L"SaveORTOMode", L"SaveORTOMode", L"C:\\Krs\\gate.arx"), 7);
    auto last = reinterpret_cast<const wchar_t* (*)()>(GetProcAddress(parser, "LastRegistration"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(std::wstring(last()), L"SaveORTOMode|SaveORTOMode|C:\\Krs\\gate.arx");
}

} // namespace
