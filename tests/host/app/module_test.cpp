// Application modules: the message order, locking, refused loads and the host profile and release.
#include "common/host_fixture.h"

#include "krs_win.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

namespace {

using krs::test::HostTest;
using krs::test::journalEquals;

using ApplicationModules = HostTest;

// The module is loaded under a lower-case name and unloaded under a mixed-case one: module names
// match whatever their case. The journal keeps the spelling given at the load, so its entries say
// hosttestmodule up to the detach.
TEST_F(ApplicationModules, MessagesComeInOrderWithOneLoadDrawingPerOpenedDocument) {
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"hosttestmodule.arx", false));
    cadhost::newDocument();
    cadhost::newDocument();
    ASSERT_TRUE(acrxDynamicLinker()->unloadModule(L"HostTestModule.arx"));
    // The journal is cut down to the listed kinds of entry, then compared as a whole, so an extra
    // or misplaced message fails the test. Both drawings are still open at the unload, yet the
    // module gets kUnloadAppMsg with no kUnloadDwgMsg before it.
    EXPECT_JOURNAL(hostJournal({"libraryEntry", "entryPoint", "unlockApplication", "registerAppMDIAware",
                                "addCommand", "removeGroup"}),
                   {"libraryEntry(hosttestmodule, attach)", "entryPoint(hosttestmodule, kInitAppMsg)",
                    "unlockApplication(hosttestmodule)", "registerAppMDIAware(hosttestmodule)",
                    "addCommand(TESTMOD, TESTCMD, TESTCMD, 0) = 0", "entryPoint(hosttestmodule, kLoadDwgMsg)",
                    "entryPoint(hosttestmodule, kLoadDwgMsg)", "entryPoint(hosttestmodule, kUnloadAppMsg)",
                    "removeGroup(TESTMOD) = 0", "libraryEntry(hosttestmodule, detach)"});
    // The journal entries carry no drawing names, so the transcript has to show which document was
    // reported first. Both positions are checked against npos because npos is the largest value: a
    // missing second line would still pass the less-than test.
    const auto first = cadhost::transcript().find(L"load Drawing1.dwg\n");
    const auto second = cadhost::transcript().find(L"load Drawing2.dwg\n");
    EXPECT_NE(first, std::wstring::npos);
    EXPECT_NE(second, std::wstring::npos);
    EXPECT_LT(first, second);
    EXPECT_FALSE(acrxDynamicLinker()->isModuleLoaded(L"hosttestmodule.arx"));
    EXPECT_EQ(acedRegCmds()->lookupCmd(L"TESTCMD"), nullptr);
}

TEST_F(ApplicationModules, TheOptionsDialogSendsInitDialogToTheModulesThatExtendIt) {
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"HostTestModule.arx", false));
    int tabExtension = 0;
    cadhost::openOptionsDialog(&tabExtension);
    // OPTIONS hands the module registered for "OptionsDialog" the dialog's tab extension.
    cadhost::type(L"OK\n");
    // The answer has to be typed beforehand, because the command reads it while it runs. The count
    // of two is one message from openOptionsDialog and one from OPTIONS.
    EXPECT_EQ(cadhost::runCommand(L"OPTIONS"), RTNORM);
    EXPECT_EQ(hostJournal({"entryPoint"}).count("entryPoint(HostTestModule, kInitDialogMsg)"), 2u);
    EXPECT_NE(cadhost::transcript().find(L"dialog with packet\ndialog with packet\n"), std::wstring::npos);
}

TEST_F(ApplicationModules, DocumentsOpenBeforeTheModuleGetNoLoadDrawingMessage) {
    cadhost::newDocument();
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"HostTestModule.arx", false));
    // Opening a document before the load is not made up for afterwards, but closing that document
    // still sends kUnloadDwgMsg. A module can therefore be told of an unload without having been
    // told of the load.
    EXPECT_EQ(hostJournal({"entryPoint"}).count("entryPoint(HostTestModule, kLoadDwgMsg)"), 0u);
    cadhost::closeDocument(acDocManager->curDocument());
    EXPECT_EQ(hostJournal({"entryPoint"}).count("entryPoint(HostTestModule, kUnloadDwgMsg)"), 1u);
    EXPECT_NE(cadhost::transcript().find(L"unload Drawing1.dwg"), std::wstring::npos);
}

TEST_F(ApplicationModules, ALockedApplicationIsNotUnloaded) {
    // USERI1 picks how the test module behaves, so it has to be set before the load. With 1 the
    // module stays locked, as the checks below show.
    SetShortVariable(L"USERI1", 1);
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"HostTestModule.arx", false));
    EXPECT_TRUE(acrxDynamicLinker()->isApplicationLocked(L"HostTestModule.arx"));
    EXPECT_FALSE(acrxDynamicLinker()->unloadModule(L"HostTestModule.arx"));
    EXPECT_TRUE(acrxDynamicLinker()->isModuleLoaded(L"HostTestModule.arx"));
    // The refusal comes before the module hears of it: a locked module gets no kUnloadAppMsg from
    // unloadModule.
    EXPECT_EQ(hostJournal({"entryPoint"}).count("entryPoint(HostTestModule, kUnloadAppMsg)"), 0u);
    // Closing the host unloads it all the same.
    cadhost::unloadAllModules();
    EXPECT_EQ(hostJournal({"entryPoint"}).count("entryPoint(HostTestModule, kUnloadAppMsg)"), 1u);
    EXPECT_TRUE(cadhost::loadedModules().empty());
}

TEST_F(ApplicationModules, WhatAnUnloadedModuleLeftBehindCannotBeCalled) {
    SetShortVariable(L"USERI1", 3);
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"HostTestModule.arx", false));
    // Running the command while the module is loaded proves that its command and its editor
    // reactor work, so the failures after the unload come from the unload itself.
    EXPECT_EQ(cadhost::runCommand(L"TESTCMD"), RTNORM);
    EXPECT_NE(cadhost::transcript().find(L"module heard TESTCMD end"), std::wstring::npos);
    ASSERT_TRUE(acrxDynamicLinker()->unloadModule(L"HostTestModule.arx"));
    EXPECT_JOURNAL_IN_ORDER(hostJournal({"reactorLeftBehind"}),
                            {"reactorLeftBehind(HostTestModule, AcEditorReactor)",
                             "reactorLeftBehind(HostTestModule, AcApDocManagerReactor)"});
    // The command stays registered (the module's fault shows) but cannot run.
    ASSERT_NE(acedRegCmds()->lookupCmd(L"TESTCMD"), nullptr);
    EXPECT_EQ(cadhost::runCommand(L"TESTCMD"), RTERROR);
    EXPECT_NE(cadhost::transcript().find(L"its module is no longer loaded"), std::wstring::npos);
    cadhost::newDocument(); // no reactor of the unloaded module is called
    EXPECT_EQ(cadhost::transcript().find(L"module saw"), std::wstring::npos);
}

TEST_F(ApplicationModules, LoadingTwiceInitialisesOnce) {
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"HostTestModule.arx", false));
    // The second load reports success because the module is already there. It sends no second
    // kInitAppMsg and adds no second entry to the loaded modules, although the name is spelled in
    // another case.
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"HOSTTESTMODULE.ARX", false));
    EXPECT_EQ(hostJournal({"entryPoint"}).count("entryPoint(HostTestModule, kInitAppMsg)"), 1u);
    EXPECT_EQ(cadhost::loadedModules().size(), 1u);
}

TEST_F(ApplicationModules, RefusedLoadsSayWhyAndLeaveNothingBehind) {
    struct Row {
        const wchar_t* module;
        int behaviour;
        const wchar_t* message;
    };
    // The behaviour goes into USERI1, and the message need only be part of the transcript. The two
    // failing behaviours stop at different stages: with 4 the library attach fails, with 2 the
    // attach passes and kInitAppMsg fails.
    const Row rows[] = {
        {L"NoSuchModule.arx", 0,
         L"Cannot load NoSuchModule.arx: there is no such module on the module path."},
        {L"HostNoEntry.arx", 0, L"Cannot load HostNoEntry.arx: it has no entry point acrxEntryPoint."},
        {L"HostTestZwModule.arx", 0,
         L"it has no entry point acrxEntryPoint (it is a ZWCAD module: run the host with --zwcad)."},
        {L"HostNeedsMissing.arx", 0,
         L"Cannot load HostNeedsMissing.arx: a library it needs is missing: libkrsmissing.so."},
        {L"HostTestModule.arx", 2, L"initialisation failed"},
        {L"HostTestModule.arx", 4, L"library initialisation failed"},
        {L"", 0, L"No module name given"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.module));
        // The reset comes first so that the transcript searched below holds this row's output
        // alone. USERI1 is then set for each row, including those with 0, so no behaviour carries
        // over from the row before.
        cadhost::reset();
        SetShortVariable(L"USERI1", row.behaviour);
        EXPECT_FALSE(acrxDynamicLinker()->loadModule(row.module, true));
        EXPECT_NE(cadhost::transcript().find(row.message), std::wstring::npos)
            << KrsWinToUtf8(cadhost::transcript());
        EXPECT_TRUE(cadhost::loadedModules().empty());
        EXPECT_EQ(acedRegCmds()->lookupCmd(L"TESTCMD"), nullptr);
    }
}

TEST_F(ApplicationModules, FilesThatAreNoModulesOfThisHostSayWhatTheyAre) {
    // Files found on the module path that the loader refuses: not a module at all, a module of the other
    // pointer width, a module for another processor (the start of an ELF header is enough to tell).
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("cadhost_module_forms_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto elfHeader = [](unsigned char elfClass, uint16_t machine) {
        // The literal is split because E is a hexadecimal digit: written in one piece, the escape
        // would run on and swallow it.
        std::string header = "\x7f"
                             "ELF";
        header += static_cast<char>(elfClass);
        // Magic and class take 5 bytes; 13 bytes of value 1 fill up to offset 18, where an ELF
        // header holds the machine. The byte at offset 5 is thus 1, meaning little-endian, which
        // is why the machine is written low byte first: 40 becomes 0x28, 0x00.
        header.resize(18, '\1');
        header += static_cast<char>(machine & 0xFF);
        header += static_cast<char>(machine >> 8);
        header.resize(64, '\0');
        return header;
    };
    const int ours = static_cast<int>(sizeof(void*) * 8);
    struct Row {
        const char* file;
        std::string bytes;
        std::wstring message;
    };
    // The wrong-width row takes the class the host does not have: on a 64-bit host, class 1 and a
    // message naming a 32-bit module. The wrong-processor row keeps the host's own class, so the
    // width check passes and the machine is what gets it refused.
    const Row rows[] = {
        {"TextFile.so", "not a module\n", L"Cannot load TextFile.arx: it is not a module."},
        {"OtherWidth.so", elfHeader(ours == 64 ? 1 : 2, 3),
         L"Cannot load OtherWidth.arx: it is a " + std::to_wstring(ours == 64 ? 32 : 64) +
             L"-bit module; this is a " + std::to_wstring(ours) + L"-bit host."},
        {"OtherProcessor.so", elfHeader(ours == 64 ? 2 : 1, 40),
         L"Cannot load OtherProcessor.arx: it is a module for another processor."},
    };
    KrsWinAddModuleDirectory(KrsWinFromUtf8(folder.string()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the loader opens the file.
        std::ofstream(folder / row.file, std::ios::binary) << row.bytes;
        cadhost::clearTranscript();
        // The last three characters, ".so", are replaced: TextFile.so has 11, the first 8 are
        // kept, and the load asks for TextFile.arx. The host looks for the .so file under that
        // name.
        const std::wstring name = KrsWinFromUtf8(row.file).substr(0, std::strlen(row.file) - 3) + L".arx";
        EXPECT_FALSE(acrxDynamicLinker()->loadModule(name.c_str(), true));
        EXPECT_NE(cadhost::transcript().find(row.message), std::wstring::npos)
            << KrsWinToUtf8(cadhost::transcript());
        EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
        EXPECT_TRUE(cadhost::loadedModules().empty());
    }
    std::filesystem::remove_all(folder);
}

TEST_F(ApplicationModules, AModuleToldTheLibraryAttachIsToldTheDetachWhenItsLoadIsRefused) {
    struct Row {
        const wchar_t* module;
        int behaviour;
        std::vector<std::string> expected;
    };
    // Attach and detach stay paired at each stage of failure: when the attach itself fails (4),
    // when kInitAppMsg fails (2), and when the entry point is absent, where no entryPoint entry
    // appears at all.
    const Row rows[] = {
        {L"HostTestModule.arx",
         4,
         {"libraryEntry(HostTestModule, attach)", "libraryEntry(HostTestModule, detach)"}},
        {L"HostTestModule.arx",
         2,
         {"libraryEntry(HostTestModule, attach)", "entryPoint(HostTestModule, kInitAppMsg)",
          "libraryEntry(HostTestModule, detach)"}},
        {L"HostTestZwModule.arx",
         0,
         {"libraryEntry(HostTestZwModule, attach)", "libraryEntry(HostTestZwModule, detach)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.module) + " " + std::to_string(row.behaviour));
        cadhost::reset();
        SetShortVariable(L"USERI1", row.behaviour);
        EXPECT_FALSE(acrxDynamicLinker()->loadModule(row.module, false));
        EXPECT_JOURNAL(hostJournal({"libraryEntry", "entryPoint"}), row.expected);
    }
}

TEST_F(ApplicationModules, AnInjectedLoadFaultRefusesTheLoad) {
    cadhost::injectFault("loadModule", 5);
    // The injected fault is used up by one load, so the same call succeeds right after it.
    EXPECT_FALSE(acrxDynamicLinker()->loadModule(L"HostTestModule.arx", false));
    EXPECT_TRUE(acrxDynamicLinker()->loadModule(L"HostTestModule.arx", false));
}

TEST_F(ApplicationModules, TheZwcadProfileCallsItsOwnEntryPointAndStack) {
    // The profile has to be set before the load: under the default one this module is refused for
    // lack of acrxEntryPoint.
    cadhost::setProfile(cadhost::Profile::ZWCAD);
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"HostTestZwModule.zrx", false));
    EXPECT_NE(acedRegCmds()->lookupCmd(L"TESTCMD"), nullptr);
    EXPECT_EQ(acrxSysRegistry()->at(ACRX_COMMAND_DOCK), nullptr);
    // The module is unloaded while the profile it was loaded under is still set; the last lookup
    // then runs under the AutoCAD profile.
    cadhost::unloadAllModules();
    cadhost::setProfile(cadhost::Profile::AutoCAD);
    EXPECT_EQ(acedRegCmds()->lookupCmd(L"TESTCMD"), nullptr);
}

// A module built for another release (its version stub says 18.2) loads with a warning.
TEST_F(ApplicationModules, AModuleOfAnotherReleaseLoadsWithAWarning) {
    for (const auto& [major, minor, warned] : {std::tuple{19, 0, true}, std::tuple{18, 2, false}}) {
        SCOPED_TRACE(std::to_string(major) + "." + std::to_string(minor));
        // The order matters: reset puts the release back to 19.0, so calling it after setRelease
        // would run the 18.2 row as 19.0 and produce the warning there too.
        cadhost::reset();
        cadhost::setRelease(major, minor);
        EXPECT_TRUE(acrxDynamicLinker()->loadModule(L"HostReleaseModule.arx", false));
        EXPECT_EQ(
            cadhost::transcript(),
            warned
                ? L"Warning: HostReleaseModule.arx is built for release 18.2; the host runs release 19.0.\n"
                : L"");
        EXPECT_EQ(hostJournal({"releaseMismatch"}).entries().size(), warned ? 1u : 0u);
    }
    cadhost::reset();
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"HostTestModule.arx", false));
    EXPECT_EQ(cadhost::transcript(), L"") << "a module without the stub is not checked";
}

// At the end the host unloads the module whose initialisation ended last first: a module that loaded
// another while it initialised goes before it.
TEST_F(ApplicationModules, TheLastInitialisedIsUnloadedFirst) {
    // With 5 the module loads HostReleaseModule during its own initialisation. That inner
    // initialisation ends first and HostTestModule's ends last, so HostTestModule is unloaded
    // first, although its load also began first.
    SetShortVariable(L"USERI1", 5);
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"HostTestModule.arx", false));
    ASSERT_TRUE(acrxDynamicLinker()->isModuleLoaded(L"HostReleaseModule.arx"));
    cadhost::clearJournal();
    cadhost::unloadAllModules();
    EXPECT_TRUE(journalEquals(
        hostJournal({"entryPoint("}).entries(),
        {"entryPoint(HostTestModule, kUnloadAppMsg)", "entryPoint(HostReleaseModule, kUnloadAppMsg)"}));
}

TEST_F(ApplicationModules, ArxListsTheLoadedApplications) {
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"HostTestModule.arx", false));
    cadhost::clearTranscript();
    // The script runs ARX twice, each time with one answer: "?" lists the applications, and X is
    // no known option.
    cadhost::typeScript("ARX\n?\nARX\nX\n");
    EXPECT_FALSE(cadhost::runPendingInput()) << "the unknown option counts as an error";
    // The whole transcript is compared, echoed input included. The module's reactor line follows
    // both runs, so a command that met an unknown option still counts as ended.
    EXPECT_EQ(KrsWinToUtf8(cadhost::transcript()),
              "Command: ARX\nEnter an option [?]: ?\nLoaded applications:\n  HostTestModule.arx\n"
              "module heard ARX end\nCommand: ARX\nEnter an option [?]: X\nUnknown option X.\n"
              "module heard ARX end\n");
}

TEST_F(ApplicationModules, TheReleaseIsConfigurable) {
    struct Row {
        int major;
        int minor;
        const wchar_t* version;
    };
    for (const Row& row :
         {Row{16, 0, L"16.0"}, Row{16, 2, L"16.2"}, Row{18, 1, L"18.1"}, Row{19, 1, L"19.1"}}) {
        // No reset is needed between rows, since each call replaces both numbers. The product
        // version string is built from the same pair, so 16 and 2 give "16.2".
        cadhost::setRelease(row.major, row.minor);
        EXPECT_EQ(acdbHostApplicationServices()->releaseMajorVersion(), row.major);
        EXPECT_EQ(acdbHostApplicationServices()->releaseMinorVersion(), row.minor);
        EXPECT_STREQ(acrxProductVersion(), row.version);
    }
    cadhost::reset();
    EXPECT_STREQ(acrxProductVersion(), L"19.0");
}

} // namespace
