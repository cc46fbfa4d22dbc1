// The console's --release option: the host runs as the release of one of the gate's hosts, as
// "18.0" ... "19.1" or as the AutoCAD year "2010" ... "2014" (ZWCAD 2014 answers as 19.0). The
// modules read it as the host's release (releaseMajorVersion, releaseMinorVersion).
#pragma once

#include <string>

namespace cadhost_console {

// Sets the host's release; false (nothing set) for a value that names none of those releases.
bool chooseRelease(const std::string& value);
// The values --release takes, for the usage text and the error message.
const char* releaseChoices();

} // namespace cadhost_console
