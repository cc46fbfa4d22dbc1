// Control of the core library stand-in's settings and module services, for tests, the console and
// the platform core stand-in (which reads and writes the same settings file). The system's own code
// never includes this header.
#pragma once

#include "krcore_exports.h"

extern "C" {
// The platform's per-user settings file (Windows form): KRS_SETTINGS_FILE when set, else
// settings.ini in the folder "krsplatform" of the user's configuration folder ($XDG_CONFIG_HOME or
// $HOME/.config); empty when neither is known.
KRCORE_API const wchar_t* KrsSettings_File();
// Uses another file from now on (null or empty: back to the default).
KRCORE_API void KrsSettings_SetFile(const wchar_t* path);

// What krsCmdNeedsCopy answers: 0 or 1 for every descriptor, or -1 (the default) to decide by
// address: 1 for a descriptor that lies outside every loaded module's image (on a stack or the
// heap, so it may not outlive the call), 0 for one in a module's static data.
KRCORE_API void KrsCmd_SetNeedsCopyAnswer(int32_t answer);
}
