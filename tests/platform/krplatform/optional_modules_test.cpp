// The optional platform modules: absent unless a test puts their folder on the module path and loads
// one; then the support library's calls reach them. Each test runs in a process of its own.
#include "KRSTypes/IMObject.h"
#include "KRSTypes/KrsOptionalModules.h"
#include "krs_win.h"
#include "optional_modules_control.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test drives optional modules through the Windows loader: it puts their folder on the module
// path, loads a module by name, then calls the support library or the module's own exports.
// Loading by bare name works only after putOnModulePath, and exported finds only modules that are
// already loaded, so the order is path, load, export. Modules are not unloaded again, and the
// counts they keep are compared with exact numbers.
void putOnModulePath() {
    KrsWinAddModuleDirectory(KrsWinToWindowsPath(KRS_OPTIONAL_MODULE_DIR));
}

// GetModuleHandleW finds a module without loading it, and the cast is unchecked, so Function must
// match the export's real type. For exported data the result is the address of the variable, not
// its value.
template <class Function> Function exported(const wchar_t* module, const char* name) {
    return reinterpret_cast<Function>(GetProcAddress(GetModuleHandleW(module), name));
}

TEST(OptionalPlatformModules, TheyAreNotOnTheModulePathUnlessPutThere) {
    const wchar_t* modules[] = {L"krsparser.dll", L"KRSBrowser.dll",     L"SketchGlyphs.dll", L"kradapi.arx",
                                L"TriGate.dll",   L"krsADT2010Gate.dll", L"krAcAppGate.dll",  L"LWCore.dll"};
    for (const wchar_t* module : modules) {
        SCOPED_TRACE(KrsWinToUtf8(module));
        EXPECT_EQ(LoadLibraryW(module), nullptr);
    }
    // The same names must load now, which shows that the nulls above came from the path and not
    // from absent files.
    putOnModulePath();
    for (const wchar_t* module : modules) {
        SCOPED_TRACE(KrsWinToUtf8(module));
        EXPECT_NE(LoadLibraryW(module), nullptr);
    }
}

TEST(OptionalPlatformModules, TheBrowserIsClosedOnlyWhenItIsLoaded) {
    krsCallCloseBrowser(); // absent: nothing happens
    putOnModulePath();
    ASSERT_NE(LoadLibraryW(L"KRSBrowser.dll"), nullptr);
    krsCallCloseBrowser();
    krsCallCloseBrowser();
    // Three calls were made but two are counted: the one before the load reached no module.
    EXPECT_EQ(exported<KrsBrowserCloseCountFn>(L"KRSBrowser.dll", KRS_BROWSER_CLOSE_COUNT)(), 2);
}

TEST(OptionalPlatformModules, TheParserRegistersFunctionsThatModulesExport) {
    // With no parser loaded the answer is 0, the same as for a refused registration.
    EXPECT_EQ(krsCallRegisterStdFunction(L"CloseCount", L"KrsBrowser_CloseCount", L"KRSBrowser.dll"), 0);
    putOnModulePath();
    ASSERT_NE(LoadLibraryW(L"krsparser.dll"), nullptr);
    // The parser alone is not enough: the module named as the function's home must be loaded too.
    EXPECT_EQ(krsCallRegisterStdFunction(L"CloseCount", L"KrsBrowser_CloseCount", L"KRSBrowser.dll"), 0);
    ASSERT_NE(LoadLibraryW(L"KRSBrowser.dll"), nullptr);
    EXPECT_EQ(krsCallRegisterStdFunction(L"CloseCount", L"KrsBrowser_CloseCount", L"KRSBrowser.dll"), 1);
    EXPECT_EQ(krsCallRegisterStdFunction(L"Missing", L"NoSuchExport", L"KRSBrowser.dll"), 0);
    auto registered = exported<KrsParserRegisteredFn>(L"krsparser.dll", KRS_PARSER_REGISTERED);
    // Only the successful call left an entry, with name, export and module joined by bars; index 1
    // is already past the end and gives null.
    EXPECT_EQ(std::wstring(registered(0)), L"CloseCount|KrsBrowser_CloseCount|KRSBrowser.dll");
    EXPECT_EQ(registered(1), nullptr);
}

TEST(OptionalPlatformModules, TheParserCoreIsACountedObject) {
    putOnModulePath();
    ASSERT_NE(LoadLibraryW(L"krsparser.dll"), nullptr);
    auto create = exported<HRESULT (*)(IMObject**)>(L"krsparser.dll", "CreateIStdCore");
    auto live = exported<KrsParserLiveCoresFn>(L"krsparser.dll", KRS_PARSER_LIVE_CORES);
    IMObject* core = nullptr;
    ASSERT_EQ(create(&core), S_OK);
    EXPECT_EQ(live(), 1);
    // The creator hands over exactly one reference, so a single Release brings the count to 0 and
    // the live count back down.
    EXPECT_EQ(core->Release(), 0u);
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(create(nullptr), E_POINTER);
}

TEST(OptionalPlatformModules, TheOtherModulesAnswerTheirCallers) {
    putOnModulePath();
    for (const wchar_t* module : {L"SketchGlyphs.dll", L"TriGate.dll", L"krsADT2010Gate.dll",
                                  L"krAcAppGate.dll", L"LWCore.dll", L"kradapi.arx"})
        ASSERT_NE(LoadLibraryW(module), nullptr);
    EXPECT_NE(GetModuleHandleW(L"kradapi.arx"), nullptr);
    auto open = exported<HRESULT (*)(const wchar_t*)>(L"SketchGlyphs.dll", "TvqSketchOpen");
    EXPECT_EQ(open(L"Sketch 1"), S_OK);
    EXPECT_EQ(std::wstring(exported<KrsSketchOpenedFn>(L"SketchGlyphs.dll", KRS_SKETCH_OPENED)(0)),
              L"Sketch 1");
    // The two integers only lend non-null addresses for the untyped pointer parameters.
    int document = 0, album = 0;
    auto getAlbum = exported<HRESULT (*)(void*, void*)>(L"TriGate.dll", "GetDocumentAlbum");
    EXPECT_EQ(getAlbum(&document, &album), S_FALSE);
    auto properties = exported<int32_t (*)(void*, void*)>(L"krsADT2010Gate.dll", "KrGetObjectPropertiesEx");
    EXPECT_EQ(properties(&document, &album), 1); // not handled
    auto convert = exported<HRESULT (*)(void*, void*, void*, void*, void*, void*)>(L"krAcAppGate.dll",
                                                                                   "KrConvertAcDbTable");
    EXPECT_EQ(convert(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), E_FAIL);
    // Each of these three modules was called once above, so a count other than 1 means a call was
    // lost or repeated.
    for (const wchar_t* module : {L"TriGate.dll", L"krsADT2010Gate.dll", L"krAcAppGate.dll"})
        EXPECT_EQ(exported<KrsOptionalCallCountFn>(module, KRS_OPTIONAL_CALL_COUNT)(), 1);
    // This export is a variable: the first check is on its address, the second on the pointer
    // stored there.
    auto global = exported<void* const*>(L"LWCore.dll", "gpLWGlobal");
    ASSERT_NE(global, nullptr);
    EXPECT_NE(*global, nullptr);
}

} // namespace
