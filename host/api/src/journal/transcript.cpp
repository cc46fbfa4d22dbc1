// The command line: everything the host and its applications write, kept as a transcript and, in
// the console, written to stdout as it comes.
#include "host_state.h"

#include <cstdarg>
#include <cstdio>

namespace cadhost {

namespace {
struct CommandLine {
    std::wstring transcript;
    bool atLineStart = true;
    bool toStdout = false;
};
CommandLine& commandLine() {
    static CommandLine& c = *new CommandLine; // lives as long as the process
    return c;
}
} // namespace

const std::wstring& transcript() {
    return commandLine().transcript;
}
void clearTranscript() {
    commandLine().transcript.clear();
    commandLine().atLineStart = true;
}
void setTranscriptToStdout(bool on) {
    commandLine().toStdout = on;
}

namespace detail {

void writeLine(const std::wstring& text) {
    CommandLine& c = commandLine();
    std::wstring_view view = text;
    // A text that begins a new line needs no second one when the line is already fresh.
    if (c.atLineStart && !view.empty() && view.front() == L'\n')
        view.remove_prefix(1);
    if (view.empty())
        return;
    c.transcript += view;
    c.atLineStart = view.back() == L'\n';
    if (c.toStdout) {
        std::fputs(narrow(std::wstring(view)).c_str(), stdout);
        std::fflush(stdout);
    }
}

void writeEcho(const std::wstring& text) {
    if (!echoSuppressed())
        writeLine(text);
}

void endLine() {
    if (!commandLine().atLineStart)
        writeLine(L"\n");
}

} // namespace detail
} // namespace cadhost

int acutPrintf(const ACHAR* format, ...) {
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    std::wstring text = cadhost::detail::vformat(format, args);
    va_end(args);
    cadhost::detail::writeLine(text);
    return static_cast<int>(text.size());
}
