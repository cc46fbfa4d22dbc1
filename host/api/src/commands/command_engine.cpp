// The command engine: reads the command line, runs commands by name with the editor reactors told
// in order, runs application command calls (acedCommand) nested inside the running command, and keeps
// the errors a script run must report.
#include "commands/edit_support.h"
#include "host_state.h"

#include <algorithm>
#include <cstdarg>
#include <typeinfo>
#include <utility>

using namespace cadhost::detail;

namespace {

struct Engine {
    InputSource topLevel;
    std::vector<InputSource*> sources{&topLevel};
    std::vector<std::wstring> running;
    std::vector<AcEditorReactor*> reactors;
    std::function<std::optional<std::string>()> lineReader; // the console's standard input
    size_t linesRead = 0;
    bool idlePrompt = false; // "Command: " is shown before the idle command line reads a line
    bool linesShown = false; // the reader's lines are on the person's screen already
    bool waitingForCommand = false;
    std::wstring lastCommand;
    bool cancelled = false; // the running command met ESC
    int silentLevels = 0;   // nested command calls with CMDECHO off
    int errors = 0;
};

Engine& engine() {
    // Lives as long as the process: reactors of modules may leave at exit.
    static Engine& e = *new Engine;
    return e;
}

// Strips the prefixes a typed command name may carry: "_" (global name), "." (the host's own
// command) and "'" (transparent use).
std::wstring bareName(const std::wstring& typed, bool& globalOnly) {
    size_t i = 0;
    globalOnly = false;
    while (i < typed.size() && (typed[i] == L'_' || typed[i] == L'.' || typed[i] == L'\'')) {
        globalOnly = globalOnly || typed[i] == L'_';
        ++i;
    }
    return typed.substr(i);
}

int runNamed(const std::wstring& typed, bool nested) {
    bool globalOnly = false;
    const std::wstring name = bareName(typed, globalOnly);
    AcEdCommandStack* stack = acedRegCmds();
    AcEdCommand* command = globalOnly ? stack->lookupGlobalCmd(name.c_str()) : stack->lookupCmd(name.c_str());
    if (!command) {
        writeLine(L"\nUnknown command \"" + upper(typed) + L"\".\n");
        fireEditor("unknownCommand", upper(name));
        if (!nested)
            cadhost::noteError(L"unknown command " + typed);
        return RTERROR;
    }
    // Copied before the call: the command may remove itself or its group while it runs.
    const std::wstring global = upper(command->globalName());
    AcRxFunctionPtr function = command->functionAddr();
    if (!moduleOfAddress(reinterpret_cast<const void*>(function))) {
        // Left behind by a module that has been unloaded: running it would jump into unmapped code.
        writeLine(L"\nCommand " + global + L" cannot run: its module is no longer loaded.\n");
        cadhost::noteError(L"command " + global + L" of an unloaded module");
        return RTERROR;
    }
    Engine& e = engine();
    if (!nested)
        e.lastCommand = global;
    const bool outerCancelled = e.cancelled;
    e.cancelled = false;
    e.running.push_back(global);
    fireEditor("commandWillStart", global);
    undoCommandStarting(global);
    bool failed = false;
    try {
        function();
    } catch (...) {
        failed = true;
    }
    undoCommandEnded();
    const bool cancelled = e.cancelled;
    e.cancelled = outerCancelled;
    e.running.pop_back();
    if (failed) {
        writeLine(L"\nCommand " + global + L" failed.\n");
        cadhost::noteError(L"command " + global + L" failed");
        fireEditor("commandFailed", global);
        return RTERROR;
    }
    if (cancelled) {
        fireEditor("commandCancelled", global);
        return RTCAN;
    }
    fireEditor("commandEnded", global);
    return RTNORM;
}

std::wstring pointText(const double* p, bool threeD) {
    if (!p)
        return L"";
    std::wstring text = formatNumber(p[0]) + L"," + formatNumber(p[1]);
    return threeD ? text + L"," + formatNumber(p[2]) : text;
}

int runTokens(const std::vector<std::wstring>& tokens, bool ok) {
    std::string entry = "acedCommand(";
    for (size_t i = 0; i < tokens.size(); ++i)
        entry += (i ? ", " : "") + narrow(tokens[i]);
    cadhost::record(entry + ")");
    if (!ok)
        return RTERROR;
    if (auto fault = cadhost::takeFault("acedCommand", tokens.empty() ? L"" : tokens[0]))
        return *fault;
    if (tokens.empty())
        return RTNORM;
    InputSource nested;
    for (size_t i = 1; i < tokens.size(); ++i)
        nested.chunks.push_back(InputChunk{tokens[i] + L"\n", true, {}, 0, true, false, {}});
    Engine& e = engine();
    const bool silent = getShortVariable(L"CMDECHO", 1) == 0;
    e.sources.push_back(&nested);
    e.silentLevels += silent;
    int result = runNamed(tokens[0], true);
    e.silentLevels -= silent;
    e.sources.pop_back();
    return result;
}

} // namespace

// ---- editor and its reactors -------------------------------------------------------------------

CADHOST_RX_DEFINE_MEMBERS(AcEditorReactor)
AcEditorReactor::~AcEditorReactor() {
    // A reactor that goes away is no longer told.
    auto& list = engine().reactors;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
void AcEditorReactor::commandWillStart(const ACHAR*) {}
void AcEditorReactor::commandEnded(const ACHAR*) {}
void AcEditorReactor::commandCancelled(const ACHAR*) {}
void AcEditorReactor::commandFailed(const ACHAR*) {}
void AcEditorReactor::unknownCommand(const ACHAR*) {}
void AcEditorReactor::pickfirstModified() {}

CADHOST_RX_DEFINE_MEMBERS(AcEditor)

void AcEditor::addReactor(AcEditorReactor* reactor) {
    cadhost::record("AcEditor::addReactor");
    auto& list = engine().reactors;
    if (reactor && std::find(list.begin(), list.end(), reactor) == list.end())
        list.push_back(reactor);
}

void AcEditor::removeReactor(AcEditorReactor* reactor) {
    cadhost::record("AcEditor::removeReactor");
    auto& list = engine().reactors;
    list.erase(std::remove(list.begin(), list.end(), reactor), list.end());
}

AcEditor* acedEditor() {
    static AcEditor editor;
    return &editor;
}

namespace cadhost::detail {

void fireEditor(const char* event, const std::wstring& commandName) {
    const std::string which = event;
    notifyEditor(which + "(" + narrow(commandName) + ")", [&](AcEditorReactor* r) {
        if (which == "commandWillStart")
            r->commandWillStart(commandName.c_str());
        else if (which == "commandEnded")
            r->commandEnded(commandName.c_str());
        else if (which == "commandCancelled")
            r->commandCancelled(commandName.c_str());
        else if (which == "commandFailed")
            r->commandFailed(commandName.c_str());
        else if (which == "unknownCommand")
            r->unknownCommand(commandName.c_str());
        else if (which == "pickfirstModified")
            r->pickfirstModified();
    });
}

std::vector<AcEditorReactor*> liveEditorReactors() {
    return engine().reactors;
}

bool isEditorReactorLive(const AcEditorReactor* reactor) {
    const auto& live = engine().reactors;
    return std::find(live.begin(), live.end(), reactor) != live.end();
}

void fireQuitEvent(QuitEvent event) {
    switch (event) {
    case QuitEvent::Begin:
        notifyEditor("beginQuit()", [](AcEditorReactor* r) { r->beginQuit(); });
        break;
    case QuitEvent::WillStart:
        notifyEditor("quitWillStart()", [](AcEditorReactor* r) { r->quitWillStart(); });
        break;
    case QuitEvent::Aborted:
        notifyEditor("quitAborted()", [](AcEditorReactor* r) { r->quitAborted(); });
        break;
    }
}

const std::vector<std::wstring>& runningCommands() {
    return engine().running;
}

void forgetEditorReactorsOf(HMODULE module, const std::wstring& moduleName) {
    auto& list = engine().reactors;
    for (auto it = list.begin(); it != list.end();) {
        if (moduleOfAddress(&typeid(**it)) == module) {
            cadhost::record("reactorLeftBehind(" + narrow(moduleName) + ", AcEditorReactor)");
            writeLine(L"\nWarning: " + moduleName + L" left an editor reactor registered; it is removed.\n");
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

bool echoSuppressed() {
    return engine().silentLevels > 0;
}

void markCancelled() {
    engine().cancelled = true;
}

// Reads the next line of the console's input into the typed input; false at its end.
bool pullLine() {
    Engine& e = engine();
    if (!e.lineReader)
        return false;
    std::optional<std::string> line = e.lineReader();
    if (!line) {
        e.lineReader = nullptr; // the input has ended: nothing more is asked of it
        return false;
    }
    typeScriptLine(std::move(*line), ++e.linesRead, false);
    if (e.linesShown && !e.topLevel.chunks.empty())
        e.topLevel.chunks.back().shown = true;
    return true;
}

InputItem readItem(bool blankEnds) {
    InputSource& source = *engine().sources.back();
    const bool topLevel = &source == &engine().topLevel;
    InputItem item;
    item.kind = ItemKind::Text;
    bool any = false;
    bool quoted = false;
    for (;;) {
        if (source.chunks.empty()) {
            // A prompt that waits for an answer reads the next line of the input now.
            if (topLevel && pullLine())
                continue;
            break;
        }
        InputChunk& chunk = source.chunks.front();
        if (!chunk.device.empty()) {
            const std::wstring line = chunk.device;
            source.chunks.pop_front();
            if (any) {
                // The device line ends what was typed before it, as Enter does.
                InputChunk again;
                again.device = line;
                source.chunks.push_front(again);
                break;
            }
            if (std::optional<InputItem> answer = runDeviceLine(line))
                return *answer;
            continue;
        }
        if (!chunk.malformed.empty()) {
            const std::wstring message = chunk.malformed;
            source.chunks.pop_front();
            writeLine(L"\n" + message + L"\n");
            cadhost::noteError(message);
            item.kind = ItemKind::Malformed;
            return item;
        }
        if (chunk.read >= chunk.text.size()) {
            source.chunks.pop_front();
            continue;
        }
        item.shown = item.shown || (chunk.read == 0 && chunk.shown);
        const wchar_t c = chunk.text[chunk.read++];
        const bool whole = chunk.whole;
        item.echo = chunk.echo;
        if (chunk.read >= chunk.text.size())
            source.chunks.pop_front();      // read up: the command line knows its input is used up
        if (c == L'\x03' || c == L'\x1B') { // Ctrl+C or the ESC character
            item.kind = ItemKind::Cancel;
            item.text.clear();
            return item;
        }
        if (c == L'\r')
            continue;
        if (c == L'\n')
            return item;
        if (blankEnds && !whole) {
            // A double-quoted part keeps its blanks: "My layer" is one answer, without the quotes.
            if (c == L'"') {
                quoted = !quoted;
                any = true;
                continue;
            }
            if (c == L' ' && !quoted)
                return item;
        }
        item.text += c;
        any = true;
    }
    if (!any)
        item.kind = ItemKind::End;
    return item; // input that ends without Enter counts as entered
}

void resetEngine() {
    resetPrompts();
    Engine& e = engine();
    e.topLevel.chunks.clear();
    e.sources.assign(1, &e.topLevel);
    e.running.clear();
    e.reactors.clear();
    e.cancelled = false;
    e.silentLevels = 0;
    e.errors = 0;
    e.lineReader = nullptr;
    e.linesRead = 0;
    e.linesShown = false;
    e.waitingForCommand = false;
    e.lastCommand.clear();
    resetUndo();
    resetEditingCommands();
    resetWorkspaces();
    e.idlePrompt = false;
}

void echoAnswer(const InputItem& item) {
    const std::wstring text = (item.echo ? item.text : std::wstring()) + L"\n";
    if (item.shown)
        writeShown(text);
    else
        writeEcho(text);
}

void appendInput(const std::wstring& text, bool echo) {
    engine().topLevel.chunks.push_back(InputChunk{text, echo, {}, 0, false, false, {}});
}

void appendMalformed(const std::wstring& message) {
    InputChunk chunk;
    chunk.malformed = message;
    engine().topLevel.chunks.push_back(chunk);
}

void appendDevice(const std::wstring& line) {
    InputChunk chunk;
    chunk.device = line;
    engine().topLevel.chunks.push_back(chunk);
}

void prependInput(InputSource& from) {
    auto& chunks = engine().topLevel.chunks;
    for (auto& chunk : from.chunks) { // what was read of a chunk is not read again
        chunk.shown = chunk.shown && chunk.read == 0;
        chunk.text.erase(0, std::exchange(chunk.read, 0));
    }
    chunks.insert(chunks.begin(), from.chunks.begin(), from.chunks.end());
    from.chunks.clear();
}

} // namespace cadhost::detail

namespace cadhost {

void setLineReader(std::function<std::optional<std::string>()> reader, bool idlePrompt) {
    engine().lineReader = std::move(reader);
    engine().idlePrompt = idlePrompt && engine().lineReader;
    engine().linesRead = 0;
}

void setTypedLinesShown(bool shown) {
    engine().linesShown = shown;
}

std::wstring lastCommand() {
    return engine().lastCommand;
}

bool waitingForCommand() {
    return engine().waitingForCommand;
}

void type(const std::wstring& text) {
    detail::appendInput(text, true);
}

int errorCount() {
    return engine().errors;
}

void noteError(const std::wstring& message) {
    ++engine().errors;
    record("error(" + narrow(message) + ")");
}

int runCommand(const std::wstring& name) {
    return runNamed(name, false);
}

bool runPendingInput() {
    Engine& e = engine();
    const int before = e.errors;
    for (;;) {
        // The idle command line: posted messages reach their windows before the next line is read.
        const int delivered = runMessageLoop();
        if (takeQuitRequest()) {
            // The main window was closed: the host ends; what is left of the input is not run.
            if (!e.topLevel.chunks.empty())
                writeLine(L"\nThe host is closing; the rest of the input is not run.\n");
            e.topLevel.chunks.clear();
            break;
        }
        AcApDocument* document = acDocManager->curDocument();
        if (document && hasPendingInput(document)) {
            InputSource pending;
            takePendingInput(document, pending);
            prependInput(pending);
        }
        // Reading from the console's input, the idle command line asks for the next line as a prompt.
        const bool prompted = e.idlePrompt && e.lineReader && e.topLevel.chunks.empty() &&
                              !(document && hasPendingInput(document));
        if (prompted)
            writeLine(L"\nCommand: ");
        e.waitingForCommand = true;
        InputItem item = readItem(true);
        e.waitingForCommand = false;
        if (item.kind == ItemKind::End) {
            if (delivered > 0 || (document && hasPendingInput(document)))
                continue; // what the messages did may have queued input
            break;
        }
        if (item.kind == ItemKind::Cancel) {
            writeLine(prompted ? L"*Cancel*\n" : L"\n*Cancel*\n");
            continue;
        }
        if (item.kind == ItemKind::Malformed)
            continue; // said; the command line asks again
        if (prompted)
            echoAnswer(item);
        if (item.text.empty())
            continue; // Enter at an idle command line
        if (item.echo && !prompted)
            writeLine(L"\nCommand: " + item.text + L"\n");
        runNamed(item.text, false);
    }
    endLine();
    return e.errors == before;
}

} // namespace cadhost

// ---- command calls of applications ------------------------------------------------------------------

int acedCommand(int type, ...) {
    std::vector<std::wstring> tokens;
    bool ok = true;
    va_list args;
    va_start(args, type);
    for (int t = type; t != RTNONE && t != 0 && ok; t = va_arg(args, int)) {
        switch (t) {
        case RTSTR: {
            const ACHAR* text = va_arg(args, const ACHAR*);
            tokens.push_back(text ? text : L"");
            break;
        }
        case RTSHORT:
        case RTLONG:
            tokens.push_back(std::to_wstring(va_arg(args, int)));
            break;
        case RTREAL:
        case RTANG:
            tokens.push_back(formatNumber(va_arg(args, double)));
            break;
        case RTPOINT:
        case RT3DPOINT:
            tokens.push_back(pointText(va_arg(args, const double*), t == RT3DPOINT));
            break;
        default:
            ok = false; // an argument type the command line cannot take
        }
    }
    va_end(args);
    return runTokens(tokens, ok);
}

int acedCmd(const resbuf* chain) {
    std::vector<std::wstring> tokens;
    bool ok = true;
    for (const resbuf* rb = chain; rb && ok; rb = rb->rbnext) {
        switch (rb->restype) {
        case RTSTR:
            tokens.push_back(rb->resval.rstring ? rb->resval.rstring : L"");
            break;
        case RTSHORT:
            tokens.push_back(std::to_wstring(rb->resval.rint));
            break;
        case RTLONG:
            tokens.push_back(std::to_wstring(rb->resval.rlong));
            break;
        case RTREAL:
        case RTANG:
            tokens.push_back(formatNumber(rb->resval.rreal));
            break;
        case RTPOINT:
        case RT3DPOINT:
            tokens.push_back(pointText(rb->resval.rpoint, rb->restype == RT3DPOINT));
            break;
        default:
            ok = false;
        }
    }
    return runTokens(tokens, ok);
}
