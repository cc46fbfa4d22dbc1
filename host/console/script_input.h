// The console's script: a file named by --script, or standard input for "-", read whole before the
// run (a script runs as typed, whatever it holds; what cannot be read ends the run with the reason).
#pragma once

#include <string>

namespace cadhost_console {

// The script's text, or false with why it cannot be read ("there is no such file", "it is a folder").
bool readScript(const std::string& path, std::string& text, std::string& why);

} // namespace cadhost_console
