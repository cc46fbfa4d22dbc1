// The console's command line: its options, the usage text with the exit statuses and environment
// variables, and the version.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace cadhost_console {

struct Options {
    bool trace = false;
    bool zwcad = false;
    std::vector<std::string> modules;          // --load, in order
    std::vector<std::wstring> platformModules; // --platform, in order
    std::optional<std::string> script;         // --script; "-" is standard input
    std::string drawing;                       // the drawing to open (a new one without it)
};

// What the command line asks for: a run, the help or the version, or nothing (bad options: the
// problem is said on stderr with the usage lines, and the exit status is 2).
enum class Request { Run, Help, Version, BadOptions };
Request parseOptions(int argc, char** argv, Options& options);

// The whole help: options, exit statuses, environment variables.
void printUsage(std::FILE* to);
// The host release it runs as and where its modules are found.
void printVersion(const std::string& moduleFolder);

} // namespace cadhost_console
