// The command registry: registration and look-up, the dispatcher's rules, and command lines run for
// the platform (queued to the host, or run at once inside a platform command).
#include "kernel/CKrsCommandManager.h"
#include "native/CKrNativeGate.h"
#include "kernel/KrsGateModule.h"
#include "kernel/KrsHostWrappers.h"
#include "events/CEventsCaller.h"

#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"
#include "common/host_fixture.h"
#include "krcore_control.h"
#include "krplatform_control.h"
#include "mfc_window.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace krs::test {
namespace {

// What the commands under test saw while they ran.
struct Seen {
    // The starting values of dispatching, activationEnabled and running are the opposite of what
    // the dispatcher test expects, so a command that was not run cannot satisfy those checks by
    // default.
    int runs = 0;
    bool dispatching = false;
    bool activationEnabled = true;
    bool running = false;
    void* data = nullptr;
    // Input rather than a record: the test sets it and runningALine reads it, so it has to be
    // assigned after gSeen is reset, not before.
    std::wstring nestedLine;
};
// Global because the commands are plain functions whose single argument, the data pointer, is
// itself under test; SetUp resets it so counts do not carry over between tests.
Seen gSeen;

// Samples the state from inside the command, because the dispatcher undoes the switch, the mark
// and the activation change before runCommand returns and a later look would miss them.
void recordRun(void* data) {
    ++gSeen.runs;
    gSeen.data = data;
    gSeen.dispatching = gGateModule.commandDispatching;
    gSeen.activationEnabled = acDocManager->isDocumentActivationEnabled();
    gSeen.running = gCommandManager.IsCommandRunning(acDocManager->curDocument());
}
// Counts before it throws, so the test can tell a command that ran and failed from one that was
// not reached.
void throwing(void*) {
    ++gSeen.runs;
    throw std::runtime_error("command failed");
}
// Returns with the resource handle still changed, which leaves it to the dispatcher to notice the
// change and put the old handle back.
void changingResources(void*) {
    ++gSeen.runs;
    AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(0x1234));
}
// Runs gSeen.nestedLine through the registry from inside the command.
void runningALine(void*) {
    ++gSeen.runs;
    // The 7 is a marker pointer: recordRun stores it when the nested command is called directly,
    // whereas a command started by the host gets null data.
    gCommandManager.ExecuteCommand(gSeen.nestedLine.c_str(), true, reinterpret_cast<void*>(7), false);
}

// The registry's commands are the module's; each test starts from an empty one, a reset host with a
// drawing, and a platform whose context answers as configured.
class CommandRegistryTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        krplatform::reset();
        gCommandManager.Clear();
        gSeen = Seen{};
        // With the answer 0 the registry keeps the caller's pointer instead of a copy. That is why
        // tests can compare FindCommand's result with the address of a local krsCmd; tests about
        // copying set the answer to 1 themselves.
        KrsCmd_SetNeedsCopyAnswer(0);
        // The running host command comes from the reactor hub, as in the module.
        krsInstallEventServices();
        // The services are installed before the hub is attached as an editor reactor, and TearDown
        // undoes the two steps in the opposite order.
        krs_addAcEditorReactor(gEventsCaller.editorFace());
        ASSERT_NE(cadhost::newDocument(), nullptr);
        // Drops whatever the setup itself made the host record, so that journal comparisons see
        // the test's own calls.
        cadhost::clearJournal();
    }
    void TearDown() override {
        krs_removeAcEditorReactor(gEventsCaller.editorFace());
        krsRemoveEventServices();
        // The descriptors were locals of the test body and no longer exist here; clearing drops
        // the registry's pointers to them before another test uses it.
        gCommandManager.Clear();
        KrsCmd_SetNeedsCopyAnswer(-1);
        krplatform::reset();
        HostTest::TearDown();
    }
    // Host commands the registry added, as the host journals them.
    static CallJournal added() { return hostJournal({"addCommand("}); }
    static bool hostKnows(const wchar_t* name) { return acedRegCmds()->lookupCmd(name) != nullptr; }
};

using CommandRegistration = CommandRegistryTest;
using CommandLookup = CommandRegistryTest;
using CommandDispatcher = CommandRegistryTest;
using PlatformCommandLines = CommandRegistryTest;

TEST_F(CommandRegistration, MakesHostCommandsWithThePrefixAndTheImmediateFlagMask) {
    // The literal flags add up to 0x2000045, but the host receives 69, which is 0x45: the bit
    // 0x2000000 stays in the registry's descriptor and is masked out of the host's flags.
    krsCmd plain(recordRun, L"Sample", L"", 0x2000004 | 0x40 | 0x1);
    // kNoProductPrefix affects the global name only: the host gets OWNNAME without a prefix, yet
    // the local name still becomes krOwnName. The flag itself is not passed on, since the host
    // sees just 0x200000, printed as 2097152.
    krsCmd own(recordRun, L"OwnName", L"", krsCmd::kNoProductPrefix | 0x200000);
    krsCmd local(recordRun, L"Local");
    // Without this the local name follows the name given to the constructor, as the other two
    // entries show. Global names reach the host in upper case after the prefix, while local names
    // keep their case.
    wcscpy(local.m_szLocalName, L"Lokal");
    EXPECT_EQ(gCommandManager.RegisterCommand(&plain), S_OK);
    EXPECT_EQ(gCommandManager.RegisterCommand(&own), S_OK);
    EXPECT_EQ(gCommandManager.RegisterCommand(&local), S_OK);
    EXPECT_JOURNAL(added(), {"addCommand(Rotana, krSAMPLE, krSample, 69) = 0",
                             "addCommand(Rotana, OWNNAME, krOwnName, 2097152) = 0",
                             "addCommand(Rotana, krLOCAL, krLokal, 0) = 0"});
    ASSERT_EQ(gCommandManager.RegisteredCommands().GetSize(), 3);
    EXPECT_EQ(gCommandManager.OwnedCopies(), 0) << "descriptors the caller keeps are not copied";
}

// Each kind of refusal has its own result: E_FAIL for a name already taken, E_INVALIDARG for an
// empty name or a copied descriptor without a callback, E_POINTER for a null descriptor.
TEST_F(CommandRegistration, RefusesDuplicatesInAnyCaseEmptyNamesAndCopiesWithoutCallback) {
    krsCmd first(recordRun, L"Twice");
    krsCmd second(throwing, L"TWICE");
    krsCmd empty(recordRun, L"");
    EXPECT_EQ(gCommandManager.RegisterCommand(&first), S_OK);
    EXPECT_EQ(gCommandManager.RegisterCommand(&second), E_FAIL);
    EXPECT_EQ(gCommandManager.FindCommand(L"twice", nullptr), &first) << "the first registration stays";
    EXPECT_EQ(gCommandManager.RegisterCommand(&empty), E_INVALIDARG);
    EXPECT_EQ(gCommandManager.RegisterCommand(nullptr), E_POINTER);

    // The missing callback is checked here with copying switched on, and the look-up afterwards
    // shows that the refused descriptor left no entry behind.
    KrsCmd_SetNeedsCopyAnswer(1);
    krsCmd noCallback(nullptr, L"Nothing");
    EXPECT_EQ(gCommandManager.RegisterCommand(&noCallback), E_INVALIDARG);
    EXPECT_EQ(gCommandManager.FindCommand(L"Nothing", nullptr), nullptr);
}

TEST_F(CommandRegistration, CopiesWhatMayNotOutliveTheCallAndClearsTheRegistryBit) {
    KrsCmd_SetNeedsCopyAnswer(1);
    krsCmd* caller = new krsCmd(recordRun, L"Copied", L"", krsCmd::kRegistryCleared | 4);
    EXPECT_EQ(gCommandManager.RegisterCommand(caller), S_OK);
    // kRegistryCleared | 4 went in and 4 comes back, so registration writes to the caller's
    // descriptor even when it keeps a copy. It must therefore be writable.
    EXPECT_EQ(caller->m_nFlags, 4u) << "the bit is cleared in the caller's descriptor";
    delete caller; // the registry holds its own copy
    krsCmd* found = gCommandManager.FindCommand(L"COPIED", nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->m_szGlobalName, L"Copied");
    EXPECT_EQ(gCommandManager.OwnedCopies(), 1);
    // Running the found descriptor shows that the copy carries the callback as well as the name,
    // now that the original is deleted.
    EXPECT_EQ(found->execute(nullptr), S_OK);
    EXPECT_EQ(gSeen.runs, 1);
}

TEST_F(CommandRegistration, KeepsNamesWhileTheContextHasNoHostFeaturesAndRegistersThemAtReInit) {
    // The flag has to be set before registering, because RegisterCommand decides at that moment
    // whether to call the host or only remember the name.
    krplatform::setFlags(KRS_CONTEXT_NO_HOST_FEATURES);
    krsCmd first(recordRun, L"First", L"file.chm::/topic.htm", 0x3000045);
    krsCmd second(recordRun, L"Second", L"", krsCmd::kNoProductPrefix | 0x1000004);
    EXPECT_EQ(gCommandManager.RegisterCommand(&first), S_OK);
    EXPECT_EQ(gCommandManager.RegisterCommand(&second), S_OK);
    EXPECT_TRUE(added().entries().empty()) << "no host command before KRSReInit";
    EXPECT_TRUE(hostJournal({"acedSetFunHelp("}).entries().empty());
    ASSERT_EQ(gCommandManager.DeferredNames().GetSize(), 2);

    // Deferred names reach the host last first and with both names in upper case, unlike immediate
    // registration. The flags differ too: SECOND arrives with 1048580, or 0x100004, although its
    // literal flags were 0x1000004, so on this path a 0x100000 bit is passed that the immediate
    // path does not show for kNoProductPrefix.
    gCommandManager.RegisterDeferredCommands();
    EXPECT_JOURNAL(added(), {"addCommand(Rotana, SECOND, SECOND, 1048580) = 0",
                             "addCommand(Rotana, krFIRST, krFIRST, 69) = 0"});
}

TEST_F(CommandRegistration, SplitsTheHelpReferenceIntoFileAndTopic) {
    struct Row {
        const wchar_t* reference;
        const char* file;
        const char* topic;
    };
    // The file is what stands before the double colon, and the default takes over when that is
    // empty or absent. The topic is what lies between the last slash and .htm, so /x/lines.htm
    // gives the default file and the topic lines, while a reference without such a part gives an
    // empty topic.
    const Row rows[] = {
        {L"Manual.chm::/lines.htm", "Manual.chm", "lines"},
        {L"::/lines.htm", "Rotana.chm", "lines"},
        {L"/x/lines.htm", "Rotana.chm", "lines"},
        {L"Manual.chm::/.htm", "Manual.chm", ""},
        {L"short", "Rotana.chm", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.reference));
        KrsStringW file, topic;
        krsSplitHelpReference(row.reference, L"Rotana.chm", &file, &topic);
        EXPECT_EQ(KrsWinToUtf8(static_cast<const wchar_t*>(file)), row.file);
        EXPECT_EQ(KrsWinToUtf8(static_cast<const wchar_t*>(topic)), row.topic);
    }
    krsCmd helped(recordRun, L"Helped", L"Manual.chm::/lines.htm");
    // This reference has a file but an empty topic, so no help call is expected for it: the
    // journal holds the entry for krHELPED alone, under the prefixed host name.
    krsCmd short_(recordRun, L"Short", L"Manual.chm::/.htm");
    gCommandManager.RegisterCommand(&helped);
    gCommandManager.RegisterCommand(&short_);
    EXPECT_JOURNAL(hostJournal({"acedSetFunHelp("}), {"acedSetFunHelp(krHELPED, Manual.chm, lines, 0)"});
}

TEST_F(CommandLookup, FindsPrefixAndKrFormsOnlyInTheProductModesThatHaveThem) {
    krsCmd command(recordRun, L"Sample");
    ASSERT_EQ(gCommandManager.RegisterCommand(&command), S_OK);
    struct Row {
        int productMode;
        const wchar_t* prefix;
        const wchar_t* typed;
        bool found;
    };
    // In mode 0 or 4 only the bare name is found. In mode 2 the configured prefix is accepted, and
    // the kr form as well when that prefix is kr or zw, but not when it is rot or empty. One
    // prefix is removed at most, so krkrSample finds nothing.
    const Row rows[] = {
        {0, L"kr", L"sample", true},      {0, L"kr", L"krSample", false},  {1, L"kr", L"krSample", true},
        {2, L"kr", L"KRSAMPLE", true},    {8, L"kr", L"krsample", true},   {32, L"kr", L"krSample", true},
        {4, L"kr", L"krSample", false},   {2, L"zw", L"zwSample", true},   {2, L"zw", L"krSample", true},
        {2, L"rot", L"rotSample", true},  {2, L"rot", L"krSample", false}, {2, L"", L"krSample", false},
        {2, L"kr", L"krkrSample", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.productMode) + " " + KrsWinToUtf8(row.prefix) + " " +
                     KrsWinToUtf8(row.typed));
        krplatform::setProductId(row.productMode);
        krplatform::setText(KRS_TEXT_GLOBAL_PREFIX, row.prefix);
        EXPECT_EQ(gCommandManager.FindCommand(row.typed, nullptr) == &command, row.found);
    }
}

TEST_F(CommandLookup, FindsNamesOfAnyLengthAndAlphabetInAnyCase) {
    // The longest name that fits the descriptor's field, which needs one place for the terminating
    // zero.
    const std::wstring longest(krsCmd::kNameSize - 1, L'q');
    krsCmd longCommand(recordRun, longest.c_str());
    krsCmd cyrillic(recordRun, L"Плита");
    ASSERT_EQ(gCommandManager.RegisterCommand(&longCommand), S_OK);
    ASSERT_EQ(gCommandManager.RegisterCommand(&cyrillic), S_OK);
    krplatform::setProductId(1);
    krplatform::setText(KRS_TEXT_GLOBAL_PREFIX, L"kr");
    struct Row {
        std::wstring typed;
        krsCmd* found;
    };
    // Typed text may be longer than a stored name can be: kr followed by the longest name still
    // finds longCommand. Text of 200 characters matches neither command, with or without the
    // prefix, and must end in null just as the empty name does.
    const Row rows[] = {
        {std::wstring(krsCmd::kNameSize - 1, L'Q'), &longCommand},
        {L"kr" + longest, &longCommand},
        {L"ПЛИТА", &cyrillic},
        {L"krплита", &cyrillic},
        {std::wstring(200, L'q'), nullptr},
        {L"kr" + std::wstring(200, L'q'), nullptr},
        {L"", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.typed.c_str()));
        EXPECT_EQ(gCommandManager.FindCommand(row.typed.c_str(), nullptr), row.found);
    }
}

TEST(CommandNames, StartWithAPrefixAsTheirFirstCharactersCompareInAnyCase) {
    struct Row {
        const wchar_t* text;
        const wchar_t* start;
        int length;
        bool starts;
    };
    // The length says how many characters must agree. A text shorter than that fails, as k does
    // against kr, and so does a length beyond the prefix itself: with 3, the S of krSample has no
    // counterpart. Length 0 matches, and a null text gives false.
    const Row rows[] = {
        {L"krSample", L"KR", 2, true}, {L"KRSAMPLE", L"kr", 2, true},  {L"zwLine", L"kr", 2, false},
        {L"k", L"kr", 2, false},       {L"krSample", L"kr", 3, false}, {L"rotLine", L"ROT", 3, true},
        {L"плита", L"ПЛ", 2, true},    {L"anything", L"", 0, true},    {nullptr, L"kr", 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.text ? row.text : L"(null)") + " " + KrsWinToUtf8(row.start));
        EXPECT_EQ(krsStartsWithNoCase(row.text, row.start, row.length), row.starts);
    }
}

TEST_F(CommandDispatcher, RunsTheCommandWithTheSwitchTheMarkAndActivationOff) {
    // Mode 1 makes the look-up accept the krSample form, which is the name the host runs; in mode
    // 0 that form is not found.
    krplatform::setProductId(1);
    krsCmd command(recordRun, L"Sample");
    krsCmd keepsActivation(recordRun, L"Keeps", L"", krsCmd::kNoDocumentLock);
    gCommandManager.RegisterCommand(&command);
    gCommandManager.RegisterCommand(&keepsActivation);
    cadhost::clearJournal();
    EXPECT_EQ(cadhost::runCommand(L"krSample"), RTNORM);
    EXPECT_EQ(gSeen.runs, 1);
    EXPECT_TRUE(gSeen.dispatching);
    EXPECT_FALSE(gSeen.activationEnabled);
    EXPECT_TRUE(gSeen.running);
    EXPECT_EQ(gSeen.data, nullptr);
    // Once the command is back, the switch, the activation and the running mark must all have
    // returned to their idle state.
    EXPECT_FALSE(gGateModule.commandDispatching);
    EXPECT_TRUE(acDocManager->isDocumentActivationEnabled());
    EXPECT_FALSE(gCommandManager.IsCommandRunning(acDocManager->curDocument()));

    EXPECT_EQ(cadhost::runCommand(L"krKeeps"), RTNORM);
    EXPECT_EQ(gSeen.runs, 2);
    EXPECT_TRUE(gSeen.activationEnabled) << "0x200000 leaves activation alone";
    // The journal covers both runs, so a single disable and enable pair proves that the second
    // command did not touch activation at all.
    EXPECT_JOURNAL(hostJournal({"disableDocumentActivation", "enableDocumentActivation"}),
                   {"disableDocumentActivation()", "enableDocumentActivation()"});
}

TEST_F(CommandDispatcher, CatchesWhatTheCommandThrowsAndEnablesTheMainWindow) {
    krplatform::setProductId(1);
    HWND window = KrsWinCreateWindow(L"MainFrame", L"Host", DefWindowProcW);
    // Disabled beforehand, so finding the window enabled after the failed command shows that the
    // dispatcher enabled it.
    EnableWindow(window, FALSE);
    krplatform::setMainWindow(window);
    krsCmd command(throwing, L"Fails");
    gCommandManager.RegisterCommand(&command);
    cadhost::runCommand(L"krFails");
    EXPECT_EQ(gSeen.runs, 1);
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_FALSE(gGateModule.commandDispatching);
    EXPECT_FALSE(gCommandManager.IsCommandRunning(acDocManager->curDocument()));
    EXPECT_TRUE(acDocManager->isDocumentActivationEnabled());
    DestroyWindow(window);
}

TEST_F(CommandDispatcher, ReportsAndRestoresAChangedResourceHandle) {
    krplatform::setProductId(1);
    const HINSTANCE before = AfxGetResourceHandle();
    krsCmd command(changingResources, L"Resources");
    gCommandManager.RegisterCommand(&command);
    TraceCapture& monitor = SharedMonitor();
    // The monitor is shared between tests, so older texts are dropped before the run. The search
    // below allows other traces but needs this exact wording.
    monitor.Clear();
    cadhost::runCommand(L"krResources");
    EXPECT_EQ(AfxGetResourceHandle(), before);
    const std::vector<std::wstring> texts = monitor.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Alarm!!! Resource handle changed!"), texts.end());
}

TEST_F(CommandDispatcher, DoesNothingForAHostCommandItDoesNotKnow) {
    // Added to the host directly, with the registry's dispatcher as its function but no descriptor
    // behind it, so the dispatcher's look-up fails. The test also removes the group itself for
    // that reason.
    acedRegCmds()->addCommand(L"Rotana", L"krStray", L"krStray", 0, CKrsCommandManager::Dispatch);
    EXPECT_EQ(cadhost::runCommand(L"krStray"), RTNORM);
    EXPECT_FALSE(gGateModule.commandDispatching);
    acedRegCmds()->removeGroup(L"Rotana");
}

TEST_F(PlatformCommandLines, SplitsAtBlanksAndLineBreaksKeepingQuotedPartsTogether) {
    struct Row {
        const wchar_t* line;
        std::vector<std::string> tokens;
    };
    // A quote only switches blank splitting off and on and does not end a token, so "a b"c becomes
    // the one token a bc. An empty pair of quotes is one empty token, while an empty line has
    // none.
    const Row rows[] = {
        {L"LINE 0,0 5,5", {"LINE", "0,0", "5,5"}},
        {L"  -LAYER\r\n\"My layer\"  x ", {"-LAYER", "My layer", "x"}},
        {L"say \"a b\"c", {"say", "a bc"}},
        {L"\"\"", {""}},
        {L"", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.line));
        const KrsArray<KrsStringW> tokens = krsSplitCommandLine(row.line);
        std::vector<std::string> got;
        for (int i = 0; i < tokens.GetSize(); ++i)
            got.push_back(KrsWinToUtf8(static_cast<const wchar_t*>(tokens[i])));
        EXPECT_EQ(got, row.tokens);
    }
}

TEST_F(PlatformCommandLines, GoThroughTheHostsCommandQueueOutsideAPlatformCommand) {
    krplatform::setProductId(1);
    krsCmd command(recordRun, L"Sample");
    gCommandManager.RegisterCommand(&command);
    cadhost::clearJournal();
    struct Row {
        const wchar_t* line;
        bool usePrefix;
        bool raw;
        const char* queued;
    };
    // A registered name is sent in its registered spelling after a single underscore, whatever
    // underscores were typed, and with the product prefix only when asked for. Unknown names such
    // as CIRCLE get the underscore alone. A raw line is sent unchanged except for the closing
    // blank that every line gets.
    const Row rows[] = {
        // A quoted part stays one answer: the host reads it back whole.
        {L"__sample  one \"two three\"", true, false, "_krSample one \"two three\" "},
        {L"-LAYER \"My layer\" \"\"", true, false, "_-LAYER \"My layer\" \"\" "},
        {L"sample", false, false, "_Sample "},
        {L"krSample", true, false, "_krSample "},
        {L"CIRCLE 0,0 5", true, false, "_CIRCLE 0,0 5 "},
        {L"CIRCLE", true, true, "CIRCLE "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.line));
        cadhost::clearJournal();
        gCommandManager.ExecuteCommand(row.line, row.usePrefix, nullptr, row.raw);
        const auto sent = hostJournal({"sendStringToExecute("}).entries();
        ASSERT_EQ(sent.size(), 1u);
        // The host journals the line between quotes, so searching for it with both quotes also
        // catches a missing closing blank or extra text at either end.
        EXPECT_NE(sent[0].find(std::string("\"") + row.queued + "\""), std::string::npos) << sent[0];
    }
    EXPECT_EQ(gSeen.runs, 0) << "queued, not run";
    krplatform::setFlags(KRS_CONTEXT_NO_HOST_FEATURES);
    cadhost::clearJournal();
    gCommandManager.ExecuteCommand(L"sample", true, nullptr, false);
    EXPECT_TRUE(hostJournal({"sendStringToExecute("}).entries().empty());
}

TEST_F(PlatformCommandLines, RunAtOnceInsideAPlatformCommandUnlessCancelled) {
    krplatform::setProductId(1);
    krsCmd outer(runningALine, L"Outer");
    krsCmd target(recordRun, L"Target");
    gCommandManager.RegisterCommand(&outer);
    gCommandManager.RegisterCommand(&target);

    struct Row {
        const wchar_t* line;
        bool cancelled;
        int targetRuns;        // runs of Target (besides Outer's own)
        const char* hostEntry; // what reaches the host (a prefix of the entry), or nothing
    };
    // A registered name without arguments is called directly. With arguments it goes through
    // acedCommand, and the host then runs Target, so the count is still 1. Five arguments are
    // passed on, a sixth makes the whole line be dropped, and a set cancel mark sends the line to
    // the queue instead.
    const Row rows[] = {
        {L"target", false, 1, nullptr},
        {L"krTarget", false, 1, nullptr},
        {L"target x", false, 1, "acedCommand(_krTarget, x)"},
        {L"target \"x y\"", false, 1, "acedCommand(_krTarget, x y)"},
        {L"ZOOM a b c d e", false, 0, "acedCommand(_ZOOM, a, b, c, d, e)"},
        {L"ZOOM a b c d e f", false, 0, nullptr},
        {L"target", true, 0, "sendStringToExecute("},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.line));
        gSeen = Seen{};
        gSeen.nestedLine = row.line;
        gCommandManager.SetCancelMark(row.cancelled);
        cadhost::clearJournal();
        SharedMonitor().Clear();
        EXPECT_EQ(cadhost::runCommand(L"krOuter"), RTNORM);
        // Outer always accounts for one run; the rest are Target's.
        EXPECT_EQ(gSeen.runs, 1 + row.targetRuns);
        if (row.targetRuns > 0 && !row.hostEntry) {
            EXPECT_EQ(gSeen.data, reinterpret_cast<void*>(7)) << "run directly with the caller's data";
        }
        const auto entries = hostJournal({"acedCommand(", "sendStringToExecute("}).entries();
        if (row.hostEntry) {
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].rfind(row.hostEntry, 0), 0u) << entries[0];
        } else {
            EXPECT_TRUE(entries.empty());
        }
        // The mark holds for one line only: it reads false afterwards, also in the row that set
        // it.
        EXPECT_FALSE(gCommandManager.CancelMark());
        EXPECT_TRUE(SharedMonitor().Texts().empty()) << "the nested path traces nothing of its own";
        // The cancelled row leaves a line waiting in the host. It is run here, after the counts
        // were checked, so that it cannot add to a later test's result.
        cadhost::runPendingInput();
    }
}

TEST(CKrNativeGate, InstallsItselfAndChainsASecondGate) {
    EXPECT_EQ(gpKrNativeGate, &gKrNativeGate);
    {
        CKrNativeGate second;
        EXPECT_EQ(gpKrNativeGate, &second);
        // The new gate remembers the one it displaced, and its end of scope has to put that one
        // back in the global pointer.
        EXPECT_EQ(second.PreviousGate(), &gKrNativeGate);
    }
    EXPECT_EQ(gpKrNativeGate, &gKrNativeGate);
    EXPECT_EQ(gKrNativeGate.BuildClassHierarchy(), S_OK) << "nothing before notification 4";
}

} // namespace
} // namespace krs::test
