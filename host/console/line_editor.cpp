#include "line_editor.h"

#include "terminal_output.h"

#include "cadhost.h"

#include "krs_win.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#if KRS_HAVE_READLINE
#include <readline/history.h>
#include <readline/readline.h>
#endif

namespace cadhost_console {

namespace {

constexpr char kEscape = '\x1b';
// The bytes of a key's escape sequence (an arrow key: ESC [ A) arrive together; an ESC that nothing
// follows within this time is the Esc key.
constexpr int kEscapeWaitMilliseconds = 30;

volatile sig_atomic_t gInterrupts = 0; // Ctrl-C presses not handled yet
int gWake[2] = {-1, -1};               // written by the Ctrl-C handler: wakes the reader's poll

void onInterrupt(int) {
    gInterrupts = gInterrupts + 1;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(gWake[1], &byte, 1);
}

struct Terminal {
    std::deque<char> typed; // read from the terminal, not given to the line editor yet
    bool escape = false;    // the Esc key was pressed
    bool hungUp = false;    // the terminal is gone
    bool lastWasInterrupt = false;
    bool idle = false; // the line read is a command at "Command: "
    struct sigaction previousInterrupt {};
};

Terminal& terminal() {
    static Terminal t;
    return t;
}

// Reads what the terminal has; false when it is gone.
bool readTyped() {
    Terminal& t = terminal();
    char bytes[256];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR)
        return true;
    if (got <= 0) {
        t.hungUp = true;
        return false;
    }
    // An ESC that ends what came and that nothing follows is the Esc key (the line typed before it
    // is cancelled with it).
    if (bytes[got - 1] == kEscape) {
        pollfd more{STDIN_FILENO, POLLIN, 0};
        if (poll(&more, 1, kEscapeWaitMilliseconds) <= 0) {
            t.escape = true;
            t.lastWasInterrupt = false;
            return true;
        }
    }
    t.typed.insert(t.typed.end(), bytes, bytes + got);
    t.lastWasInterrupt = false; // a Ctrl-C after typing cancels; only two in a row quit
    return true;
}

// ---- the line editor -----------------------------------------------------------------------------
// Begins a line after the prompt, takes the typed bytes, ends with the line (nothing for Ctrl-D on an
// empty line), or is cancelled (the typed text goes, the prompt stays on the screen).

struct Line {
    bool done = false;
    std::optional<std::string> text;
};

Line& line() {
    static Line l;
    return l;
}

#if KRS_HAVE_READLINE

int nextTyped(FILE*) {
    Terminal& t = terminal();
    if (t.typed.empty()) {
        unsigned char c = 0;
        return read(STDIN_FILENO, &c, 1) == 1 ? c : EOF;
    }
    const unsigned char c = static_cast<unsigned char>(t.typed.front());
    t.typed.pop_front();
    return c;
}

int typedWaiting() {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return !terminal().typed.empty() || poll(&in, 1, 0) > 0;
}

void lineDone(char* text) {
    line().done = true;
    line().text = text ? std::optional<std::string>(text) : std::nullopt;
    std::free(text);
    rl_callback_handler_remove(); // no new prompt until the host asks for the next line
}

// Enter on an empty line at "Command: " runs the last command again, shown as if typed.
int acceptOrRepeat(int count, int key) {
    if (terminal().idle && rl_end == 0) {
        const std::string last = KrsWinToUtf8(cadhost::lastCommand());
        if (!last.empty()) {
            rl_insert_text(last.c_str());
            rl_redisplay();
        }
    }
    return rl_newline(count, key);
}

void setUpEditor() {
    rl_readline_name = "cadhost"; // for conditionals in ~/.inputrc
    rl_catch_signals = 0;         // Ctrl-C is the console's
    rl_catch_sigwinch = 0;
    rl_getc_function = nextTyped;
    rl_input_available_hook = typedWaiting;
    rl_initialize();
    // Pasted lines run one by one, as typed ones do (a paste is not one line with line feeds in it).
    rl_variable_bind("enable-bracketed-paste", "off");
    rl_bind_key('\r', acceptOrRepeat);
    rl_bind_key('\n', acceptOrRepeat);
    using_history();
}

void beginLine(const std::string& prompt) {
    line() = Line{};
    rl_callback_handler_install(prompt.c_str(), lineDone);
}

void takeTyped() {
    while (!terminal().typed.empty() && !line().done)
        rl_callback_read_char();
}

void cancelLine() {
    if (line().done)
        return;
    rl_replace_line("", 0);
    rl_redisplay();
    rl_callback_handler_remove();
}

void remember(const std::string& text) {
    const HIST_ENTRY* previous =
        history_length > 0 ? history_get(history_base + history_length - 1) : nullptr;
    if (!text.empty() && (!previous || text != previous->line))
        add_history(text.c_str());
}

#else // the terminal edits the line itself (no line editor in this build)

void setUpEditor() {}

void beginLine(const std::string& prompt) {
    line() = Line{};
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
}

std::string& partial() {
    static std::string text;
    return text;
}

void takeTyped() {
    Terminal& t = terminal();
    while (!t.typed.empty() && !line().done) {
        const char c = t.typed.front();
        t.typed.pop_front();
        if (c == '\n') {
            line().done = true;
            line().text = std::exchange(partial(), std::string());
            if (t.idle && line().text->empty())
                line().text = KrsWinToUtf8(cadhost::lastCommand());
        } else {
            partial() += c;
        }
    }
}

void cancelLine() {
    partial().clear();
}

void remember(const std::string&) {}

#endif

// The line the host gets for a Ctrl-C: ESC; QUIT for a second one in a row at "Command: " (in a
// prompt it cancels again, so that no command takes QUIT for an answer).
std::string interrupted() {
    Terminal& t = terminal();
    gInterrupts = gInterrupts - 1;
    cancelLine();
    if (t.lastWasInterrupt && t.idle) {
        t.lastWasInterrupt = false;
        std::fputs("QUIT\n", stdout);
        return "QUIT";
    }
    t.lastWasInterrupt = true;
    return "^C";
}

std::optional<std::string> readLine() {
    Terminal& t = terminal();
    t.idle = cadhost::waitingForCommand();
    beginLine(takePrompt());
    for (;;) {
        if (gInterrupts > 0) {
            t.typed.clear(); // typed for the line that is cancelled
            return interrupted();
        }
        if (t.escape) {
            t.escape = false;
            t.typed.clear();
            cancelLine();
            return "^C";
        }
        takeTyped();
        if (line().done)
            break;
        if (t.hungUp) {
            cancelLine();
            std::fputs("\n", stdout);
            return std::nullopt; // nobody is there to ask: the run ends as at the end of a script
        }
        pollfd waiting[2] = {{STDIN_FILENO, POLLIN, 0}, {gWake[0], POLLIN, 0}};
        if (poll(waiting, 2, -1) < 0)
            continue; // a signal: looked at above
        if (waiting[1].revents) {
            char drained[16];
            while (read(gWake[0], drained, sizeof drained) > 0) {
            }
        }
        if (waiting[0].revents)
            readTyped();
    }
    t.lastWasInterrupt = false;
    if (!line().text) {
        // Ctrl-D: at "Command: " it is QUIT; in a prompt it cancels the command.
        if (!t.idle)
            return "^C";
        std::fputs("QUIT\n", stdout);
        return "QUIT";
    }
    remember(*line().text);
    return line().text;
}

} // namespace

bool standardStreamsAreTerminals() {
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

void startTerminalInput() {
    if (pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0)
        gWake[0] = gWake[1] = -1;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &terminal().previousInterrupt);
    setUpEditor();
    startTerminalOutput(true);
    cadhost::setTypedLinesShown(true);
    cadhost::setLineReader(readLine, true);
}

void endTerminalInput() {
    sigaction(SIGINT, &terminal().previousInterrupt, nullptr);
    flushTerminalOutput();
}

} // namespace cadhost_console
