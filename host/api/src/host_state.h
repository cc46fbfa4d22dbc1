// Process-wide state of the headless host, shared by its areas (never seen by applications).
#pragma once

#include "cadhost.h"
#include "host_api.h"
#include "host_internal.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cadhost::detail {

// ---- text helpers (narrow, widen, sameName and upper: host_internal.h) ---------------------------
std::wstring formatNumber(double value);                   // locale-independent, shortest round-trip form
std::wstring vformat(const wchar_t* format, va_list args); // host printf conventions

// ---- journal -----------------------------------------------------------------------------------------
// While one exists, nothing is recorded (the host's own set-up).
struct JournalPause {
    JournalPause();
    ~JournalPause();
};

// ---- the command line --------------------------------------------------------------------------
void writeLine(const std::wstring& text); // output of the host (always shown)
void writeEcho(const std::wstring& text); // prompts and echoed answers (hidden while echo is off)
// An echoed answer the person's terminal shows already: kept in the transcript, not written out again.
void writeShown(const std::wstring& text);
void endLine(); // closes an open line
bool echoSuppressed();

// ---- input ---------------------------------------------------------------------------------------
struct InputChunk {
    std::wstring text;
    bool echo = true;
    std::wstring malformed; // a script line that was refused: reported when the input reaches it
    size_t read = 0;        // characters of `text` already read (a long line is read in linear time)
    bool whole = false;     // one answer up to its line feed, blanks and quotes included (an argument
                            // of acedCommand)
    bool shown = false;     // a line of the console's terminal, which shows it as it is typed
    std::wstring device;    // a device line ("@pick 1,2"): run when the input reaches it
};
struct InputSource {
    std::deque<InputChunk> chunks;
};
// Malformed: a line of the input was refused (and said so); the prompt asks again.
enum class ItemKind { Text, Cancel, End, Malformed };
struct InputItem {
    ItemKind kind = ItemKind::End;
    std::wstring text;
    bool echo = true;
    bool shown = false; // the first answer of a line the terminal shows already
};
// Writes an answer after its prompt, as the command line shows what was typed.
void echoAnswer(const InputItem& item);
// Reads one answer: up to Enter (line feed; with `blankEnds` also a blank outside double quotes, which
// then group the answer's text and are no part of it). ESC gives Cancel.
InputItem readItem(bool blankEnds);
void appendInput(const std::wstring& text, bool echo);
void appendMalformed(const std::wstring& message);
void appendDevice(const std::wstring& line);
// Device lines (input/device_lines.cpp): whether a script line is one, and what running it answers to
// the reader (a point, Enter, ESC) or nothing (the reader reads on).
bool isDeviceLine(const std::wstring& line);
std::optional<InputItem> runDeviceLine(const std::wstring& line);
// While one exists a pick answers the prompt with its point.
struct PointPromptScope {
    PointPromptScope();
    ~PointPromptScope();
};
// One line of a script or of the console's input, typed as it is (numbered for the messages, which
// call it a script line or an input line).
void typeScriptLine(std::string line, size_t number, bool fromScript = true);
void prependInput(InputSource& from);
void markCancelled();
void resetPrompts();
// The prompts' own readings (commands/prompts.cpp): the keyword an answer stands for (empty when
// none), a point or a number as typed, the keywords of acedInitGet taken for a prompt of one's own,
// and the keyword acedGetInput answers.
std::wstring keywordOf(const std::wstring& typed, const std::wstring& keywords);
bool parsePointAnswer(const std::wstring& text, const double* base, double* point);
bool parseRealAnswer(const std::wstring& text, double& value);
std::wstring takeInitGetKeywords();
void setLastKeyword(const std::wstring& keyword);
// Object snaps at point prompts (commands/object_snaps.cpp): whether a typed word names a snap mode
// (END, MID, CEN, INT, NEA, PER, TAN, QUA, NOD, INS), and the point of that mode near a pick point
// (UCS coordinates; the last point is where a perpendicular or tangent starts). RTREJ, said on the
// command line, when there is none.
bool isObjectSnapName(const std::wstring& typed);
int objectSnapPoint(const std::wstring& typed, const double* pick, const double* last, double* result);
// While one exists, a snap mode was typed and its pick is asked for: a pick's input point carries the
// snap point (snapAtPick: false when the mode finds none there), as the monitors see it.
class ObjectSnapScope {
public:
    ObjectSnapScope(const std::wstring& typed, const double* last);
    ~ObjectSnapScope();
    ObjectSnapScope(const ObjectSnapScope&) = delete;
    ObjectSnapScope& operator=(const ObjectSnapScope&) = delete;

private:
    const void* previousSnap_;
    const double* previousLast_;
};
bool snapAtPick(const AcGePoint3d& pick, AcGePoint3d& snapped, int& mask);

// ---- modules ---------------------------------------------------------------------------------------
struct ModuleRecord {
    std::wstring name;     // as given to loadModule
    std::wstring baseName; // file name without folder and extension, for journal entries
    HMODULE handle = nullptr;
    AcRxEntryPointFunction entry = nullptr;
    AcRxLibraryEntryFunction libraryEntry = nullptr; // "DllMain", when the module has one
    bool locked = true;
    bool mdiAware = false;
    // When its initialisation ended (a count; 0 while it runs). A module that loads others while it
    // initialises ends after them, and the host unloads the last ended first.
    uint64_t initialised = 0;
};
ModuleRecord* findModule(const std::wstring& name);
ModuleRecord* moduleOfRecord(void* applicationRecord);
void sendToModules(AcRx::AppMsgCode message); // in load order
void registerArxCommand();                    // ARX: the loaded applications (app/arx_command.cpp)
AcRx::AppRetCode sendToModule(ModuleRecord& module, AcRx::AppMsgCode message, void* packet = nullptr);
const char* messageName(AcRx::AppMsgCode message);
// The loaded module that holds an address (its code or data), or null.
HMODULE moduleOfAddress(const void* address);
// Reactors whose class lives in a module that is being unloaded are dropped (with a journal entry
// and a warning), so that no event calls into an unloaded module.
void forgetEditorReactorsOf(HMODULE module, const std::wstring& moduleName);
void forgetDocumentReactorsOf(HMODULE module, const std::wstring& moduleName);
// Layout reactors, context menus, message hooks and the like of the module (see forgetEditorReactorsOf).
void forgetScreenObjectsOf(HMODULE module, const std::wstring& moduleName);

// ---- documents -------------------------------------------------------------------------------------
void takePendingInput(AcApDocument* document, InputSource& into);
bool hasPendingInput(AcApDocument* document);
// Queues input for a document, as sendStringToExecute does (without its journal entry); false for a
// document the manager does not hold.
bool queueInput(AcApDocument* document, const std::wstring& text, bool echo);
void closeAllDocuments();
// The drawings of a drawing's loaded external references are let go (it closes).
void forgetReferences(const AcDbDatabase* host);
// Why a drawing file was not read (or, `writing`, not saved), for a message.
std::wstring fileErrorReason(Acad::ErrorStatus status, bool writing);
// Why a drawing could not be saved under `name` (as typed): no such folder, a file in the way, no
// permission, or what the status says.
std::wstring saveFailureReason(const std::wstring& name, Acad::ErrorStatus status);
// "Cannot open the drawing NAME", or the lead alone when no name was given.
std::wstring aboutFile(const std::wstring& lead, const std::wstring& name);
// A path as the person on this machine writes it (the host keeps names in Windows form).
std::wstring shownPath(const std::wstring& name);
// A file name as typed: blanks around it and one pair of double quotes around it are no part of it.
std::wstring typedFileName(const std::wstring& answer);
void resetDocumentManager();

// ---- commands --------------------------------------------------------------------------------------
void resetCommandStacks();
// The host's own commands (group "CADHOST" of both command stacks).
struct HostCommand {
    const wchar_t* name;
    AcRxFunctionPtr function;
};
void addHostCommands(std::initializer_list<HostCommand> commands);
void registerBuiltinCommands();
void registerDrawCommands();
void registerUndoCommands();
void registerWorkspaceCommands();
void registerQuitCommands();
void registerXrefCommands();
void resetWorkspaces();
// Undo records what each command the person runs adds, erases and changes in its drawing (nested command
// calls belong to the command that made them); UNDO, U and REDO themselves are not recorded.
void undoCommandStarting(const std::wstring& globalName);
void undoCommandEnded();
void resetUndo();
void resetEngine();
void fireEditor(const char* event, const std::wstring& commandName);
// The editor reactors as an event starts, and whether one is still registered (an earlier reactor of
// the same event may have removed it).
std::vector<AcEditorReactor*> liveEditorReactors();
bool isEditorReactorLive(const AcEditorReactor* reactor);
const std::vector<std::wstring>& runningCommands();
AcEdCommandStack* commandStackNamed(const std::wstring& name);

// ---- saving, closing and quitting -----------------------------------------------------------------
// SAVE: a drawing never saved asks for a name (as SAVEAS). False when it was not saved.
bool saveDocument(AcApDocument* document);
// A drawing with unsaved changes asks "Save changes to NAME?": Yes saves it, No leaves the changes.
// False when the person cancels or the save fails: the drawing is to stay open.
bool settleUnsavedChanges(AcApDocument* document);
// CLOSE and a document window's close: the changes settled, the drawing closes. False when it stays.
bool closeDocumentAsked(AcApDocument* document);
// QUIT, EXIT and the main window's close: the quit events, every changed drawing settled; true when
// the host closes (once its command line is idle again: the console ends the run).
bool quitHost();
// The host's quit events, in the host's order: begin, then will start or aborted.
enum class QuitEvent { Begin, WillStart, Aborted };
void fireQuitEvent(QuitEvent event);

// ---- system variables ------------------------------------------------------------------------------
void resetVariables();
int getShortVariable(const wchar_t* name, int fallback);
// Variables another area of the host keeps (the view, the layouts): `get` answers the value, or
// nullopt to let the stored value answer (no drawing is open); `set` answers RTNORM or RTERROR, or
// nullopt to let the store take the value. Without `set` the variable is read-only.
struct VariableValue {
    int type = RTSHORT; // RTSHORT, RTREAL, RTSTR, RTPOINT or RT3DPOINT
    int integer = 0;
    double real = 0;
    double point[3] = {0, 0, 0};
    std::wstring text;
};
struct VariableProvider {
    std::function<std::optional<VariableValue>()> get;
    std::function<std::optional<int>(const resbuf&)> set;
};
void provideVariable(const wchar_t* name, int type, VariableProvider provider);
// The values a variable of the drawing takes, in words ("it takes ..."), or empty for other variables.
std::wstring variableRange(const std::wstring& name);

// ---- class system ------------------------------------------------------------------------------------
void resetRegistryProfile();
void recordAbort(const std::wstring& text);
void clearAborts();

// ---- the screen (windows, views, selection, layouts, user-interface registries) ------------------------
void resetScreen();
// Takes every queued message to its window (through the filter and watch hooks); answers how many.
int runMessageLoop();
// True once (and then false again) after the host was asked to close (QUIT, the main window).
bool takeQuitRequest();
// The host ends once the running command is over (QUIT; as closing the main window does).
void requestQuit();

// ---- release -----------------------------------------------------------------------------------------
int releaseMajor();
int releaseMinor();

} // namespace cadhost::detail
