// The console's output on a terminal: the command line as the host writes it, and a progress line
// for long work (the host's status bar progress meter: reading and saving large drawings). The
// progress line is drawn over and cleared again, so it never stays in what the terminal shows; output
// that is no terminal gets none. In terminal mode the prompt the command line wrote last is held
// back for the line editor, which shows it itself.
#pragma once

#include <string>

namespace cadhost_console {

// Writes the command line to standard output, which is a terminal, and shows the progress meter.
// `holdPrompts`: the text after the last line feed waits for takePrompt (the line editor's prompt).
void startTerminalOutput(bool holdPrompts);
// The prompt held back since the last line feed; it is the caller's to show now.
std::string takePrompt();
// Writes what is held back (the run ends).
void flushTerminalOutput();

} // namespace cadhost_console
