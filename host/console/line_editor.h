// The console's input at a terminal (standard input and output are terminals, no script): the line
// editor (GNU readline where the build has it) edits each line and keeps a history; the terminal shows
// what is typed, so the command line does not echo it again. At "Command: " Enter on an empty line
// repeats the last command and Ctrl-D is QUIT; Esc cancels the running command (at "Command: " it
// cancels nothing); Ctrl-C cancels too, and a second Ctrl-C in a row quits as QUIT does (asking about
// drawings with unsaved changes).
#pragma once

namespace cadhost_console {

bool standardStreamsAreTerminals();
// Installs the terminal's reader, writer and Ctrl-C handling in the host.
void startTerminalInput();
// Restores the terminal and Ctrl-C (the run ends).
void endTerminalInput();

} // namespace cadhost_console
