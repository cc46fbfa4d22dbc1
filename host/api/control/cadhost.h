// Control surface of the headless host: what a person at the host would do (open drawings, type on
// the command line, run scripts) and what tests observe (the call journal, fault injection, the
// transcript, aborts). The system's own code never includes this header.
#pragma once

#include "documents.h"
#include "host_status.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cadhost {

// ---------------------------------------------------------------------------------------------
// Profile and release
// ---------------------------------------------------------------------------------------------
enum class Profile { AutoCAD, ZWCAD };
// ZWCAD: entry point "zcrxEntryPoint", command stack "ZCAD_REGISTERED_COMMANDS", editor "ZcEditor".
// The executable answers to the product's name in GetModuleHandleW: "acad.exe", or "zwcad.exe".
void setProfile(Profile profile);
Profile profile();
// The release that releaseMajorVersion/releaseMinorVersion and acrxProductVersion report (default 19.0).
void setRelease(int major, int minor);

// Back to a fresh host: unloads every module, closes every document, empties the command stacks
// (the host's own commands come back), resets the system variables, the journal, the faults, the
// transcript (and drops its writer), the aborts, the profile (AutoCAD) and the release (19.0).
// Classes registered by modules stay retired, the host's own classes stay registered.
void reset();

// ---------------------------------------------------------------------------------------------
// The call journal: one entry per host call of interest, in order, such as
// "addCommand(Rotana, WSTEST, WSTEST, 4)", "lockDocument(Drawing1.dwg, 4) = 0",
// "commandWillStart(DEMO)", "entryPoint(demo_module, kInitAppMsg)".
// ---------------------------------------------------------------------------------------------
const std::vector<std::string>& journal();
void clearJournal();
void record(std::string entry);

// ---------------------------------------------------------------------------------------------
// Fault injection: the next `times` calls of `call` answer `status` instead of doing their work.
// `call` is a journal name ("lockDocument", "acedGetVar", "addCommand", "loadModule", ...) or a
// name with its first argument ("acedGetVar:WSCURRENT"), which is matched first.
// ---------------------------------------------------------------------------------------------
void injectFault(const std::string& call, int status, int times = 1);
void clearFaults();
std::optional<int> takeFault(const std::string& call, const std::wstring& argument = {});

// acrx_abort texts, in order.
const std::vector<std::wstring>& aborts();

// ---------------------------------------------------------------------------------------------
// The command line
// ---------------------------------------------------------------------------------------------
// Everything written to the command line so far (prompts, echoed input, acutPrintf).
const std::wstring& transcript();
void clearTranscript();
// Also write the command line to stdout as it is produced (UTF-8); the console turns this on.
void setTranscriptToStdout(bool on);
// Where the command line is written as it is produced (UTF-8), instead of stdout; null: nowhere.
void setTranscriptWriter(std::function<void(const std::string&)> writer);

// Appends typed input to the command line: a blank or line feed is Enter, "\x03" is ESC.
void type(const std::wstring& text);
// Appends a script: one command or answer per line; an empty line is Enter; a line "^C" is ESC.
// Malformed lines (control characters, invalid UTF-8) are reported and skipped; they count as errors.
void typeScript(const std::string& utf8Script);
// Where the command line reads more when the typed input runs out (the console's standard input): the
// reader answers the next line without its line feed, or nothing at the end of the input. A prompt
// waiting for an answer reads the next line then, so each line runs as it arrives. With `idlePrompt`
// the idle command line shows "Command: " before it reads (a person or a pipe sees when it is asked).
void setLineReader(std::function<std::optional<std::string>()> reader, bool idlePrompt);
// The lines the reader answers are on the person's screen already (a terminal shows what is typed):
// the command line keeps the first answer of each such line in the transcript without writing it
// out again. Malformed lines of the reader are called input lines (script lines otherwise).
void setTypedLinesShown(bool shown);
// The command last run from the idle command line (its global name, upper case); empty before any.
// A terminal repeats it on an empty line.
std::wstring lastCommand();
// True while the idle command line waits for a command (not while a command's prompt waits).
bool waitingForCommand();
// Runs commands while input is left (queued strings of the current document first); answers false
// when anything went wrong (unknown command, failed command or module, malformed or refused input).
bool runPendingInput();
// Runs one command by name now, as typed at an idle command line; its prompts read the input.
// RTNORM, RTCAN (cancelled) or RTERROR (unknown or failed).
int runCommand(const std::wstring& name);
// Errors met since the last reset (runPendingInput answers false when this grew).
int errorCount();
void noteError(const std::wstring& message);

// ---------------------------------------------------------------------------------------------
// Documents
// ---------------------------------------------------------------------------------------------
// Opens a drawing (an existing file; `isNew` makes a new unsaved one of that name) as a document,
// makes it current and active and sends kLoadDwgMsg to every loaded module. Null when the file is
// missing.
AcApDocument* openDocument(const std::wstring& fileName, bool isNew = false);
AcApDocument* newDocument();
// Opens a drawing as a person does (OPEN, the console's DRAWING): says which drawing it opened, or why
// it opened none (and notes the error). The name may be quoted.
bool openDrawing(const std::wstring& typedName);
// Sends kUnloadDwgMsg, tells the reactors and closes the document. False when it is not open.
bool closeDocument(AcApDocument* document);

// ---------------------------------------------------------------------------------------------
// System variables
// ---------------------------------------------------------------------------------------------
// A readable variable becomes unreadable (acedGetVar answers RTERROR), or readable again.
void setVariableUnreadable(const std::wstring& name, bool unreadable);
// How often acedSetVar changed the variable since the last reset.
int variableSetCount(const std::wstring& name);

// ---------------------------------------------------------------------------------------------
// Modules
// ---------------------------------------------------------------------------------------------
// Names (as given to loadModule) of the loaded modules, in load order.
std::vector<std::wstring> loadedModules();
// Unloads every module, last loaded first, locked or not (the host is closing).
void unloadAllModules();
// The Options dialog opens: every module gets kInitDialogMsg with `tabExtension` as its packet
// (the host command OPTIONS does this with no packet).
void openOptionsDialog(void* tabExtension = nullptr);

} // namespace cadhost
