// DemoLoader in the host: it loads the platform loader, which picks the gate build of the host release,
// starts its application and the platform's modules of its list, and its unload leaves the platform
// stopped, the gate unloaded and nothing of the product in the process.
#include "loader_fixture.h"

namespace krs::test {
namespace {

// Loads and unloads DemoLoader through the host's dynamic linker and checks the effects from
// outside: modules loaded, journals of host and platform, and the command transcript. A test
// typically sets up the host, loads the demo, inspects the state, unloads it and ends with
// expectNothingLeft. Host, platform and krcore state are global to the process, so they have to be
// reset between runs, and the journals cleared right before the part whose order is examined.
class DemoLoaderInHost : public LoaderModuleTest {
protected:
    static bool loadDemo() { return acrxDynamicLinker()->loadModule(L"DemoLoader", false); }
    static bool unloadDemo() { return acrxDynamicLinker()->unloadModule(L"DemoLoader"); }

    // Nothing of the product is left once DemoLoader is unloaded.
    static void expectNothingLeft() {
        for (const wchar_t* name : {L"DemoLoader", L"KrsAcLoader.arx", L"UseArx.arx"})
            EXPECT_FALSE(loaded(name)) << narrow(name);
        // Looks for all the gate files and not just the expected one, so a wrongly chosen gate
        // left behind shows up too.
        EXPECT_TRUE(loadedGates().empty());
        // These two are looked up in the process itself, whereas the names above are asked of the
        // host's linker.
        EXPECT_EQ(GetModuleHandleW(L"krdata.dll"), nullptr);
        EXPECT_EQ(GetModuleHandleW(L"Symbols.dll"), nullptr);
        EXPECT_EQ(krplatform::moduleListCount(), 0u) << "both module lists are released";
        EXPECT_EQ(KrsMem_Value(krcore_abi::kMemValueStartRoutine), nullptr);
    }
};

TEST_F(DemoLoaderInHost, StartsTheGateOfEachRelease) {
    const struct {
        int major;
        int minor;
        const char* gate;
    } rows[] = {
        {18, 0, "dizEzovUded2010.dll"}, {18, 1, "dizEzovUded2011.dll"}, {18, 2, "dizEzovUded2012.dll"},
        {19, 0, "dizEzovUded2013.dll"}, {19, 1, "dizEzovUded2014.dll"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.gate);
        // All rows run in one test, so the fixture's reset between tests does not help here;
        // without these two calls, journal entries of the previous release could satisfy the
        // checks of this one.
        cadhost::reset();
        resetPlatform();
        // The release has to be set before loading, because the gate is picked by it during the
        // load: 18.2 gives the 2012 build, 19.0 the 2013 one.
        cadhost::setRelease(row.major, row.minor);
        ASSERT_NE(cadhost::newDocument(), nullptr);
        ASSERT_TRUE(loadDemo());
        // Comparing the whole list proves that exactly one gate is loaded, and not merely that the
        // right one is among them.
        EXPECT_EQ(loadedGates(), std::vector<std::string>{row.gate});
        EXPECT_TRUE(loaded(L"KrsAcLoader.arx"));
        EXPECT_TRUE(loaded(L"UseArx.arx"));
        EXPECT_NE(GetModuleHandleW(L"krdata.dll"), nullptr);
        // The gate comes from the platform loader's module list, the other two from the
        // application's own list; both lists must go through KRSInit and KRSReInit.
        for (const std::string& module :
             {std::string(row.gate), std::string("Symbols.dll"), std::string("krsObjects.dll")}) {
            EXPECT_TRUE(platformJournalHas("KRSInit(" + module + ")")) << module;
            EXPECT_TRUE(platformJournalHas("KRSReInit(" + module + ")")) << module;
        }
        EXPECT_FALSE(transcriptHas(L"Warning")) << "the gate is the host release's";
        // The unload is part of each row, so that the next release starts without modules of this
        // one.
        ASSERT_TRUE(unloadDemo());
        EXPECT_TRUE(platformJournalHas(std::string("KRSUnInit(") + row.gate + ")"));
        EXPECT_TRUE(platformJournalHas("KRSUnInit(Symbols.dll)"));
        expectNothingLeft();
    }
}

TEST_F(DemoLoaderInHost, StartsBeforeAnyDrawingIsOpen) {
    ASSERT_EQ(acDocManager->curDocument(), nullptr);
    ASSERT_TRUE(loadDemo());
    // No release is set in this test, and the host's default leads to the same gate as 19.0 in the
    // table above.
    EXPECT_EQ(loadedGates(), std::vector<std::string>{"dizEzovUded2013.dll"});
    ASSERT_NE(cadhost::newDocument(), nullptr);
    // Drops what loading and opening the drawing printed, so the message can only come from the
    // command.
    cadhost::clearTranscript();
    EXPECT_EQ(cadhost::runCommand(L"USEARX"), RTNORM);
    EXPECT_TRUE(transcriptHas(L"UseArx: the platform runs as Rotana (product mode 0)."))
        << narrow(cadhost::transcript());
    ASSERT_TRUE(unloadDemo());
    expectNothingLeft();
}

// The order of what the host and the platform are asked, at the start and at the unload.
TEST_F(DemoLoaderInHost, StartsAndStopsInItsOrder) {
    ASSERT_NE(cadhost::newDocument(), nullptr);
    // Opening the document may leave entries of its own; the comparison below has to begin with
    // the load.
    cadhost::clearJournal();
    ASSERT_TRUE(loadDemo());
    ASSERT_TRUE(unloadDemo());
    const std::string folder = narrow(modulesFolder());
    // The test itself asks only for DemoLoader; the other entries arise inside those two calls.
    // The list is compared as a whole, so one extra load or unload fails it. Unloading is not the
    // mirror image of loading: UseArx.arx goes first, then the platform loader, and only then the
    // gate and the two host modules.
    EXPECT_TRUE(journalEquals(hostJournal({"loadModule(", "unloadModule("}).entries(),
                              {
                                  "loadModule(DemoLoader)",
                                  "loadModule(" + folder + "\\KrsAcLoader.arx)",
                                  "loadModule(AcFdUI.arx)",
                                  "loadModule(acismobj19.dbx)",
                                  "loadModule(" + folder + "\\dizEzovUded2013.dll)",
                                  "loadModule(" + folder + "\\UseArx.arx)",
                                  "unloadModule(DemoLoader)",
                                  "unloadModule(UseArx.arx)",
                                  "unloadModule(KrsAcLoader.arx)",
                                  "unloadModule(dizEzovUded2013.dll)",
                                  "unloadModule(AcFdUI.arx)",
                                  "unloadModule(acismobj19.dbx)",
                              }));
    // The gate is fully initialised before the second list is loaded. Within that list both
    // modules get KRSInit before either gets KRSReInit, and KRSUnInit runs backwards,
    // krsObjects.dll before Symbols.dll. The second list is released before the first is unloaded,
    // so the gate is the last of the three to be uninitialised.
    EXPECT_TRUE(journalContainsInOrder(
        krplatform::journal(),
        {
            "StartApplication({54859931-AB9C-49E6-A16C-8AAA46D92DA9}, Demo Application)",
            "LoadModules(list 1, 12 modules)",
            "loadHostModules(dizEzovUded2013.dll)",
            "KRSInit(dizEzovUded2013.dll)",
            "KRSReInit(dizEzovUded2013.dll)",
            "deferredStart() = 0",
            "LoadModules(list 2, 2 modules)",
            "KRSInit(Symbols.dll)",
            "KRSInit(krsObjects.dll)",
            "KRSReInit(Symbols.dll)",
            "KRSReInit(krsObjects.dll)",
            "ReleaseModules(list 2) = 0x0",
            "KRSUnInit(krsObjects.dll)",
            "KRSUnInit(Symbols.dll)",
            "UnloadModules(list 1) = 0x0",
            "KRSUnInit(dizEzovUded2013.dll)",
            "unloadHostModules(list 1)",
            "ReleaseModules(list 1) = 0x0",
        }));
}

TEST_F(DemoLoaderInHost, APlatformLoaderLoadedBeforeIsUnloadedWithIt) {
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"KrsAcLoader.arx", false));
    // Cleared after the test's own load, so a load of the same path found below would have been
    // made by DemoLoader.
    cadhost::clearJournal();
    ASSERT_TRUE(loadDemo());
    EXPECT_EQ(hostJournal({"loadModule(" + narrow(modulesFolder()) + "\\KrsAcLoader.arx)"}).entries().size(),
              0u)
        << "not loaded again";
    EXPECT_EQ(loadedGates(), std::vector<std::string>{"dizEzovUded2013.dll"});
    ASSERT_TRUE(unloadDemo());
    // The platform loader goes although the test, and not DemoLoader, had loaded it.
    EXPECT_FALSE(loaded(L"KrsAcLoader.arx"));
    expectNothingLeft();
}

TEST_F(DemoLoaderInHost, WithoutThePlatformLoaderNothingStarts) {
    // The fault is tied to the full path of this one module, so DemoLoader itself is still found
    // and the failure happens inside its start.
    cadhost::injectFault("loadModule:" + narrow(inModules(L"KrsAcLoader.arx")), 3);
    EXPECT_FALSE(loadDemo());
    EXPECT_TRUE(krplatform::startedApplications().empty());
    EXPECT_FALSE(loaded(L"UseArx.arx"));
    // Covers DemoLoader as well: after the failed start it must not stay loaded.
    expectNothingLeft();
}

// The application information that reaches RotnCtl is the descriptor DemoLoader started with.
TEST_F(DemoLoaderInHost, TheApplicationReachesThePlatform) {
    // Set beforehand so that the check below means something: the start ends with an empty DLL
    // directory and does not bring this one back.
    SetDllDirectoryW(L"C:\\Elsewhere");
    ASSERT_TRUE(loadDemo());
    EXPECT_EQ(krplatform::startedApplications(),
              std::vector<std::wstring>{L"{54859931-AB9C-49E6-A16C-8AAA46D92DA9} Demo Application"});
    // Kept in a local so that begin and end in the search belong to the same list.
    const auto rotnCtl = rotnctl::journal();
    EXPECT_NE(std::find(rotnCtl.begin(), rotnCtl.end(), "SetAppInfo(information)"), rotnCtl.end());
    EXPECT_EQ(KrsWinDllDirectory(), L"") << "back to the default search order";
    ASSERT_TRUE(unloadDemo());
}

} // namespace
} // namespace krs::test
