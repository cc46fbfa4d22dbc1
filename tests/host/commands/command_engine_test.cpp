// The command engine: reactor events in order, nested command calls, cancellation, failures,
// unknown commands and the queue of sendStringToExecute.
#include "common/host_fixture.h"

#include <stdexcept>

namespace {

using krs::test::CallJournal;
using krs::test::HostTest;

// Turns the editor's callbacks into lines of text, one journal entry per event with the command
// name in UTF-8. The command bodies below write into the same journal, so comparing it with a list
// checks the order of events and bodies together.
struct EditorLog : AcEditorReactor {
    CallJournal calls;
    void commandWillStart(const ACHAR* name) override { calls.record("willStart " + KrsWinToUtf8(name)); }
    void commandEnded(const ACHAR* name) override { calls.record("ended " + KrsWinToUtf8(name)); }
    void commandCancelled(const ACHAR* name) override { calls.record("cancelled " + KrsWinToUtf8(name)); }
    void commandFailed(const ACHAR* name) override { calls.record("failed " + KrsWinToUtf8(name)); }
    void unknownCommand(const ACHAR* name) override { calls.record("unknown " + KrsWinToUtf8(name)); }
};

// The commands are plain functions without a context argument, so they reach the running test's
// journal through this pointer. It is valid from SetUp to TearDown; a command body run outside
// that span would dereference null.
EditorLog* gLog = nullptr;

// Reads the chain of active command names; a nested command shows as OUTER'INNER. A failed read
// gives "?", which then appears in the journal and fails the comparison there.
std::wstring cmdNames() {
    resbuf rb{};
    if (acedGetVar(L"CMDNAMES", &rb) != RTNORM)
        return L"?";
    std::wstring names = rb.resval.rstring;
    // acedGetVar hands a string value over to the caller, so it is released here, after the copy
    // above has been made.
    acutDelString(rb.resval.rstring);
    return names;
}

// Records its entry before it prompts, so the journal shows that the body ran even when the prompt
// is cancelled.
void inner() {
    gLog->calls.record("inner body, CMDNAMES=" + KrsWinToUtf8(cmdNames()));
    ACHAR text[133];
    // The 0 lets a blank end the answer as well as Enter. When the prompt is cancelled there is no
    // "inner got" entry.
    if (acedGetString(0, L"\nInner: ", text) == RTNORM)
        gLog->calls.record("inner got " + KrsWinToUtf8(text));
}

// Makes two nested calls, one that succeeds and one that names an unknown command, and records
// both results as numbers: 5100 is RTNORM and -5001 is RTERROR. The string after _INNER answers
// INNER's own prompt.
void outer() {
    gLog->calls.record("outer body");
    int rc = acedCommand(RTSTR, L"_INNER", RTSTR, L"answer", RTNONE);
    gLog->calls.record("acedCommand " + std::to_string(rc));
    rc = acedCommand(RTSTR, L"NOSUCH", RTNONE);
    gLog->calls.record("acedCommand " + std::to_string(rc));
}

// Returns normally whatever the prompt answered. When its event is "cancelled", that comes from
// the cancelled prompt and not from a result of the function, which has none.
void asking() {
    int value = 0;
    int rc = acedGetInt(L"\nNumber: ", &value);
    gLog->calls.record("asking got " + std::to_string(rc));
}

// Lets an exception leave the command body, which the engine has to turn into a commandFailed
// event.
void throwing() {
    throw std::runtime_error("broken");
}

// The entry after the call proves that sendStringToExecute only queues: INNER starts once this
// body has ended. In the string, the blank ends the command name and the line end finishes the
// answer "queued".
void queueing() {
    acDocManager->sendStringToExecute(acDocManager->curDocument(), L"INNER queued\n", false, false, true);
    gLog->calls.record("queueing body ends");
}

// Gives each test a document, the five commands above in the group TEST and a reactor whose
// journal the command bodies share.
class CommandEngine : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Set before any command can run, because the bodies use the pointer without checking it.
        gLog = &log;
        acedEditor()->addReactor(&log);
        cadhost::newDocument();
        const std::pair<const wchar_t*, AcRxFunctionPtr> commands[] = {{L"INNER", inner},
                                                                       {L"OUTER", outer},
                                                                       {L"ASKING", asking},
                                                                       {L"THROWING", throwing},
                                                                       {L"QUEUEING", queueing}};
        for (auto [name, fn] : commands)
            acedRegCmds()->addCommand(L"TEST", name, name, ACRX_CMD_MODAL, fn);
    }
    void TearDown() override {
        // The host holds the address of a member of this fixture, so the reactor is taken off
        // before the fixture and its log are destroyed.
        acedEditor()->removeReactor(&log);
        gLog = nullptr;
        HostTest::TearDown();
    }
    EditorLog log;
};

TEST_F(CommandEngine, ACommandRunsBetweenItsReactorEvents) {
    cadhost::typeScript("inner\nhello there\n");
    // False because the leftover word "there" is an unknown command, which counts as the one error
    // checked below.
    EXPECT_FALSE(cadhost::runPendingInput());
    // A blank ends the answer, as Enter does: the rest of the line ("there") reaches the idle command
    // line as a command name.
    EXPECT_JOURNAL(log.calls, {"willStart INNER", "inner body, CMDNAMES=INNER", "inner got hello",
                               "ended INNER", "unknown THERE"});
    EXPECT_EQ(cadhost::errorCount(), 1);
}

TEST_F(CommandEngine, NestedCommandsRunInsideTheOuterOne) {
    // The outer name is typed in lower case, but the events carry the registered name. The unknown
    // nested command reports its own event and gives -5001 to the caller, while OUTER still ends
    // normally.
    EXPECT_EQ(cadhost::runCommand(L"outer"), RTNORM);
    EXPECT_JOURNAL(log.calls, {"willStart OUTER", "outer body", "willStart INNER",
                               "inner body, CMDNAMES=OUTER'INNER", "inner got answer", "ended INNER",
                               "acedCommand 5100", "unknown NOSUCH", "acedCommand -5001", "ended OUTER"});
    EXPECT_EQ(cadhost::errorCount(), 0); // the calling command decides what a failed call means
}

TEST_F(CommandEngine, CommandCallsTakeInjectedFaultsAndRefuseUnknownArgumentTypes) {
    // The fault is keyed by the command name as the caller writes it, with its underscore, and
    // serves one call: the next _INNER call gets RTERROR for its argument, not RTCAN again.
    cadhost::injectFault("acedCommand:_INNER", RTCAN);
    EXPECT_EQ(acedCommand(RTSTR, L"_INNER", RTSTR, L"x", RTNONE), RTCAN);
    EXPECT_TRUE(log.calls.entries().empty());
    // An entity name is an argument type the call does not take. The refusal comes before anything
    // runs, so INNER does not start although the arguments before it are valid.
    EXPECT_EQ(acedCommand(RTSTR, L"_INNER", RTENAME, nullptr, RTNONE), RTERROR);
    EXPECT_TRUE(log.calls.entries().empty());
    // A real among the arguments answers a string prompt as text, here "1.5".
    resbuf* chain = acutBuildList(RTSTR, L"INNER", RTREAL, 1.5, RTNONE);
    EXPECT_EQ(acedCmd(chain), RTNORM);
    // acedCmd leaves the list with the caller, who releases it.
    acutRelRb(chain);
    EXPECT_JOURNAL_IN_ORDER(log.calls, {"inner got 1.5"});
    EXPECT_JOURNAL_IN_ORDER(hostJournal({"acedCommand"}),
                            {"acedCommand(_INNER, x)", "acedCommand(INNER, 1.5)"});
}

TEST_F(CommandEngine, CommandEchoOffHidesANestedCommandsPrompts) {
    // With CMDECHO at 0, INNER's prompt is still answered by the nested call but is not written to
    // the transcript.
    SetShortVariable(L"CMDECHO", 0);
    cadhost::runCommand(L"OUTER");
    EXPECT_EQ(cadhost::transcript().find(L"Inner:"), std::wstring::npos)
        << KrsWinToUtf8(cadhost::transcript());
}

TEST_F(CommandEngine, EscCancelsTheRunningCommand) {
    // The line ^C stands for Esc. It cancels the prompt, acedGetInt returns -5002 (RTCAN), and the
    // next line is read as a new command.
    cadhost::typeScript("ASKING\n^C\nINNER\nx\n");
    // A cancelled command is not a failure, so the run still reports success.
    EXPECT_TRUE(cadhost::runPendingInput());
    EXPECT_JOURNAL(log.calls, {"willStart ASKING", "asking got -5002", "cancelled ASKING", "willStart INNER",
                               "inner body, CMDNAMES=INNER", "inner got x", "ended INNER"});
    EXPECT_NE(cadhost::transcript().find(L"*Cancel*"), std::wstring::npos);
}

// When the input runs out at an open prompt, the prompt is answered as if by Esc instead of
// waiting, so the command still gets its closing event.
TEST_F(CommandEngine, InputThatEndsInsideAPromptCancels) {
    cadhost::typeScript("ASKING\n");
    EXPECT_TRUE(cadhost::runPendingInput());
    EXPECT_JOURNAL(log.calls, {"willStart ASKING", "asking got -5002", "cancelled ASKING"});
}

TEST_F(CommandEngine, AThrowingCommandFailsAndTheRunGoesOn) {
    cadhost::typeScript("THROWING\nNOSUCH\nINNER\nok\n");
    EXPECT_FALSE(cadhost::runPendingInput());
    EXPECT_JOURNAL(log.calls, {"willStart THROWING", "failed THROWING", "unknown NOSUCH", "willStart INNER",
                               "inner body, CMDNAMES=INNER", "inner got ok", "ended INNER"});
    // One error for the exception and one for the unknown name. Neither stops the lines after it
    // from running.
    EXPECT_EQ(cadhost::errorCount(), 2);
    EXPECT_NE(cadhost::transcript().find(L"Command THROWING failed."), std::wstring::npos);
    EXPECT_NE(cadhost::transcript().find(L"Unknown command \"NOSUCH\"."), std::wstring::npos);
}

TEST_F(CommandEngine, QueuedStringsRunAfterTheRunningCommand) {
    // The queued text goes ahead of the script lines not yet read: "queued" answers the first
    // INNER and "script" the second.
    cadhost::typeScript("QUEUEING\nINNER\nscript\n");
    EXPECT_TRUE(cadhost::runPendingInput());
    EXPECT_JOURNAL(log.calls,
                   {"willStart QUEUEING", "queueing body ends", "ended QUEUEING", "willStart INNER",
                    "inner body, CMDNAMES=INNER", "inner got queued", "ended INNER", "willStart INNER",
                    "inner body, CMDNAMES=INNER", "inner got script", "ended INNER"});
    // The journal writes the line end of the queued text as "|" and the three flags as 0 or 1.
    EXPECT_JOURNAL_IN_ORDER(hostJournal({"sendStringToExecute"}),
                            {"sendStringToExecute(Drawing1.dwg, \"INNER queued|\", 0, 0, 1)"});
}

TEST_F(CommandEngine, QueuedStringsNeedADocumentAndText) {
    EXPECT_EQ(acDocManager->sendStringToExecute(nullptr, L"INNER\n"), Acad::eInvalidInput);
    EXPECT_EQ(acDocManager->sendStringToExecute(acDocManager->curDocument(), nullptr), Acad::eInvalidInput);
}

TEST_F(CommandEngine, QueuedStringsWaitForTheirDocument) {
    AcApDocument* first = acDocManager->curDocument();
    // The new document becomes the current one, so the text queued for the first has to wait.
    cadhost::newDocument();
    acDocManager->sendStringToExecute(first, L"INNER waiting\n", false);
    // Text waiting for another document is no error: the run succeeds and no command starts until
    // that document is activated.
    EXPECT_TRUE(cadhost::runPendingInput());
    EXPECT_TRUE(log.calls.entries().empty());
    acDocManager->activateDocument(first);
    EXPECT_TRUE(cadhost::runPendingInput());
    EXPECT_JOURNAL_IN_ORDER(log.calls, {"inner got waiting"});
}

TEST_F(CommandEngine, CommandNamesMayCarryTheirPrefixes) {
    // The global and local names differ, so the rows can tell which of them a prefix selects.
    acedRegCmds()->addCommand(L"TEST", L"GLOBALNAME", L"LOKAL", 0, inner);
    struct Row {
        const char* typed;
        bool found;
    };
    // An underscore asks for the global name. "_globalname" is therefore found, while "._LOKAL" is
    // not, because LOKAL is a local name. The apostrophe and the dot do not change which command
    // is found.
    for (const Row& row : {Row{"_globalname", true}, Row{"lokal", true}, Row{"._LOKAL", false},
                           Row{"'INNER", true}, Row{"_.globalname", true}}) {
        SCOPED_TRACE(row.typed);
        // The rows share one journal, so it is emptied before each, or the count would include
        // earlier runs.
        log.calls.clear();
        cadhost::type(KrsWinFromUtf8(std::string(row.typed) + "\nx\n"));
        cadhost::runPendingInput();
        // Typing the local name still reports the global one, so both expected names are counted
        // and the sum is 1 or 0.
        EXPECT_EQ(log.calls.count("ended GLOBALNAME") + log.calls.count("ended INNER"), row.found ? 1u : 0u);
    }
}

TEST_F(CommandEngine, ReactorsHearTheGlobalNameInUpperCase) {
    // The global name is Cyrillic in lower case and the command is typed by its Latin local name.
    // The events must carry the global name, folded to upper case beyond ASCII.
    acedRegCmds()->addCommand(L"TEST", L"\u0441\u0442\u0435\u043D\u0430", L"wand", 0, inner);
    cadhost::typeScript("WAND\nx\n");
    EXPECT_TRUE(cadhost::runPendingInput());
    EXPECT_JOURNAL_IN_ORDER(
        log.calls, {"willStart \u0421\u0422\u0415\u041D\u0410", "ended \u0421\u0422\u0415\u041D\u0410"});
}

TEST_F(CommandEngine, MalformedScriptLinesAreReportedAndSkipped) {
    cadhost::typeScript("INNER\n\x01oops\nvalid\n\xff\xfe\n");
    EXPECT_FALSE(cadhost::runPendingInput());
    EXPECT_JOURNAL_IN_ORDER(log.calls, {"inner got valid"});
    EXPECT_EQ(cadhost::errorCount(), 2);
    EXPECT_NE(cadhost::transcript().find(L"Script line 2 is malformed"), std::wstring::npos);
    EXPECT_NE(cadhost::transcript().find(L"Script line 4 is malformed"), std::wstring::npos);
}

TEST_F(CommandEngine, ScriptsMayHaveWindowsLineEndsAndAByteOrderMark) {
    // The byte order mark must not become part of the first command name, nor a carriage return
    // part of an answer. The empty and blank lines reach an idle command line without causing an
    // error, and "last" counts although no line end follows it.
    cadhost::typeScript("\xEF\xBB\xBFINNER\r\nfirst\r\n\r\n   \r\nINNER\r\nlast");
    EXPECT_TRUE(cadhost::runPendingInput());
    EXPECT_JOURNAL_IN_ORDER(log.calls, {"inner got first", "inner got last"});
}

TEST_F(CommandEngine, TheTranscriptShowsPromptsAndAnswers) {
    cadhost::typeScript("INNER\nworld\n");
    cadhost::runPendingInput();
    // INNER's prompt starts with a line break, yet no empty line appears: the typed command has
    // already ended its line, so the break is not doubled.
    EXPECT_EQ(cadhost::transcript(), L"Command: INNER\nInner: world\n");
}

} // namespace
