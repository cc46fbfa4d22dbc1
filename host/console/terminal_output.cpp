#include "terminal_output.h"

#include "cadhost.h"
#include "cadhost_ui.h"

#include "krs_win.h"

#include <cstdio>
#include <utility>

namespace cadhost_console {

namespace {

struct Output {
    bool holdPrompts = false;
    std::string held;           // the text after the last line feed, not written yet
    bool progressShown = false; // a progress line is on the screen
    bool atLineStart = true;    // of what is written (without the progress line)
};

Output& output() {
    static Output o;
    return o;
}

void put(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void clearProgress() {
    Output& o = output();
    if (o.progressShown)
        put("\r\x1b[K");
    o.progressShown = false;
}

void write(const std::string& text) {
    Output& o = output();
    clearProgress();
    std::string out = o.held + text;
    o.held.clear();
    if (o.holdPrompts) {
        const size_t end = out.rfind('\n');
        o.held = end == std::string::npos ? out : out.substr(end + 1);
        out.resize(end == std::string::npos ? 0 : end + 1);
    }
    if (!out.empty()) {
        put(out);
        o.atLineStart = out.back() == '\n';
    }
    std::fflush(stdout);
}

// The meter on a line of its own, drawn over as it moves (only at the start of a line: a line the
// command line has begun is not drawn over).
void showProgress(const std::wstring& label, int percent) {
    Output& o = output();
    if (percent < 0) {
        clearProgress();
        std::fflush(stdout);
        return;
    }
    if (!o.atLineStart && !o.progressShown)
        return;
    put("\r\x1b[K" + KrsWinToUtf8(label) + " " + std::to_string(percent) + "%");
    o.progressShown = true;
    std::fflush(stdout);
}

} // namespace

void startTerminalOutput(bool holdPrompts) {
    output().holdPrompts = holdPrompts;
    cadhost::setTranscriptWriter(write);
    cadhost::setProgressWatcher(showProgress);
}

std::string takePrompt() {
    clearProgress();
    return std::exchange(output().held, std::string());
}

void flushTerminalOutput() {
    Output& o = output();
    clearProgress();
    put(o.held);
    o.held.clear();
    std::fflush(stdout);
}

} // namespace cadhost_console
