// Where DemoLoader finds things: its own folder, the product's root folder (the parent of its own),
// and the platform's folder, which its settings file names ("<module>.ini", section "Core", key "Path").
#pragma once

#include <string>

struct DemoLoaderPaths {
    std::wstring moduleFolder;   // this module's folder
    std::wstring rootFolder;     // the parent of the module folder
    std::wstring settingsFile;   // the module's own path with the extension ".ini"
    std::wstring platformLoader; // the platform folder + "\KrsAcLoader.arx"
};

// The paths of the module at `modulePath` (Windows form). A module path without a backslash or
// without an extension gives no paths. The settings file is read for the platform folder: empty or
// missing means the module folder, a value that begins with "." is appended to the module folder
// (after a backslash), any other value is the folder itself. Out of memory throws E_OUTOFMEMORY.
DemoLoaderPaths demoLoaderPaths(const std::wstring& modulePath);
// The platform folder for the settings value `value` of a module in `moduleFolder`.
std::wstring demoPlatformFolder(const std::wstring& moduleFolder, const std::wstring& value);
