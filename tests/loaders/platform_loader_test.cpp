// KrsAcLoader in the host: its refusals, the host it runs in, the deferred start that the platform
// calls once an application starts, the failures of that start, and what its unload leaves.
#include "loader_fixture.h"

namespace krs::test {
namespace {

// The tests load KrsAcLoader.arx through the host's dynamic linker and judge it from outside, by
// the KrsMem value calls, the host's transcript and journal, the message boxes and the gates left
// loaded. Loading and starting are two steps: loadLoader only leaves a routine under
// kMemValueStartRoutine, and startApplication makes the platform run it. A failure can therefore
// show at either step, and a test of the start must load the loader first.
const GUID kSomeApplication = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

class PlatformLoaderInHost : public LoaderModuleTest {
protected:
    static bool loadLoader() { return acrxDynamicLinker()->loadModule(L"KrsAcLoader.arx", false); }
    static bool unloadLoader() { return acrxDynamicLinker()->unloadModule(L"KrsAcLoader.arx"); }
    // An application starts: the platform is ready and runs the loader's deferred start.
    HRESULT startApplication() {
        // Clears whatever an earlier start left, as one test may start twice. The descriptor is a
        // member, so the pointer given to the platform stays valid after this call returns.
        descriptor_ = KrsAppDescriptor{};
        descriptor_.applicationName[0] = u'A';
        return krplatform::applicationManager()->StartApplication(&descriptor_, &kSomeApplication);
    }
    KrsAppDescriptor descriptor_{};
};

TEST_F(PlatformLoaderInHost, RefusesToRunBesideAnotherProductsLoader) {
    for (const wchar_t* other :
         {L"OskaLoader.arx", L"RotanaLoader.arx", L"LotwiseAcadLoader.arx", L"LWLoader.arx"}) {
        SCOPED_TRACE(narrow(other));
        // SetUp runs once for the whole test, not once per name, so each round resets the host and
        // platform itself. Otherwise a product's loader from the round before could still be
        // loaded and be the one named in the refusal.
        cadhost::reset();
        resetPlatform();
        ASSERT_TRUE(acrxDynamicLinker()->loadModule(foreign("foreign", other).c_str(), false));
        // The transcript is compared whole below, so text from loading the foreign module must not
        // be in it.
        cadhost::clearTranscript();
        EXPECT_FALSE(loadLoader());
        EXPECT_EQ(narrow(cadhost::transcript()),
                  "Cannot load krsacLoader.arx because " + narrow(other) + " allready loaded.");
        EXPECT_TRUE(KrsMem_ValueCalls().empty()) << "nothing of the platform";
        EXPECT_FALSE(loaded(L"KrsAcLoader.arx"));
    }
}

TEST_F(PlatformLoaderInHost, RefusesAnObjectEnablerOfAnotherVersion) {
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(foreign("foreign", L"krsacLoader.dbx").c_str(), false));
    cadhost::clearTranscript();
    EXPECT_FALSE(loadLoader());
    EXPECT_EQ(narrow(cadhost::transcript()), "Version conflict: krsacLoader.arx and krsacLoader.dbx.");
    EXPECT_TRUE(KrsMem_ValueCalls().empty());
}

TEST_F(PlatformLoaderInHost, RunsBesideAnObjectEnablerOfItsVersion) {
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(foreign("foreign-same", L"krsacLoader.dbx").c_str(), false));
    EXPECT_TRUE(loadLoader());
    // A registered start routine shows that the loader got past its checks, which a successful
    // load alone would not: in a foreign host it also loads, yet registers nothing.
    EXPECT_NE(KrsMem_Value(krcore_abi::kMemValueStartRoutine), nullptr);
}

TEST_F(PlatformLoaderInHost, InAnotherHostItLoadsNothingAndStaysLoaded) {
    // The loader tells its host by the name of the process's executable, so changing that name is
    // enough to put it in a foreign host.
    KrsWinSetProcessImageName(L"other.exe");
    ASSERT_TRUE(loadLoader());
    EXPECT_TRUE(KrsMem_ValueCalls().empty()) << "no krcore, no deferred start";
    // The platform still starts the application normally, because no start routine was registered
    // for it to call.
    EXPECT_EQ(startApplication(), S_OK);
    EXPECT_TRUE(loadedGates().empty());
    cadhost::clearJournal();
    ASSERT_TRUE(unloadLoader());
    EXPECT_TRUE(hostJournal({"unloadModule(AcFdUI"}).entries().empty()) << "its unload does nothing";
    cadhost::setProfile(cadhost::Profile::AutoCAD); // the host's executable is acad.exe again
}

TEST_F(PlatformLoaderInHost, RegistersTheDeferredStartAndRunsItWhenAnApplicationStarts) {
    // Set before the start, so that the resource registration checked below can be seen to take up
    // this language.
    KrsResources_SetLanguage(0x0419);
    ASSERT_NE(cadhost::newDocument(), nullptr);
    ASSERT_TRUE(loadLoader());
    ASSERT_EQ(KrsMem_ValueCalls().size(), 1u);
    EXPECT_EQ(KrsMem_ValueCalls()[0].first, krcore_abi::kMemValueStartRoutine);
    EXPECT_TRUE(loadedGates().empty()) << "nothing starts before the platform is ready";

    EXPECT_EQ(startApplication(), S_OK);
    // This gate and the acismobj19.dbx unloaded below both belong to release 19.0 in the loader's
    // release table.
    EXPECT_EQ(loadedGates(), std::vector<std::string>{"dizEzovUded2013.dll"});
    const auto calls = KrsMem_ValueCalls();
    // One call from loading plus two from the start: the host window comes first, then the start
    // information, which is set to null.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].first, krcore_abi::kMemValueHostWindow);
    EXPECT_EQ(calls[1].second, static_cast<const void*>(adsw_acadMainWnd()));
    EXPECT_EQ(calls[2].first, krcore_abi::kMemValueStartInformation);
    EXPECT_EQ(calls[2].second, nullptr);
    const auto resources = KrsResources_RegisteredModules();
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(resources[0].first, GetModuleHandleW(L"RotnCtl.dll"));
    EXPECT_EQ(resources[0].second, 0x0419) << "in the platform's language";
    EXPECT_TRUE(KrsWinRichEditReady(1));
    EXPECT_TRUE(KrsWinRichEditReady(2));
    EXPECT_TRUE(platformJournalHas("LoadModules(list 1, 12 modules)"));
    const auto rotnCtl = rotnctl::journal();
    EXPECT_NE(std::find(rotnCtl.begin(), rotnCtl.end(), "SetAppInfo(information)"), rotnCtl.end());
    // The platform's modules the stand-ins do not have are reported by the platform, and left out.
    const auto reports = krplatform::reports();
    EXPECT_NE(
        std::find(reports.begin(), reports.end(), L"Module KRSPARAMS.DLL cannot be loaded: it is not found."),
        reports.end());
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [](const std::wstring& r) { return r.find(L"KRTYP") != std::wstring::npos; }),
              0)
        << "a library of the platform needs no platform entries";

    EXPECT_EQ(startApplication(), S_OK) << "a second application does not start the platform again";
    // Still the three calls from before, so the second start set neither the window nor the start
    // information again.
    EXPECT_EQ(KrsMem_ValueCalls().size(), 3u);

    cadhost::clearJournal();
    ASSERT_TRUE(unloadLoader());
    EXPECT_TRUE(loadedGates().empty());
    EXPECT_EQ(krplatform::moduleListCount(), 0u);
    // The loader's own entry comes first, then the gate, then the host modules in the order of the
    // release table, not reversed. The gate goes before the host modules that were loaded ahead of
    // it.
    EXPECT_TRUE(journalEquals(hostJournal({"unloadModule("}).entries(),
                              {"unloadModule(KrsAcLoader.arx)", "unloadModule(dizEzovUded2013.dll)",
                               "unloadModule(AcFdUI.arx)", "unloadModule(acismobj19.dbx)"}));
    EXPECT_EQ(KrsMem_Value(krcore_abi::kMemValueStartRoutine), nullptr) << "withdrawn with the module";
    EXPECT_TRUE(journalContainsInOrder(
        [] {
            std::vector<std::string> out;
            for (const auto& text : KrsWinDebugOutput())
                out.push_back(KrsWinToUtf8(text));
            return out;
        }(),
        {"KRSLOADER process attach\n", "KRSLOADER process detach\n"}));
}

TEST_F(PlatformLoaderInHost, AGateThatDoesNotLoadFailsTheStart) {
    ASSERT_TRUE(loadLoader());
    // The fault is tied to the gate's full path, so the loader itself still loads and the failure
    // shows only at the deferred start.
    cadhost::injectFault("loadModule:" + narrow(inModules(L"dizEzovUded2013.dll")), 3);
    cadhost::clearTranscript();
    EXPECT_EQ(startApplication(), E_FAIL);
    const std::wstring text = L"Error while loading Rotana!\nModule - dizEzovUded2013.dll";
    // The same text must reach the user twice, in one message box and in the transcript.
    const auto boxes = KrsWinMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(narrow(boxes[0].text), narrow(text));
    EXPECT_EQ(narrow(boxes[0].caption), "Rotana");
    EXPECT_TRUE(transcriptHas(text));
    EXPECT_TRUE(loadedGates().empty());
    EXPECT_TRUE(unloadLoader());
}

TEST_F(PlatformLoaderInHost, APlatformThatCannotLoadFailsTheStart) {
    ASSERT_TRUE(loadLoader());
    krplatform::failNextLoadModules(E_OUTOFMEMORY);
    cadhost::clearTranscript();
    // The platform's E_OUTOFMEMORY does not come through: the start answers E_FAIL, as it does for
    // a missing gate, and no gate is loaded.
    EXPECT_EQ(startApplication(), E_FAIL);
    EXPECT_EQ(narrow(cadhost::transcript()), "Error loading!");
    EXPECT_TRUE(loadedGates().empty());
    EXPECT_TRUE(unloadLoader());
}

TEST_F(PlatformLoaderInHost, DisableUnloadKeepsThePlatformLoaded) {
    ASSERT_TRUE(loadLoader());
    EXPECT_EQ(startApplication(), S_OK);
    using Disable = void (*)();
    // Looked up by its plain name, so the export must stay undecorated and keep this signature.
    // The address is good only while the loader is loaded, hence the call before the unload.
    auto disable =
        reinterpret_cast<Disable>(GetProcAddress(GetModuleHandleW(L"KrsAcLoader.arx"), "DisableUnload"));
    ASSERT_NE(disable, nullptr);
    disable();
    ASSERT_TRUE(unloadLoader());
    EXPECT_EQ(loadedGates(), std::vector<std::string>{"dizEzovUded2013.dll"});
    EXPECT_EQ(krplatform::moduleListCount(), 1u) << "the platform's list stays";
    // The platform stops it at its own end (the gate's KRSUnInit), before the host unloads the gate.
    EXPECT_EQ(krplatform::applicationManager()->ReleaseModules(1, nullptr, 0, nullptr, 0), S_OK);
}

} // namespace
} // namespace krs::test
