// The platform started inside the host with the sample platform module: the application manager has
// the host load the modules, starts them in the list's order (KRSInit of each, then KRSReInit of
// each), the sample's command runs from a script, and shut-down stops them in reverse order before the
// host unloads them, leaving no class, command or sink behind.
#include "IKrApplicationManager.h"
#include "cadhost.h"
#include "host_api.h"
#include "krcore_control.h"
#include "krplatform_control.h"
#include "krs_win.h"
#include "platform/krplatform/platform_fixture.h"
#include "support/host_modules_callback.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using krs::test::HostModules;

// The host's side of the list, as a loader's callback does it: its dynamic linker.
void loadThroughHost(const std::wstring& name, bool load) {
    if (load)
        acrxDynamicLinker()->loadModule(name.c_str(), false);
    else
        acrxDynamicLinker()->unloadModule(name.c_str());
}

// Resets the host and the platform around each test, because both are global to the process and
// keep modules, journal and transcript.
class PlatformInHost : public ::testing::Test {
protected:
    void SetUp() override {
        cadhost::reset();
        krplatform::reset();
        // The sample reads the user's settings: a file of this test's own (tests run side by side).
        m_settings = std::filesystem::path(::testing::TempDir()) /
                     ("krs_platform_in_host_" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                      std::to_string(::getpid()) + ".ini");
        // A file left by an earlier run with the same process id would change the greeting the
        // tests expect.
        std::filesystem::remove(m_settings);
        // Has to be set before start(), as the sample reads its settings while it starts.
        KrsSettings_SetFile(KrsWinToWindowsPath(m_settings.string()).c_str());
        cadhost::newDocument();
    }
    void TearDown() override {
        cadhost::reset();
        krplatform::reset();
        // The path is withdrawn before the file is removed, so that no later test is pointed at
        // it.
        KrsSettings_SetFile(nullptr);
        std::filesystem::remove(m_settings);
    }

    // Loads the named modules and returns the manager's result unchecked, since one test expects
    // S_FALSE. The names move into HostModules::names first, because the records point into those
    // strings and the callback uses the same list.
    HRESULT start(std::vector<std::wstring> modules) {
        HostModules::names = std::move(modules);
        HostModules::loader = loadThroughHost;
        m_records.clear();
        for (const auto& name : HostModules::names)
            m_records.push_back({name.c_str(), KRS_MODULE_HOST_APPLICATION, 0, {}});
        // The null name marks the end of the records.
        m_records.push_back({nullptr, 0, 0, {}});
        return krplatform::applicationManager()->LoadModules(&m_list, m_records.data(), nullptr, false,
                                                             HostModules::callback, true, false);
    }
    // Needs the list handle and the records that the last start() filled in.
    void stop() {
        krplatform::applicationManager()->ReleaseModules(m_list, m_records.data(), 0, HostModules::callback,
                                                         0);
    }

    static krs::test::CallJournal journalOf(const std::vector<std::string>& prefixes) {
        return krs::test::platformJournalWith(prefixes);
    }
    static bool transcriptHas(const std::wstring& text) {
        return cadhost::transcript().find(text) != std::wstring::npos;
    }

    std::filesystem::path m_settings;
    std::vector<KrsModuleRecord> m_records;
    intptr_t m_list = 0;
};

TEST_F(PlatformInHost, TheSampleStartsInModuleOrderRunsItsCommandAndLeavesNothingBehind) {
    // The gate comes first so that it is running when the sample registers its command. The probe
    // between them shows that the order holds for a module in the middle too.
    ASSERT_EQ(start({L"SampleNativeGate.arx", L"PlatformHostProbe.arx", L"PlatformSample.arx"}), S_OK);
    EXPECT_JOURNAL(journalOf({"KRS"}), {"KRSInit(SampleNativeGate.arx)", "KRSInit(PlatformHostProbe.arx)",
                                        "KRSInit(PlatformSample.arx)", "KRSReInit(SampleNativeGate.arx)",
                                        "KRSReInit(PlatformHostProbe.arx)", "KRSReInit(PlatformSample.arx)"});
    // The sample's KRSInit, in its order.
    EXPECT_JOURNAL_IN_ORDER(
        journalOf({"KRSInit(PlatformSample", "Advise", "RegisterClass", "RegisterCommand"}),
        {"KRSInit(PlatformSample.arx)", "Advise(0, PlatformSample.so) = 0x0",
         "RegisterClass({5A3F0C21-7E4B-4D8A-9C11-2B6E4F8D0A57}, Sample object, -1) = 0x0",
         "RegisterCommand(SAMPLE) = 0x0"});
    // This is the sample's greeting without a settings file; SetUp only named a path and created
    // nothing there.
    EXPECT_TRUE(transcriptHas(L"Hello from the platform sample."));

    // Two commands are typed ahead, each ended by its newline, and neither runs before
    // runPendingInput. The object numbers 1 and 2 below show that both ran, and in turn.
    cadhost::typeScript("SAMPLE\nSAMPLE\n");
    EXPECT_TRUE(cadhost::runPendingInput());
    EXPECT_TRUE(transcriptHas(L"Command: SAMPLE\nSample object 1 is created; the platform holds 1.\n"));
    EXPECT_TRUE(transcriptHas(L"Sample object 2 is created; the platform holds 2."));
    EXPECT_EQ(krplatform::liveObjectCount(), 2u);
    // The one sink is the sample's own, from the Advise call seen in the journal.
    EXPECT_EQ(krplatform::sinkCount(), 1u);

    // Dropping the start entries leaves only what stop() adds, so the next check compares the
    // shut-down alone.
    krplatform::clearJournal();
    stop();
    EXPECT_JOURNAL(journalOf({"KRSUnInit", "unloadHost"}),
                   {"KRSUnInit(PlatformSample.arx)", "KRSUnInit(PlatformHostProbe.arx)",
                    "KRSUnInit(SampleNativeGate.arx)", "unloadHostModules(list 1)"});
    EXPECT_EQ(krplatform::sinkCount(), 0u);
    EXPECT_TRUE(krplatform::registeredClasses().empty());
    EXPECT_EQ(krplatform::liveObjectCount(), 0u);
    EXPECT_TRUE(krplatform::reports().empty()); // the sample took everything back itself
    EXPECT_TRUE(cadhost::loadedModules().empty());
    // The command has to be gone from the host itself, not only from the platform's lists.
    EXPECT_EQ(cadhost::runCommand(L"SAMPLE"), RTERROR);
    EXPECT_TRUE(transcriptHas(L"Unknown command \"SAMPLE\"."));
}

TEST_F(PlatformInHost, AMissingModuleIsReportedAndTheOthersStart) {
    // S_FALSE is a success code, so a caller testing with SUCCEEDED would see no failure. The
    // missing module shows only in the exact value and in the report.
    EXPECT_EQ(start({L"SampleNativeGate.arx", L"NoSuchModule.arx", L"PlatformSample.arx"}), S_FALSE);
    EXPECT_EQ(krplatform::reports(),
              std::vector<std::wstring>{L"Module NoSuchModule.arx was not loaded by the host."});
    cadhost::typeScript("SAMPLE\n");
    EXPECT_TRUE(cadhost::runPendingInput());
    EXPECT_TRUE(transcriptHas(L"Sample object 1 is created"));
    stop();
    EXPECT_TRUE(cadhost::loadedModules().empty());
}

TEST_F(PlatformInHost, WithoutANativeGateTheSamplesCommandIsNotAHostCommand) {
    std::vector<std::wstring> printed;
    // Set before the start, because both expected lines are printed while the sample starts.
    krplatform::setPrinter([&](const std::wstring& text) { printed.push_back(text); });
    // The refused command does not fail the start: the result is still S_OK, and the greeting
    // follows the refusal.
    ASSERT_EQ(start({L"PlatformSample.arx"}), S_OK);
    EXPECT_EQ(printed, (std::vector<std::wstring>{
                           L"The command SAMPLE is not registered: not offered by the platform.",
                           L"Hello from the platform sample."}));
    EXPECT_EQ(cadhost::runCommand(L"SAMPLE"), RTERROR);
    stop();
}

TEST_F(PlatformInHost, TheSampleGreetsWithTheUsersSetting) {
    std::filesystem::path settings = m_settings;
    {
        std::FILE* file = std::fopen(settings.string().c_str(), "w");
        ASSERT_NE(file, nullptr);
        // The broken line stands between the section header and the key, so the greeting is found
        // only if the reader skips that line and stays in the section.
        std::fputs("[PlatformSample]\nthis line is broken\nGreeting=Good morning\n", file);
        // Closing writes the buffered text out, which must happen before the sample reads the
        // file.
        std::fclose(file);
    }
    ASSERT_EQ(start({L"SampleNativeGate.arx", L"PlatformSample.arx"}), S_OK);
    EXPECT_TRUE(transcriptHas(L"Good morning"));
    stop();
}

} // namespace
