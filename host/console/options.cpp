/*
 * Turns the argument vector into an Options value and a Request, and prints the help and version
 * texts. parseOptions walks the arguments once and hands those that begin with a dash, apart from
 * the help and version ones, to takeOption, which shares its index and may move it past an
 * option's argument. Options are only recorded for the caller to act on, except the release, which
 * is set in the host during the walk. printVersion reads release and profile back from the host,
 * so it has to run after both are set.
 */
#include "options.h"

#include "platform_start.h"
#include "release_option.h"

#include "cadhost.h"
#include "host_api.h"

namespace cadhost_console {

namespace {

constexpr const char* kUsage =
    "usage: cadhost [--trace] [--zwcad] [--release R] [--load MODULE]... [--platform MODULE,...]\n"
    "               [--script FILE] [DRAWING]\n"
    "       cadhost --help | --version\n";

// The format must hold exactly one %s, because what is the only argument passed for it. The result
// is false on every call, so takeOption can report a problem and fail in one return statement.
bool bad(const char* format, const std::string& what) {
    std::fprintf(stderr, format, what.c_str());
    std::fputs(kUsage, stderr);
    std::fputs("\"cadhost --help\" tells the options, the exit statuses and the environment variables.\n",
               stderr);
    return false;
}

// One option at argv[i] (its argument taken too); false for a bad one.
bool takeOption(int argc, char** argv, int& i, Options& options) {
    const std::string arg = argv[i];
    if (arg == "--trace") {
        options.trace = true;
        return true;
    }
    if (arg == "--zwcad") {
        options.zwcad = true;
        return true;
    }
    // Unknown names are refused before an argument is looked for, so a misspelt last option is
    // called unknown, not short of an argument. The last else below relies on this test: a name
    // added here without its own branch there would be stored as the script.
    if (arg != "--load" && arg != "--script" && arg != "--platform" && arg != "--release")
        return bad("cadhost: unknown option %s\n", arg);
    if (i + 1 >= argc)
        return bad("cadhost: %s needs an argument\n", arg);
    // The next argument is taken whatever it looks like, so "--script -" works and "--script
    // --trace" names a script "--trace". The index is the caller's: for "--load a.arx b.dwg" it
    // goes from 1 to 2 here, and the caller's loop then continues at b.dwg.
    const std::string value = argv[++i];
    if (arg == "--release") {
        // The host takes the release at once: the modules loaded later read it.
        if (!chooseRelease(value))
            return bad("cadhost: --release takes %s\n", releaseChoices());
    } else if (arg == "--load")
        options.modules.push_back(value);
    else if (arg == "--platform")
        for (auto& name : splitModuleList(value))
            options.platformModules.push_back(name);
    else
        options.script = value;
    return true;
}

} // namespace

// Fills options as it goes, so after BadOptions they hold whatever came before the bad argument.
// Help and version do not end the walk: "--help --bogus" is still BadOptions.
Request parseOptions(int argc, char** argv, Options& options) {
    Request request = Request::Run;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            request = Request::Help;
        } else if (arg == "--version") {
            // Help wins over version in either order.
            request = request == Request::Help ? request : Request::Version;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            // A lone "-" or an empty argument does not get here but counts as a drawing. An empty
            // one leaves the drawing unset, so a later name is still accepted.
            if (!takeOption(argc, argv, i, options))
                return Request::BadOptions;
        } else if (options.drawing.empty()) {
            options.drawing = arg;
        } else {
            bad("cadhost: only one drawing can be given (%s)\n", arg);
            return Request::BadOptions;
        }
    }
    return request;
}

void printUsage(std::FILE* to) {
    std::fputs(kUsage, to);
    std::fputs(
        "The headless host CAD program on a command line: it loads the modules, opens the drawing (a new\n"
        "one without DRAWING), starts the platform, runs the script or what is typed, then closes.\n"
        "  --trace         show the system's trace records on stderr (debug monitor window)\n"
        "  --zwcad         run as ZWCAD (entry point zcrxEntryPoint, its command stack and editor)\n"
        "  --release R     run as host release R: 18.0, 18.1, 18.2, 19.0 (the default, and ZWCAD 2014's)\n"
        "                  or 19.1, or the year 2010 ... 2014; a module built for another release loads\n"
        "                  with a warning\n"
        "  --load MODULE   load an application module (\"name.arx\"), may be repeated\n"
        "  --platform MODULE,...\n"
        "                  start the platform with these modules, in this order: they are loaded as\n"
        "                  application modules and get KRSInit, then KRSReInit; KRSUnInit at the end\n"
        "  --script FILE   run a script: one command or answer per line, an empty line is Enter,\n"
        "                  a line \"^C\" is ESC; \"-\" reads the script from standard input (a file named\n"
        "                  \"-\" is ./-)\n"
        "  --help, -h      show this text\n"
        "  --version       show the host release and the folder of the console's modules\n"
        "  DRAWING         the drawing to open (.dwg in the host's own form, .dxf as DXF)\n"
        "Without --script the console reads standard input a line at a time, showing \"Command: \" when\n"
        "it waits for a command. At a terminal it edits lines and keeps their history (arrow keys),\n"
        "Enter on an empty line repeats the last command, Esc cancels the running command, Ctrl-C\n"
        "cancels it too and a second Ctrl-C quits; QUIT or EXIT (or Ctrl-D) ends the run, asking about\n"
        "drawings with unsaved changes.\n"
        "Exit status:\n"
        "  0  everything ran clean\n"
        "  1  a module did not load, a drawing or the script could not be read, a command was unknown\n"
        "     or failed, an answer was refused, an input line was malformed, or the host met a fatal\n"
        "     error (a summary goes to stderr)\n"
        "  2  bad options\n"
        "Environment:\n"
        "  KRS_MODULE_PATH       folders (separated by \":\") searched for modules first; then the\n"
        "                        console's folder and its build's modules folder\n"
        "  KRS_PLATFORM_PRODUCT  the platform's product mode (0 when unset); the gate runs its commands\n"
        "                        typed with the prefix \"kr\" (krSAMPLE) in the modes 1, 2, 8 and 32\n"
        "  KRS_TRACE             \"stderr\": the trace records on stderr from the start (as --trace)\n"
        "  KRS_SETTINGS_FILE     the platform's settings file (default\n"
        "                        $XDG_CONFIG_HOME/krsplatform/settings.ini or ~/.config/...)\n",
        to);
}

// Any profile other than ZWCAD is printed as AutoCAD. With an empty folder the second line ends
// after "modules: ".
void printVersion(const std::string& moduleFolder) {
    const char* profile = cadhost::profile() == cadhost::Profile::ZWCAD ? "ZWCAD" : "AutoCAD";
    std::printf("cadhost, the headless host: release %ls, %s profile\nmodules: %s\n", acrxProductVersion(),
                profile, moduleFolder.c_str());
}

} // namespace cadhost_console
