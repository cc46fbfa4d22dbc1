// What the platform loader loads for the host release it runs in: the gate build and the host's own
// modules the gate needs.
#pragma once

#include <vector>

// The file of the gate build for the host release (major, minor), or null when the generic name of
// the module table ("DIZEzovUded.dll") stays.
const wchar_t* krsGateFileForRelease(int major, int minor);
// The host modules loaded (in this order) before the platform starts, and unloaded after it stops:
// "AcFdUI.arx" from 16.1 on, then the wipeout module of 17.1 to 17.x or of 18, or "acismobj19.dbx".
std::vector<const wchar_t*> krsHostModulesForRelease(int major, int minor);
