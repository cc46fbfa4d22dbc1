// cadhost: runs the headless host without a window.
//
//   cadhost [--trace] [--zwcad] [--release R] [--load MODULE]... [--platform MODULE,...] [--script FILE]
//           [DRAWING]
//
// Modules are loaded first, then the drawing is opened (a new one without DRAWING), then the platform
// starts with the modules of --platform, then the script runs (without --script, standard input: a line at
// a time as it arrives, the idle command line showing "Command: "). The command
// line is printed to stdout. The exit status is 0 when everything ran clean, 1 when a module did not load, a
// drawing or script was missing or unreadable, a command was unknown or failed (SAVE, SAVEAS and CLOSE
// without a drawing among them), or input was malformed or refused, 2 for bad arguments.
#include "cadhost.h"
#include "host_api.h"
#include "platform_start.h"
#include "release_option.h"

#include "krs_win.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

void usage(std::FILE* to) {
    std::fputs("usage: cadhost [--trace] [--zwcad] [--release R] [--load MODULE]... [--platform MODULE,...]\n"
               "               [--script FILE] [DRAWING]\n"
               "  --trace         show the system's trace records on stderr (debug monitor window)\n"
               "  --zwcad         run as ZWCAD (entry point zcrxEntryPoint, its command stack and editor)\n"
               "  --release R     run as host release R: 18.0, 18.1, 18.2, 19.0 (the default) or 19.1, or\n"
               "                  the year 2010 ... 2014\n"
               "  --load MODULE   load an application module (\"name.arx\"), may be repeated\n"
               "  --platform MODULE,...\n"
               "                  start the platform with these modules, in this order: they are loaded as\n"
               "                  application modules and get KRSInit, then KRSReInit; KRSUnInit at the end\n"
               "  --script FILE   run a script: one command or answer per line, an empty line is Enter,\n"
               "                  a line \"^C\" is ESC (without this option standard input is read line by\n"
               "                  line as it arrives)\n"
               "  DRAWING         the drawing to open (a new drawing without it)\n",
               to);
}

// --trace: the Windows stand-in's debug monitor window "_indebmon" prints every trace record to
// stderr. With KRS_TRACE set, the stand-in has started its monitor already at load.
void startTrace() {
    if (std::getenv("KRS_TRACE"))
        return;
    if (!KrsWinStartTraceOutput("stderr"))
        std::fprintf(stderr, "cadhost: the trace monitor could not be started; continuing without it\n");
}

// The whole script, or why it cannot be read.
bool readScript(const std::string& path, std::string& text, std::string& why) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        why = "there is no such file";
        return false;
    }
    if (std::filesystem::is_directory(status)) {
        why = "it is a folder";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        why = "it cannot be opened";
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        why = "reading it failed";
        return false;
    }
    text = content.str();
    return true;
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

int main(int argc, char** argv) {
    bool trace = false;
    bool zwcad = false;
    std::vector<std::string> modules;
    std::vector<std::wstring> platformModules;
    std::string script;
    bool haveScript = false;
    std::string drawing;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--trace") {
            trace = true;
        } else if (arg == "--zwcad") {
            zwcad = true;
        } else if (arg == "--release") {
            if (i + 1 >= argc || !cadhost_console::chooseRelease(argv[++i])) {
                std::fprintf(stderr, "cadhost: --release takes %s\n", cadhost_console::releaseChoices());
                usage(stderr);
                return 2;
            }
        } else if (arg == "--load" || arg == "--script" || arg == "--platform") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "cadhost: %s needs an argument\n", arg.c_str());
                usage(stderr);
                return 2;
            }
            if (arg == "--load")
                modules.push_back(argv[++i]);
            else if (arg == "--platform") {
                for (auto& name : cadhost_console::splitModuleList(argv[++i]))
                    platformModules.push_back(name);
            } else {
                script = argv[++i];
                haveScript = true;
            }
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "cadhost: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        } else if (drawing.empty()) {
            drawing = arg;
        } else {
            std::fprintf(stderr, "cadhost: only one drawing can be given (%s)\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    if (trace)
        startTrace();
    if (zwcad)
        cadhost::setProfile(cadhost::Profile::ZWCAD);

    // Applications are found beside the console's own modules, whatever the current directory is.
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0)
        KrsWinAddModuleDirectory(KrsWinFromUtf8(folderOf(folderOf(std::string(self, n))) + "/modules"));

    cadhost::setTranscriptToStdout(true);
    std::string scriptText;
    if (haveScript) {
        std::string why;
        if (!readScript(script, scriptText, why)) {
            std::fprintf(stderr, "cadhost: cannot read the script %s: %s\n", script.c_str(), why.c_str());
            return 1;
        }
    }

    for (const auto& module : modules)
        if (!acrxDynamicLinker()->loadModule(KrsWinFromUtf8(module).c_str(), true))
            cadhost::noteError(L"module not loaded: " + KrsWinFromUtf8(module));
    if (!drawing.empty() && !cadhost::openDrawing(KrsWinFromUtf8(drawing)))
        acutPrintf(L"A new drawing is opened instead.\n");
    if (!acDocManager->curDocument())
        cadhost::newDocument();
    if (!platformModules.empty())
        cadhost_console::startPlatform(platformModules);

    if (haveScript) {
        cadhost::typeScript(scriptText);
    } else {
        // Standard input runs line by line as it arrives (a person typing, or a program that waits
        // for each answer before it writes the next line).
        cadhost::setLineReader(
            []() -> std::optional<std::string> {
                std::string line;
                if (!std::getline(std::cin, line))
                    return std::nullopt;
                return line;
            },
            true);
    }
    cadhost::runPendingInput();

    // The host closes: the platform stops its modules first, then the drawings close, then the
    // applications are unloaded.
    cadhost_console::stopPlatform();
    while (AcApDocument* document = acDocManager->curDocument())
        cadhost::closeDocument(document);
    cadhost::unloadAllModules();
    std::fflush(stdout);

    const int errors = cadhost::errorCount();
    const size_t aborts = cadhost::aborts().size();
    if (errors > 0 || aborts > 0) {
        std::fprintf(stderr, "cadhost: the run had %d error(s) and %zu fatal host error(s)\n", errors,
                     aborts);
        return 1;
    }
    return 0;
}
