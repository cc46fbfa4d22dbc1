// The console's start of the platform: the modules given with --platform are handed, as host
// application modules, to the platform application manager (from krcore), which has them loaded
// through the host's dynamic linker and starts them (KRSInit, then KRSReInit, in the order given).
// Before the host closes, the platform stops them (KRSUnInit, last first) and they are unloaded.
// Where the running platform loads its settings (once the modules started, and for each new drawing)
// the console has the platform send its "settings loaded" notice.
#pragma once

#include <string>
#include <vector>

namespace cadhost_console {

// Splits "A.arx,B.arx" into names (blanks around a name are dropped, empty names skipped).
std::vector<std::wstring> splitModuleList(const std::string& list);

// Starts the platform with the modules; problems are printed on the command line and counted as
// errors of the run. False when the platform itself could not be reached.
bool startPlatform(const std::vector<std::wstring>& modules);
// Stops and unloads what startPlatform started; nothing when it did not start.
void stopPlatform();

} // namespace cadhost_console
