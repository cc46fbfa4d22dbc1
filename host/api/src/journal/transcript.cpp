// The command line: everything the host and its applications write, kept as a transcript and, in
// the console, written to stdout as it comes.
#include "host_state.h"

#include <cstdarg>
#include <cstdio>
#include <functional>

namespace cadhost {

namespace {
struct CommandLine {
    std::wstring transcript;
    bool atLineStart = true;
    std::function<void(const std::string&)> writer; // the console's output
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
    if (!on) {
        setTranscriptWriter(nullptr);
        return;
    }
    setTranscriptWriter([](const std::string& text) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    });
}
void setTranscriptWriter(std::function<void(const std::string&)> writer) {
    commandLine().writer = std::move(writer);
}

namespace detail {

namespace {
void write(const std::wstring& text, bool toWriter) {
    CommandLine& c = commandLine();
    std::wstring_view view = text;
    // A text that begins a new line needs no second one when the line is already fresh.
    if (c.atLineStart && !view.empty() && view.front() == L'\n')
        view.remove_prefix(1);
    if (view.empty())
        return;
    c.transcript += view;
    c.atLineStart = view.back() == L'\n';
    if (toWriter && c.writer)
        c.writer(narrow(std::wstring(view)));
}
} // namespace

void writeLine(const std::wstring& text) {
    write(text, true);
}

void writeShown(const std::wstring& text) {
    if (!echoSuppressed())
        write(text, false);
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
