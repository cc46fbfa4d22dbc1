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
void endLine();                           // closes an open line
bool echoSuppressed();

// ---- input ---------------------------------------------------------------------------------------
struct InputChunk {
    std::wstring text;
    bool echo = true;
    std::wstring malformed; // a script line that was refused: reported when the input reaches it
    size_t read = 0;        // characters of `text` already read (a long line is read in linear time)
    std::wstring device;    // a device line ("@pick 1,2"): run when the input reaches it
};
struct InputSource {
    std::deque<InputChunk> chunks;
};
enum class ItemKind { Text, Cancel, End };
struct InputItem {
    ItemKind kind = ItemKind::End;
    std::wstring text;
    bool echo = true;
};
// Reads one answer: up to Enter (line feed; with `blankEnds` also a blank). ESC gives Cancel.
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
// One line of a script or of the console's input, typed as it is (numbered for the messages).
void typeScriptLine(std::string line, size_t number);
void prependInput(InputSource& from);
void markCancelled();
void resetPrompts();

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
// Saves a document's drawing under a typed name, with the save events; says what happened.
void saveTo(AcApDocument* document, const std::wstring& typedName);
// Why a drawing file was not read (or, `writing`, not saved), for a message.
std::wstring fileErrorReason(Acad::ErrorStatus status, bool writing);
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
// True once (and then false again) after the host's main window was asked to close.
bool takeQuitRequest();
// The host ends once the running command is over (QUIT; as closing the main window does).
void requestQuit();

// ---- release -----------------------------------------------------------------------------------------
int releaseMajor();
int releaseMinor();

} // namespace cadhost::detail
