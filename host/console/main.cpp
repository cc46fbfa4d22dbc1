// cadhost: runs the headless host without a window (options.cpp has the usage).
//
// Modules are loaded first, then the drawing is opened (a new one without DRAWING), then the platform
// starts with the modules of --platform, then the script runs (without --script, standard input: at a
// terminal through the line editor, else a line at a time as it arrives, the idle command line
// showing "Command: "). The command line is printed to stdout. The host closes in order: the platform
// stops its modules, the drawings close, the applications are unloaded. The exit status is 0 when
// everything ran clean, 1 when anything failed (a summary goes to stderr), 2 for bad options.
#include "line_editor.h"
#include "options.h"
#include "platform_start.h"
#include "script_input.h"
#include "terminal_output.h"

#include "cadhost.h"
#include "host_api.h"

#include "krs_win.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

// --trace: the Windows stand-in's debug monitor window "_indebmon" prints every trace record to
// stderr. With KRS_TRACE set, the stand-in has started its monitor already at load.
void startTrace() {
    if (std::getenv("KRS_TRACE"))
        return;
    if (!KrsWinStartTraceOutput("stderr"))
        std::fprintf(stderr, "cadhost: the trace monitor could not be started; continuing without it\n");
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The modules folder of the console's build (<build>/host/cadhost: <build>/modules).
std::string buildModuleFolder() {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? folderOf(folderOf(std::string(self, n))) + "/modules" : std::string();
}

// Standard input runs line by line as it arrives (a program that waits for each answer before it
// writes the next line).
void readStandardInputByLine() {
    cadhost::setLineReader(
        []() -> std::optional<std::string> {
            std::string line;
            if (!std::getline(std::cin, line))
                return std::nullopt;
            return line;
        },
        true);
}

// Modules, the drawing, the platform: what the run starts with.
void startUp(const cadhost_console::Options& options) {
    for (const auto& module : options.modules)
        if (!acrxDynamicLinker()->loadModule(KrsWinFromUtf8(module).c_str(), true))
            cadhost::noteError(L"module not loaded: " + KrsWinFromUtf8(module));
    if (!options.drawing.empty() && !cadhost::openDrawing(KrsWinFromUtf8(options.drawing)))
        acutPrintf(L"A new drawing is opened instead.\n");
    if (!acDocManager->curDocument())
        cadhost::newDocument();
    if (!options.platformModules.empty())
        cadhost_console::startPlatform(options.platformModules);
}

// The host closes: the platform stops its modules first, then the drawings close, then the
// applications are unloaded.
void shutDown() {
    cadhost_console::stopPlatform();
    while (AcApDocument* document = acDocManager->curDocument())
        cadhost::closeDocument(document);
    cadhost::unloadAllModules();
    std::fflush(stdout);
}

int exitStatus() {
    const int errors = cadhost::errorCount();
    const size_t aborts = cadhost::aborts().size();
    if (errors == 0 && aborts == 0)
        return 0;
    std::fprintf(stderr, "cadhost: the run had %d error(s) and %zu fatal host error(s)\n", errors, aborts);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    cadhost_console::Options options;
    const cadhost_console::Request request = cadhost_console::parseOptions(argc, argv, options);
    if (request == cadhost_console::Request::BadOptions)
        return 2;
    if (request == cadhost_console::Request::Help) {
        cadhost_console::printUsage(stdout);
        return 0;
    }
    if (options.trace)
        startTrace();
    if (options.zwcad)
        cadhost::setProfile(cadhost::Profile::ZWCAD);
    // Applications are found beside the console's own modules, whatever the current directory is.
    const std::string moduleFolder = buildModuleFolder();
    if (!moduleFolder.empty())
        KrsWinAddModuleDirectory(KrsWinFromUtf8(moduleFolder));
    if (request == cadhost_console::Request::Version) {
        cadhost_console::printVersion(moduleFolder);
        return 0;
    }

    std::string scriptText;
    if (options.script) {
        std::string why;
        if (!cadhost_console::readScript(*options.script, scriptText, why)) {
            std::fprintf(stderr, "cadhost: cannot read the script %s: %s\n", options.script->c_str(),
                         why.c_str());
            return 1;
        }
    }
    const bool atTerminal = !options.script && cadhost_console::standardStreamsAreTerminals();
    if (atTerminal)
        cadhost_console::startTerminalInput();
    else if (isatty(STDOUT_FILENO))
        cadhost_console::startTerminalOutput(false);
    else
        cadhost::setTranscriptToStdout(true);

    startUp(options);
    if (options.script)
        cadhost::typeScript(scriptText);
    else if (!atTerminal)
        readStandardInputByLine();
    cadhost::runPendingInput();
    shutDown();
    if (atTerminal)
        cadhost_console::endTerminalInput();
    return exitStatus();
}
