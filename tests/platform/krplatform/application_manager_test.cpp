// The platform application manager: it loads a module list, starts the modules (KRSInit of each, then
// KRSReInit of each, in the list's order) and stops them (KRSUnInit, last first) before they are
// unloaded; a missing module or one without platform entries is reported and the others still start;
// what a stopped module left with the platform is dropped before the module goes.
#include "IKrApplicationManager.h"
#include "krcore_abi.h"
#include "krcore_control.h"
#include "krs_win.h"
#include "platform_fixture.h"
#include "support/host_modules_callback.h"

#include <string>
#include <vector>

namespace {

using krs::test::HostModules;
using krs::test::PlatformTest;

// One call of the callback, with the text copied so that it can be checked after the caller's
// strings are gone.
struct CallbackEvent {
    int32_t event;
    std::wstring text; // the argument's text, or the module name
};
// The callback is a plain function without a context argument, so it records into a global, which
// SetUp empties for each test.
std::vector<CallbackEvent> gEvents;
// The "host" of the tests: loads and unloads host application modules with LoadLibraryW.
void loadWithoutHost(const std::wstring& name, bool load) {
    // GetModuleHandleW adds no reference, so FreeLibrary gives back the one that LoadLibraryW
    // took. Each load therefore needs exactly one unload, or the module stays in the process for
    // the following tests.
    if (load)
        LoadLibraryW(name.c_str());
    else
        FreeLibrary(GetModuleHandleW(name.c_str()));
}

// A non-null argument is read as wide text whatever the event is, and it takes precedence over the
// module name. After recording, the call is passed on to HostModules::callback, so that requests
// to load or unload host modules are still carried out.
void recordingCallback(int32_t event, const void* argument, HMODULE module, const wchar_t* name) {
    const auto* text = static_cast<const wchar_t*>(argument);
    gEvents.push_back({event, text ? text : (name ? name : L"")});
    HostModules::callback(event, argument, module, name);
}

class PlatformApplicationManager : public PlatformTest {
protected:
    // The base fixture is set up first. The events and the HostModules members are static state
    // that outlives a test, so they are reset here; a test that wants the host to load modules
    // fills names itself.
    void SetUp() override {
        PlatformTest::SetUp();
        gEvents.clear();
        HostModules::names.clear();
        HostModules::loader = loadWithoutHost;
    }
    // A module table with its records' names kept alive.
    const KrsModuleRecord* table(std::vector<std::pair<std::wstring, int32_t>> modules) {
        // All names are stored before the first pointer to one is taken, because a growing vector
        // moves its strings and would leave earlier c_str() pointers dangling. The returned table
        // is valid until the next call of table(), which clears both vectors.
        m_names.clear();
        m_records.clear();
        for (auto& m : modules)
            m_names.push_back(m.first);
        for (size_t i = 0; i < modules.size(); ++i)
            m_records.push_back({m_names[i].c_str(), modules[i].second, 0, {}});
        // A record with a null name ends the table; for an empty module list it is the sole
        // record.
        m_records.push_back({nullptr, 0, 0, {}});
        return m_records.data();
    }
    static std::vector<std::string> entriesWith(const std::vector<std::string>& prefixes) {
        return krs::test::platformJournalWith(prefixes).entries();
    }

    IKrApplicationManager* manager = krplatform::applicationManager();
    std::vector<std::wstring> m_names;
    std::vector<KrsModuleRecord> m_records;
};

TEST_F(PlatformApplicationManager, ModulesStartInListOrderAndStopInReverse) {
    intptr_t list = 0;
    // LoadModules writes the list's handle to list, and the later calls name the list by it. The
    // flag after the callback asks for the modules to be started.
    ASSERT_EQ(manager->LoadModules(&list, table({{L"PlatformProbeA.dll", 0}, {L"PlatformProbeB.dll", 0}}),
                                   nullptr, false, recordingCallback, true, false),
              S_OK);
    EXPECT_NE(GetModuleHandleW(L"PlatformProbeA.dll"), nullptr);
    EXPECT_EQ(manager->UnloadModules(list, recordingCallback, 0), S_OK);
    // Each phase runs through the whole list before the next begins: both modules are loaded
    // before the first KRSInit, and both have had KRSInit before the first KRSReInit. Likewise no
    // module is unloaded until both have run KRSUnInit, so a module can still reach the others
    // while it stops.
    EXPECT_EQ(
        entriesWith({"KRS", "LogMessage", "loaded", "unloaded"}),
        (std::vector<std::string>{"loaded(PlatformProbeA.dll)", "loaded(PlatformProbeB.dll)",
                                  "KRSInit(PlatformProbeA.dll)", "LogMessage(PlatformProbeA: KRSInit)",
                                  "KRSInit(PlatformProbeB.dll)", "LogMessage(PlatformProbeB: KRSInit)",
                                  "KRSReInit(PlatformProbeA.dll)", "LogMessage(PlatformProbeA: KRSReInit)",
                                  "KRSReInit(PlatformProbeB.dll)", "LogMessage(PlatformProbeB: KRSReInit)",
                                  "KRSUnInit(PlatformProbeB.dll)", "LogMessage(PlatformProbeB: KRSUnInit)",
                                  "KRSUnInit(PlatformProbeA.dll)", "LogMessage(PlatformProbeA: KRSUnInit)",
                                  "unloaded(PlatformProbeB.dll)", "unloaded(PlatformProbeA.dll)"}));
    EXPECT_EQ(GetModuleHandleW(L"PlatformProbeA.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"PlatformProbeB.dll"), nullptr);
    // One event per loaded module; stopping and unloading these modules adds none.
    ASSERT_EQ(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[0].event, KRS_APP_EVENT_MODULE_LOADED);
    EXPECT_EQ(gEvents[1].text, L"PlatformProbeB.dll");
    EXPECT_TRUE(krplatform::reports().empty());
}

TEST_F(PlatformApplicationManager, AMissingModuleAndOneWithoutEntriesAreReportedAndTheOthersStart) {
    intptr_t list = 0;
    // S_FALSE tells that the list was loaded in part. It passes a SUCCEEDED check, so a caller
    // that needs every module has to compare with S_OK. The list exists all the same and has to be
    // released.
    EXPECT_EQ(
        manager->LoadModules(
            &list,
            table({{L"NoSuchModule.dll", 0}, {L"PlatformNoEntries.dll", 0}, {L"PlatformProbeA.dll", 0}}),
            nullptr, false, recordingCallback, true, false),
        S_FALSE);
    EXPECT_EQ(krplatform::reports(),
              (std::vector<std::wstring>{L"Module NoSuchModule.dll cannot be loaded: it is not found.",
                                         L"Module PlatformNoEntries.dll exports none of KRSInit, KRSReInit "
                                         L"and KRSUnInit; it is left out."}));
    EXPECT_EQ(GetModuleHandleW(L"PlatformNoEntries.dll"), nullptr); // not kept loaded
    EXPECT_EQ(entriesWith({"KRS"}),
              (std::vector<std::string>{"KRSInit(PlatformProbeA.dll)", "KRSReInit(PlatformProbeA.dll)"}));
    int reportsToCallback = 0;
    // Each of the two reports also reaches the caller through the callback, as an event of its
    // own.
    for (const auto& e : gEvents)
        reportsToCallback += e.event == KRS_APP_EVENT_REPORT;
    EXPECT_EQ(reportsToCallback, 2);
    // The list is still running here; releasing it keeps PlatformProbeA from staying loaded into
    // the next test.
    manager->ReleaseModules(list, nullptr, 0, recordingCallback, 0);
}

TEST_F(PlatformApplicationManager, HostApplicationModulesAreLoadedAndUnloadedByTheCallback) {
    // This is what the test's host will load when the manager asks it to.
    HostModules::names = {L"PlatformProbeB.dll"};
    intptr_t list = 0;
    // The 1 in the second record marks PlatformProbeB as a host application module, which the
    // manager leaves to the callback to load.
    ASSERT_EQ(manager->LoadModules(&list, table({{L"PlatformProbeA.dll", 0}, {L"PlatformProbeB.dll", 1}}),
                                   nullptr, false, recordingCallback, true, false),
              S_OK);
    manager->UnloadModules(list, recordingCallback, 0);
    // The host's modules are there before the first KRSInit and go after the last KRSUnInit. In
    // between they take their place in the list's order like the platform's own.
    EXPECT_EQ(entriesWith({"KRS", "loadHost", "unloadHost"}),
              (std::vector<std::string>{"loadHostModules(PlatformProbeB.dll)", "KRSInit(PlatformProbeA.dll)",
                                        "KRSInit(PlatformProbeB.dll)", "KRSReInit(PlatformProbeA.dll)",
                                        "KRSReInit(PlatformProbeB.dll)", "KRSUnInit(PlatformProbeB.dll)",
                                        "KRSUnInit(PlatformProbeA.dll)", "unloadHostModules(list 1)"}));
    std::vector<int32_t> events;
    for (const auto& e : gEvents)
        events.push_back(e.event);
    // The loaded event of PlatformProbeB comes after the request to the host, since the manager
    // can confirm the module once the host has loaded it.
    EXPECT_EQ(events, (std::vector<int32_t>{KRS_APP_EVENT_MODULE_LOADED, KRS_APP_EVENT_LOAD_HOST_MODULES,
                                            KRS_APP_EVENT_MODULE_LOADED, KRS_APP_EVENT_UNLOAD_HOST_MODULES}));
    // The module is gone altogether, so the manager holds no reference of its own beyond the
    // host's unload.
    EXPECT_EQ(GetModuleHandleW(L"PlatformProbeB.dll"), nullptr);
}

TEST_F(PlatformApplicationManager, AHostModuleTheHostDidNotLoadIsReported) {
    intptr_t list = 0;
    // SetUp left HostModules::names empty, so the host loads nothing when asked, and the manager
    // finds the module absent afterwards.
    EXPECT_EQ(manager->LoadModules(&list, table({{L"PlatformProbeB.dll", 1}}), nullptr, false,
                                   recordingCallback, true, false),
              S_FALSE);
    EXPECT_EQ(krplatform::reports(),
              std::vector<std::wstring>{L"Module PlatformProbeB.dll was not loaded by the host."});
    EXPECT_TRUE(entriesWith({"KRS"}).empty());
}

TEST_F(PlatformApplicationManager, WhatAStoppedModuleLeftBehindIsDroppedBeforeItIsUnloaded) {
    intptr_t list = 0;
    manager->LoadModules(&list, table({{L"PlatformProbeLeaky.dll", 0}}), nullptr, false, recordingCallback,
                         true, false);
    // Counting while the module runs proves that there is something to drop; otherwise the zeros
    // below would say nothing.
    EXPECT_EQ(krplatform::sinkCount(), 1u);
    EXPECT_EQ(krplatform::liveObjectCount(), 1u);
    manager->UnloadModules(list, recordingCallback, 0);
    // The code behind a sink, a class or an object lies in the module, so a call through one of
    // them after the unload would run into unmapped memory.
    EXPECT_EQ(krplatform::sinkCount(), 0u);
    EXPECT_TRUE(krplatform::registeredClasses().empty());
    EXPECT_EQ(krplatform::liveObjectCount(), 0u);
    // An ASSERT, because the checks below index the first three reports. They come in the order
    // sink, class, object.
    ASSERT_EQ(krplatform::reports().size(), 3u);
    EXPECT_NE(krplatform::reports()[0].find(L"An event sink of PlatformProbeLeaky"), std::wstring::npos);
    EXPECT_NE(krplatform::reports()[1].find(L"The class \"Leaky object\" of PlatformProbeLeaky"),
              std::wstring::npos);
    EXPECT_NE(krplatform::reports()[2].find(L"An object of PlatformProbeLeaky"), std::wstring::npos);
}

TEST_F(PlatformApplicationManager, AModuleThatThrowsIsReportedAndTheOthersStart) {
    intptr_t list = 0;
    // The exception is caught at the module's KRSInit and does not reach the caller; the next
    // module in the list still gets both of its start calls.
    EXPECT_EQ(manager->LoadModules(&list,
                                   table({{L"PlatformProbeThrows.dll", 0}, {L"PlatformProbeA.dll", 0}}),
                                   nullptr, false, recordingCallback, true, false),
              S_FALSE);
    EXPECT_EQ(krplatform::reports(),
              std::vector<std::wstring>{L"The KRSInit of PlatformProbeThrows.dll failed with an exception."});
    // The two entries are one KRSInit and one KRSReInit.
    EXPECT_EQ(entriesWith({"KRSInit(PlatformProbeA", "KRSReInit(PlatformProbeA"}).size(), 2u);
    manager->ReleaseModules(list, nullptr, 0, nullptr, 0);
}

TEST_F(PlatformApplicationManager, AListLoadedWithoutStartIsNeitherStartedNorStopped) {
    intptr_t list = 0;
    // With the start flag false the module is loaded but no entry is called. Unloading then skips
    // KRSUnInit too, since a module that was not started has nothing to undo, yet still frees the
    // library.
    manager->LoadModules(&list, table({{L"PlatformProbeA.dll", 0}}), nullptr, false, nullptr, false, false);
    EXPECT_EQ(manager->UnloadModules(list, nullptr, 0), S_OK);
    EXPECT_TRUE(entriesWith({"KRS"}).empty());
    EXPECT_EQ(GetModuleHandleW(L"PlatformProbeA.dll"), nullptr);
}

TEST_F(PlatformApplicationManager, ListsAreStoppedOnceAndReleased) {
    intptr_t list = 0;
    manager->LoadModules(&list, table({{L"PlatformProbeA.dll", 0}}), nullptr, false, nullptr, true, false);
    EXPECT_EQ(manager->UnloadModules(list, nullptr, 0), S_OK);
    // The handle stays valid after the unload, so a second stop is answered with S_FALSE and runs
    // nothing. ReleaseModules is what ends the handle, and using it again is an invalid argument.
    EXPECT_EQ(manager->UnloadModules(list, nullptr, 0), S_FALSE);
    EXPECT_EQ(manager->ReleaseModules(list, nullptr, 0, nullptr, 0), S_OK);
    EXPECT_EQ(manager->ReleaseModules(list, nullptr, 0, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(entriesWith({"KRSUnInit"}).size(), 1u);
    // The table is valid, if empty, so the refusal comes from the missing place for the handle;
    // the next call has the place but no table.
    EXPECT_EQ(manager->LoadModules(nullptr, table({}), nullptr, false, nullptr, true, false), E_INVALIDARG);
    EXPECT_EQ(manager->LoadModules(&list, nullptr, nullptr, false, nullptr, true, false), E_INVALIDARG);
}

TEST_F(PlatformApplicationManager, ReleasingARunningListStopsItFirst) {
    intptr_t list = 0;
    manager->LoadModules(&list, table({{L"PlatformProbeA.dll", 0}}), nullptr, false, nullptr, true, false);
    // There was no UnloadModules before, so the release itself has to run KRSUnInit before it
    // frees the library.
    EXPECT_EQ(manager->ReleaseModules(list, nullptr, 1, nullptr, 0), S_OK);
    EXPECT_EQ(entriesWith({"KRSUnInit"}), std::vector<std::string>{"KRSUnInit(PlatformProbeA.dll)"});
    EXPECT_EQ(GetModuleHandleW(L"PlatformProbeA.dll"), nullptr);
}

TEST_F(PlatformApplicationManager, ModulesAreLookedForInTheGivenFolderFirst) {
    const std::wstring folder = KrsWinToWindowsPath(KRS_TEST_MODULE_DIR) + L"\\";
    intptr_t list = 0;
    EXPECT_EQ(manager->LoadModules(&list, table({{L"PlatformProbeA.dll", 0}}), folder.c_str(), false, nullptr,
                                   true, false),
              S_OK);
    wchar_t path[1024] = {};
    GetModuleFileNameW(GetModuleHandleW(L"PlatformProbeA.dll"), path, 1024);
    // rfind with position 0 can match at the very start alone, so this checks that the path begins
    // with the given folder.
    EXPECT_EQ(std::wstring(path).rfind(KrsWinToWindowsPath(KRS_TEST_MODULE_DIR), 0), 0u);
    manager->ReleaseModules(list, nullptr, 0, nullptr, 0);
}

// A record with the flag -1 names a library the platform keeps loaded with the list: it needs no
// platform entries, and goes with the list.
TEST_F(PlatformApplicationManager, ALibraryOfTheListNeedsNoEntries) {
    // The records are written out by hand because table() sets the third field to 0 for each
    // module.
    KrsModuleRecord records[] = {
        {L"PlatformNoEntries.dll", KRS_MODULE_PLATFORM, -1, {}},
        {L"PlatformProbeA.dll", KRS_MODULE_PLATFORM, 0, {}},
        {nullptr, 0, 0, {}},
    };
    intptr_t list = 0;
    // Without the -1 the same library would be reported and left out, and the answer would be
    // S_FALSE.
    EXPECT_EQ(manager->LoadModules(&list, records, nullptr, false, recordingCallback, true, false), S_OK);
    EXPECT_TRUE(krplatform::reports().empty());
    EXPECT_NE(GetModuleHandleW(L"PlatformNoEntries.dll"), nullptr);
    EXPECT_EQ(krplatform::moduleListCount(), 1u);
    // The library leaves the process and the count of lists returns to 0, so the release dropped
    // both.
    manager->ReleaseModules(list, records, 1, recordingCallback, 0);
    EXPECT_EQ(GetModuleHandleW(L"PlatformNoEntries.dll"), nullptr);
    EXPECT_EQ(krplatform::moduleListCount(), 0u);
}

TEST_F(PlatformApplicationManager, AForcedAnswerLoadsNothing) {
    // The forced answer holds for one call: the first LoadModules returns it before touching a
    // module, and the same call made again succeeds.
    krplatform::failNextLoadModules(E_OUTOFMEMORY);
    intptr_t list = 0;
    EXPECT_EQ(manager->LoadModules(&list, table({{L"PlatformProbeA.dll", 0}}), nullptr, false, nullptr, true,
                                   false),
              E_OUTOFMEMORY);
    EXPECT_EQ(GetModuleHandleW(L"PlatformProbeA.dll"), nullptr);
    EXPECT_EQ(manager->LoadModules(&list, table({{L"PlatformProbeA.dll", 0}}), nullptr, false, nullptr, true,
                                   false),
              S_OK)
        << "once";
    manager->ReleaseModules(list, nullptr, 0, nullptr, 0);
}

// Starting an application makes the platform ready: the deferred start a loader registered with krcore
// runs then, once, with the descriptor as its application information.
const void* gStartInformation = nullptr;
// 0 means success to the platform; another value makes StartApplication fail.
int32_t gStartAnswer = 0;
// Keeps the pointer it is given, so a test that clears gStartInformation beforehand can tell
// whether the routine ran and with what.
int32_t deferredStart(void*, const void* information) {
    gStartInformation = information;
    return gStartAnswer;
}

TEST_F(PlatformApplicationManager, StartingAnApplicationRunsTheDeferredStartOnce) {
    // The values in krcore are shared by the whole process, so they are cleared before and after;
    // a routine left registered would run in some later test.
    KrsMem_ResetValues();
    // The braces zero the descriptor, so the name written below ends after its second letter.
    KrsAppDescriptor descriptor{};
    descriptor.applicationName[0] = u'D';
    descriptor.applicationName[1] = u'e';
    const GUID id = {0x54859931, 0xAB9C, 0x49E6, {0xA1, 0x6C, 0x8A, 0xAA, 0x46, 0xD9, 0x2D, 0xA9}};
    EXPECT_EQ(manager->StartApplication(&descriptor, &id), S_OK) << "nothing registered: nothing to run";
    // The routine is registered by storing its address under an agreed key, where StartApplication
    // looks for it.
    KrsMem_SetValue(krcore_abi::kMemValueStartRoutine, reinterpret_cast<const void*>(&deferredStart));
    gStartInformation = nullptr;
    gStartAnswer = 0;
    EXPECT_EQ(manager->StartApplication(&descriptor, &id), S_OK);
    EXPECT_EQ(gStartInformation, &descriptor);
    gStartInformation = nullptr;
    // The registration was used up by the previous start, so this one succeeds without calling the
    // routine and the pointer stays null.
    EXPECT_EQ(manager->StartApplication(&descriptor, &id), S_OK);
    EXPECT_EQ(gStartInformation, nullptr) << "once per registration";
    // All three successful starts are listed, whether or not a deferred start ran with them.
    EXPECT_EQ(krplatform::startedApplications(),
              (std::vector<std::wstring>(3, L"{54859931-AB9C-49E6-A16C-8AAA46D92DA9} De")));
    // The deferred start is journalled once, after the second StartApplication, which was the
    // first to find a registration.
    EXPECT_EQ(entriesWith({"StartApplication", "deferredStart"}),
              (std::vector<std::string>{"StartApplication({54859931-AB9C-49E6-A16C-8AAA46D92DA9}, De)",
                                        "StartApplication({54859931-AB9C-49E6-A16C-8AAA46D92DA9}, De)",
                                        "deferredStart() = 0",
                                        "StartApplication({54859931-AB9C-49E6-A16C-8AAA46D92DA9}, De)"}));

    // Registered anew, as the earlier registration has been used up.
    KrsMem_SetValue(krcore_abi::kMemValueStartRoutine, reinterpret_cast<const void*>(&deferredStart));
    // A value other than 0 turns into E_FAIL, and the number itself is kept in the report.
    gStartAnswer = 3;
    EXPECT_EQ(manager->StartApplication(&descriptor, &id), E_FAIL) << "the deferred start failed";
    EXPECT_EQ(krplatform::reports().back(), L"The deferred start of the platform failed (3).");
    EXPECT_EQ(manager->StartApplication(nullptr, &id), E_INVALIDARG);
    EXPECT_EQ(manager->StartApplication(&descriptor, nullptr), E_INVALIDARG);
    KrsMem_ResetValues();
}

TEST_F(PlatformApplicationManager, TheCoreLibraryHandsOutThisManager) {
    HMODULE core = GetModuleHandleW(L"krcore.dll");
    ASSERT_NE(core, nullptr);
    // The function is looked up by ordinal: MAKEINTRESOURCEA packs the number into the argument
    // that otherwise points to a name.
    auto get = reinterpret_cast<void* (*)()>(
        GetProcAddress(core, MAKEINTRESOURCEA(krcore_abi::kGetApplicationManager.current())));
    ASSERT_NE(get, nullptr);
    // The function returns void*, so the cast is right provided that the library gave out the
    // address of the interface itself; comparing it with manager checks that.
    EXPECT_EQ(static_cast<IKrApplicationManager*>(get()), manager);
}

} // namespace
