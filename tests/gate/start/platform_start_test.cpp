// The platform start of the gate: what KRSInit registers and in which order, what KRSReInit adds and
// turns into host commands, and KRSUnInit taking it all down again.
#include "start/CKrEventsSink.h"
#include "native/CKrNativeGate.h"
#include "kernel/CKrsCommandManager.h"
#include "start/KrsPlatformStart.h"
#include "kernel/KrsDocumentServices.h"
#include "kernel/KrsGateSwitches.h"
#include "kernel/KrsStyleServices.h"
#include "IKrObjects/IKrContext.h"
#include "events/CEventsCaller.h"

#include "../documents/fake_style_manager.h"
#include "common/host_fixture.h"
#include "krcore_control.h"
#include "krplatform_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace krs::test {
namespace {

// The platform's journal entries that begin with one of the prefixes, in order.
CallJournal platformJournalWith(const std::vector<std::string>& prefixes) {
    // The outer loop follows the journal, so the result keeps the order of the calls whatever the
    // order of the prefixes. rfind() with position 0 can match only at the start of an entry, so
    // "RegisterClass(" does not pick up "UnregisterClass(".
    CallJournal journal;
    for (const auto& entry : krplatform::journal())
        for (const auto& prefix : prefixes)
            if (entry.rfind(prefix, 0) == 0) {
                journal.record(entry);
                // Without the break, an entry that begins with two of the prefixes would be
                // recorded twice.
                break;
            }
    return journal;
}

class PlatformStartTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        krplatform::reset();
        gCommandManager.Clear();
        ASSERT_NE(cadhost::newDocument(), nullptr);
        // Both journals are cleared last, so that the entries made by the resets and the new
        // document do not appear in a test's comparison.
        cadhost::clearJournal();
        krplatform::clearJournal();
    }
    void TearDown() override {
        gCommandManager.Clear();
        krplatform::reset();
        HostTest::TearDown();
    }
    // The names of the host commands of the product group, in the order they were added.
    static std::vector<std::string> hostCommands(const wchar_t* group = L"Rotana") {
        // Name and flags are joined into one text such as "krREDIT/4", so a single comparison of
        // the lists covers names, flags and order. A group without commands gives an empty list.
        std::vector<std::string> names;
        for (int i = 0; i < acedRegCmds()->commandCount(group); ++i) {
            AcEdCommand* command = acedRegCmds()->commandAt(group, i);
            names.push_back(KrsWinToUtf8(command->globalName()) + "/" +
                            std::to_string(command->commandFlags()));
        }
        return names;
    }
};

using PlatformStart = PlatformStartTest;

// The documents manager and the style manager answer the code below them while the platform runs the
// gate, and no longer once it stops.
TEST_F(PlatformStart, InstallsTheDocumentsAndStyleServicesUntilItStops) {
    // Both pointers must be null first; otherwise services left installed by something earlier
    // would satisfy the checks after KRSInit.
    ASSERT_EQ(krsStyleServices(), nullptr);
    ASSERT_EQ(krsDocumentServices(), nullptr);
    ASSERT_EQ(KRSInit(), S_OK);
    ASSERT_NE(krsStyleServices(), nullptr);
    ASSERT_NE(krsDocumentServices(), nullptr);
    // Asks a real question, so the test fails if a service is installed but cannot answer from the
    // style manager.
    EXPECT_EQ(krsStyleServices()->standardLinetypeIndex(L"DASHED"), 4);
    // The working database belongs to the document that SetUp created.
    EXPECT_NE(krsDocumentServices()->documentParams(acdbHostApplicationServices()->workingDatabase()),
              nullptr);
    EXPECT_EQ(KRSUnInit(), S_OK);
    EXPECT_EQ(krsStyleServices(), nullptr);
    EXPECT_EQ(krsDocumentServices(), nullptr);
}

TEST_F(PlatformStart, RegistersTheSinkFactoriesAndCommandsInOrderAndTakesThemDown) {
    ASSERT_EQ(KRSInit(), S_OK);
    // "UnregisterClass(" is among the prefixes although none is expected: a factory taken down
    // during the start would then break the comparison.
    EXPECT_JOURNAL(platformJournalWith({"Advise(", "RegisterClass(", "UnregisterClass("}),
                   {"Advise(0, gate_start_tests) = 0x0",
                    "RegisterClass({3A1B6A23-8D11-4E44-B96A-55D03E44E8BB}, null, -1) = 0x0",
                    "Advise(0, gate_start_tests) = 0x0", // the parameters sink
                    "RegisterClass({00000001-FEFE-AAAA-AAAA-050B00000000}, Non VQ entity, -1) = 0x0",
                    "RegisterClass({00000015-0001-AAAA-AAAA-050B00000000}, Block Reference, 286) = 0x0",
                    "RegisterClass({00000025-0001-AAAA-AAAA-050B00000000}, Raster Image, -1) = 0x0",
                    "RegisterClass({00000002-0001-AAAA-AAAA-050B00000000}, null, -1) = 0x0",
                    "RegisterClass({00000003-0001-AAAA-AAAA-050B00000000}, null, -1) = 0x0",
                    "RegisterClass({00000011-0001-AAAA-AAAA-050B00000000}, null, -1) = 0x0",
                    "RegisterClass({00000044-0001-AAAA-AAAA-050B00000000}, null, -1) = 0x0",
                    "RegisterClass({00000001-000B-AAAA-AAAA-050B00000000}, null, -1) = 0x0",
                    "RegisterClass({10000202-0018-AAAA-AAAA-050B00000000}, null, -1) = 0x0"});
    EXPECT_EQ(krplatform::sinkCount(), 2u); // the events sink and the parameters sink
    // The whole list is pinned, because its order is also what the deferred registration in
    // KRSReInit turns round. A new command has to be entered here at its place of registration,
    // and the counts and indexes in the test of KRSReInit move with it.
    EXPECT_EQ(hostCommands(), (std::vector<std::string>{"krREDIT/4",
                                                        "krDEDIT/4",
                                                        "krGEDIT/0",
                                                        "krFEDIT/4",
                                                        "krEDIT/4",
                                                        "krTESTPLOT/0",
                                                        "krTESTSOLID/0",
                                                        "krREGEN/2097152",
                                                        "krREGENOBJ/2097152",
                                                        "krZOOM/0",
                                                        "krEXPLODEALL/0",
                                                        "krEX/4",
                                                        "krFEX/4",
                                                        "krSETGOST/0",
                                                        "krEXPLODEPSEUDO/0",
                                                        "krPERP/0",
                                                        "krFREE/0",
                                                        "krPARAL/0",
                                                        "krALONG/0",
                                                        "krERASEOBJ/0",
                                                        "krCONVERTTABLE/4",
                                                        "krINEDIT/4",
                                                        "krTABS/0",
                                                        "krTABS2/0",
                                                        "krBROWSER/0",
                                                        "krFORCEDRAW/4",
                                                        "krFIX266/4",
                                                        "krSM/4",
                                                        "krTOOLBAR/4",
                                                        "krTOOLBARSHOWALL/4",
                                                        "krTOOLBARHIDEALL/4",
                                                        "krSCALE/0",
                                                        "krGETSCALE/4",
                                                        "krSETSCALE/4"}));

    // From here the journal holds just what KRSUnInit does, so the registrations above do not have
    // to be repeated.
    krplatform::clearJournal();
    EXPECT_EQ(KRSUnInit(), S_OK);
    EXPECT_EQ(krplatform::sinkCount(), 0u);
    // The plotter's factory, then the surface body's, as KRSUnInit's steps name them; then every other
    // factory the gate registered, the last registered first.
    EXPECT_JOURNAL(platformJournalWith({"UnregisterClass("}),
                   {"UnregisterClass({3A1B6A23-8D11-4E44-B96A-55D03E44E8BB}) = 0x0",
                    "UnregisterClass({10000202-0018-AAAA-AAAA-050B00000000}) = 0x0",
                    "UnregisterClass({00000001-000B-AAAA-AAAA-050B00000000}) = 0x0",
                    "UnregisterClass({00000044-0001-AAAA-AAAA-050B00000000}) = 0x0",
                    "UnregisterClass({00000011-0001-AAAA-AAAA-050B00000000}) = 0x0",
                    "UnregisterClass({00000003-0001-AAAA-AAAA-050B00000000}) = 0x0",
                    "UnregisterClass({00000002-0001-AAAA-AAAA-050B00000000}) = 0x0",
                    "UnregisterClass({00000025-0001-AAAA-AAAA-050B00000000}) = 0x0",
                    "UnregisterClass({00000015-0001-AAAA-AAAA-050B00000000}) = 0x0",
                    "UnregisterClass({00000001-FEFE-AAAA-AAAA-050B00000000}) = 0x0"});
    // The gate's own list of factories must be empty too, besides the platform having been told
    // about each one.
    EXPECT_EQ(krsRegisteredFactoryCount(), 0);
}

TEST_F(PlatformStart, ChoosesCommandsByProductModeFlagsAndTheTabsRegistration) {
    struct Row {
        int productMode;
        uint32_t flags;
        // With "Tabs" taken, the last row expects neither krTABS2 nor krBROWSER, while
        // krFORCEDRAW, which does not depend on it, is still there.
        bool tabsTaken; // "Tabs" registered before the gate's start
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Modes 8 and 32 get krMANAGER where mode 1 gets krBROWSER and krFORCEDRAW. The layout-only
    // flag takes krFIX266 away from mode 1 but leaves krFORCEDRAW.
    const Row rows[] = {
        {1, 0, false, {"krBROWSER", "krFORCEDRAW", "krFIX266", "krTABS2"}, {"krMANAGER"}},
        {8, 0, false, {"krMANAGER", "krTABS2"}, {"krBROWSER", "krFORCEDRAW", "krFIX266"}},
        {32, 0, false, {"krMANAGER"}, {"krBROWSER", "krFORCEDRAW"}},
        {1, KRS_CONTEXT_LAYOUT_ONLY, false, {"krFORCEDRAW"}, {"krFIX266"}},
        {1, 0, true, {"krFORCEDRAW"}, {"krTABS2", "krBROWSER", "krMANAGER"}},
    };
    // The manager is given the address of this object, so it is declared outside the loop and
    // lives through all the rows.
    krsCmd taken([](void*) {}, L"Tabs");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.productMode) + " " + std::to_string(row.flags) +
                     (row.tabsTaken ? " Tabs taken" : ""));
        // The rows share one process. Host commands left from the row before would still be found
        // by lookupGlobalCmd and spoil the checks for absent names.
        acedRegCmds()->removeGroup(L"Rotana");
        gCommandManager.Clear();
        krplatform::reset();
        // Mode and flags are set after the reset and before KRSInit, which chooses the commands by
        // them.
        krplatform::setProductId(row.productMode);
        krplatform::setFlags(row.flags);
        // Has to come before KRSInit, since the gate looks for a taken "Tabs" while it registers
        // its own commands.
        if (row.tabsTaken)
            gCommandManager.RegisterCommand(&taken);
        KRSInit();
        for (const std::string& name : row.present)
            EXPECT_NE(acedRegCmds()->lookupGlobalCmd(KrsWinFromUtf8(name).c_str()), nullptr) << name;
        for (const std::string& name : row.absent)
            EXPECT_EQ(acedRegCmds()->lookupGlobalCmd(KrsWinFromUtf8(name).c_str()), nullptr) << name;
        // Stops the gate in each pass, so that the next row starts it afresh and not on top of a
        // running one.
        KRSUnInit();
    }
}

TEST_F(PlatformStart, ReInitKeepsTheUnitTextHeightAddsItsCommandsAndTheDeferredOnes) {
    krplatform::setProductId(1);
    // With this flag KRSInit adds no host command at all; the names wait until KRSReInit.
    krplatform::setFlags(KRS_CONTEXT_NO_HOST_FEATURES);
    FakeStyleManager styles(0, 4.0, 1.0);
    resbuf size{};
    // The type has to be set along with the value, because resval is a union and the host reads
    // the member that restype names. TEXTSIZE is a real.
    size.restype = RTREAL;
    size.resval.rreal = 10.0;
    ASSERT_EQ(acedSetVar(L"TEXTSIZE", &size), RTNORM);
    KRSInit();
    EXPECT_TRUE(hostCommands().empty()) << "the context's flag 0x1000000 defers every platform command";
    // KRSReInit ends by installing the edit mouse hook on the host's main thread, and answers its 1.
    EXPECT_EQ(KRSReInit(), 1) << "the mouse hook is installed";
    // 2.5 is the TEXTSIZE of 10.0 set above divided by the 4.0 given to the fake style manager.
    EXPECT_DOUBLE_EQ(gUnitTextHeight, 2.5);
    const std::vector<std::string> commands = hostCommands();
    // 36 is the 34 commands of a plain start plus mctcsketch and krEDITFROMTAB. It is an ASSERT
    // because the checks below index into the list.
    ASSERT_EQ(commands.size(), 36u);
    EXPECT_EQ(commands[0], "mctcsketch/4");
    // The mask clears bits 24 and 25 of the flags, so a deferred command reaches the host with the
    // same number as one registered directly, for example krSM with 4.
    EXPECT_EQ(commands[1], "krEDITFROMTAB/4") << "deferred names go last first, masked by 0xFCFFFFFF";
    EXPECT_EQ(commands[2], "krSETSCALE/4");
    // The reversed order can be checked by number: krSM is at index 27 of the plain start's list,
    // whose last index is 33, and the reversed part begins at 2, so 2 + 33 - 27 = 8. In the same
    // way krTABS2, at index 23, comes to 12.
    EXPECT_EQ(commands[8], "krSM/4");
    EXPECT_EQ(commands[12], "krTABS2/0");
    EXPECT_EQ(commands.back(), "krREDIT/4");
    // Catches a command that is added twice, which the checks by index would not name.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "krTESTPLOT/0"), 1);
    KRSUnInit();
}

TEST_F(PlatformStart, FreesOnlyAResourceModuleThatLoaded) {
    // The name has to be set before the start, which tries to load the module. The load fails, the
    // handle stays null, and KRSUnInit must still succeed with nothing to free.
    krplatform::setResourceModuleName(L"NoSuchResources.dll");
    KRSInit();
    KRSReInit();
    EXPECT_EQ(ghResourceModule, nullptr);
    EXPECT_EQ(KRSUnInit(), S_OK);
}

// Needs no fixture: the sink and the native gate are global objects, and the notifications carry
// neither an object nor a parameter.
TEST(CKrEventsSink, AnswersZeroToEveryNotification) {
    for (int code : {0, 4, 14, 99}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(gEventsSink.onNotify(code, nullptr, 0), S_OK);
    }
    // Checked after the loop, so it states what holds once the four notifications are through, not
    // which code brought it about.
    EXPECT_TRUE(gKrNativeGate.BuildHierarchyPending());
}

} // namespace
} // namespace krs::test
